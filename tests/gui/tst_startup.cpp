/*
 * Qt Test cases for program start-up: the splash before its timer fires, the timer running the
 * start-up sequence once, what each answer to the advanced-features question does to the features,
 * title and demo notice, and how a failed database session or unreadable settings file is reported
 * once while the main window still opens. Most cases build a ProgramFixture with a preset Answer
 * for the question and read back the boxes it records through ProgramFixture::shown and
 * MessageBoxes::shown. The last one lets a real modal box appear and answers it with a queued key
 * press.
 */
#include "FixtureDatabase.h"
#include "ProgramFixture.h"
#include "SilentServer.h"
#include "Wine.h"

#include <QDir>
#include <QFile>
#include <QLabel>
#include <QMessageBox>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

using Kind = MessageBoxes::Kind;
using Answer = MessageBoxes::Answer;

namespace {

// The exact question the timer test expects to have been shown, once.
const QString kQuestion =
    QStringLiteral("Would you like to utilise advanced features in your current session?");

// Answers the next modal message box with a real key press, as a user would.
void answerNextBox(int key)
{
    // Queued with a zero delay so the lambda runs on a later turn of the event loop, by which time
    // the modal box can be up; if no modal widget is active then, no key is pressed and the
    // caller's wait runs to its limit.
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
    // Checks the splash straight after construction, before its one-second timer has fired and
    // before any start-up work has run.
    void splashBeforeTheTick()
    {
        ProgramFixture program{AppSettings()};
        const StartupSplash& splash = program.splash();
        QVERIFY(splash.isVisible());
        QVERIFY(splash.windowFlags().testFlag(Qt::FramelessWindowHint));
        QCOMPARE(splash.objectName(), QStringLiteral("Init"));
        QCOMPARE(splash.findChild<QLabel*>(QStringLiteral("lblProcess"))->text(), "Starting Up");
        QVERIFY(splash.findChild<QLabel*>(QStringLiteral("Image1"))->pixmap().width() > 0);
        // findChild may return null, so the && keeps a missing timer from being dereferenced.
        QTimer* timer = splash.findChild<QTimer*>(QStringLiteral("tTimer"));
        QVERIFY(timer && timer->isActive());
        QCOMPARE(timer->interval(), 1000);
        QVERIFY(!program.mainWindow().isVisible());
    }

    // startUp is never called here: waiting on finished shows the splash's own timer starts the
    // sequence, and a count of 1 with the timer stopped shows it runs only once.
    void timerRunsTheSequenceOnce()
    {
        // No is preset so the question does not hold the sequence up.
        ProgramFixture program{AppSettings(), Answer::No};
        QSignalSpy finished(&program.program().startup(), &StartupSequence::finished);
        QVERIFY(finished.wait(5000));
        QCOMPARE(finished.count(), 1);
        QCOMPARE(ProgramFixture::shown(Kind::Confirm), QStringList{kQuestion});
        QVERIFY(!program.splash().startTimer()->isActive());
    }

    // Closed stands for a box dismissed without a choice, and it ends the same way as No.
    void answers_data()
    {
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("features");
        QTest::addColumn<QString>("title");
        QTest::newRow("yes") << Answer::Yes << true << "Demo practice database — Frontwise";
        QTest::newRow("no") << Answer::No << false << "Frontwise";
        QTest::newRow("closed") << Answer::Closed << false << "Frontwise";
    }

    void answers()
    {
        QFETCH(Answer, answer);
        QFETCH(bool, features);
        QFETCH(QString, title);
        ProgramFixture program(AppSettings(), answer);
        QStringList progress;
        connect(&program.program().startup(), &StartupSequence::progress,
                [&](const StartupProgress& step) { progress << progressWords(step); });
        QVERIFY(program.startUp());

        QCOMPARE(program.featuresOn(), features);
        const PracticeData& data = program.program().practiceData();
        // The ICD-10 table exists only when the features were loaded, so the pointer's nullness
        // matches the row's flag.
        QCOMPARE(data.table(PracticeTable::IcdCodes) != nullptr, features);
        QCOMPARE(data.isLoaded(), features);
        // The question's step always comes first and Templates and Completed always last; the five
        // table steps come between them only with the features on, so the Yes row expects 8
        // entries and the others 3.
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
        // Only the question box was recorded, so no error box appeared.
        QCOMPARE(MessageBoxes::shown().size(), 1); // the question, and nothing went wrong
        QVERIFY(program.mainWindow().isVisible());
        QVERIFY(program.mainWindow().isMaximized());
        QVERIFY(program.splash().isHidden());
        QCOMPARE(program.mainWindow().windowTitle(), title);
        // Where a person looks while working, not only in the title.
        auto* notice = program.mainWindow().findChild<QLabel*>(QStringLiteral("lblDemoDatabase"));
        QVERIFY(notice);
        // The notice exists in every row and holds its text even when hidden; only its visibility
        // follows the features.
        QCOMPARE(notice->isVisible(), features);
        QVERIFY(notice->text().startsWith(QStringLiteral("Demo practice database")));
    }

    void realQuestionBox_data()
    {
        // Keys are kept as int and cast back to Qt::Key in answerNextBox.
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
        // A plain Program rather than the fixture, so the real message box is shown and answered
        // with a key.
        Program program{AppSettings()};
        QSignalSpy completed(&program.startup(), &StartupSequence::finished);
        answerNextBox(key);
        program.startup().run();
        // finished may already have been emitted while run() was inside the box's modal loop, so
        // the spy is read before waiting, since a wait would not see a signal that came earlier.
        QVERIFY(!completed.isEmpty() || completed.wait(60000));
        QCOMPARE(program.featureGate().isOpen(), features);
        QVERIFY(program.mainWindow().isVisible());
    }

    // Three ways to fail: a SQLite file that does not exist, a port with nothing listening, and a
    // server that accepts but never answers.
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
        // A distinctive password, so the error text can be searched for it.
        settings.database.password = QStringLiteral("Desk-Secret-42");
        // Two seconds caps the silent-server row, which would otherwise wait on the login.
        settings.database.loginTimeoutSeconds = 2;
        if (kind == QLatin1String("file")) {
            settings.database.sqliteFile = QStringLiteral("/nonexistent/practice.sqlite");
        } else {
            settings.database.server = QStringLiteral("127.0.0.1");
            settings.database.port =
                kind == QLatin1String("silent") ? silent.port() : SilentServer::closedPort();
            // Under Wine the drivers are the host's: FreeTDS stands in for Microsoft's.
            if (runningUnderWine())
                settings.database.odbcDriver = QStringLiteral("FreeTDS");
        }
        // A mail server is set to show that mail settings survive a failed database session.
        settings.mail.server = QStringLiteral("mail.example.org");
        ProgramFixture program(settings, Answer::Yes);
        QVERIFY(program.startUp());

        const QStringList errors = ProgramFixture::shown(Kind::Error);
        QCOMPARE(errors.size(), 1);
        QVERIFY(!errors.first().contains(QLatin1String("Desk-Secret-42")));
        QVERIFY(!program.featuresOn());
        QVERIFY(!program.program().practiceData().isLoaded());
        QVERIFY(program.mainWindow().isVisible());
        QVERIFY(program.splash().isHidden());
        QCOMPARE(program.program().mailSender().settings().server,
                 QStringLiteral("mail.example.org"));
        QCOMPARE(program.mainWindow().windowTitle(), QStringLiteral("Frontwise"));

        // A failed connection is mended in the settings, not by restarting: the status bar and
        // the gate both say where.
        const QString where = QStringLiteral("Email > Email Preferences > Practice Database");
        auto* problem =
            program.mainWindow().findChild<QLabel*>(QStringLiteral("lblDatabaseProblem"));
        QVERIFY(problem && problem->isVisible());
        QVERIFY2(problem->text().startsWith(QStringLiteral("The practice database could not be "
                                                           "opened")),
                 qPrintable(problem->text()));
        QVERIFY2(problem->text().contains(where), qPrintable(problem->text()));
        QVERIFY(!program.mainWindow()
                     .findChild<QLabel*>(QStringLiteral("lblDemoDatabase"))
                     ->isVisible());
        // Cleared so that only the box the gate shows is counted.
        MessageBoxes::clearShown();
        // With the features off, check returns false and shows one error box.
        QVERIFY(!program.program().featureGate().check(nullptr));
        const QStringList gate = ProgramFixture::shown(Kind::Error);
        QCOMPARE(gate.size(), 1);
        QVERIFY2(gate.first().contains(where), qPrintable(gate.first()));
        // Unlike the box for a declined question, this one gives no advice to restart.
        QVERIFY(!gate.first().contains(QLatin1String("Please restart")));
    }

    // A settings file that is there but cannot be read is reported with its path and reason,
    // and the program carries on without the practice features: never on the demo in its place.
    void unreadableSettingsAreReportedAndTurnTheFeaturesOff_data()
    {
        // An empty value means the row makes a folder at the settings path instead of a file.
        QTest::addColumn<QByteArray>("contents"); // empty: the path is a folder
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << QByteArray() << "it is a folder.";
        // The length is given as 13 (ten characters of "[Database]", then NUL, 0x01 and 0x02),
        // because building from a char pointer alone would stop at the NUL.
        QTest::newRow("not text") << QByteArray("[Database]\0\x01\x02", 13)
                                  << "it holds NUL bytes, so it is not text.";
    }

    void unreadableSettingsAreReportedAndTurnTheFeaturesOff()
    {
        QFETCH(QByteArray, contents);
        QFETCH(QString, reason);
        QTemporaryDir folder;
        const QString path = folder.filePath(QStringLiteral("Frontwise.ini"));
        if (contents.isEmpty()) {
            QVERIFY(QDir().mkpath(path));
        } else {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(contents);
        }
        // The path is handed to the fixture as well, so the program can name the file it failed to
        // read.
        ProgramFixture program(AppSettings::fromFile(path), Answer::Yes, path);
        QVERIFY(program.startUp());

        const QStringList errors = ProgramFixture::shown(Kind::Error);
        QCOMPARE(errors.size(), 1);
        // Native separators, so on Windows the expected path uses backslashes as the message does.
        QVERIFY2(
            errors.first().startsWith(QStringLiteral("The settings file %1 could not be read: %2")
                                          .arg(QDir::toNativeSeparators(path), reason)),
            qPrintable(errors.first()));
        // No question whose Yes could only fail the same way.
        QVERIFY(ProgramFixture::shown(Kind::Confirm).isEmpty());
        QVERIFY(!program.featuresOn());
        QVERIFY(!program.program().practiceData().isLoaded());
        QVERIFY(program.mainWindow().isVisible());
        QCOMPARE(program.mainWindow().windowTitle(), QStringLiteral("Frontwise"));
        // The status bar names the file, as the box did: the box is gone by now.
        auto* problem =
            program.mainWindow().findChild<QLabel*>(QStringLiteral("lblDatabaseProblem"));
        QVERIFY(problem->isVisible());
        QVERIFY2(problem->text().contains(QDir::toNativeSeparators(path)),
                 qPrintable(problem->text()));
        // The status text must stand on its own and not point at a box that is already gone.
        QVERIFY2(!problem->text().contains(QLatin1String("above")), qPrintable(problem->text()));
        // So does the gate's box.
        MessageBoxes::clearShown();
        QVERIFY(!program.program().featureGate().check(nullptr));
        const QStringList gate = ProgramFixture::shown(Kind::Error);
        QCOMPARE(gate.size(), 1);
        QVERIFY2(gate.first().contains(QDir::toNativeSeparators(path)), qPrintable(gate.first()));
    }

    // Default settings with the preset Yes leave the gate open, so check passes without showing
    // any box.
    void gateOpenWithFeatures()
    {
        ProgramFixture program{AppSettings()};
        QVERIFY(program.startUp());
        MessageBoxes::clearShown();
        QVERIFY(program.program().featureGate().check(nullptr));
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    // With No, the gate's box asks for a restart, the fix the failed-session case must not
    // suggest.
    void gateClosedWithoutFeatures()
    {
        ProgramFixture program(AppSettings(), Answer::No);
        QVERIFY(program.startUp());
        MessageBoxes::clearShown();
        QVERIFY(!program.program().featureGate().check(nullptr));
        QCOMPARE(ProgramFixture::shown(Kind::Error),
                 QStringList{"This function requires Advanced Pellora Features to be enabled. "
                             "Please restart Frontwise to continue, and when prompted, click "
                             "\"Yes\"."});
    }
};

QTEST_MAIN(TestStartup)
#include "tst_startup.moc"
