#include "EveryScreen.h"
#include "GuiActions.h"
#include "OffscreenDisplay.h"
#include "Wine.h"
#include "app/FrontwiseApplication.h"
#include "screens/StoreDirectoryScreen.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QListView>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>

// The desk's own display, 1366 x 768, with the program's font: what the desk must read whole
// there, and how the main window names itself on a desktop.

namespace {

// Stores of one name in three groups, closed ones among them: the longest lines the list has.
const QStringList kStores = {
    QStringLiteral("INSERT INTO Stores (StoreName, BuyingGroup, IsActive) VALUES "
                   "('Twin Peaks Optical', 'GW', 1), ('Twin Peaks Optical', 'OV', 0), "
                   "('Twin Peaks Optical', 'LT', 0), ('Menlyn Maine Optometrists', 'OV', 0), "
                   "('Ann', 'GW', 1)"),
};

// The title a desktop shows for a window titled `title`: the program's name (its display name)
// is added after it unless the title already ends with it.
QString titleShown(const QString& title)
{
    const QString name = QStringLiteral("Frontwise");
    return title.endsWith(name) ? title : title + QStringLiteral(" \u2014 ") + name;
}

} // namespace

class TestDeskDisplay : public QObject
{
    Q_OBJECT

public:
    static void initMain() { useOneOffscreenDisplay("tst_desk_display", QSize(1366, 768)); }

private slots:
    void initTestCase()
    {
        QApplication::setFont(FrontwiseApplication::deskFont());
        QCOMPARE(QGuiApplication::primaryScreen()->geometry().size(), QSize(1366, 768));
    }

    // Every line whole: the name, the group while all groups are listed, and "(closed)".
    void everyStoreLineShowsWhole_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("all groups") << 0;
        QTest::newRow("Glasswell") << 1;
        QTest::newRow("Optivane") << 2;
        QTest::newRow("Lenstrove") << 3;
    }

    void everyStoreLineShowsWhole()
    {
        QFETCH(int, choice);
        Practice practice;
        QVERIFY(practice.open(kStores));
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        chooseMenuEntry(MenuName::stores);
        QWidget* screen = mainWindow()->storeDirectory();
        auto* list = childOf<QListView>(screen, QStringLiteral("lbStores"));
        childOf<QComboBox>(screen, QStringLiteral("cmbLookup"))->setCurrentIndex(choice);
        QVERIFY(QTest::qWaitForWindowExposed(list->viewport()));

        QStringList cut;
        const QStringList lines = lineTexts(list);
        QVERIFY(!lines.isEmpty());
        for (int row = 0; row < lines.size(); ++row) {
            const int room = list->viewport()->width() - lineRect(list, row).left() - 4;
            if (list->fontMetrics().horizontalAdvance(lines.at(row)) > room)
                cut << QStringLiteral("\"%1\" in %2 px").arg(lines.at(row)).arg(room);
        }
        // Wine has no Segoe UI: its stand-in face is wider, and the longest lines of every group
        // need more than the third of a 1366-pixel screen the list may take.
        if (!cut.isEmpty() && runningUnderWine())
            QSKIP(qPrintable(QStringLiteral("under Wine's stand-in face for Segoe UI: ") +
                             cut.join(QLatin1String("; "))));
        QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QLatin1String("; "))));
        QVERIFY(!list->horizontalScrollBar()->isVisible());
        if (choice == 0)
            QVERIFY(lines.contains(QStringLiteral("Twin Peaks Optical \u2013 Lenstrove (closed)")));
    }

    // However long what it says, each line of the status strip keeps to one line's height.
    void theStatusStripIsOneLineHigh()
    {
        ProgramAtNewDesk program;
        QVERIFY(program.startUp());
        QVERIFY(QTest::qWaitForWindowExposed(mainWindow()));
        const QString longLine = QStringLiteral(
            "The keychain did not answer, so the saved passwords could not be read: the practice "
            "database and e-mail go without them until Email Preferences saves them again, and "
            "this line says so until the next start of the program at this desk.");
        mainWindow()->showKeychainProblem(longLine);
        mainWindow()->showCopyNotSaved(longLine);

        const QStatusBar* strip = mainWindow()->statusBar();
        const int line = strip->fontMetrics().height();
        QTRY_VERIFY2(
            strip->height() < 2 * line,
            qPrintable(QStringLiteral("%1 px for lines of %2 px").arg(strip->height()).arg(line)));
        // What does not fit is read whole in its tooltip.
        QCOMPARE(mainWindow()->findChild<QLabel*>(QStringLiteral("lblKeychainProblem"))->toolTip(),
                 longLine);
    }

    // The desk's screens speak the desk's words: no settings keys, binary units or "CA file",
    // and the mail security choice explained beneath it.
    void theScreensSpeakTheDesksWords_data()
    {
        everyScreenColumns();
        addEveryScreen();
    }

    void theScreensSpeakTheDesksWords()
    {
        QFETCH(QString, form);
        QFETCH(int, page);
        ProgramAtNewDesk program;
        QVERIFY(program.startUp());
        QWidget* screen = openRowScreen();
        QVERIFY(screen);

        QStringList words;
        for (const QLabel* label : screen->findChildren<QLabel*>()) {
            if (label->isVisible())
                words << label->text() << label->toolTip();
        }
        for (const QAbstractButton* button : shownButtons(screen))
            words << button->text() << button->toolTip();
        QStringList faults;
        for (const QString& said : std::as_const(words)) {
            for (const QString& jargon :
                 {QStringLiteral("Mail/"), QStringLiteral("KiB"), QStringLiteral("MiB"),
                  QStringLiteral("CA file"), QStringLiteral("CA certificate")}) {
                if (said.contains(jargon))
                    faults << said;
            }
        }
        QVERIFY2(faults.isEmpty(), qPrintable(faults.join(QLatin1String(" | "))));
        if (form == QLatin1String("frmPreferences") && page == 0) {
            const auto* help = screen->findChild<QLabel*>(QStringLiteral("lblMailSecurityHelp"));
            QVERIFY(help && help->isVisible());
            const auto* choice = screen->findChild<QWidget*>(QStringLiteral("cmbMailSecurity"));
            // Right beneath the choice it explains.
            QVERIFY(help->mapTo(screen, QPoint(0, 0)).y() >=
                    choice->mapTo(screen, QPoint(0, choice->height())).y());
            QCOMPARE(help->mapTo(screen, QPoint(0, 0)).x(), choice->mapTo(screen, QPoint()).x());
        }
    }

    // The desktop adds the program's name to a title without it: it is never there twice.
    void theTitleNamesTheProgramOnce_data()
    {
        QTest::addColumn<MessageBoxes::Answer>("answer");
        QTest::newRow("demo database") << MessageBoxes::Answer::Yes;
        QTest::newRow("without the practice database") << MessageBoxes::Answer::No;
    }

    void theTitleNamesTheProgramOnce()
    {
        QFETCH(MessageBoxes::Answer, answer);
        ProgramAtNewDesk program(answer);
        QVERIFY(program.startUp());
        const QString shown = titleShown(program.mainWindow().windowTitle());
        QCOMPARE(shown.count(QStringLiteral("Frontwise")), 1);
    }
};

QTEST_MAIN(TestDeskDisplay)
#include "tst_desk_display.moc"
