/*
 * Drives the main window's menu bar and the screens it opens. It checks the captions' order, which
 * entries are disabled, and how feature-gated entries answer when the start-up question was
 * answered No or Yes. It also checks that screens live in reused sub-windows that closing only
 * hides, and that Exit or closing the window ends the event loop. Each test builds its own
 * ProgramFixture, which tears the program down and clears the message box responder when the test
 * ends.
 */
#include "GuiActions.h"
#include "ProgramFixture.h"
#include "screens/ComposeEmailScreen.h"

#include <QAction>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QTest>
#include <QTimer>

using Kind = MessageBoxes::Kind;
using Answer = MessageBoxes::Answer;

namespace {

int visibleScreens()
{
    // Closed screens stay as hidden sub-windows, so only visible ones are counted; each bool adds
    // 0 or 1.
    int count = 0;
    for (QMdiSubWindow* window : mainWindow()->mdiArea()->subWindowList())
        count += window->isVisible();
    return count;
}

// Runs the event loop until the application is told to quit, or gives up.
bool quitsAfter(const std::function<void()>& step)
{
    bool quit = false;
    QObject guard;
    // Queued with a zero delay so the step runs inside exec() below and its quit ends that loop.
    QTimer::singleShot(0, &guard, step);
    // A safety timeout: exec() returns 1 if nothing quits within five seconds.
    QTimer::singleShot(5000, &guard, [] { QCoreApplication::exit(1); });
    // A normal quit exits with 0. Both timers belong to `guard`, which is destroyed on return, so
    // a pending timeout cannot end a later test's event loop.
    quit = QCoreApplication::exec() == 0;
    return quit;
}

} // namespace

class TestDashboard : public QObject
{
    Q_OBJECT

private slots:
    void menuInOrder()
    {
        // Built without startUp(): the menu exists as soon as the program is composed.
        ProgramFixture program{AppSettings()};
        const QMenuBar* bar = mainWindow()->findChild<QMenuBar*>(MenuName::menuBar);
        QVERIFY(bar);
        QStringList captions;
        for (QAction* top : bar->actions()) {
            QStringList line{top->text()};
            if (top->menu()) {
                for (QAction* entry : top->menu()->actions())
                    line << (entry->isSeparator() ? QStringLiteral("-") : entry->text());
            }
            // One line per top-level menu, its entries joined by "|" and separators written as
            // "-", e.g. "Lookup|Stores".
            captions << line.join(QLatin1Char('|'));
        }
        QCOMPARE(captions, QStringList({
                               "Exit",
                               "Medical Aids|Medical Aid Lookup|Medical Codes|-|Motivations",
                               "Appointments|Attendance Letters",
                               "Stock|Stock Lookup|List of Suppliers",
                               "Patients|Query",
                               "Email|Send Email|Email Preferences",
                               "Lookup|Stores",
                               "Help|Documentation|Copy Diagnostics|-|Quillmark|-|About Frontwise",
                           }));
    }

    void entriesWithoutActionAreDisabled()
    {
        // Gated entries stay enabled before start-up; the gate answers with an error box only when
        // they are chosen.
        ProgramFixture program{AppSettings()};
        for (const QString& name :
             {MenuName::motivations, MenuName::attendanceLetters, MenuName::quillmark}) {
            QVERIFY2(menuEntry(name), qPrintable(name));
            QVERIFY2(!menuEntry(name)->isEnabled(), qPrintable(name));
        }
        for (const QString& name :
             {MenuName::exit, MenuName::medicalAidLookup, MenuName::medicalCodes,
              MenuName::stockLookup, MenuName::suppliers, MenuName::query, MenuName::sendEmail,
              MenuName::emailPreferences, MenuName::stores, MenuName::documentation,
              MenuName::copyDiagnostics, MenuName::about}) {
            QVERIFY2(menuEntry(name) && menuEntry(name)->isEnabled(), qPrintable(name));
        }
    }

    void gatedEntries_data()
    {
        QTest::addColumn<QString>("entry");
        QTest::addColumn<bool>("opensScreen");
        QTest::newRow("Medical Aid Lookup") << MenuName::medicalAidLookup << true;
        QTest::newRow("Medical Codes") << MenuName::medicalCodes << true;
        QTest::newRow("Stores") << MenuName::stores << true;
        // Even with features on, these entries open no screen; the row still checks that they show
        // no box.
        QTest::newRow("Stock Lookup") << MenuName::stockLookup << false;
        QTest::newRow("List of Suppliers") << MenuName::suppliers << false;
        QTest::newRow("Query") << MenuName::query << false;
    }

    void gatedEntries()
    {
        QFETCH(QString, entry);
        QFETCH(bool, opensScreen);
        {
            // Answering No at start-up leaves the features off.
            ProgramFixture off(AppSettings(), Answer::No);
            QVERIFY(off.startUp());
            // Drops the start-up boxes so only what the entry shows is counted.
            MessageBoxes::clearShown();
            menuEntry(entry)->trigger();
            QCOMPARE(ProgramFixture::shown(Kind::Error).size(), 1);
            QVERIFY(ProgramFixture::shown(Kind::Error)
                        .first()
                        .startsWith(QLatin1String("This function requires Advanced Pellora")));
            // The error box is the only box, and no screen opens behind it.
            QCOMPARE(MessageBoxes::shown().size(), 1);
            QCOMPARE(visibleScreens(), 0);
        }
        {
            ProgramFixture on(AppSettings(), Answer::Yes);
            QVERIFY(on.startUp());
            MessageBoxes::clearShown();
            menuEntry(entry)->trigger();
            QVERIFY(MessageBoxes::shown().isEmpty());
            QCOMPARE(visibleScreens(), opensScreen ? 1 : 0);
        }
    }

    void sendEmailIsNotGated()
    {
        // Sending email works even after a No at start-up.
        ProgramFixture program(AppSettings(), Answer::No);
        QVERIFY(program.startUp());
        MessageBoxes::clearShown();
        menuEntry(MenuName::sendEmail)->trigger();
        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(visibleScreens(), 1);
        QVERIFY(mainWindow()->hostOf(mainWindow()->composeEmail()));
    }

    void screensShareTheMainWindow()
    {
        ProgramFixture program{AppSettings()};
        QVERIFY(program.startUp());
        menuEntry(MenuName::medicalAidLookup)->trigger();
        // Choosing the same entry again reuses its sub-window instead of adding one.
        menuEntry(MenuName::medicalAidLookup)->trigger();
        QCOMPARE(mainWindow()->mdiArea()->subWindowList().size(), 1);
        menuEntry(MenuName::stores)->trigger();
        menuEntry(MenuName::sendEmail)->trigger();
        menuEntry(MenuName::emailPreferences)->trigger();
        // The four screens are medical aid lookup, stores, send email and preferences.
        QCOMPARE(visibleScreens(), 4);
        for (QMdiSubWindow* window : mainWindow()->mdiArea()->subWindowList()) {
            // Each screen sits whole inside its window, which sits inside the main window's
            // area; closing it only hides it.
            QVERIFY(window->widget()->isVisible());
            QVERIFY(window->contentsRect().contains(window->widget()->geometry()));
            QVERIFY(
                mainWindow()->mdiArea()->viewport()->rect().contains(window->geometry().topLeft()));
            // Closing the sub-window hides it but keeps its screen, which the next check confirms.
            window->close();
            QVERIFY(window->widget() != nullptr);
        }
        QCOMPARE(visibleScreens(), 0);
        // The hidden sub-window shows again when its entry is chosen.
        menuEntry(MenuName::medicalAidLookup)->trigger();
        QCOMPARE(visibleScreens(), 1);
    }

    void exitEndsTheProgram()
    {
        ProgramFixture program{AppSettings()};
        QVERIFY(program.startUp());
        QVERIFY(quitsAfter([] { menuEntry(MenuName::exit)->trigger(); }));
    }

    void closingTheMainWindowEndsTheProgram()
    {
        ProgramFixture program{AppSettings()};
        QVERIFY(program.startUp());
        menuEntry(MenuName::stores)->trigger();
        // A screen is open first, so this checks that a shown sub-window does not keep the program
        // running.
        QVERIFY(quitsAfter([] { mainWindow()->close(); }));
    }
};

// The tests build real widgets, so this needs a full QApplication rather than the GUI-less main.
QTEST_MAIN(TestDashboard)
#include "tst_dashboard.moc"
