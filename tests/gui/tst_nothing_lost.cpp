// Quitting with work of the desk's still open: Exit, closing the main window and the keyboard's
// ways to Exit (Alt, then Enter or Down) ask first while a letter is typed and not sent, an e-mail
// is being sent or a test message is on its way; No keeps everything. Otherwise they quit at once.

#include "GuiActions.h"
#include "ProgramFixture.h"
#include "screens/ComposeEmailScreen.h"
#include "screens/PreferencesScreen.h"
#include "tests/support/SilentServer.h"
#include "text/MainWindowTexts.h"

#include <QAction>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTextEdit>
#include <QTimer>
#include <functional>

using Kind = MessageBoxes::Kind;
using Answer = MessageBoxes::Answer;

namespace {

template <typename T> T* control(QWidget* screen, const char* name)
{
    return screen->findChild<T*>(QLatin1String(name));
}

// Runs the event loop for `step` and what it starts: true when the application was told to
// quit, false when the loop came back to wait with the program still running.
bool quitsAfter(const std::function<void()>& step)
{
    QObject guard;
    QTimer::singleShot(0, &guard, [&guard, step] {
        step();
        QTimer::singleShot(0, &guard, [] { QCoreApplication::exit(2); });
    });
    return QCoreApplication::exec() == 0;
}

// The ways the desk quits.
enum class Way
{
    Exit,
    CloseWindow,
    AltThenKey,
};

// Alt alone puts the menu bar under the keyboard on its first entry, Exit; `key` then chooses
// it, as the keys reach the program.
void altThen(Qt::Key key)
{
    QWidget* focus = QApplication::focusWidget() ? QApplication::focusWidget() : mainWindow();
    QTest::keyPress(focus, Qt::Key_Alt);
    QTest::keyRelease(focus, Qt::Key_Alt);
    auto* bar = mainWindow()->findChild<QMenuBar*>(MenuName::menuBar);
    QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : bar, key);
}

void quitBy(Way way)
{
    switch (way) {
    case Way::Exit:
        chooseMenuEntry(MenuName::exit);
        break;
    case Way::CloseWindow:
        mainWindow()->close();
        break;
    case Way::AltThenKey:
        altThen(Qt::Key_Return);
        break;
    }
}

// What is open when the desk quits.
enum class Work
{
    Nothing,
    LetterOpenedUntouched,
    LetterTyped,
    LetterCleared,
    Sending,
    TestingMail,
};

} // namespace

Q_DECLARE_METATYPE(Way)
Q_DECLARE_METATYPE(Work)

class TestNothingLost : public QObject
{
    Q_OBJECT

private slots:
    void quittingAsksOnlyWhileWorkIsOpen_data()
    {
        QTest::addColumn<Work>("work");
        QTest::addColumn<Way>("way");
        QTest::addColumn<Answer>("answer");
        QTest::addColumn<bool>("asked");
        const std::pair<const char*, Way> ways[] = {
            {"Exit", Way::Exit}, {"close", Way::CloseWindow}, {"Alt, Enter", Way::AltThenKey}};
        for (const auto& [wayName, way] : ways) {
            // A lambda may not capture a structured binding in every compiler this builds with.
            const char* name = wayName;
            const auto row = [name](const char* what) {
                return &QTest::newRow(qPrintable(QStringLiteral("%1: %2").arg(name, what)));
            };
            *row("nothing open") << Work::Nothing << way << Answer::No << false;
            *row("compose opened, nothing typed")
                << Work::LetterOpenedUntouched << way << Answer::No << false;
            *row("typed then wiped") << Work::LetterCleared << way << Answer::No << false;
            *row("letter typed, No") << Work::LetterTyped << way << Answer::No << true;
            *row("letter typed, Yes") << Work::LetterTyped << way << Answer::Yes << true;
        }
        QTest::newRow("Exit: sending, No") << Work::Sending << Way::Exit << Answer::No << true;
        QTest::newRow("close: sending, Yes")
            << Work::Sending << Way::CloseWindow << Answer::Yes << true;
        QTest::newRow("Exit: test message, No")
            << Work::TestingMail << Way::Exit << Answer::No << true;
        QTest::newRow("close: test message, Yes")
            << Work::TestingMail << Way::CloseWindow << Answer::Yes << true;
    }

    void quittingAsksOnlyWhileWorkIsOpen()
    {
        QFETCH(Work, work);
        QFETCH(Way, way);
        QFETCH(Answer, answer);
        QFETCH(bool, asked);
        SilentServer silent;
        QVERIFY(silent.isListening());
        // A mail server that never answers, with time-outs only quitting can end within the
        // test: a send and a test message stay on their way.
        QTemporaryDir home;
        const QString file = home.filePath(QStringLiteral("desk.ini"));
        QFile ini(file);
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write(QStringLiteral("[Mail]\nServer=127.0.0.1:%1\nAddress=desk@example.org\n"
                                 "ConnectTimeout=600\nTimeout=600\n")
                      .arg(silent.port())
                      .toUtf8());
        ini.close();
        ProgramFixture program(AppSettings::fromFile(file), Answer::No, file);
        QVERIFY(program.startUp());
        mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainWindow()));

        ComposeEmailScreen* compose = mainWindow()->composeEmail();
        if (work != Work::Nothing && work != Work::TestingMail) {
            chooseMenuEntry(MenuName::sendEmail);
            if (work != Work::LetterOpenedUntouched) {
                QTest::keyClicks(control<QLineEdit>(compose, "edtTo"), "ann@example.com");
                QTest::keyClicks(control<QTextEdit>(compose, "redText"), "Dear Ann");
            }
            if (work == Work::LetterCleared) {
                control<QLineEdit>(compose, "edtTo")->clear();
                control<QTextEdit>(compose, "redText")->clear();
            }
            if (work == Work::Sending) {
                control<QPushButton>(compose, "btnSend")->click();
                QVERIFY(compose->isSending());
            }
        }
        if (work == Work::TestingMail) {
            chooseMenuEntry(MenuName::emailPreferences);
            control<QPushButton>(mainWindow()->preferences(), "btnTestMail")->click();
            QVERIFY(mainWindow()->preferences()->isTestingMail());
        }
        MessageBoxes::clearShown();
        MessageBoxes::setResponder([answer](const MessageBoxes::Shown&) { return answer; });

        const bool quit = quitsAfter([way] { quitBy(way); });

        const QStringList questions = ProgramFixture::shown(Kind::Confirm);
        QCOMPARE(questions.size(), asked ? 1 : 0);
        QCOMPARE(MessageBoxes::shown().size(), questions.size());
        QCOMPARE(quit, !asked || answer == Answer::Yes);
        if (asked && answer == Answer::No) {
            // Nothing was dropped, and what would have been lost is in front of the desk.
            QVERIFY(mainWindow()->isVisible());
            if (work == Work::TestingMail) {
                QVERIFY(mainWindow()->preferences()->isTestingMail());
                QCOMPARE(mainWindow()->mdiArea()->activeSubWindow(),
                         mainWindow()->hostOf(mainWindow()->preferences()));
            } else {
                QCOMPARE(control<QLineEdit>(compose, "edtTo")->text(),
                         QStringLiteral("ann@example.com"));
                QCOMPARE(control<QTextEdit>(compose, "redText")->toPlainText(),
                         QStringLiteral("Dear Ann"));
                QCOMPARE(compose->isSending(), work == Work::Sending);
                QCOMPARE(mainWindow()->mdiArea()->activeSubWindow(), mainWindow()->hostOf(compose));
            }
        }
    }

    void altThenDownNeverDropsALetter()
    {
        // Down on Exit, which has no menu to open, chooses it with some versions and styles of
        // the menu bar and does nothing with others; either way a typed letter is asked about.
        ProgramFixture program{AppSettings(), Answer::No};
        QVERIFY(program.startUp());
        mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainWindow()));
        chooseMenuEntry(MenuName::sendEmail);
        QTest::keyClicks(control<QLineEdit>(mainWindow()->composeEmail(), "edtTo"), "ann@");
        MessageBoxes::clearShown();
        MessageBoxes::setResponder([](const MessageBoxes::Shown&) { return Answer::No; });

        const bool quit = quitsAfter([] { altThen(Qt::Key_Down); });

        QVERIFY(!quit);
        QVERIFY(ProgramFixture::shown(Kind::Confirm).size() <= 1);
        QCOMPARE(control<QLineEdit>(mainWindow()->composeEmail(), "edtTo")->text(),
                 QStringLiteral("ann@"));
    }

    void theQuestionSaysWhatWouldBeLost_data()
    {
        QTest::addColumn<bool>("letter");
        QTest::addColumn<bool>("sending");
        QTest::addColumn<bool>("testing");
        QTest::addColumn<QStringList>("said");
        const QString lost = QStringLiteral("what you typed will be lost");
        const QString stops = QStringLiteral("quitting now stops it");
        const QString test = QStringLiteral("test message");
        QTest::newRow("letter") << true << false << false << QStringList{lost};
        QTest::newRow("sending") << true << true << false << QStringList{stops};
        QTest::newRow("test") << false << false << true << QStringList{test};
        QTest::newRow("letter and test") << true << false << true << QStringList{lost, test};
    }

    void theQuestionSaysWhatWouldBeLost()
    {
        QFETCH(bool, letter);
        QFETCH(bool, sending);
        QFETCH(bool, testing);
        QFETCH(QStringList, said);
        const QString question = MainWindowTexts::quitWithWorkOpen(letter, sending, testing);
        for (const QString& part : said)
            QVERIFY2(question.contains(part), qPrintable(question));
        QVERIFY(question.contains(QStringLiteral("Quit Frontwise anyway?")));
        if (!sending)
            QVERIFY(!question.contains(QStringLiteral("stops it")));
    }
};

QTEST_MAIN(TestNothingLost)
#include "tst_nothing_lost.moc"
