/*
 * GUI tests for the find boxes above the code, medical aid and store lists, driven by simulated
 * key presses and clicks. init opens a Practice seeded with kRows before every test, and cleanup
 * drops it, so each test starts from the same rows. A test opens a screen with chooseMenuEntry,
 * types with type(), and then checks what the view's model holds: its rows, their order, the
 * highlight spans, the count label, the selection and the focus. The helpers look widgets up by
 * object name on every call rather than holding pointers. Where narrowing may still be pending,
 * the checks retry with QTRY_.
 */
#include "GuiActions.h"
#include "PracticeFixture.h"
#include "screens/IcdCodeScreen.h"
#include "screens/MedicalAidDetailScreen.h"
#include "screens/MedicalAidListScreen.h"
#include "screens/StoreDirectoryScreen.h"
#include "screens/TableRowsModel.h"

#include <QAbstractItemModel>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTextEdit>
#include <QTreeView>
#include <memory>

// The find boxes above the three lists, typed into as the user types: which rows each list
// shows, Esc, Down, and that a row chosen in a narrowed list does what it does in the whole list.

namespace {

using Spans = TableRowsModel::Spans;

// These rows seed seven codes, four aids and four stores, and every expected list below depends on
// their exact values and table order. They include duplicates: H52.1 appears twice, once with a
// NULL title. Two aids are named Discovery Health but have different EDI codes. Two stores are
// named Menlyn Eyecare and sit in different groups.
const QStringList kRows = {
    QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', 'Myopia'), ('H52.0', 'Hypermetropia'), "
                   "('H52.1', NULL), ('E11.3', 'Type 2 diabetes with diabetic retinopathy'), "
                   "('H36.0', 'Diabetic retinopathy'), ('H16.0', 'Kératite'), "
                   "('Z01.0', 'Eye exam, see also H52.1')"),
    QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName, EDICode) VALUES "
                   "('K1', 'Discovery Health', 'DISC01'), ('K2', 'Bonitas', 'BON-22'), "
                   "('K3', 'Discovery Health', 'DISC02'), ('K4', 'Médical Aid', NULL)"),
    QStringLiteral("INSERT INTO Stores (StoreName, BuyingGroup, IsActive, BranchCode, PracticeNo, "
                   "StoreAdress) VALUES "
                   "('Menlyn Eyecare', 'GW', 1, 'GW-007', '0310442', 'Menlyn Mall'), "
                   "('Claremont Eyecare', 'GW', 1, 'GW-008', '7012345', 'Main Road'), "
                   "('Menlyn Eyecare', 'OV', 0, 'OV-001', '0123', 'Other group'), "
                   "('Paarl Optical', 'GW', 1, 'GW-010', '0310999', 'Paarl')"),
};

// The lookup uses findChild, which searches recursively and returns nullptr when no widget of that
// type carries the name. Callers use the result unchecked, so the names here must match the
// screens' object names.
template <typename T> T* child(QWidget* screen, const char* name)
{
    return screen->findChild<T*>(QLatin1String(name));
}

QTreeView* codeList()
{
    // The view is fetched again on each call, so callers always read the model it holds at that
    // moment, narrowed or whole.
    return child<QTreeView>(mainWindow()->icdCodes(), "tvCodes");
}

QLineEdit* findCode()
{
    return child<QLineEdit>(mainWindow()->icdCodes(), "edtFindCode");
}

// Each row of the code list as "code | title".
QStringList shownCodes()
{
    QStringList rows;
    const QAbstractItemModel* model = codeList()->model();
    // This reads the view's model, so it sees exactly what the list shows. A NULL title reads as
    // an empty string, which is why the untitled row comes out as "H52.1 | ".
    for (int row = 0; row < model->rowCount(); ++row) {
        rows << model->index(row, 0).data().toString() + QStringLiteral(" | ") +
                    model->index(row, 1).data().toString();
    }
    return rows;
}

QStringList shownItems(const QAbstractItemView* list)
{
    QStringList names;
    // Only column 0 is read: the text each line of a list shows.
    for (int i = 0; i < list->model()->rowCount(); ++i)
        names << list->model()->index(i, 0).data().toString();
    return names;
}

QListView* aidList()
{
    return child<QListView>(mainWindow()->medicalAidList(), "lbMedicalAid");
}

QLineEdit* findAid()
{
    return child<QLineEdit>(mainWindow()->medicalAidList(), "edtFindAid");
}

QListView* storeList()
{
    return child<QListView>(mainWindow()->storeDirectory(), "lbStores");
}

QLineEdit* findStore()
{
    return child<QLineEdit>(mainWindow()->storeDirectory(), "edtFindStore");
}

void type(QLineEdit* box, const QString& text)
{
    // Clearing first makes each call replace the box's text rather than add to it.
    box->clear();
    // keyClicks sends one key press per character, so the box receives the same events as a user
    // typing.
    QTest::keyClicks(box, text);
}

void clickRow(QAbstractItemView* view, const QModelIndex& index)
{
    // visualRect of a row scrolled out of sight lies outside the viewport, so the row is scrolled
    // into view before the click.
    view->scrollTo(index);
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier,
                      view->visualRect(index).center());
}

QString entryText()
{
    // Every U+2060 character is removed, so comparisons ignore those characters in the entry text.
    return child<QTextEdit>(mainWindow()->icdCodes(), "redText")
        ->toPlainText()
        .remove(QChar(0x2060));
}

// The code screen's search is built: until then a plain scan narrows the list in table order,
// and the find box says the search is being prepared.
bool codeSearchReady()
{
    // qWaitFor polls until the placeholder changes to the ready text. It returns false on timeout,
    // and callers pass that to QVERIFY.
    return QTest::qWaitFor([] {
        return findCode()->placeholderText() ==
               QStringLiteral("Find a code, or words of its title");
    });
}

} // namespace

class TestFindBoxes : public QObject
{
    Q_OBJECT

private slots:
    void init()
    {
        // Each test gets a fresh practice; openActive must accept the kRows statements, or the
        // test stops here.
        m_practice = std::make_unique<Practice>();
        QVERIFY(m_practice->openActive(kRows));
    }

    void cleanup() { m_practice.reset(); }

    void eachBoxSaysWhatItFinds()
    {
        // The object name goes into the failure message so the failing box can be identified.
        for (const QLineEdit* box : {findCode(), findAid(), findStore()})
            QVERIFY2(!box->placeholderText().isEmpty(), qPrintable(box->objectName()));
    }

    // --- codes ---------------------------------------------------------------------------

    void codesNarrowAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        const QString myopia = QStringLiteral("H52.1 | Myopia");
        const QString untitled = QStringLiteral("H52.1 | ");
        const QString exam = QStringLiteral("Z01.0 | Eye exam, see also H52.1");
        // Ranked: the code, codes under it in code order (one code's rows in table order),
        // titles starting with the words, other titles; shorter titles first.
        QTest::newRow("a code without its dot, duplicates kept")
            << "h521" << QStringList{myopia, untitled};
        // "H52." matches H52.0, then both H52.1 rows in table order, and last Z01.0, whose match
        // is only in its title ("see also H52.1").
        QTest::newRow("a code's start")
            << "H52." << QStringList{"H52.0 | Hypermetropia", myopia, untitled, exam};
        // Both titles hold words starting "diab" and "retin". H36.0 ranks first because its title
        // starts with those words; E11.3's title only contains them.
        QTest::newRow("words of the title")
            << "diab retin"
            << QStringList{"H36.0 | Diabetic retinopathy",
                           "E11.3 | Type 2 diabetes with diabetic retinopathy"};
        // Typing "kerat" must match "Kératite", so the comparison ignores accents.
        QTest::newRow("without accents") << "kerat" << QStringList{"H16.0 | Kératite"};
        QTest::newRow("nothing matches") << "zzz" << QStringList();
    }

    void codesNarrowAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        chooseMenuEntry(MenuName::medicalCodes);
        const QStringList everything = shownCodes();
        // The whole list is captured before typing, so the Esc check below can compare against it.
        QCOMPARE(everything.size(), 7);

        type(findCode(), typed);

        // QTRY retries until the narrowed list matches or the timeout ends.
        QTRY_COMPARE(shownCodes(), shown);
        QTest::keyClick(findCode(), Qt::Key_Escape);
        QVERIFY(findCode()->text().isEmpty());
        // This is compared without waiting: Esc must restore the whole list, in its first order,
        // by the time the key press returns.
        QCOMPARE(shownCodes(), everything);
    }

    // Under the find box, how many codes are listed, or that none matches; in the list, what
    // matched is marked.
    void codesAreCountedAndMarked_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("count");
        QTest::addColumn<Spans>("codeMarks"); // on the first line
        QTest::addColumn<Spans>("titleMarks");
        // Spans are read as start and length. For "diab retin", {9, 5} covers "retin" because
        // "Diabetic " is 9 characters long.
        QTest::newRow("nothing typed") << ""
                                       << "7 codes" << Spans{} << Spans{};
        QTest::newRow("a code") << "h52"
                                << "4 codes" << Spans{{0, 3}} << Spans{};
        QTest::newRow("one") << "hyperm"
                             << "1 code" << Spans{} << Spans{{0, 6}};
        QTest::newRow("title words") << "diab retin"
                                     << "2 codes" << Spans{} << Spans{{0, 4}, {9, 5}};
        // A guess says it is one: "Did you mean Myopia?".
        QTest::newRow("one letter wrong") << "myopea"
                                          << "1 code" << Spans{} << Spans{{13, 6}};
        // The spaces around " zzz " do not appear in the quoted text of the message.
        QTest::newRow("no match") << " zzz "
                                  << "No codes match \u201czzz\u201d." << Spans{} << Spans{};
    }

    void codesAreCountedAndMarked()
    {
        QFETCH(QString, typed);
        QFETCH(QString, count);
        QFETCH(Spans, codeMarks);
        QFETCH(Spans, titleMarks);
        chooseMenuEntry(MenuName::medicalCodes);
        auto* label = child<QLabel>(mainWindow()->icdCodes(), "lblCodeCount");
        QVERIFY(label && label->isVisible());
        // The counts, marks and guess expected here come from the built search, not from the plain
        // scan that runs until it is ready.
        QVERIFY(codeSearchReady());

        type(findCode(), typed);

        QTRY_COMPARE(label->text(), count);
        const QAbstractItemModel* model = codeList()->model();
        // With no rows there is nothing to read marks from, so only the label was checked.
        if (model->rowCount() == 0)
            return;
        // Only the first row is checked: the code column against codeMarks and the title column
        // against titleMarks.
        QCOMPARE(model->index(0, 0).data(TableRowsModel::HighlightRole).value<Spans>(), codeMarks);
        QCOMPARE(model->index(0, 1).data(TableRowsModel::HighlightRole).value<Spans>(), titleMarks);
    }

    void aNarrowedCodeShowsWhatTheWholeListShows()
    {
        chooseMenuEntry(MenuName::medicalCodes);
        // Row 2 of the whole list is the untitled H52.1 row. In the narrowed list below, the same
        // stored row is row 1.
        clickRow(codeList(), codeList()->model()->index(2, 0));
        const QString whole = entryText();
        QVERIFY(whole.contains(QStringLiteral("Myopia")));

        type(findCode(), QStringLiteral("h52.1"));
        // "h52.1" gives 3 rows, not the 2 that "h521" gives, because Z01.0's title contains
        // "H52.1".
        QTRY_COMPARE(codeList()->model()->rowCount(), 3);
        // The entry is emptied so the comparison proves that the click in the narrowed list wrote
        // it again.
        child<QTextEdit>(mainWindow()->icdCodes(), "redText")->clear();
        clickRow(codeList(), codeList()->model()->index(1, 0));

        QCOMPARE(entryText(), whole);
    }

    void downMovesIntoTheListOnItsFirstRow()
    {
        chooseMenuEntry(MenuName::medicalCodes);
        QVERIFY(codeSearchReady());
        type(findCode(), QStringLiteral("diab"));
        QTRY_COMPARE(codeList()->model()->rowCount(), 2);
        // The top line is chosen as the list shows what was found, and its entry shown; the
        // keyboard stays in the box.
        QTRY_VERIFY(entryText().contains(QStringLiteral("H36.0")));
        // Choosing the top line must not take the keyboard out of the box.
        QCOMPARE(QApplication::focusWidget(), findCode());

        QTest::keyClick(findCode(), Qt::Key_Down);

        QCOMPARE(QApplication::focusWidget(), codeList());
        // Down moves the focus into the list with the first row selected.
        QCOMPARE(codeList()->selectionModel()->selectedRows(),
                 QModelIndexList{codeList()->model()->index(0, 0)});
        // Enter shows the entry again.
        child<QTextEdit>(mainWindow()->icdCodes(), "redText")->clear();
        QTest::keyClick(codeList(), Qt::Key_Return);
        QVERIFY(entryText().contains(QStringLiteral("H36.0")));
    }

    void anEditStaysWithItsRowWhileTheListNarrowsAndWidens()
    {
        chooseMenuEntry(MenuName::medicalCodes);
        type(findCode(), QStringLiteral("h52"));
        QTRY_COMPARE(codeList()->model()->rowCount(), 4);
        // With "h52" the rows are H52.0, the two H52.1 rows and Z01.0, so row 3 is Z01.0.
        const QModelIndex exam = codeList()->model()->index(3, 0);
        codeList()->setCurrentIndex(exam);
        QVERIFY(codeList()->model()->setData(exam, QStringLiteral("Z99")));

        findCode()->clear();

        const QStringList whole = shownCodes();
        // After widening, row 3 is E11.3, so the edit did not stay at its narrowed position but
        // moved with its row.
        QCOMPARE(whole.at(3), QStringLiteral("E11.3 | Type 2 diabetes with diabetic retinopathy"));
        QCOMPARE(whole.at(6), QStringLiteral("Z99 | Eye exam, see also H52.1"));
        // Opening the list again reads every code as stored.
        chooseMenuEntry(MenuName::medicalCodes);
        // Reopening shows Z01.0 again, so the setData edit changed only the list shown, not the
        // stored code.
        QCOMPARE(shownCodes().at(6), QStringLiteral("Z01.0 | Eye exam, see also H52.1"));
    }

    void reopeningEmptiesTheBox()
    {
        chooseMenuEntry(MenuName::medicalCodes);
        type(findCode(), QStringLiteral("myop"));
        QTRY_COMPARE(codeList()->model()->rowCount(), 1);

        chooseMenuEntry(MenuName::medicalCodes);

        QVERIFY(findCode()->text().isEmpty());
        // Reopening empties the box and shows all seven codes again.
        QCOMPARE(codeList()->model()->rowCount(), 7);
    }

    // --- medical aids --------------------------------------------------------------------

    void aidsNarrowAsTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        // The duplicate names are told apart by their EDI code. Bonitas below has a unique name,
        // so it appears without its code.
        QTest::newRow("a word's start, duplicates kept and told apart")
            << "disc"
            << QStringList{"Discovery Health (EDI code DISC01)",
                           "Discovery Health (EDI code DISC02)"};
        // "bon22" matches BON-22, so the hyphen is ignored in the comparison.
        QTest::newRow("an EDI code") << "bon22" << QStringList{"Bonitas"};
        QTest::newRow("without accents") << "medical" << QStringList{"Médical Aid"};
        // Each word must match the same aid, and no aid holds both.
        QTest::newRow("every word must match") << "disc bon" << QStringList();
    }

    void aidsNarrowAsTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        chooseMenuEntry(MenuName::medicalAidLookup);

        type(findAid(), typed);

        // This is compared without waiting, unlike the code list: the aid list must already be
        // narrowed when typing returns.
        QCOMPARE(shownItems(aidList()), shown);
        QTest::keyClick(findAid(), Qt::Key_Escape);
        QCOMPARE(shownItems(aidList()).size(), 4);
    }

    void aNarrowedAidOpensTheRowFound_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("key");
        QTest::newRow("by name: the first of the name") << "disc"
                                                        << "K1";
        // "disc" leaves both Discovery rows, and Down then Return opens the first one, K1.
        QTest::newRow("by the first row's EDI code") << "disc01"
                                                     << "K1";
        // Found by its EDI code, the second Discovery row (K3) is the one opened, not the first of
        // its name.
        QTest::newRow("by the second row's EDI code") << "disc02"
                                                      << "K3";
    }

    void aNarrowedAidOpensTheRowFound()
    {
        QFETCH(QString, typed);
        QFETCH(QString, key);
        chooseMenuEntry(MenuName::medicalAidLookup);
        type(findAid(), typed);

        // Down must move the keyboard into the list before Return can open a row.
        QTest::keyClick(findAid(), Qt::Key_Down);
        QCOMPARE(QApplication::focusWidget(), aidList());
        QTest::keyClick(aidList(), Qt::Key_Return);

        QVERIFY(isShown(mainWindow()->medicalAidDetail()));
        // currentKey is an optional, so the comparison also fails if no key is set.
        QCOMPARE(mainWindow()->medicalAidDetail()->currentKey(), std::optional<QString>(key));
    }

    // --- stores --------------------------------------------------------------------------

    void storesNarrowWithinTheGroup_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("a name") << 0 << "menl" << QStringList{"Menlyn Eyecare"};
        // "gw008" matches the branch code GW-008 with the hyphen ignored.
        QTest::newRow("a branch code") << 0 << "gw008" << QStringList{"Claremont Eyecare"};
        // "0310" matches practice numbers 0310442 and 0310999, but not 0123, which is in the other
        // group.
        QTest::newRow("a practice number")
            << 0 << "0310" << QStringList{"Menlyn Eyecare", "Paarl Optical"};
        // In group 1 (the OV group), "gw" matches nothing.
        QTest::newRow("the other group") << 1 << "gw" << QStringList();
        // With every group listed, each line names its group, and the inactive store is marked
        // closed.
        QTest::newRow("no group chosen: every group, each line naming it")
            << -1 << "menl"
            << QStringList{"Menlyn Eyecare – Glasswell", "Menlyn Eyecare – Optivane (closed)"};
    }

    void storesNarrowWithinTheGroup()
    {
        QFETCH(int, group);
        QFETCH(QString, typed);
        QFETCH(QStringList, shown);
        chooseMenuEntry(MenuName::stores);
        // All groups come first, then the buying groups.
        child<QComboBox>(mainWindow()->storeDirectory(), "cmbLookup")->setCurrentIndex(group + 1);

        type(findStore(), typed);

        QCOMPARE(shownItems(storeList()), shown);
        QTest::keyClick(findStore(), Qt::Key_Escape);
        // After Esc the list holds all 4 stores with no group chosen, the 3 GW stores for group 0,
        // and 1 store for group 1.
        QCOMPARE(shownItems(storeList()).size(), group < 0 ? 4 : group == 0 ? 3 : 1);
    }

    void aNarrowedStoreShowsWhatTheWholeListShows()
    {
        chooseMenuEntry(MenuName::stores);
        child<QComboBox>(mainWindow()->storeDirectory(), "cmbLookup")->setCurrentIndex(1);
        auto* details = child<QPlainTextEdit>(mainWindow()->storeDirectory(), "redStore");
        clickRow(storeList(), storeList()->model()->index(0, 0));
        // Clicking a store in the first group lists every store of that name, so the other group's
        // OV-001 appears too.
        const QString whole = details->toPlainText();
        // Every store of the name, in any group.
        QVERIFY(whole.contains(QStringLiteral("OV-001")));
        // The details are emptied so the comparison proves that Down filled them again.
        details->clear();

        // The words are typed in the reverse order of the name and must still find it. Down, with
        // no click, must show the same details.
        type(findStore(), QStringLiteral("eyecare menlyn"));
        QTest::keyClick(findStore(), Qt::Key_Down);

        QCOMPARE(details->toPlainText(), whole);
    }

private:
    // This owns the practice opened for one test and is released in cleanup.
    std::unique_ptr<Practice> m_practice;
};

QTEST_MAIN(TestFindBoxes)
#include "tst_find_boxes.moc"
