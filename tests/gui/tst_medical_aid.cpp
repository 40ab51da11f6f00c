/*
 * Drives the medical aid list and detail screens through the GUI and checks what they show. Each
 * test opens a Practice fixture seeded with INSERT statements built by aidRow, then works through
 * the list by menu, clicks, keys or direct viewMedicalAid calls. It compares the screens against
 * aidTexts, which mirrors aidRow's tagging so that each box's expected text names its own column.
 * shownColumns and shownControls run in parallel: entry i of one is the column whose value appears
 * in control i of the other. Message boxes are recorded rather than shown, so tests assert on
 * MessageBoxes::shown and clear it before checking a fresh action.
 */
#include "GuiActions.h"
#include "PracticeFixture.h"
#include "messageboxes/HandlerGuard.h"
#include "screens/MedicalAidDetailScreen.h"
#include "screens/MedicalAidListScreen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QFile>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QPushButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTextEdit>
#include <memory>

namespace {

// The detail screen's heading and twenty boxes, in the order of the columns they show.
const QStringList& shownColumns()
{
    // Built once, on the first call, by an immediately invoked lambda held in a function-local
    // static. It holds 21 names: four scheme columns, six physical lines, six postal lines and
    // five contact columns.
    static const QStringList columns = [] {
        QStringList c = {QStringLiteral("MedicalAidName"), QStringLiteral("Administrator"),
                         QStringLiteral("Period"), QStringLiteral("Contracted")};
        // Physical address columns land at indices 4 to 9 and postal at 10 to 15, which the
        // numbered test data below relies on.
        for (int i = 1; i <= 6; ++i)
            c << QStringLiteral("MedicalAidPhysicalAddress%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            c << QStringLiteral("MedicalAidPostalAddress%1").arg(i);
        c << QStringLiteral("MedicalAidContactPerson") << QStringLiteral("MedicalAidEMailAddress")
          << QStringLiteral("MedicalAidPhoneNumber") << QStringLiteral("MedicalAidFaxNumber")
          << QStringLiteral("EDICode");
        return c;
    }();
    return columns;
}

// Control object names, index-aligned with shownColumns: lblHeading shows MedicalAidName, edtPA1
// shows MedicalAidPhysicalAddress1, and so on. Reordering one list without the other breaks every
// comparison of detailTexts with aidTexts.
const QStringList& shownControls()
{
    // Lazily built in the same way as shownColumns; both lists have 21 entries.
    static const QStringList controls = [] {
        QStringList c = {QStringLiteral("lblHeading"), QStringLiteral("edtAdministrator"),
                         QStringLiteral("edtPeriod"), QStringLiteral("edtContracted")};
        for (int i = 1; i <= 6; ++i)
            c << QStringLiteral("edtPA%1").arg(i);
        for (int i = 1; i <= 6; ++i)
            c << QStringLiteral("edtPO%1").arg(i);
        c << QStringLiteral("edtContactPerson") << QStringLiteral("edtEmailAddress")
          << QStringLiteral("edtPhone") << QStringLiteral("edtFax") << QStringLiteral("edtEDICode");
        return c;
    }();
    return controls;
}

// A row whose columns all read "<tag> <column>", so each box shows where its text came from.
// `key` and `name` are SQL literals: 1042, 'A1', NULL.
QString aidRow(const QString& key, const QString& name, const QString& tag)
{
    // Key and name go into the SQL unchanged, which is why callers quote them themselves or pass
    // NULL or a bare number. Every later column gets a quoted text value.
    QStringList values = {key, name};
    // mid(1) skips MedicalAidName, which already sits in values as `name`. With tag "a",
    // Administrator receives the text 'a Administrator'.
    for (const QString& column : shownColumns().mid(1))
        values << quoted(tag + QLatin1Char(' ') + column);
    // The column list is MedicalAidKey followed by shownColumns, in the same order as the values,
    // so each value lands in its own column.
    return QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, %1) VALUES (%2)")
        .arg(shownColumns().join(QLatin1String(", ")), values.join(QLatin1String(", ")));
}

// What the heading and boxes show for a row made by aidRow.
QStringList aidTexts(const QString& name, const QString& tag)
{
    // The heading shows the bare name, so entry 0 has no tag. A NULL name is passed here as a null
    // QString, and the heading is then expected to be empty.
    QStringList texts = {name};
    for (const QString& column : shownColumns().mid(1))
        texts << tag + QLatin1Char(' ') + column;
    return texts;
}

// Expected text of the plain box from the key entry: the key, then two fixed lines, each started
// by a carriage return rather than a newline.
QString keyMessage(const QString& key)
{
    return QStringLiteral("Medical Aid Key: ") + key +
           QStringLiteral("\rPellora Database Relay 1: dbo.sec_MedicalAid"
                          "\rPellora Database Relay 2: dbo.sec_MedicalAidPlans");
}

// Found by object name on every call, so it always reads the list screen that the main window
// currently holds.
QListView* list()
{
    return mainWindow()->medicalAidList()->findChild<QListView*>(QStringLiteral("lbMedicalAid"));
}

// selectedRows lists only selected rows. It can be empty while the view still has a current index,
// which viewWithNothingSelectedDoesNothing depends on.
QModelIndexList selectedLines()
{
    return list()->selectionModel()->selectedRows();
}

// Finds a detail-screen child by type and object name. A mismatch in either gives a null pointer,
// which detailScreenLayout and popupMenuOpensAnywhereOnTheScreen check before use.
template <typename T = QWidget> T* detail(const QString& name)
{
    return mainWindow()->medicalAidDetail()->findChild<T*>(name);
}

void openAidList()
{
    chooseMenuEntry(MenuName::medicalAidLookup);
}

QStringList listed()
{
    return lineTexts(list());
}

void clickItem(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    clickLine(list(), row, modifiers);
}

// Opens the detail of a row of the medical aid table as the list does.
void viewRow(qsizetype row)
{
    // The list is opened first so that viewMedicalAid has the table's rows to index. Rows are
    // zero-based, while the error for an absent row counts from one, so row 1 is reported as "row
    // 2".
    openAidList();
    mainWindow()->viewMedicalAid(row);
}

QString currentKey()
{
    return mainWindow()->medicalAidDetail()->currentKey().value_or(QStringLiteral("<none>"));
}

void clickButton(QWidget* screen, const QString& name)
{
    // QTest clicks at the button's centre by default, so the click goes through the same signal
    // path a user's click would.
    QTest::mouseClick(screen->findChild<QPushButton*>(name), Qt::LeftButton);
}

QStringList detailTexts()
{
    // The heading is a QLabel and the other boxes are QLineEdits, so the heading is read on its
    // own. The result lines up entry by entry with aidTexts.
    QStringList texts = {detail<QLabel>(QStringLiteral("lblHeading"))->text()};
    for (const QString& name : shownControls().mid(1))
        texts << detail<QLineEdit>(name)->text();
    return texts;
}

// Chooses the screen's only pop-up entry and returns the plain box it showed.
QString chooseKeyEntry()
{
    // Cleared first so that the count below covers only the boxes shown by this trigger.
    MessageBoxes::clearShown();
    mainWindow()
        ->medicalAidDetail()
        ->findChild<QAction*>(QStringLiteral("MedicalAidKeyinPellora1"))
        ->trigger();
    // Exactly one plain box is expected. Any other count comes back as, for example, "<0 boxes>",
    // so a failed comparison shows how many appeared instead of a misleading text.
    const QStringList boxes = ProgramFixture::shown(MessageBoxes::Kind::Plain);
    return boxes.size() == 1 ? boxes.first() : QStringLiteral("<%1 boxes>").arg(boxes.size());
}

} // namespace

// Each private slot is run as a test by QTEST_MAIN. A slot ending in _data supplies named rows to
// its namesake, which reads them with QFETCH.
class TestMedicalAid : public QObject
{
    Q_OBJECT

private slots:
    // --- the list ------------------------------------------------------------------------

    void listShowsEveryNameInTableOrder_data()
    {
        // rows holds the INSERT statements; expected holds the list lines in table order.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty table") << QStringList() << QStringList();
        // The expected lines show that an EDI code is appended only to names that occur twice.
        // Zulu Health stays bare, each Discovery carries its tag's EDICode text, a NULL name lists
        // as an empty line, and 42 lists as digits.
        QTest::newRow("duplicates set apart by EDI code, NULL, numbers and non-ASCII names kept in "
                      "table order")
            << QStringList{aidRow(QStringLiteral("'A1'"), QStringLiteral("'Zulu Health'"), {}),
                           aidRow(QStringLiteral("'A2'"), QStringLiteral("'Discovery'"), "a2"),
                           aidRow(QStringLiteral("'A3'"), QStringLiteral("NULL"), {}),
                           aidRow(QStringLiteral("'A4'"),
                                  quoted(QStringLiteral("Société Générale Médicale")), {}),
                           aidRow(QStringLiteral("'A5'"), QStringLiteral("'Discovery'"), "a5"),
                           aidRow(QStringLiteral("'A6'"), QStringLiteral("42"), {}),
                           aidRow(QStringLiteral("'A7'"),
                                  quoted(QStringLiteral("Ωmega Health Plan")), {})}
            << QStringList{QStringLiteral("Zulu Health"),
                           QStringLiteral("Discovery (EDI code a2 EDICode)"),
                           QString(),
                           QStringLiteral("Société Générale Médicale"),
                           QStringLiteral("Discovery (EDI code a5 EDICode)"),
                           QStringLiteral("42"),
                           QStringLiteral("Ωmega Health Plan")};
    }

    void listShowsEveryNameInTableOrder()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        Practice practice;
        // open seeds the fixture database with the rows. QVERIFY ends the test at once if seeding
        // fails, so later checks never run on a wrong table.
        QVERIFY(practice.open(rows));

        openAidList();

        // Opening the list must raise no message box at all, error or otherwise.
        QVERIFY(MessageBoxes::shown().isEmpty());
        QVERIFY(isShown(mainWindow()->medicalAidList()));
        QCOMPARE(listed(), expected);
        // The line height is checked only when a line exists, because lineRect of row 0 needs at
        // least one line.
        if (!expected.isEmpty())
            QCOMPARE(lineRect(list(), 0).height(), 16);
    }

    void choosingTheMenuEntryAgainRefreshesTheOneListScreen()
    {
        Practice practice;
        QVERIFY(practice.open({aidRow(QStringLiteral("'A1'"), QStringLiteral("'Bonitas'"), {}),
                               aidRow(QStringLiteral("'A2'"), QStringLiteral("'Discovery'"), {})}));
        openAidList();
        // Typing "disc" filters the list down to Discovery, and clickItem(0) selects it. The
        // second menu choice therefore has both a filter and a selection to reset.
        QTest::keyClicks(
            mainWindow()->medicalAidList()->findChild<QLineEdit*>(QStringLiteral("edtFindAid")),
            QStringLiteral("disc"));
        clickItem(0);

        openAidList();

        // A single host for the list screen: choosing the entry again reuses the existing window
        // instead of adding a second one.
        QCOMPARE(hostsOf(mainWindow()->medicalAidList()), 1);
        QVERIFY(isShown(mainWindow()->medicalAidList()));
        // Both names back with nothing selected shows that the filter text and the selection were
        // both cleared.
        QCOMPARE(listed(), (QStringList{QStringLiteral("Bonitas"), QStringLiteral("Discovery")}));
        QVERIFY(selectedLines().isEmpty());
    }

    // --- View ----------------------------------------------------------------------------

    // Each line opens its own row: names repeat, and the last row of a name is not the one
    // the desk chose.
    void viewOpensTheChosenRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("texts");
        // Row numbers index the seven rows inserted by viewOpensTheChosenRow. Rows 0 and 2 share
        // the name Discovery, so opening by name would show the wrong tag.
        QTest::newRow("first of two equal names")
            << 0 << "A1" << aidTexts(QStringLiteral("Discovery"), QStringLiteral("first"));
        QTest::newRow("second of two equal names")
            << 2 << "A3" << aidTexts(QStringLiteral("Discovery"), QStringLiteral("last"));
        QTest::newRow("unique name") << 1 << "B2" << aidTexts(QStringLiteral("Bonitas"), "b");
        // Key 1042 is inserted unquoted, as an integer, and the key entry is expected to read it
        // back as the text "1042".
        QTest::newRow("numeric key")
            << 3 << "1042" << aidTexts(QStringLiteral("Ikhaya"), QStringLiteral("num"));
        QTest::newRow("non-ASCII name")
            << 4 << "É5" << aidTexts(QStringLiteral("Société Générale Médicale"), "é");
        QTest::newRow("numeric name") << 5 << "N6" << aidTexts(QStringLiteral("42"), "n");
        // A NULL name leaves the heading empty while the other boxes still show the "x" tag.
        QTest::newRow("NULL name") << 6 << "X7" << aidTexts(QString(), "x");
    }

    void viewOpensTheChosenRow()
    {
        QFETCH(int, row);
        QFETCH(QString, key);
        QFETCH(QStringList, texts);
        Practice practice;
        // The order of these seven rows fixes the row numbers used by the _data slot above.
        QVERIFY(practice.open({
            aidRow(QStringLiteral("'A1'"), QStringLiteral("'Discovery'"), QStringLiteral("first")),
            aidRow(QStringLiteral("'B2'"), QStringLiteral("'Bonitas'"), QStringLiteral("b")),
            aidRow(QStringLiteral("'A3'"), QStringLiteral("'Discovery'"), QStringLiteral("last")),
            aidRow(QStringLiteral("1042"), QStringLiteral("'Ikhaya'"), QStringLiteral("num")),
            aidRow(quoted(QStringLiteral("É5")),
                   quoted(QStringLiteral("Société Générale Médicale")), QStringLiteral("é")),
            aidRow(QStringLiteral("'N6'"), QStringLiteral("42"), QStringLiteral("n")),
            aidRow(QStringLiteral("'X7'"), QStringLiteral("NULL"), QStringLiteral("x")),
        }));
        openAidList();

        clickItem(row);
        clickButton(mainWindow()->medicalAidList(), QStringLiteral("btnView"));

        QVERIFY(MessageBoxes::shown().isEmpty());
        QVERIFY(isShown(mainWindow()->medicalAidDetail()));
        QCOMPARE(detailTexts(), texts);
        // The key entry must name the key of the row actually opened, for example A3 for row 2,
        // not A1, the first Discovery.
        QCOMPARE(chooseKeyEntry(), keyMessage(key));
    }

    // An aid recorded without a key still opens its own details; its key entry says that no
    // key is recorded rather than show another aid's.
    void anAidWithoutAKeyOpensItsOwnRow()
    {
        Practice practice;
        QVERIFY(practice.open({
            aidRow(QStringLiteral("'A1'"), QStringLiteral("'Discovery'"), QStringLiteral("d")),
            aidRow(QStringLiteral("NULL"), QStringLiteral("'Keyless'"), QStringLiteral("k")),
        }));
        openAidList();
        // Row 0 is viewed first so that the screen already holds key A1. Viewing the keyless row
        // must then drop that key rather than keep it.
        clickItem(0);
        clickButton(mainWindow()->medicalAidList(), QStringLiteral("btnView"));
        clickItem(1);
        clickButton(mainWindow()->medicalAidList(), QStringLiteral("btnView"));

        QVERIFY(MessageBoxes::shown().isEmpty());
        QVERIFY(isShown(mainWindow()->medicalAidDetail()));
        QCOMPARE(detailTexts(), aidTexts(QStringLiteral("Keyless"), QStringLiteral("k")));
        // An empty optional, not an empty string, is expected when the row's key is NULL.
        QVERIFY(!mainWindow()->medicalAidDetail()->currentKey());
        QCOMPARE(chooseKeyEntry(),
                 QStringLiteral("Medical Aid Key: no key is recorded for this aid"
                                "\rPellora Database Relay 1: dbo.sec_MedicalAid"
                                "\rPellora Database Relay 2: dbo.sec_MedicalAidPlans"));
    }

    // Two aids of one name told apart by their EDI codes: finding the first by its code and
    // pressing Enter opens that one, not the other.
    void anAidFoundByItsEdiCodeOpensItself()
    {
        Practice practice;
        QVERIFY(practice.open({
            aidRow(QStringLiteral("'V1'"), QStringLiteral("'Amandla Vision Plan'"), "one"),
            aidRow(QStringLiteral("'V2'"), QStringLiteral("'Amandla Vision Plan'"), "two"),
        }));
        openAidList();
        // The two aids share a name, so each list line carries its EDI code text.
        QCOMPARE(listed(), QStringList({"Amandla Vision Plan (EDI code one EDICode)",
                                        "Amandla Vision Plan (EDI code two EDICode)"}));
        auto* find =
            mainWindow()->medicalAidList()->findChild<QLineEdit*>(QStringLiteral("edtFindAid"));
        // Typing "one" into the find box leaves only the line whose EDI code text contains it.
        QTest::keyClicks(find, QStringLiteral("one"));
        QCOMPARE(listed(), QStringList{"Amandla Vision Plan (EDI code one EDICode)"});
        // Down in the find box makes the remaining line current, and Return on the list then opens
        // it, with no mouse click involved.
        QTest::keyClick(find, Qt::Key_Down);
        QTest::keyClick(list(), Qt::Key_Return);

        // Key V1 and the "one" texts confirm that the aid found by its code opened, not its
        // namesake V2.
        QCOMPARE(currentKey(), QStringLiteral("V1"));
        QCOMPARE(detailTexts(), aidTexts(QStringLiteral("Amandla Vision Plan"), "one"));
    }

    void enterAndDoubleClickOpenAsViewDoes_data()
    {
        QTest::addColumn<QString>("how");
        // With -1 no line is clicked, and the expected key is left empty because it is never
        // compared.
        QTest::addColumn<int>("row"); // -1: nothing selected
        QTest::addColumn<QString>("key");
        QTest::newRow("Return") << "Return" << 0 << "A1";
        QTest::newRow("Enter on the keypad") << "Enter" << 2 << "A3";
        QTest::newRow("double-click") << "double-click" << 1 << "B2";
        QTest::newRow("Return with nothing selected") << "Return" << -1 << "";
    }

    void enterAndDoubleClickOpenAsViewDoes()
    {
        QFETCH(QString, how);
        QFETCH(int, row);
        QFETCH(QString, key);
        Practice practice;
        QVERIFY(practice.open({
            aidRow(QStringLiteral("'A1'"), QStringLiteral("'Discovery'"), QStringLiteral("first")),
            aidRow(QStringLiteral("'B2'"), QStringLiteral("'Bonitas'"), QStringLiteral("b")),
            aidRow(QStringLiteral("'A3'"), QStringLiteral("'Discovery'"), QStringLiteral("last")),
        }));
        openAidList();
        if (row >= 0)
            clickItem(row);

        // The double-click lands at the centre of the chosen line. No data row pairs a
        // double-click with row -1, so lineRect always gets a real line here.
        if (how == QLatin1String("double-click")) {
            QTest::mouseDClick(list()->viewport(), Qt::LeftButton, Qt::NoModifier,
                               lineRect(list(), row).center());
        } else {
            // Keypad Enter arrives as Key_Enter with KeypadModifier and the main Return key as
            // Key_Return. Both must open the detail just as View does.
            QTest::keyClick(list(), how == QLatin1String("Enter") ? Qt::Key_Enter : Qt::Key_Return,
                            how == QLatin1String("Enter") ? Qt::KeypadModifier : Qt::NoModifier);
        }

        QVERIFY(MessageBoxes::shown().isEmpty());
        // The detail is shown exactly when a line was selected, and stays hidden for the Return
        // with nothing selected.
        QCOMPARE(isShown(mainWindow()->medicalAidDetail()), row >= 0);
        if (row >= 0)
            QCOMPARE(currentKey(), key);
    }

    void viewWithNothingSelectedDoesNothing_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("selectThenDeselect");
        // The second aid has an empty name, so the list also holds a line with no text.
        const QStringList twoAids = {
            aidRow(QStringLiteral("'A1'"), QStringLiteral("'Bonitas'"), {}),
            aidRow(QStringLiteral("'A2'"), QStringLiteral("''"), {}),
        };
        QTest::newRow("empty table") << QStringList() << false;
        QTest::newRow("nothing chosen yet") << twoAids << false;
        // The list keeps a current item after its selection is cleared.
        QTest::newRow("selection cleared again") << twoAids << true;
    }

    void viewWithNothingSelectedDoesNothing()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, selectThenDeselect);
        Practice practice;
        QVERIFY(practice.open(rows));
        openAidList();
        if (selectThenDeselect) {
            clickItem(0);
            // A Ctrl-click on the selected line toggles it off and leaves it current.
            clickItem(0, Qt::ControlModifier);
            // A current index that is still valid means View has to look at the selection, not at
            // the current index, to do nothing here.
            QVERIFY(list()->currentIndex().isValid());
        }
        QVERIFY(selectedLines().isEmpty());

        clickButton(mainWindow()->medicalAidList(), QStringLiteral("btnView"));

        QVERIFY(MessageBoxes::shown().isEmpty());
        // No host window at all shows that View never tried to open the detail, not merely that it
        // was closed again.
        QVERIFY(!mainWindow()->hostOf(mainWindow()->medicalAidDetail()));
        QVERIFY(!mainWindow()->medicalAidDetail()->isVisible());
    }

    // --- a missing column ----------------------------------------------------------------

    void missingColumnShowsItsNameAndNoScreen_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("listOpens");
        QTest::newRow("EDICode") << "EDICode" << true;
        QTest::newRow("MedicalAidFaxNumber") << "MedicalAidFaxNumber" << true;
        QTest::newRow("MedicalAidKey") << "MedicalAidKey" << true;
        // Only a missing name keeps the list from opening. The other three columns are read only
        // when the detail is opened.
        QTest::newRow("MedicalAidName") << "MedicalAidName" << false;
    }

    void missingColumnShowsItsNameAndNoScreen()
    {
        QFETCH(QString, column);
        QFETCH(bool, listOpens);
        // MedicalAidKey is put in front so the INSERT covers every column. The column under test
        // is then removed from the list, and the values are built from what remains.
        QStringList columns = QStringList{QStringLiteral("MedicalAidKey")} + shownColumns();
        columns.removeOne(column);
        QStringList values;
        for (const QString& c : columns)
            values << quoted(c == QLatin1String("MedicalAidName") ? QStringLiteral("Bonitas") : c);
        Practice practice;
        QVERIFY(practice.open(
            {QStringLiteral("INSERT INTO Sec_MedicalAid (%1) VALUES (%2)")
                 .arg(columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")))},
            FixtureDatabase::standardSchemaWithout(QStringLiteral("Sec_MedicalAid"), column)));
        // The expected error names the missing column, for example "Field 'EDICode' not found".
        const QString error = QStringLiteral("Field '%1' not found").arg(column);

        openAidList();

        // When the list itself cannot open, the test ends after checking that exactly one error
        // was shown and the list got no host.
        if (!listOpens) {
            QCOMPARE(ProgramFixture::shown(MessageBoxes::Kind::Error), QStringList{error});
            QVERIFY(!mainWindow()->hostOf(mainWindow()->medicalAidList()));
            return;
        }
        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(listed(), QStringList{QStringLiteral("Bonitas")});
        clickItem(0);
        clickButton(mainWindow()->medicalAidList(), QStringLiteral("btnView"));
        // Opening the detail raises the same error and leaves the detail unhosted.
        QCOMPARE(ProgramFixture::shown(MessageBoxes::Kind::Error), QStringList{error});
        QVERIFY(!mainWindow()->hostOf(mainWindow()->medicalAidDetail()));
        // The detail widget exists even when unhosted. Its heading keeps the initial text
        // "MedicalAid" because no row was read into it.
        QCOMPARE(detailTexts()[0], QStringLiteral("MedicalAid"));
    }

    // --- the detail ----------------------------------------------------------------------

    void detailShowsTheRow_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QStringList>("texts");
        const QStringList first = aidTexts(QStringLiteral("First Aid"), QStringLiteral("first"));
        QTest::newRow("text key") << 0 << "K1" << first;
        QTest::newRow("integer key") << 1 << "1042" << aidTexts(QStringLiteral("Ikhaya"), "num");
        // Rows 2 and 3 share the key DUP. Each row number must still open its own row, so the
        // detail cannot be looking rows up by key.
        QTest::newRow("two rows with one key: each its own")
            << 2 << "DUP" << aidTexts(QStringLiteral("Dup One"), QStringLiteral("dup1"));
        QTest::newRow("two rows with one key: the other")
            << 3 << "DUP" << aidTexts(QStringLiteral("Dup Two"), QStringLiteral("dup2"));
        QTest::newRow("NULL columns empty the boxes")
            << 4 << "NUL" << (QStringList{QStringLiteral("Null Aid")} + QStringList(20));
        // Indices follow shownColumns: 2 is Period, 3 Contracted, 18 MedicalAidPhoneNumber and 20
        // EDICode. These are the unquoted numbers in the NUM row, and each must appear as its
        // text, such as "12.5".
        QStringList numbers = QStringList{QStringLiteral("Numbers Aid")} + QStringList(20);
        numbers[2] = QStringLiteral("12");
        numbers[3] = QStringLiteral("0");
        numbers[18] = QStringLiteral("27821234567");
        numbers[20] = QStringLiteral("12.5");
        QTest::newRow("numbers as text") << 5 << "NUM" << numbers;
    }

    void detailShowsTheRow()
    {
        QFETCH(int, row);
        QFETCH(QString, key);
        QFETCH(QStringList, texts);
        Practice practice;
        QVERIFY(practice.open({
            aidRow(QStringLiteral("'K1'"), QStringLiteral("'First Aid'"), QStringLiteral("first")),
            aidRow(QStringLiteral("1042"), QStringLiteral("'Ikhaya'"), QStringLiteral("num")),
            aidRow(QStringLiteral("'DUP'"), QStringLiteral("'Dup One'"), QStringLiteral("dup1")),
            aidRow(QStringLiteral("'DUP'"), QStringLiteral("'Dup Two'"), QStringLiteral("dup2")),
            QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName) "
                           "VALUES ('NUL', 'Null Aid')"),
            QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName, Period, "
                           "Contracted, MedicalAidPhoneNumber, EDICode) "
                           "VALUES ('NUM', 'Numbers Aid', 12, 0, 27821234567, 12.5)"),
        }));
        // Row 0 is shown first so that the view under test replaces an aid already on screen. The
        // check confirms that starting state.
        viewRow(0);
        QCOMPARE(detailTexts()[0], QStringLiteral("First Aid"));

        // Called directly on the main window, without reopening the list, as the list's own view
        // would call it.
        mainWindow()->viewMedicalAid(row);

        QVERIFY(MessageBoxes::shown().isEmpty());
        QVERIFY(isShown(mainWindow()->medicalAidDetail()));
        // One host: viewing another row reuses the detail window rather than adding a second one.
        QCOMPARE(hostsOf(mainWindow()->medicalAidDetail()), 1);
        QCOMPARE(detailTexts(), texts);
        QCOMPARE(currentKey(), key);
    }

    // A row the list does not have is reported; the screen keeps the aid it showed.
    void aRowOutsideTheListIsReportedNotShown()
    {
        Practice practice;
        QVERIFY(practice.open({aidRow(QStringLiteral("'K1'"), QStringLiteral("'First'"), "f")}));
        viewRow(0);
        const QStringList first = detailTexts();
        // The detail is closed first so the checks below can show that the error leaves it closed.
        clickButton(mainWindow()->medicalAidDetail(), QStringLiteral("btnClose"));
        MessageBoxes::clearShown();

        // Row 1 is past the table's only row, so the error expected below counts from one and
        // names row 2.
        HandlerGuard::run(mainWindow(), [] { mainWindow()->viewMedicalAid(1); });

        QCOMPARE(ProgramFixture::shown(MessageBoxes::Kind::Error),
                 QStringList{QStringLiteral("The medical aid table has no row 2.")});
        QVERIFY(!isShown(mainWindow()->medicalAidDetail()));
        // The texts and key read for K1 survive the failed view unchanged.
        QCOMPARE(detailTexts(), first);
        QCOMPARE(currentKey(), QStringLiteral("K1"));
    }

    void keyMessageTellsTheLastKeyShownNotWhatWasTyped()
    {
        Practice practice;
        QVERIFY(practice.open({aidRow(QStringLiteral("'K1'"), QStringLiteral("'First'"), "a")}));
        viewRow(0);
        QCOMPARE(chooseKeyEntry(), keyMessage(QStringLiteral("K1")));

        // Tab 1 holds edtContactPerson, so the box typed into is on the visible page.
        detail<QTabWidget>(QStringLiteral("PageControl1"))->setCurrentIndex(1);
        QLineEdit* contact = detail<QLineEdit>(QStringLiteral("edtContactPerson"));
        contact->clear();
        // Typing "K2" changes only the box. The key entry still reports K1, the key of the last
        // row read.
        QTest::keyClicks(contact, QStringLiteral("K2"));
        QCOMPARE(chooseKeyEntry(), keyMessage(QStringLiteral("K1")));

        // A row outside the list changes nothing on the screen, what the user typed included.
        HandlerGuard::run(mainWindow(), [] { mainWindow()->viewMedicalAid(7); });
        QCOMPARE(chooseKeyEntry(), keyMessage(QStringLiteral("K1")));
        QCOMPARE(contact->text(), QStringLiteral("K2"));

        // A row of the list reads the box from the table again.
        mainWindow()->viewMedicalAid(0);
        // Viewing row 0 again reads the box from the table and replaces the typed "K2" with the
        // stored contact text.
        QCOMPARE(contact->text(), QStringLiteral("a MedicalAidContactPerson"));
        QCOMPARE(hostsOf(mainWindow()->medicalAidDetail()), 1);
    }

    void popupMenuOpensAnywhereOnTheScreen()
    {
        Practice practice;
        QVERIFY(practice.open({aidRow(QStringLiteral("'K1'"), QStringLiteral("'First'"), {})}));
        viewRow(0);
        auto* menu = detail<QMenu>(QStringLiteral("pmMedicalAidViewer"));
        QVERIFY(menu);
        QStringList entries;
        for (const QAction* entry : menu->actions())
            entries << entry->text();
        // Exactly two entries, in this order. chooseKeyEntry triggers the first one through its
        // object name.
        QCOMPARE(entries, QStringList({"Medical Aid Key in Pellora", "Copy Details"}));

        // A right-click on a plain label travels up to the screen, which opens its menu.
        auto* label = detail<QLabel>(QStringLiteral("lblOptions"));
        // The event carries the Mouse reason, a local point of (2, 2) and the matching global
        // point, so the menu is asked to open at the click.
        QContextMenuEvent click(QContextMenuEvent::Mouse, QPoint(2, 2),
                                label->mapToGlobal(QPoint(2, 2)));
        QApplication::sendEvent(label, &click);
        // QTRY_VERIFY retries until its timeout, so a menu that becomes visible after sendEvent
        // returns still passes.
        QTRY_VERIFY(menu->isVisible());
        // The menu is hidden again so that no popup stays open after the test.
        menu->hide();
    }

    void copyDetailsCopiesEveryLabelledBoxAsShown()
    {
        Practice practice;
        QVERIFY(practice.open({aidRow(QStringLiteral("'K1'"), QStringLiteral("'First'"), "a")}));
        viewRow(0);
        // Typed in during a call: copied as it stands.
        detail<QLineEdit>(QStringLiteral("edtPhone"))->setText(QStringLiteral("021 555 0100"));
        // The second physical address is cleared, so that line is expected to hold five parts,
        // with the empty one left out rather than shown as an extra separator.
        detail<QLineEdit>(QStringLiteral("edtPA2"))->clear();
        // The clipboard is cleared so that text left from earlier cannot satisfy the comparison.
        QApplication::clipboard()->clear();

        detail<QAction>(QStringLiteral("actCopyDetails"))->trigger();

        // Each line starts with a label as the screen shows it.
        const auto label = [](const char* name) {
            return detail<QLabel>(QLatin1String(name))->text() + QLatin1Char(' ');
        };
        const auto lines = [](const QString& prefix, int count, int skip) {
            QStringList values;
            for (int i = 1; i <= count; ++i) {
                if (i != skip)
                    values << prefix.arg(i);
            }
            return values.join(QStringLiteral(", "));
        };
        // The first line is the heading name on its own without a label, followed by ten labelled
        // lines for eleven in all.
        const QStringList expected = {
            QStringLiteral("First"),
            label("lblAdministrator") + QStringLiteral("a Administrator"),
            label("lblPeriod") + QStringLiteral("a Period"),
            label("lblContracted") + QStringLiteral("a Contracted"),
            label("lblPhysicalAddress") +
                lines(QStringLiteral("a MedicalAidPhysicalAddress%1"), 6, 2),
            label("lblPostalAddress") + lines(QStringLiteral("a MedicalAidPostalAddress%1"), 6, 0),
            label("lblContactPerson") + QStringLiteral("a MedicalAidContactPerson"),
            label("lblEmailAddress") + QStringLiteral("a MedicalAidEMailAddress"),
            label("lblPhone") + QStringLiteral("021 555 0100"),
            label("lblFax") + QStringLiteral("a MedicalAidFaxNumber"),
            label("lblEDICode") + QStringLiteral("a EDICode"),
        };
        // The clipboard text is split on '\n', so a trailing newline or a different separator
        // would show up as an extra or merged line.
        QCOMPARE(QApplication::clipboard()->text().split(QLatin1Char('\n')), expected);
    }

    void screenReopensOnTheTabLastActive()
    {
        Practice practice;
        QVERIFY(practice.open({aidRow(QStringLiteral("'K1'"), QStringLiteral("'One'"), {}),
                               aidRow(QStringLiteral("'K2'"), QStringLiteral("'Two'"), {})}));
        viewRow(0);
        auto* tabs = detail<QTabWidget>(QStringLiteral("PageControl1"));
        // The first view lands on the first tab.
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tbsMedicalAidPlans"));

        QTabBar* bar = tabs->tabBar();
        // A click on the third tab's rectangle switches pages the way a user would, rather than
        // through setCurrentIndex.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(2).center());
        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tbsMediSwitch"));
        clickButton(mainWindow()->medicalAidDetail(), QStringLiteral("btnClose"));
        // The detail is closed and a different row viewed. The same tabs pointer stays valid
        // because the screen is reused.
        viewRow(1);

        QCOMPARE(tabs->currentWidget()->objectName(), QStringLiteral("tbsMediSwitch"));
        // The screen shows the second row's heading while staying on the tab chosen before it was
        // closed.
        QCOMPARE(detailTexts()[0], QStringLiteral("Two"));
    }

    void closeHidesAndViewShowsAgain()
    {
        Practice practice;
        QVERIFY(practice.open({aidRow(QStringLiteral("'K1'"), QStringLiteral("'One'"), {})}));
        openAidList();
        clickItem(0);
        clickButton(mainWindow()->medicalAidList(), QStringLiteral("btnView"));
        QVERIFY(isShown(mainWindow()->medicalAidList()));
        QVERIFY(isShown(mainWindow()->medicalAidDetail()));
        // Hosted, each screen keeps its whole client area: nothing at its edges is cut off.
        QCOMPARE(mainWindow()->medicalAidList()->size(), QSize(320, 393));
        QCOMPARE(mainWindow()->medicalAidDetail()->size(), QSize(667, 442));

        clickButton(mainWindow()->medicalAidDetail(), QStringLiteral("btnClose"));
        QVERIFY(!isShown(mainWindow()->medicalAidDetail()));
        QVERIFY(isShown(mainWindow()->medicalAidList()));
        // With both screens closed, the Save click below happens on a hidden screen.
        clickButton(mainWindow()->medicalAidList(), QStringLiteral("btnClose"));
        QVERIFY(!isShown(mainWindow()->medicalAidList()));
        // Save writes nothing anywhere and leaves the screen as it is.
        clickButton(mainWindow()->medicalAidDetail(), QStringLiteral("btnSave"));
        QVERIFY(MessageBoxes::shown().isEmpty());

        // Reopening through the list after both screens were closed must bring each screen back in
        // a single host.
        openAidList();
        clickItem(0);
        clickButton(mainWindow()->medicalAidList(), QStringLiteral("btnView"));
        QVERIFY(isShown(mainWindow()->medicalAidList()));
        QVERIFY(isShown(mainWindow()->medicalAidDetail()));
        QCOMPARE(hostsOf(mainWindow()->medicalAidList()), 1);
        QCOMPARE(hostsOf(mainWindow()->medicalAidDetail()), 1);
        // The detail's host is the active subwindow, so the screen just viewed comes out on top of
        // the list.
        QCOMPARE(mainWindow()->mdiArea()->activeSubWindow(),
                 mainWindow()->hostOf(mainWindow()->medicalAidDetail()));
    }

    void detailScreenLayout()
    {
        Practice practice;
        // An empty table is enough here, because the detail screen exists before any view and its
        // layout can be read without opening a row.
        QVERIFY(practice.open({}));
        auto* tabs = detail<QTabWidget>(QStringLiteral("PageControl1"));
        QVERIFY(tabs);
        const QStringList names = {QStringLiteral("tbsMedicalAidPlans"),
                                   QStringLiteral("tbsContactDetails"),
                                   QStringLiteral("tbsMediSwitch"), QStringLiteral("tbsComments")};
        const QStringList captions = {QStringLiteral("Scheme Details"),
                                      QStringLiteral("Contact Details"),
                                      QStringLiteral("MediSwitch"), QStringLiteral("Comments")};
        // Four tabs, checked in order by both object name and caption.
        QCOMPARE(tabs->count(), names.size());
        for (int i = 0; i < tabs->count(); ++i) {
            QCOMPARE(tabs->widget(i)->objectName(), names[i]);
            QCOMPARE(tabs->tabText(i), captions[i]);
        }

        // Only these four boxes are read-only; every other box in shownControls must stay
        // editable.
        const QStringList readOnly = {QStringLiteral("edtAdministrator"),
                                      QStringLiteral("edtPeriod"), QStringLiteral("edtContracted"),
                                      QStringLiteral("edtEDICode")};
        for (const QString& name : shownControls().mid(1)) {
            auto* box = detail<QLineEdit>(name);
            QVERIFY2(box, qPrintable(name));
            // QVERIFY2 attaches the box's name to the failure message, showing which of the twenty
            // boxes broke.
            QVERIFY2(box->isReadOnly() == readOnly.contains(name), qPrintable(name));
        }
        QVERIFY(detail<QTextEdit>(QStringLiteral("redComments"))->toPlainText().isEmpty());

        // The claims switch picture is drawn when the artwork is embedded, and fits its place.
        const QPixmap picture = detail<QLabel>(QStringLiteral("imgMediSwitch"))->pixmap();
        // The picture is null exactly when the resource file is absent from the build, so both
        // cases pass.
        QCOMPARE(picture.isNull(), !QFile::exists(QStringLiteral(":/artwork/ClaimsSwitch.jpg")));
        if (!picture.isNull())
            QVERIFY(QRect(0, 0, 137, 46)
                        .contains(QRect(QPoint(0, 0), picture.deviceIndependentSize().toSize())));
    }
};

// QTEST_MAIN creates the application and runs every slot in turn. The .moc include supplies the
// meta-object code that Q_OBJECT needs for a class declared in a .cpp file.
QTEST_MAIN(TestMedicalAid)
#include "tst_medical_aid.moc"
