/*
 * GUI tests for the ICD code screen, each opening a Practice whose Codes_ICD table is filled from
 * SQL insert statements, showing the screen through its menu action and then driving it with
 * simulated mouse, keyboard and clipboard use. The helpers in the anonymous namespace look the
 * action, tree, text box and find box up by object name on every call, so they reach whatever
 * screen the main window hosts at that moment. Data-driven tests pair a `_data` slot, which
 * declares columns and rows, with a test that reads them through QFETCH. Tests about pinned and
 * recent codes point the practice's code folder at a temporary directory, so what is remembered
 * lives only there and can be read back by a second Practice.
 */
#include "PracticeFixture.h"
#include "practice/IcdCodes.h"
#include "screens/IcdCodeScreen.h"

#include <QAbstractItemModel>
#include <QAccessible>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QFileInfo>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTreeView>
#include <memory>

namespace {

// `code` and `description` are SQL literals: 'A00', 100, 12.5, NULL.
QString codeRow(const QString& code, const QString& description)
{
    // The two-argument arg() fills %1 and %2 in one pass, so a percent sign inside `code` is not
    // replaced again; for example codeRow("'C10'", "NULL") gives "INSERT INTO Codes_ICD (ICDCode,
    // ICDDescription) VALUES ('C10', NULL)".
    return QStringLiteral("INSERT INTO Codes_ICD (ICDCode, ICDDescription) VALUES (%1, %2)")
        .arg(code, description);
}

// What the text box shows after a click: the heading, the empty line its carriage return
// leaves, then one pair of lines per matching row, and after an empty line where the code
// stands in the classification.
QString entry(const QStringList& pairs = {}, const QStringList& placement = {})
{
    // With no arguments this joins two lines into "ICD-10 Code Index\n", the heading alone, which
    // is what a code matching no row shows.
    QStringList lines = QStringList{QStringLiteral("ICD-10 Code Index"), QString()} + pairs;
    // Codes given no placement end right after their pairs, with no trailing empty line;
    // entry(pair("B01", "Varicella"), kB01) has seven lines, the heading, an empty one, two pair
    // lines, an empty one and the chapter and block.
    if (!placement.isEmpty())
        lines << QString() << placement;
    return lines.join(QLatin1Char('\n'));
}

// Where the click tests' codes stand.
const QStringList kA00 = {
    QStringLiteral("Chapter:\tI Certain infectious and parasitic diseases (A00-B99)"),
    QStringLiteral("Block:\tA00-A09 Intestinal infectious diseases")};
const QStringList kB01 = {
    QStringLiteral("Chapter:\tI Certain infectious and parasitic diseases (A00-B99)"),
    QStringLiteral(
        "Block:\tB00-B09 Viral infections characterized by skin and mucous membrane lesions")};
const QStringList kC10 = {
    QStringLiteral("Chapter:\tII Neoplasms (C00-D48)"),
    QStringLiteral("Block:\tC00-C14 Malignant neoplasms of lip, oral cavity and pharynx")};
const QStringList kD20 = {QStringLiteral("Chapter:\tII Neoplasms (C00-D48)"),
                          QStringLiteral("Block:\tD10-D36 Benign neoplasms")};

// A null or empty description still gives its label, so the line reads "Description:\t" with
// nothing after the tab.
QStringList pair(const QString& code, const QString& description)
{
    return {QStringLiteral("Selected Code:\t") + code,
            QStringLiteral("Description:\t") + description};
}

void chooseMenuEntry()
{
    // trigger() runs the action's handlers at once, before the call returns, so the screen can be
    // inspected straight after.
    mainWindow()->findChild<QAction*>(QStringLiteral("MedicalAidLookup2"))->trigger();
}

QTreeView* tree()
{
    return mainWindow()->icdCodes()->findChild<QTreeView*>(QStringLiteral("tvCodes"));
}

QTextEdit* textBox()
{
    return mainWindow()->icdCodes()->findChild<QTextEdit*>(QStringLiteral("redText"));
}

// What the entry says, without the invisible joiners that keep a range on one line.
QString shownText()
{
    // U+2060 is the Unicode word joiner; stripping it lets the text be compared with strings built
    // by entry(), which contain none.
    return textBox()->toPlainText().remove(QChar(0x2060));
}

QModelIndex node(int row)
{
    // Column 0 holds the code; column 1 holds the title, as the tests that read titles use it.
    return tree()->model()->index(row, 0);
}

QStringList nodes()
{
    QStringList texts;
    const QAbstractItemModel* model = tree()->model();
    // rowCount() with no parent counts top-level nodes only, which is the whole list since these
    // tests see a flat list.
    for (int row = 0; row < model->rowCount(); ++row)
        texts << node(row).data().toString();
    return texts;
}

void clickAt(const QPoint& pos, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    // Mouse input goes to the viewport, which receives it for item views, and `pos` is in the
    // viewport's coordinates.
    QTest::mouseClick(tree()->viewport(), Qt::LeftButton, modifiers, pos);
}

void clickNode(int row)
{
    // Scrolling first keeps the node's visual rectangle inside the viewport; a node out of view
    // would give a rectangle the click misses.
    tree()->scrollTo(node(row));
    clickAt(tree()->visualRect(node(row)).center());
}

// A point in the tree below its last node.
QPoint emptySpace()
{
    const QRect area = tree()->viewport()->rect();
    // Two pixels above the bottom edge stays inside the viewport; it is empty only while the nodes
    // do not fill the view, which holds for the small tables used here.
    return {area.center().x(), area.bottom() - 2};
}

QModelIndexList selectedNodes()
{
    // selectedRows() returns the column-0 index of each fully selected row, so it compares
    // directly with node(row).
    return tree()->selectionModel()->selectedRows();
}

// Edits a node in place as the user does: F2 on the selected node, type, Enter.
bool editNode(int row, const QString& text)
{
    // The click makes the node current, and F2 edits the current index.
    clickNode(row);
    QTest::keyClick(tree(), Qt::Key_F2);
    // The in-place editor is created as a child of the viewport; if the node cannot be edited none
    // appears and the helper reports failure.
    auto* editor = tree()->viewport()->findChild<QLineEdit*>();
    if (!editor)
        return false;
    // Selecting the old text first makes the typed text replace it rather than be appended.
    editor->selectAll();
    QTest::keyClicks(editor, text);
    QTest::keyClick(editor, Qt::Key_Return);
    // The view takes the edited text from the editor once control is back in the event loop.
    QCoreApplication::processEvents();
    // True only if the model now holds exactly the typed text, so an edit the model rejects or
    // changes fails the caller's QVERIFY.
    return node(row).data().toString() == text;
}

// Codes for the click tests: a code in two rows, NULL and numeric descriptions, numeric codes
// stored as integer, text and real, a code differing only by a trailing space, non-ASCII text.
const QStringList& clickRows()
{
    // Built once and shared. Tests refer to rows by index: 0 and 2 are A00, 1 is B01, 3 is C10
    // with a NULL title, 4 and 5 are 100 as integer and as text, 6 is D20 with the number 42 as
    // title, 7 is 12.5, 8 is "A00 " and 9 is É11.
    static const QStringList rows = {
        codeRow(QStringLiteral("'A00'"), QStringLiteral("'Cholera'")),
        codeRow(QStringLiteral("'B01'"), QStringLiteral("'Varicella'")),
        codeRow(QStringLiteral("'A00'"), QStringLiteral("'Cholera, unspecified'")),
        codeRow(QStringLiteral("'C10'"), QStringLiteral("NULL")),
        codeRow(QStringLiteral("100"), QStringLiteral("'Stored as a number'")),
        codeRow(QStringLiteral("'100'"), QStringLiteral("'Stored as text'")),
        codeRow(QStringLiteral("'D20'"), QStringLiteral("42")),
        codeRow(QStringLiteral("12.5"), QStringLiteral("'Stored as a real'")),
        codeRow(QStringLiteral("'A00 '"), QStringLiteral("'Trailing space'")),
        codeRow(quoted(QStringLiteral("É11")), quoted(QStringLiteral("Épisode Ωmega"))),
    };
    return rows;
}

QLineEdit* findBox()
{
    // The find box whose text narrows the list and whose placeholder and accessible description
    // report the search's state.
    return mainWindow()->icdCodes()->findChild<QLineEdit*>(QStringLiteral("edtFindCode"));
}

// Codes for what counts as used: a category with codes under it, two of those codes, another.
const QStringList& usedRows()
{
    // Row 0 is the category H52, rows 1 and 2 are codes under it in table order (H52.1 before
    // H52.0), row 3 is unrelated.
    static const QStringList rows = {
        codeRow(QStringLiteral("'H52'"), QStringLiteral("'Disorders of refraction and "
                                                        "accommodation'")),
        codeRow(QStringLiteral("'H52.1'"), QStringLiteral("'Myopia'")),
        codeRow(QStringLiteral("'H52.0'"), QStringLiteral("'Hypermetropia'")),
        codeRow(QStringLiteral("'A00'"), QStringLiteral("'Cholera'")),
    };
    return rows;
}

// Waits for the code screen's search to be built (the find box takes its usual words again).
bool searchReady()
{
    // qWaitFor keeps processing events and polls until the placeholder changes or its default five
    // seconds pass, returning false on timeout so the caller's QVERIFY fails.
    return QTest::qWaitFor([] {
        return findBox()->placeholderText() == QStringLiteral("Find a code, or words of its title");
    });
}

} // namespace

// Each slot makes its own Practice on the stack, so a test starts from the table it opens, and
// every `_data` slot feeds the test slot of the same name without the suffix.
class TestMedicalCodes : public QObject
{
    Q_OBJECT

private slots:
    // --- the tree ------------------------------------------------------------------------

    void treeListsEveryCodeInTableOrder_data()
    {
        // Each row lists SQL inserts and the node texts expected in the tree, top to bottom.
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("empty table") << QStringList() << QStringList();
        // A NULL code shows as an empty node, numbers as their decimal text, and a duplicate code
        // gets a node of its own; nothing is sorted.
        QTest::newRow("duplicates, NULL, numbers and non-ASCII kept in table order")
            << QStringList{codeRow(QStringLiteral("'H52.1'"), QStringLiteral("'Myopia'")),
                           codeRow(QStringLiteral("'A00'"), QStringLiteral("'Cholera'")),
                           codeRow(QStringLiteral("NULL"), QStringLiteral("'No code'")),
                           codeRow(QStringLiteral("'H52.1'"), QStringLiteral("'Myopia again'")),
                           codeRow(QStringLiteral("100"), QStringLiteral("'Integer'")),
                           codeRow(QStringLiteral("12.5"), QStringLiteral("'Real'")),
                           codeRow(quoted(QStringLiteral("É11")), QStringLiteral("'Accent'"))}
            << QStringList{QStringLiteral("H52.1"), QStringLiteral("A00"), QString(),
                           QStringLiteral("H52.1"), QStringLiteral("100"), QStringLiteral("12.5"),
                           QStringLiteral("É11")};
    }

    void treeListsEveryCodeInTableOrder()
    {
        QFETCH(QStringList, rows);
        QFETCH(QStringList, expected);
        Practice practice;
        // A failed QVERIFY returns from the test at once, so nothing below runs on a table that
        // did not open.
        QVERIFY(practice.open(rows));

        chooseMenuEntry();

        // Opening the screen on any of these tables raises no message box.
        QVERIFY(MessageBoxes::shown().isEmpty());
        QVERIFY(isShown(mainWindow()->icdCodes()));
        QCOMPARE(nodes(), expected);
        // No node has children, so the list stays flat even where codes share a prefix.
        for (int row = 0; row < expected.size(); ++row)
            QVERIFY(!tree()->model()->hasChildren(node(row)));
        // On first showing nothing is selected and the text box is empty.
        QVERIFY(selectedNodes().isEmpty());
        QVERIFY(shownText().isEmpty());
    }

    // --- a click -------------------------------------------------------------------------

    void clickShowsEveryRowOfTheCode_data()
    {
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("expected");
        // Both A00 rows appear in one entry, in table order, whichever of the two nodes is
        // clicked.
        const QStringList cholera =
            pair(QStringLiteral("A00"), QStringLiteral("Cholera")) +
            pair(QStringLiteral("A00"), QStringLiteral("Cholera, unspecified"));
        QTest::newRow("first of a code in two rows") << 0 << entry(cholera, kA00);
        QTest::newRow("second of a code in two rows") << 2 << entry(cholera, kA00);
        QTest::newRow("single row")
            << 1 << entry(pair(QStringLiteral("B01"), QStringLiteral("Varicella")), kB01);
        // A braced empty description gives the "Description:\t" line of a NULL title.
        QTest::newRow("NULL description") << 3 << entry(pair(QStringLiteral("C10"), {}), kC10);
        // An integer code and the same digits as text are the same code to the desk.
        const QStringList hundred =
            pair(QStringLiteral("100"), QStringLiteral("Stored as a number")) +
            pair(QStringLiteral("100"), QStringLiteral("Stored as text"));
        // Codes 100, 12.5 and É11 get no chapter or block lines, so their entries end after the
        // pairs.
        QTest::newRow("integer code") << 4 << entry(hundred);
        QTest::newRow("text code equal to an integer one") << 5 << entry(hundred);
        QTest::newRow("numeric description")
            << 6 << entry(pair(QStringLiteral("D20"), QStringLiteral("42")), kD20);
        QTest::newRow("real code")
            << 7 << entry(pair(QStringLiteral("12.5"), QStringLiteral("Stored as a real")));
        // "A00 " lists only its own row, not the two A00 rows, yet is placed in the same chapter
        // and block as A00.
        QTest::newRow("trailing space is another code")
            << 8 << entry(pair(QStringLiteral("A00 "), QStringLiteral("Trailing space")), kA00);
        QTest::newRow("non-ASCII")
            << 9 << entry(pair(QStringLiteral("É11"), QStringLiteral("Épisode Ωmega")));
    }

    void clickShowsEveryRowOfTheCode()
    {
        QFETCH(int, row);
        QFETCH(QString, expected);
        Practice practice;
        QVERIFY(practice.open(clickRows()));
        chooseMenuEntry();

        // One click selects the node and writes the entry.
        clickNode(row);

        QVERIFY(MessageBoxes::shown().isEmpty());
        // Exactly the clicked row is selected, no more.
        QCOMPARE(selectedNodes(), QModelIndexList{node(row)});
        QCOMPARE(shownText(), expected);
        // One paragraph per line, the heading's carriage return leaving an empty one.
        QCOMPARE(textBox()->document()->blockCount(), int(expected.count(QLatin1Char('\n'))) + 1);
    }

    void everyMouseClickShowsTheSelectedCodeAgain_data()
    {
        QTest::addColumn<bool>("onEmptySpace");
        // Both rows start with node 1 (B01) selected and its entry replaced by marker text.
        QTest::newRow("on the selected node") << false;
        QTest::newRow("on empty space below the nodes") << true;
    }

    void everyMouseClickShowsTheSelectedCodeAgain()
    {
        QFETCH(bool, onEmptySpace);
        Practice practice;
        QVERIFY(practice.open(clickRows()));
        chooseMenuEntry();
        clickNode(1);
        const QString varicella = shownText();
        // Overwriting the entry shows that the next click writes it again instead of leaving it
        // untouched.
        textBox()->setPlainText(QStringLiteral("stale"));

        // A click below the nodes leaves the selection where it was, and the test expects the
        // entry of that selection to be shown again.
        if (onEmptySpace)
            clickAt(emptySpace());
        else
            clickNode(1);

        QCOMPARE(selectedNodes(), QModelIndexList{node(1)});
        QCOMPARE(shownText(), varicella);
    }

    void clickWithNothingSelectedDoesNothing_data()
    {
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<bool>("selectThenDeselect");
        // Three ways to click with no selection: no nodes at all, nodes but none clicked yet, and
        // a selection that was made and then cleared.
        QTest::newRow("empty table") << QStringList() << false;
        QTest::newRow("nothing chosen yet") << clickRows() << false;
        QTest::newRow("selection cleared again") << clickRows() << true;
    }

    void clickWithNothingSelectedDoesNothing()
    {
        QFETCH(QStringList, rows);
        QFETCH(bool, selectThenDeselect);
        Practice practice;
        QVERIFY(practice.open(rows));
        chooseMenuEntry();
        if (selectThenDeselect) {
            clickNode(0);
            // Clearing the selection model leaves no row selected, though the clicked node may
            // remain current.
            tree()->selectionModel()->clearSelection();
        }
        // Marker text that must survive the click unchanged, proving the click wrote nothing.
        textBox()->setPlainText(QStringLiteral("previous entry"));

        // With no selection the click on empty space must leave the selection empty and raise no
        // message box.
        clickAt(emptySpace());

        QVERIFY(selectedNodes().isEmpty());
        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(shownText(), QStringLiteral("previous entry"));
    }

    // The entry follows the selection as the arrow keys move it, without Enter.
    void arrowKeysShowTheEntryAsTheyMove()
    {
        Practice practice;
        QVERIFY(practice.open(clickRows()));
        chooseMenuEntry();
        clickNode(0);

        // Down moves the selection from row 0 to row 1, and the entry follows without Enter.
        QTest::keyClick(tree(), Qt::Key_Down);
        QCOMPARE(selectedNodes(), QModelIndexList{node(1)});
        QCOMPARE(shownText(),
                 entry(pair(QStringLiteral("B01"), QStringLiteral("Varicella")), kB01));

        // Row 2 is the second A00 row, so the entry lists both A00 rows, as in the click tests.
        QTest::keyClick(tree(), Qt::Key_Down);
        QCOMPARE(shownText(),
                 entry(pair(QStringLiteral("A00"), QStringLiteral("Cholera")) +
                           pair(QStringLiteral("A00"), QStringLiteral("Cholera, unspecified")),
                       kA00));

        QTest::keyClick(tree(), Qt::Key_Up);
        const QString varicella =
            entry(pair(QStringLiteral("B01"), QStringLiteral("Varicella")), kB01);
        QCOMPARE(shownText(), varicella);
        // The next mouse click shows what the keyboard chose again.
        textBox()->setPlainText(QStringLiteral("stale"));
        // A click on empty space after keyboard moves rewrites the entry of the node the arrows
        // left selected.
        clickAt(emptySpace());
        QCOMPARE(shownText(), varicella);
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    void enterShowsTheCodeTheKeyboardChose_data()
    {
        QTest::addColumn<int>("key");
        // Keys are stored as int because the data column holds plain values; the test casts them
        // back to Qt::Key.
        QTest::newRow("Return") << int(Qt::Key_Return);
        QTest::newRow("Enter on the keypad") << int(Qt::Key_Enter);
    }

    void enterShowsTheCodeTheKeyboardChose()
    {
        QFETCH(int, key);
        Practice practice;
        QVERIFY(practice.open(clickRows()));
        chooseMenuEntry();
        clickNode(0);
        // Down moves the selection from row 0 to row 1 before Enter is pressed.
        QTest::keyClick(tree(), Qt::Key_Down);

        QTest::keyClick(tree(), Qt::Key(key));

        // Enter keeps the selection on row 1 and shows its entry.
        QCOMPARE(selectedNodes(), QModelIndexList{node(1)});
        QCOMPARE(shownText(),
                 entry(pair(QStringLiteral("B01"), QStringLiteral("Varicella")), kB01));
    }

    // --- copying -------------------------------------------------------------------------

    void copyPutsTheSelectedCodeAndTitleOnTheClipboard_data()
    {
        QTest::addColumn<bool>("fromMenu");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("edit");
        QTest::addColumn<QString>("expected");
        // Each row gives how copying is started, which row, an optional new text for that node and
        // the expected clipboard text of code, tab and title.
        QTest::newRow("Ctrl+C") << false << 1 << QString() << "B01\tVaricella";
        QTest::newRow("the list's menu") << true << 1 << QString() << "B01\tVaricella";
        QTest::newRow("NULL title") << false << 3 << QString() << "C10\t";
        // Row 9 is first edited to É12; the copy carries the edited code but the title of the row
        // it came from.
        QTest::newRow("the code as edited") << true << 9 << "É12"
                                            << "É12\tÉpisode Ωmega";
    }

    void copyPutsTheSelectedCodeAndTitleOnTheClipboard()
    {
        QFETCH(bool, fromMenu);
        QFETCH(int, row);
        QFETCH(QString, edit);
        QFETCH(QString, expected);
        Practice practice;
        QVERIFY(practice.open(clickRows()));
        // The window must be active and focused for the Ctrl+C shortcut to reach the tree;
        // qWaitForWindowActive waits until the system reports it so.
        mainWindow()->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(mainWindow()));
        chooseMenuEntry();
        // The edit happens before the click so the copied node already holds its new text.
        if (!edit.isEmpty())
            QVERIFY(editNode(row, edit));
        clickNode(row);
        tree()->setFocus();
        // Clearing the clipboard keeps earlier content from passing the comparison.
        QApplication::clipboard()->clear();

        if (fromMenu) {
            const QList<QAction*> menu = tree()->actions();
            // With the ActionsContextMenu policy the tree's own actions form its context menu, so
            // the menu must hold exactly one action, Copy.
            QCOMPARE(tree()->contextMenuPolicy(), Qt::ActionsContextMenu);
            QCOMPARE(menu.size(), 1);
            QCOMPARE(menu.first()->text(), QStringLiteral("Copy"));
            menu.first()->trigger();
        } else {
            // Ctrl+C sent to the focused tree must copy the same text as the menu action.
            QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
        }

        QCOMPARE(QApplication::clipboard()->text(), expected);
    }

    // --- codes pinned and used last --------------------------------------------------------

    void pinnedThenRecentCodesLeadTheListAcrossSessions()
    {
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        // Four codes in table order; the test uses A00 and then pins B01 so that both come to lead
        // the list.
        const QStringList rows = {
            codeRow(QStringLiteral("'H52.1'"), QStringLiteral("'Myopia'")),
            codeRow(QStringLiteral("'A00'"), QStringLiteral("'Cholera'")),
            codeRow(QStringLiteral("'B01'"), QStringLiteral("'Varicella'")),
            codeRow(QStringLiteral("'H52.0'"), QStringLiteral("'Hypermetropia'"))};
        // The list with nothing used, in table order.
        const QStringList table = {"H52.1", "A00", "B01", "H52.0"};
        // After the test's actions the pinned B01 comes first and the recent A00 second.
        const QStringList leading = {"B01", "A00"};
        // Column 1 of a node holds its title, which is where the Pinned and Recent labels appear.
        const auto title = [](int row) { return tree()->model()->index(row, 1).data().toString(); };
        const auto find = [] {
            return mainWindow()->icdCodes()->findChild<QLineEdit*>(QStringLiteral("edtFindCode"));
        };
        const auto count = [] {
            return mainWindow()
                ->icdCodes()
                ->findChild<QLabel*>(QStringLiteral("lblCodeCount"))
                ->text();
        };
        {
            Practice practice;
            // The temporary folder isolates this memory from other runs and is deleted when
            // `folder` goes out of scope.
            practice.codeFolder = folder.path();
            QVERIFY(practice.openActive(rows));
            chooseMenuEntry();
            // Once the search is built, nothing used yet leads the list.
            QVERIFY(searchReady());
            QTest::keyClicks(find(), "myop");
            // QTRY_COMPARE polls while the event loop runs, since the typed words may take effect
            // only after events are processed.
            QTRY_COMPARE(nodes(), QStringList{"H52.1"});
            find()->clear();
            QCOMPARE(nodes(), table);

            // Opened with Enter: used. Only looked at: not.
            clickNode(1);
            QTest::keyClick(tree(), Qt::Key_Return);
            clickNode(2);
            QCOMPARE(shownText(), entry(pair("B01", "Varicella"), kB01));
            tree()->setFocus();
            // Ctrl+D pins the selected code, and the pin action, which must belong to the tree's
            // menu, then reads "Unpin" for it.
            QTest::keyClick(tree(), Qt::Key_D, Qt::ControlModifier);
            auto* pin = tree()->findChild<QAction*>(QStringLiteral("actPinCode"));
            QVERIFY(pin && tree()->actions().contains(pin));
            QCOMPARE(pin->text(), QStringLiteral("Unpin"));

            // Typing ranks as ever, without the leading lines.
            QTest::keyClicks(find(), "myop");
            // While words narrow the list the leading lines are left out, so only H52.1 matches
            // "myop" and the count says one code.
            QCOMPARE(nodes(), QStringList{"H52.1"});
            QCOMPARE(count(), QStringLiteral("1 code"));
            find()->clear();
            // Cleared, the list has six lines, B01 and A00 first and then all four in table order,
            // yet the count stays at four codes because it counts codes, not lines.
            QCOMPARE(nodes(), leading + table);
            // U+00B7 is the middle dot between the label and the title.
            QCOMPARE(title(0), QStringLiteral("Pinned \u00b7 Varicella"));
            QCOMPARE(title(1), QStringLiteral("Recent \u00b7 Cholera"));
            QCOMPARE(title(2), QStringLiteral("Myopia"));
            QCOMPARE(count(), QStringLiteral("4 codes"));
            // A leading line is its code's own row: it shows and copies as that row does.
            clickNode(0);
            QCOMPARE(shownText(), entry(pair("B01", "Varicella"), kB01));
            QApplication::clipboard()->clear();
            QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
            QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("B01\tVaricella"));
        }
        Practice practice;
        practice.codeFolder = folder.path();
        QVERIFY(practice.open(rows));
        chooseMenuEntry();
        // The new session reads the pinned and recent codes from the same folder; QTRY_COMPARE
        // allows for that reading to finish later than the list is first shown.
        QTRY_COMPARE(nodes(), leading + table);
        QCOMPARE(title(0), QStringLiteral("Pinned \u00b7 Varicella"));
        QCOMPARE(title(1), QStringLiteral("Recent \u00b7 Cholera"));
    }

    // Recent means used: opened with Enter or a double click, copied or pinned; a code looked
    // at by a click or the arrows is not, nor a category with codes under it.
    void onlyACodeUsedBecomesRecent_data()
    {
        QTest::addColumn<QString>("how");
        QTest::addColumn<int>("row");
        // Row 1 is H52.1, a code; row 0 is the category H52, which has codes under it.
        QTest::addColumn<QStringList>("leading"); // the codes leading the list afterwards
        QTest::newRow("arrowed onto and rested on") << "arrows" << 1 << QStringList{};
        QTest::newRow("clicked once") << "click" << 1 << QStringList{};
        QTest::newRow("Enter") << "enter" << 1 << QStringList{"H52.1"};
        QTest::newRow("double click") << "double" << 1 << QStringList{"H52.1"};
        QTest::newRow("copied") << "copy" << 1 << QStringList{"H52.1"};
        QTest::newRow("pinned") << "pin" << 1 << QStringList{"H52.1"};
        // Enter or a copy on a category with codes under it does not make it recent, so nothing
        // leads afterwards.
        QTest::newRow("a category with codes under it, Enter") << "enter" << 0 << QStringList{};
        QTest::newRow("a category with codes under it, copied") << "copy" << 0 << QStringList{};
    }

    void onlyACodeUsedBecomesRecent()
    {
        QFETCH(QString, how);
        QFETCH(int, row);
        QFETCH(QStringList, leading);
        QTemporaryDir folder;
        QVERIFY(folder.isValid());
        Practice practice;
        practice.codeFolder = folder.path();
        QVERIFY(practice.openActive(usedRows()));
        chooseMenuEntry();
        QVERIFY(searchReady());

        // Home goes to the first node and each Down moves one row, so the loop ends on `row`.
        if (how == QLatin1String("arrows")) {
            tree()->setFocus();
            QTest::keyClick(tree(), Qt::Key_Home);
            for (int down = 0; down < row; ++down)
                QTest::keyClick(tree(), Qt::Key_Down);
            QCOMPARE(selectedNodes(), QModelIndexList{node(row)});
            // Resting there writes nothing down: the memory's file never appears.
            QVERIFY(!QTest::qWaitFor(
                [&] { return !QDir(folder.path()).entryList(QDir::Files).isEmpty(); }, 2500));
        } else if (how == QLatin1String("double")) {
            // The single click selects the node first, then the double click opens it at the same
            // point.
            clickNode(row);
            QTest::mouseDClick(tree()->viewport(), Qt::LeftButton, {},
                               tree()->visualRect(node(row)).center());
        } else {
            clickNode(row);
            tree()->setFocus();
            if (how == QLatin1String("enter"))
                QTest::keyClick(tree(), Qt::Key_Return);
            else if (how == QLatin1String("copy"))
                QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
            else if (how == QLatin1String("pin"))
                QTest::keyClick(tree(), Qt::Key_D, Qt::ControlModifier);
        }

        // The test shows the screen again and then reads the list, with any leading lines at its
        // top.
        chooseMenuEntry();
        const QStringList listed = nodes();
        // The leading lines are whatever exceeds the table's four rows; after Enter on H52.1 the
        // list has five lines and mid(0, 1) is {"H52.1"}, while with nothing used mid(0, 0) is
        // empty.
        QCOMPARE(listed.mid(0, listed.size() - usedRows().size()), leading);
    }

    // --- finding, as the desk and a screen reader meet it ----------------------------------

    // A line found by a patient's term says which; a guess says it is one, after the rest.
    void linesSayHowTheyWereFound_data()
    {
        QTest::addColumn<QString>("query");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QStringList>("titles");
        // A line found through a patient's term shows that term, an arrow (U+2192) and the code's
        // title.
        QTest::newRow("a patient's term")
            << "pink eye" << QStringList{"H10.3"}
            << QStringList{"pink eye \u2192 Acute conjunctivitis, unspecified"};
        // The term's match H10.3 comes before A54.3, whose own title holds both words.
        QTest::newRow("a patient's term before a title with its words")
            << "eye infection" << QStringList{"H10.3", "A54.3"}
            << QStringList{"eye infection \u2192 Acute conjunctivitis, unspecified",
                           "Gonococcal infection of eye"};
        // "Did you mean …?" marks a guess, which comes after the codes that really matched.
        QTest::newRow("a guess after what matched")
            << "open angle" << QStringList{"H40.1", "S91.0"}
            << QStringList{"Primary open-angle glaucoma", "Did you mean Open wound of ankle?"};
    }

    void linesSayHowTheyWereFound()
    {
        QFETCH(QString, query);
        QFETCH(QStringList, codes);
        QFETCH(QStringList, titles);
        Practice practice;
        QVERIFY(practice.open(
            {codeRow(QStringLiteral("'A54.3'"), QStringLiteral("'Gonococcal infection of eye'")),
             codeRow(QStringLiteral("'S91.0'"), QStringLiteral("'Open wound of ankle'")),
             codeRow(QStringLiteral("'H10.3'"),
                     QStringLiteral("'Acute conjunctivitis, unspecified'")),
             codeRow(QStringLiteral("'H40.1'"), QStringLiteral("'Primary open-angle glaucoma'"))}));
        chooseMenuEntry();
        QVERIFY(searchReady());
        // keyClicks types one key at a time, so the list is narrowed as each character arrives.
        QTest::keyClicks(findBox(), query);
        // The codes are expected in the ranked order given by the data, not in table order.
        QCOMPARE(nodes(), codes);
        QStringList shown;
        for (int line = 0; line < tree()->model()->rowCount(); ++line)
            shown << tree()->model()->index(line, 1).data().toString();
        QCOMPARE(shown, titles);
        // What is copied is the code's own title.
        clickNode(int(codes.size()) - 1);
        tree()->setFocus();
        QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("Did you")));
        QVERIFY(!QApplication::clipboard()->text().contains(QStringLiteral("\u2192")));
    }

    // The count is the find box's description, so it is heard as it changes; each line is
    // read as its code and title, and a category too unspecific to claim says so.
    void aScreenReaderHearsTheCountAndEachLine()
    {
        Practice practice;
        QVERIFY(practice.open(usedRows()));
        chooseMenuEntry();
        QVERIFY(searchReady());
        // The description counts the four codes while the box is empty, and "1 code" uses the
        // singular.
        QCOMPARE(findBox()->accessibleDescription(), QStringLiteral("4 codes"));
        QTest::keyClicks(findBox(), "myop");
        QCOMPARE(findBox()->accessibleDescription(), QStringLiteral("1 code"));
        QTest::keyClicks(findBox(), "zz");
        // With nothing matching, the description quotes all that was typed, "myopzz", between
        // curly quotes.
        QCOMPARE(findBox()->accessibleDescription(),
                 QStringLiteral("No codes match \u201cmyopzz\u201d."));
        findBox()->clear();

        // The table interface is what lets a single cell of the tree be asked for by line and
        // column.
        QAccessibleInterface* view = QAccessible::queryAccessibleInterface(tree());
        QVERIFY(view && view->tableInterface());
        // The name read for a cell, or an empty string where no cell exists yet.
        const auto spoken = [&](int line, int column) {
            QAccessibleInterface* cell = view->tableInterface()->cellAt(line, column);
            return cell ? cell->text(QAccessible::Name) : QString();
        };
        // The tree lays its lines out for a reader once control is back in the event loop.
        for (const int column : {0, 1}) {
            QTRY_COMPARE(spoken(1, column), QStringLiteral("H52.1 Myopia"));
            // H52 has codes under it, so its line also tells the reader to choose one of them.
            QCOMPARE(spoken(0, column),
                     QStringLiteral("H52 Disorders of refraction and accommodation, too "
                                    "unspecific to claim: choose a code under it"));
        }
    }

    // Until the search is built the list is narrowed all the same, and the find box says why
    // it may be slow.
    void beforeTheSearchIsBuiltTheListIsNarrowedAndSaysSo()
    {
        Practice practice;
        QVERIFY(practice.open(usedRows()));
        // Nothing here lets the finished search in before it is looked for.
        chooseMenuEntry();
        QCOMPARE(findBox()->placeholderText(), QStringLiteral("Preparing the search \u2026"));
        QTest::keyClicks(findBox(), "chol");
        // Before the search is ready, words are still matched against titles and "chol" narrows
        // the list to A00.
        QCOMPARE(nodes(), QStringList{"A00"});
        QCOMPARE(findBox()->accessibleDescription(),
                 QStringLiteral("1 code (preparing the search \u2026)"));
        // Once the placeholder changes, the same text keeps the same list and the description
        // loses its "preparing" note.
        QTRY_COMPARE(findBox()->placeholderText(),
                     QStringLiteral("Find a code, or words of its title"));
        QCOMPARE(nodes(), QStringList{"A00"});
        QCOMPARE(findBox()->accessibleDescription(), QStringLiteral("1 code"));
    }

    // On a table too large to look at every title for each key, what is typed before the
    // search is built lists the codes it starts, or nothing rather than every code, saying what
    // it waits for, and is found as soon as the search is built.
    void onALargeTableWhatIsTypedWaitsForTheSearch()
    {
        Practice practice;
        // SQLite's recursive CTE adds kQuickScanRows filler rows coded Z000001 upward, so with the
        // four used rows the table holds kQuickScanRows + 4 codes.
        const QStringList rows =
            usedRows() +
            QStringList{
                QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n "
                               "WHERE i < %1) INSERT INTO Codes_ICD (ICDCode, ICDDescription) "
                               "SELECT printf('Z%06d', i), 'Filler ' || i FROM n")
                    .arg(IcdCodes::kQuickScanRows)};
        QVERIFY(practice.open(rows));
        chooseMenuEntry();
        // A code narrows the list at once, by the codes alone.
        QTest::keyClicks(findBox(), "h52");
        QCOMPARE(nodes(), (QStringList{"H52", "H52.1", "H52.0"}));
        QCOMPARE(findBox()->accessibleDescription(),
                 QStringLiteral("3 codes (preparing the search \u2026)"));
        findBox()->clear();
        QTest::keyClicks(findBox(), "chol");
        // Words of a title list nothing yet, not every code, and the description says the text
        // will be found once the search is ready.
        QCOMPARE(nodes(), QStringList{});
        QCOMPARE(findBox()->accessibleDescription(),
                 QStringLiteral("Finding \u201cchol\u201d once the search is prepared \u2026"));
        // When the search is ready the waiting text is found without being typed again.
        QVERIFY(searchReady());
        QCOMPARE(nodes(), QStringList{"A00"});
        QCOMPARE(findBox()->accessibleDescription(), QStringLiteral("1 code"));
    }

    // A practice's lay-terms file that is no ordinary file is refused, and the desk told once;
    // the search is built all the same.
    void aLayTermsFileThatIsNoFileIsRefusedWithAWord()
    {
        // The practice's lay-terms file sits in the same directory as the settings file.
        const QString own = QFileInfo(AppSettings::defaultFilePath())
                                .dir()
                                .filePath(QStringLiteral("lay-terms.txt"));
        // The path must be free beforehand so the test does not remove something of the user's.
        QVERIFY(!QFileInfo::exists(own));
        // A directory is made at that path, so the lay-terms path names something that is not an
        // ordinary file.
        QVERIFY(QDir().mkpath(own));
        // The guard removes the directory when the test leaves, including when a failed check
        // returns early.
        const auto removed = qScopeGuard([&] { QDir(own).removeRecursively(); });
        Practice practice;
        QVERIFY(practice.open(usedRows()));
        chooseMenuEntry();
        QVERIFY(searchReady());
        // Exactly one message box, whose text is printed if it lacks the expected words.
        QTRY_COMPARE(MessageBoxes::shown().size(), 1);
        QVERIFY2(MessageBoxes::shown().constFirst().text.contains(
                     QStringLiteral("not an ordinary file")),
                 qPrintable(MessageBoxes::shown().constFirst().text));
        // The search still works without the refused file.
        QTest::keyClicks(findBox(), "myop");
        QCOMPARE(nodes(), QStringList{"H52.1"});
        findBox()->clear();
        // Showing the screen again raises no second message box.
        chooseMenuEntry();
        QCOMPARE(MessageBoxes::shown().size(), 1);
    }

    // The entry's chapter and block are links that list their codes.
    void theChapterAndBlockListTheirCodes_data()
    {
        QTest::addColumn<int>("tabs");
        QTest::addColumn<QString>("range");
        QTest::addColumn<QStringList>("codes");
        // One Tab reaches the chapter link and two the block link; Return then follows the link
        // and fills the find box with the range.
        QTest::newRow("chapter") << 1 << "H00-H59" << QStringList{"H52", "H52.0", "H52.1"};
        // The range lists H52, H52.0, H52.1 sorted by code, unlike their table order.
        QTest::newRow("block") << 2 << "H49-H52" << QStringList{"H52", "H52.0", "H52.1"};
    }

    void theChapterAndBlockListTheirCodes()
    {
        QFETCH(int, tabs);
        QFETCH(QString, range);
        QFETCH(QStringList, codes);
        Practice practice;
        QVERIFY(practice.openActive(usedRows()));
        chooseMenuEntry();
        QVERIFY(searchReady());
        clickNode(1);
        // Tab moves between the entry's links only while the text box has focus.
        textBox()->setFocus();
        for (int tab = 0; tab < tabs; ++tab)
            QTest::keyClick(textBox(), Qt::Key_Tab);
        QTest::keyClick(textBox(), Qt::Key_Return);
        QCOMPARE(findBox()->text(), range);
        QCOMPARE(nodes(), codes);
    }

    // At any width of the box, a chapter's or block's range is never split over two lines.
    void aRangeStaysOnOneLine()
    {
        Practice practice;
        QVERIFY(practice.openActive(usedRows()));
        chooseMenuEntry();
        QVERIFY(searchReady());
        clickNode(1);
        // A letter and two digits, a dash, an optional word joiner, then a letter and two digits,
        // such as "H00-H59".
        static const QRegularExpression range(QStringLiteral("[A-Z]\\d\\d-\\x{2060}?[A-Z]\\d\\d"));
        // The clone is laid out at many widths without touching the widget, and unique_ptr deletes
        // it at the end.
        const std::unique_ptr<QTextDocument> document(textBox()->document()->clone());
        int ranges = 0;
        bool wrapped = false;
        // Narrower than a range and a line may break anywhere in it, as in any long word.
        const int narrowest =
            2 * textBox()->fontMetrics().horizontalAdvance(QStringLiteral("(W00-W99)"));
        // Each width from the narrowest up to 698 pixels, two pixels at a time.
        for (int width = narrowest; width < 700; width += 2) {
            document->setTextWidth(width);
            // The layout is made when asked for.
            document->size();
            // Reset for each width, so after the loop it counts the ranges at the last width only.
            ranges = 0;
            for (QTextBlock block = document->begin(); block.isValid(); block = block.next()) {
                const QRegularExpressionMatch match = range.match(block.text());
                if (!match.hasMatch())
                    continue;
                ++ranges;
                const QTextLayout* layout = block.layout();
                wrapped = wrapped || layout->lineCount() > 1;
                for (int line = 0; line < layout->lineCount(); ++line) {
                    // No line may start strictly inside a range: a line's start must come at or
                    // before the range or at or after its end.
                    const int start = layout->lineAt(line).textStart();
                    QVERIFY2(start <= match.capturedStart() || start >= match.capturedEnd(),
                             qPrintable(QStringLiteral("%1 px: %2").arg(width).arg(block.text())));
                }
            }
        }
        // The entry holds two ranges, the chapter's and the block's.
        QCOMPARE(ranges, 2);
        // At least one ranged paragraph wrapped at some width, otherwise the check above would
        // have tested nothing.
        QVERIFY(wrapped);
    }

    // Several codes chosen are copied at once, one line each in list order.
    void severalCodesAreCopiedAtOnce()
    {
        Practice practice;
        QVERIFY(practice.openActive(clickRows()));
        chooseMenuEntry();
        // B01 is clicked and then C10 and A00 added with Ctrl, yet the copy lists them in list
        // order, A00, B01, C10, with C10's NULL title leaving only a tab.
        clickNode(1);
        tree()->scrollTo(node(3));
        clickAt(tree()->visualRect(node(3)).center(), Qt::ControlModifier);
        clickAt(tree()->visualRect(node(0)).center(), Qt::ControlModifier);
        tree()->setFocus();
        QApplication::clipboard()->clear();
        QTest::keyClick(tree(), Qt::Key_C, Qt::ControlModifier);
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral("A00\tCholera\nB01\tVaricella\nC10\t"));
    }

    void theEntryCanBeSelectedAndCopied()
    {
        Practice practice;
        QVERIFY(practice.open(clickRows()));
        chooseMenuEntry();
        clickNode(1);
        QApplication::clipboard()->clear();

        // The copy uses toPlainText, so it keeps the word joiners that shownText strips.
        textBox()->selectAll();
        textBox()->copy();

        // The text box must allow selection from the keyboard as well as by mouse.
        QVERIFY(textBox()->textInteractionFlags() & Qt::TextSelectableByKeyboard);
        QCOMPARE(QApplication::clipboard()->text(), textBox()->toPlainText());
    }

    void anEditedNodeIsLookedUpByItsNewText_data()
    {
        QTest::addColumn<QString>("newText");
        QTest::addColumn<QString>("expected");
        // A code that matches no row shows the heading alone, with no pairs and no placement.
        QTest::newRow("matches no row") << "Z99" << entry();
        // B01 renamed D20 shows D20's row and placement as if row 6 had been clicked.
        QTest::newRow("made equal to another code")
            << "D20" << entry(pair(QStringLiteral("D20"), QStringLiteral("42")), kD20);
    }

    void anEditedNodeIsLookedUpByItsNewText()
    {
        QFETCH(QString, newText);
        QFETCH(QString, expected);
        Practice practice;
        QVERIFY(practice.open(clickRows()));
        chooseMenuEntry();

        // Row 1 (B01) is renamed in place, and the click looks it up by its new text.
        QVERIFY(editNode(1, newText));
        clickNode(1);

        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(shownText(), expected);
        // The node keeps its edited text after the lookup.
        QCOMPARE(nodes().at(1), newText);
    }

    // --- hosting -------------------------------------------------------------------------

    void choosingTheMenuEntryAgainShowsTheTableAgainAndKeepsTheEntry()
    {
        Practice practice;
        QVERIFY(practice.open(clickRows()));
        chooseMenuEntry();
        // Row 1 is renamed, then row 0's entry is shown so the test can check that showing the
        // screen again keeps it.
        QVERIFY(editNode(1, QStringLiteral("edited")));
        clickNode(0);
        const QString cholera = shownText();
        // The table has not changed, so the codes are not read and listed again.
        QSignalSpy relisted(tree()->model(), &QAbstractItemModel::modelReset);

        chooseMenuEntry();

        QCOMPARE(relisted.count(), 0);

        QVERIFY(MessageBoxes::shown().isEmpty());
        // Choosing the menu entry again brings back the screen that already exists instead of
        // hosting a second one.
        QCOMPARE(hostsOf(mainWindow()->icdCodes()), 1);
        QVERIFY(isShown(mainWindow()->icdCodes()));
        QCOMPARE(nodes().size(), clickRows().size());
        // Showing the screen again undoes the rename and clears the selection without a reset,
        // while the entry remains.
        QCOMPARE(nodes().at(1), QStringLiteral("B01"));
        QVERIFY(selectedNodes().isEmpty());
        QCOMPARE(shownText(), cholera);
    }

    void closeHidesTheScreenWithItsEntry()
    {
        Practice practice;
        QVERIFY(practice.open(clickRows()));
        chooseMenuEntry();
        clickNode(1);
        const QString varicella = shownText();

        // The Close button hides the screen while it stays hosted, and choosing the menu entry
        // again shows the same entry.
        QTest::mouseClick(
            mainWindow()->icdCodes()->findChild<QPushButton*>(QStringLiteral("btnClose")),
            Qt::LeftButton);

        QVERIFY(!isShown(mainWindow()->icdCodes()));
        QCOMPARE(hostsOf(mainWindow()->icdCodes()), 1);
        chooseMenuEntry();
        QVERIFY(isShown(mainWindow()->icdCodes()));
        QCOMPARE(shownText(), varicella);
    }

    // --- a missing column ----------------------------------------------------------------

    void missingColumnShowsItsName_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("treeOpens");
        // Without ICDCode the screen does not open; without ICDDescription it opens, but the
        // titles cannot be used.
        QTest::newRow("ICDCode") << "ICDCode" << false;
        QTest::newRow("ICDDescription") << "ICDDescription" << true;
    }

    void missingColumnShowsItsName()
    {
        QFETCH(QString, column);
        QFETCH(bool, treeOpens);
        const QString other = column == QLatin1String("ICDCode") ? QStringLiteral("ICDDescription")
                                                                 : QStringLiteral("ICDCode");
        // The schema's table definition is replaced by one holding only the other column, and the
        // insert fills that column alone.
        QStringList schema = FixtureDatabase::standardSchema();
        schema.replaceInStrings(QStringLiteral("CREATE TABLE Codes_ICD (ICDCode, ICDDescription)"),
                                QStringLiteral("CREATE TABLE Codes_ICD (%1)").arg(other));
        Practice practice;
        QVERIFY(practice.open(
            {QStringLiteral("INSERT INTO Codes_ICD (%1) VALUES ('A00')").arg(other)}, schema));
        // The error text expected, naming the absent column.
        const QStringList error = {QStringLiteral("Field '%1' not found").arg(column)};

        chooseMenuEntry();

        if (!treeOpens) {
            // Only this error is reported, and the screen is not hosted in the main window.
            QCOMPARE(ProgramFixture::shown(MessageBoxes::Kind::Error), error);
            QVERIFY(!mainWindow()->hostOf(mainWindow()->icdCodes()));
            return;
        }
        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(nodes(), QStringList{QStringLiteral("A00")});
        // Without titles the codes cannot be searched; the find box says why.
        auto* find = mainWindow()->icdCodes()->findChild<QLineEdit*>(QStringLiteral("edtFindCode"));
        // QTRY_VERIFY waits for the find box to be disabled, which need not happen before the
        // screen first shows.
        QTRY_VERIFY(!find->isEnabled());
        QCOMPARE(find->toolTip(), error.first());
        textBox()->setPlainText(QStringLiteral("previous entry"));
        // After no earlier error, the click reports the missing column once and clears the marker
        // text from the entry.
        clickNode(0);
        QCOMPARE(ProgramFixture::shown(MessageBoxes::Kind::Error), error);
        QVERIFY(shownText().isEmpty());
        QVERIFY(isShown(mainWindow()->icdCodes()));
    }
};

// QTEST_MAIN supplies main() with a QApplication, as widget tests need; the moc include is
// required because the Q_OBJECT class is declared in this .cpp.
QTEST_MAIN(TestMedicalCodes)
#include "tst_medical_codes.moc"
