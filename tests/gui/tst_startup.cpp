#include "FixtureDatabase.h"
#include "FormsFixture.h"
#include "SilentServer.h"

#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

using Kind = MessageBoxes::Kind;
using Answer = MessageBoxes::Answer;

namespace {

const QString kQuestion =
    QStringLiteral("Would you like to utilise advanced features in your current session?");

// Answers the next modal message box with a real key press, as a user would.
void answerNextBox(int key)
{
    QTimer::singleShot(0, [key] {
        QWidget* box = QApplication::activeModalWidget();
        if (box)
            QTest::keyClick(box, static_cast<Qt::Key>(key));
    });
}

} // namespace

class TestStartup : public QObject
{
    Q_OBJECT

private slots:
    void splashBeforeTheTick()
    {
        FormsFixture forms{AppSettings()};
        QVERIFY(Init->isVisible());
        QVERIFY(Init->windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(Init->objectName(), QStringLiteral("Init"));
        QCOMPARE(Init->findChild<QLabel*>(QStringLiteral("lblProcess"))->text(), "Starting Up");
        QVERIFY(Init->findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().width() > 0);
        QTimer* timer = Init->findChild<QTimer*>(QStringLiteral("tTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!frmDashboard->isVisible());
    }

    void timerRunsTheSequenceOnce()
    {
        FormsFixture forms{AppSettings(), Answer::No};
        QSignalSpy finished(Init, &TInit::startupFinished);
        QVERIFY(finished.wait(5000));
        QTest::qWait(1500);
        QCOMPARE(finished.count(), 1);
        QCOMPARE(FormsFixture::shown(Kind::Confirm), QStringList{kQuestion});
        QVERIFY(!Init->tTimer()->isActive());
    }

    void answers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("features");
        QTest::addColumn<QString>("title");
        QTest::newRow("yes") << Answer::Yes << true << "Frontwise - demo practice database";
        QTest::newRow("no") << Answer::No << false << "Frontwise";
        QTest::newRow("closed") << Answer::Closed << false << "Frontwise";
    }

    void answers()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, features);
        QFETCH(QString, title);
        FormsFixture forms(AppSettings(), answer);
        QStringList progress;
        connect(Init, &TInit::processChanged, [&](const QString& text) { progress << text; });
        forms.startUp();

        QCOMPARE(Init->bPellora, features);
        QCOMPARE(Init->practiceData().table(PracticeData::IcdCodes) != nullptr, features);
        QCOMPARE(Init->practiceData().isLoaded(), features);
        QStringList expected = {"Pellora Advanced Features"};
        if (features) {
            expected << "Getting Pellora ICD-10 Codes"
                     << "Getting Pellora Stock Index"
                     << "Getting Pellora Stock Suppliers"
                     << "Getting Pellora Stores"
                     << "Getting Pellora Medical Aid Index";
        }
        expected << "Templates"
                 << "Completed";
        QCOMPARE(progress, expected);
        QCOMPARE(MessageBoxes::shown().size(), 1); // the question, and nothing went wrong
        QVERIFY(frmDashboard->isVisible());
        QVERIFY(frmDashboard->isMaximized());
        QVERIFY(Init->isHidden());
        QCOMPARE(frmDashboard->windowTitle(), title);
    }

    void realQuestionBox_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<bool>("features");
        QTest::newRow("Y") << int(Qt::Key_Y) << true;
        QTest::newRow("N") << int(Qt::Key_N) << false;
        QTest::newRow("Escape") << int(Qt::Key_Escape) << false;
    }

    void realQuestionBox()
    {
        QFETCH(int, key);
        QFETCH(bool, features);
        CreateForms(AppSettings());
        answerNextBox(key);
        Init->tTimerTimer();
        const bool on = Init->bPellora;
        const bool shown = frmDashboard->isVisible();
        DestroyForms();
        QCOMPARE(on, features);
        QVERIFY(shown);
    }

    void failedSessionCarriesOn_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::newRow("missing file") << "file";
        QTest::newRow("nothing listening") << "closed";
        QTest::newRow("silent server") << "silent";
    }

    void failedSessionCarriesOn()
    {
        QFETCH(QString, kind);
        SilentServer silent;
        AppSettings settings;
        settings.database.password = QStringLiteral("Desk-Secret-42");
        settings.database.loginTimeoutSeconds = 2;
        if (kind == QLatin1String("file")) {
            settings.database.sqliteFile = QStringLiteral("/nonexistent/practice.sqlite");
        } else {
            settings.database.server = QStringLiteral("127.0.0.1");
            settings.database.port =
                kind == QLatin1String("silent") ? silent.port() : SilentServer::closedPort();
        }
        settings.mail.server = QStringLiteral("mail.example.org");
        FormsFixture forms(settings, Answer::Yes);
        forms.startUp();

        const QStringList errors = FormsFixture::shown(Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!errors.first().contains(QLatin1String("Desk-Secret-42")));
        QVERIFY(!Init->bPellora);
        QVERIFY(frmDashboard->isVisible());
        QVERIFY(Init->isHidden());
        QCOMPARE(Init->sEmailServer, QStringLiteral("mail.example.org"));
        QCOMPARE(frmDashboard->windowTitle(), QStringLiteral("Frontwise"));
    }

    void gateOpenWithFeatures()
    {
        FormsFixture forms{AppSettings()};
        forms.startUp();
        MessageBoxes::clearShown();
        QVERIFY(Init->PelloraCheck());
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    void gateClosedWithoutFeatures()
    {
        FormsFixture forms(AppSettings(), Answer::No);
        forms.startUp();
        MessageBoxes::clearShown();
        QVERIFY(!Init->PelloraCheck());
        QCOMPARE(FormsFixture::shown(Kind::Error),
                 QStringList{"This function requires Advanced Pellora Features to be enabled. "
                             "Please restart Frontwise to continue, and when prompted, click "
                             "\"Yes\"."});
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
