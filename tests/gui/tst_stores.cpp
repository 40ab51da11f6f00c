/*
 * Qt Test GUI tests for the store directory screen, which lists stores by buying group, shows a
 * chosen store's details and logo, and reports missing columns. Each test opens its own Practice
 * fixture with INSERT rows made by storeRow, opens the screen through the menu, then drives it
 * with simulated keys and clicks. Results are read back from child widgets that the helpers find
 * by object name: list lines, details text, logo pixmap and geometry, message boxes and the
 * clipboard. chooseGroup assumes index 0 of the group box is the all-groups entry, so group n sits
 * at box index n + 1.
 */
#include "GuiActions.h"
#include "PracticeFixture.h"
#include "screens/StoreDirectoryScreen.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Expected details text for the third group before any store is clicked. It is compared verbatim,
// so the wording and punctuation must match the screen exactly.
const QString lenstroveNotice =
    QStringLiteral("There are no longer any Lenstrove stores in operation. All stores listed in "
                   "this directory are inactive and no longer open to the public.");

// Group names in box order: entry 0 here is box index 1. The same names build the logo file names
// Logo_<name>.png in Logos::write and in the unreadable-logo test.
const QStringList groups = {QStringLiteral("Glasswell"), QStringLiteral("Optivane"),
                            QStringLiteral("Lenstrove")};

// All arguments are SQL literals: 'GW', 1042, NULL.
QString storeRow(const QString& name, const QString& group, const QString& active,
                 const QString& branch = QStringLiteral("'B'"),
                 const QString& practice = QStringLiteral("'P'"),
                 const QString& address = QStringLiteral("'A'"))
{
    // Values are pasted in unescaped, so text must arrive already quoted (directly or via
    // quoted()), while NULL or a bare number goes through as SQL. The multi-argument arg replaces
    // all markers in one pass, so a % inside a value is not expanded again.
    return QStringLiteral("INSERT INTO Stores (StoreName, BuyingGroup, IsActive, BranchCode, "
                          "PracticeNo, StoreAdress) VALUES (%1, %2, %3, %4, %5, %6)")
        .arg(name, group, active, branch, practice, address);
}

// A group as the list names it, with its code after the name: "Glasswell (GW)".
QString groupAsShown(const QString& code)
{
    // Parallel lists matched case-sensitively. "OV" is found at 1 and becomes the second name plus
    // " (OV)", while "gw" or "XX" is not found and comes back unchanged.
    const QStringList codes = {QStringLiteral("GW"), QStringLiteral("OV"), QStringLiteral("LT")};
    const QStringList names = {QStringLiteral("Glasswell"), QStringLiteral("Optivane"),
                               QStringLiteral("Lenstrove")};
    const qsizetype at = codes.indexOf(code);
    return at < 0 ? code : QStringLiteral("%1 (%2)").arg(names.at(at), code);
}

// The lines one row adds to the details, closure line first when the store is closed.
QStringList block(bool closed, const QString& name, const QString& branch, const QString& group,
                  const QString& practice, const QString& address)
{
    QStringList lines;
    // A closed store gets two extra leading lines, the closure sentence and a blank, so its block
    // has 9 lines against 7 for an open one.
    if (closed)
        lines << QStringLiteral("This store is no longer in operation") << QString();
    // Every label except the address has a tab after the colon. "Store Address: " ends in a space
    // and stands alone, with the address on the next line. A NULL address therefore gives an empty
    // last line. Joined with '\n', these lines form the expected details text.
    lines << QStringLiteral("Store Name: \t") + name << QStringLiteral("Branch Code: \t") + branch
          << QStringLiteral("Buying Group: \t") + groupAsShown(group)
          << QStringLiteral("Practice No: \t") + practice << QString()
          << QStringLiteral("Store Address: ") << address;
    return lines;
}

void openStores()
{
    // The reset test calls this a second time on an open screen and expects it to reuse the one
    // host.
    chooseMenuEntry(MenuName::stores);
}

QComboBox* groupBox()
{
    // Each helper looks its widget up again on every call, so the object names here must match the
    // screen's.
    return mainWindow()->storeDirectory()->findChild<QComboBox*>(QStringLiteral("cmbLookup"));
}

QListView* storeList()
{
    return mainWindow()->storeDirectory()->findChild<QListView*>(QStringLiteral("lbStores"));
}

QModelIndexList selectedStores()
{
    // An empty result means no store row is selected. The tests use it after a group change and
    // after a Ctrl-click deselect.
    return storeList()->selectionModel()->selectedRows();
}

QPlainTextEdit* detailsBox()
{
    return mainWindow()->storeDirectory()->findChild<QPlainTextEdit*>(QStringLiteral("redStore"));
}

QLabel* logo()
{
    return mainWindow()->storeDirectory()->findChild<QLabel*>(QStringLiteral("imgStoreLogo"));
}

QString details()
{
    // Plain text joins the document's paragraphs with '\n', which is why expected blocks are
    // joined with '\n' before comparing.
    return detailsBox()->toPlainText();
}

QStringList listed()
{
    return lineTexts(storeList());
}

// Chooses a group (0 the first buying group, -1 all groups) as the user does from the
// keyboard: up and down through the choices, all groups first.
void chooseGroup(int group)
{
    // Shifts by one for the leading all-groups entry: -1 gives index 0, and 2 gives index 3. Each
    // key press moves the index one step, so group must lie between -1 and the last group, or the
    // first loop never ends.
    const int index = group + 1;
    QComboBox* box = groupBox();
    while (box->currentIndex() < index)
        QTest::keyClick(box, Qt::Key_Down);
    while (box->currentIndex() > index)
        QTest::keyClick(box, Qt::Key_Up);
}

// Modifiers pass straight through. The deselect test uses Qt::ControlModifier to clear the
// selection on the row it clicked.
void clickStore(int row, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    clickLine(storeList(), row, modifiers);
}

// A folder of logos, one plain colour per group, so the picture shown tells which was read.
struct Logos
{
    // The folder and its logos are deleted when the Logos object goes out of scope. Tests
    // therefore point the screen at dir.path() while it is alive.
    QTemporaryDir dir;

    static QColor colour(int group)
    {
        // group must be 0, 1 or 2. The three solid primary colours stay distinguishable at the
        // centre pixel even after the picture is scaled.
        static const QColor colours[] = {Qt::red, Qt::green, Qt::blue};
        return colours[group];
    }

    bool write(const QSize& size)
    {
        // Writes one PNG per group; the format comes from the .png suffix. It stops and returns
        // false at the first save that fails, leaving earlier files in place.
        for (int group = 0; group < 3; ++group) {
            QImage image(size, QImage::Format_RGB32);
            image.fill(colour(group));
            if (!image.save(dir.filePath(QStringLiteral("Logo_%1.png").arg(groups.at(group)))))
                return false;
        }
        return true;
    }
};

QColor shownColour()
{
    // Samples the centre pixel because a solid fill keeps its colour there whatever size the label
    // scales the picture to.
    const QImage shown = logo()->pixmap().toImage();
    return shown.pixelColor(shown.width() / 2, shown.height() / 2);
}

// Stores of every group and of none, in an order that differs from any sort.
const QStringList& groupRows()
{
    // Built once per run. The twelve rows cover a lower-case code, a NULL and an unknown group, a
    // NULL and a numeric name, non-ASCII text, a name repeated in two groups, and two inactive
    // rows. The expected lists show the first group skips the lower-case row, so group matching is
    // exact. The all-groups view still lists all twelve.
    static const QStringList rows = {
        storeRow(QStringLiteral("'Menlyn Eyecare'"), QStringLiteral("'GW'"), QStringLiteral("1")),
        storeRow(QStringLiteral("'Walmer Eyecare'"), QStringLiteral("'OV'"), QStringLiteral("1")),
        storeRow(QStringLiteral("'Knysna Eyecare'"), QStringLiteral("'LT'"), QStringLiteral("0")),
        storeRow(QStringLiteral("'Claremont Eyecare'"), QStringLiteral("'GW'"),
                 QStringLiteral("1")),
        storeRow(QStringLiteral("'Lower case group'"), QStringLiteral("'gw'"), QStringLiteral("1")),
        storeRow(QStringLiteral("'No group'"), QStringLiteral("NULL"), QStringLiteral("1")),
        storeRow(QStringLiteral("'Other group'"), QStringLiteral("'XX'"), QStringLiteral("1")),
        storeRow(QStringLiteral("NULL"), QStringLiteral("'GW'"), QStringLiteral("1")),
        storeRow(QStringLiteral("42"), QStringLiteral("'OV'"), QStringLiteral("1")),
        storeRow(quoted(QStringLiteral("Société Vision")), QStringLiteral("'GW'"),
                 QStringLiteral("1")),
        storeRow(QStringLiteral("'Menlyn Eyecare'"), QStringLiteral("'OV'"), QStringLiteral("1")),
        storeRow(QStringLiteral("'Paarl Optical'"), QStringLiteral("'LT'"), QStringLiteral("0")),
    };
    return rows;
}

// Stores for the details tests, all in one group so each is one row of the list.
const QStringList& detailRows()
{
    // Rows 0 to 7 form the first group's list in this order. The ninth row shares row 7's name but
    // sits in the second group, where it is row 0. Rows carry IsActive 0, 1, NULL and 2, plus
    // numeric, NULL and non-ASCII field values.
    static const QStringList rows = {
        storeRow(QStringLiteral("'Open Store'"), QStringLiteral("'GW'"), QStringLiteral("1"),
                 QStringLiteral("'GW-007'"), QStringLiteral("'0310442'"),
                 QStringLiteral("'12 Wellington Road, Durbanville'")),
        storeRow(QStringLiteral("'Closed Store'"), QStringLiteral("'GW'"), QStringLiteral("0"),
                 QStringLiteral("'GW-016'"), QStringLiteral("'0264480'"),
                 QStringLiteral("'Unit 3, Monument Corner'")),
        storeRow(QStringLiteral("'Unknown State'"), QStringLiteral("'GW'"), QStringLiteral("NULL"),
                 QStringLiteral("'GW-017'"), QStringLiteral("'0268815'"),
                 QStringLiteral("'14 Lakeside Drive'")),
        storeRow(QStringLiteral("'Other State'"), QStringLiteral("'GW'"), QStringLiteral("2"),
                 QStringLiteral("'GW-018'"), QStringLiteral("'0162297'"), QStringLiteral("NULL")),
        storeRow(QStringLiteral("'Numbered Store'"), QStringLiteral("'GW'"), QStringLiteral("0"),
                 QStringLiteral("1042"), QStringLiteral("7012345"),
                 QStringLiteral("'Shop 44, Heuwel Square'")),
        storeRow(QStringLiteral("'Sparse Store'"), QStringLiteral("'GW'"), QStringLiteral("1"),
                 QStringLiteral("NULL"), QStringLiteral("NULL"), QStringLiteral("'Main Road'")),
        storeRow(quoted(QStringLiteral("Ωmega Optics")), QStringLiteral("'GW'"),
                 QStringLiteral("1"), quoted(QStringLiteral("GW-É1")), QStringLiteral("'0101'"),
                 quoted(QStringLiteral("Rue Générale 1"))),
        storeRow(QStringLiteral("'Shared Name'"), QStringLiteral("'GW'"), QStringLiteral("1"),
                 QStringLiteral("'GW-020'"), QStringLiteral("'0200'"),
                 QStringLiteral("'Glasswell address'")),
        storeRow(QStringLiteral("'Shared Name'"), QStringLiteral("'OV'"), QStringLiteral("0"),
                 QStringLiteral("'OV-020'"), QStringLiteral("'0300'"),
                 QStringLiteral("'Optivane address'")),
    };
    return rows;
}

} // namespace

// Each private slot is one test. A slot ending in _data supplies the rows that the same-named test
// fetches with QFETCH, and the test then runs once per row.
class TestStores : public QObject
{
    Q_OBJECT

private slots:
    // --- choosing a group ----------------------------------------------------------------

    void eachGroupListsItsStoresInTableOrder_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<QStringList>("expected");
        QTest::addColumn<QString>("notice");
        // The NULL store name shows as an empty line, and rows keep insertion order rather than
        // being sorted.
        QTest::newRow("Glasswell")
            << 0
            << QStringList{QStringLiteral("Menlyn Eyecare"), QStringLiteral("Claremont Eyecare"),
                           QString(), QStringLiteral("Société Vision")}
            << QString();
        QTest::newRow("Optivane") << 1
                                  << QStringList{QStringLiteral("Walmer Eyecare"),
                                                 QStringLiteral("42"),
                                                 QStringLiteral("Menlyn Eyecare")}
                                  << QString();
        // Stores with IsActive 0 get " (closed)" appended, and this group's notice fills the
        // details before any click.
        QTest::newRow("Lenstrove") << 2
                                   << QStringList{QStringLiteral("Knysna Eyecare (closed)"),
                                                  QStringLiteral("Paarl Optical (closed)")}
                                   << lenstroveNotice;
    }

    void eachGroupListsItsStoresInTableOrder()
    {
        QFETCH(int, group);
        QFETCH(QStringList, expected);
        QFETCH(QString, notice);
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        openStores();

        chooseGroup(group);

        // Switching groups must not raise any message box.
        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(groupBox()->currentText(), groups.at(group));
        QCOMPARE(listed(), expected);
        QCOMPARE(storeList()->visualRect(storeList()->model()->index(0, 0)).height(), 16);
        // Choosing a group selects no store. The details show only the group's notice, which is
        // empty for the first two groups.
        QVERIFY(selectedStores().isEmpty());
        QCOMPARE(details(), notice);
        QVERIFY(logo()->isVisible());
    }

    // A clicked store's details must not survive a change of group. The second group has no
    // notice, so the details end up empty.
    void choosingAnotherGroupReplacesListAndDetails()
    {
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        openStores();
        chooseGroup(2);
        clickStore(0);
        QVERIFY(!details().isEmpty());

        chooseGroup(1);

        QCOMPARE(listed(), (QStringList{QStringLiteral("Walmer Eyecare"), QStringLiteral("42"),
                                        QStringLiteral("Menlyn Eyecare")}));
        QVERIFY(details().isEmpty());
    }

    // --- the logo ------------------------------------------------------------------------

    void eachGroupShowsItsLogoFitted_data()
    {
        // The if in the test picks its branch by comparing the picture with the label's content
        // rect, not by the row name. The first size is wider than the area, the second taller, and
        // the third fits inside it.
        QTest::addColumn<int>("group");
        QTest::addColumn<QSize>("pictureSize");
        QTest::newRow("Glasswell, wide picture shrunk") << 0 << QSize(1200, 258);
        QTest::newRow("Optivane, tall picture shrunk") << 1 << QSize(100, 300);
        QTest::newRow("Lenstrove, small picture at its own size") << 2 << QSize(40, 20);
    }

    void eachGroupShowsItsLogoFitted()
    {
        QFETCH(int, group);
        QFETCH(QSize, pictureSize);
        Logos logos;
        QVERIFY(logos.write(pictureSize));
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        // The folder is set before the screen opens and before a group is chosen. A later test
        // shows the logo stays hidden until a group is chosen.
        mainWindow()->storeDirectory()->setImageryFolder(logos.dir.path());
        openStores();

        chooseGroup(group);

        QVERIFY(logo()->isVisible());
        QCOMPARE(shownColour(), Logos::colour(group));
        const QPixmap shown = logo()->pixmap();
        // Dividing by the device pixel ratio gives the logical size. On high-DPI screens the
        // pixmap holds more device pixels than the label shows.
        const QSize shownSize = (QSizeF(shown.size()) / shown.devicePixelRatio()).toSize();
        const QSize area = logo()->contentsRect().size();
        QCOMPARE(area.height(), 64);
        if (pictureSize.width() <= area.width() && pictureSize.height() <= area.height()) {
            QCOMPARE(shownSize, pictureSize);
        } else {
            // Shrunk until it touches the area on one side, keeping its proportions.
            QVERIFY(shownSize.width() <= area.width() && shownSize.height() <= area.height());
            // For a 100×300 picture in a 64-high area, the height becomes 64 and the width about
            // 21 (100 × 64 / 300 ≈ 21.3). The ratio is then 21/64 ≈ 0.328 against 0.333, well
            // inside the 10% tolerance, which absorbs the rounding.
            QVERIFY(shownSize.width() == area.width() || shownSize.height() == area.height());
            const double ratio = double(pictureSize.width()) / pictureSize.height();
            QVERIFY(qAbs(double(shownSize.width()) / shownSize.height() - ratio) < 0.1 * ratio);
        }
    }

    // Without setImageryFolder, the screen must look in an Imagery folder beside the executable.
    // Moving the current directory to the temp folder before opening shows the path does not
    // depend on the working directory.
    void logosAreReadFromBesideTheProgram()
    {
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        QCOMPARE(QDir(mainWindow()->storeDirectory()->imageryFolder()),
                 QDir(QCoreApplication::applicationDirPath() + QStringLiteral("/Imagery")));
        const QString started = QDir::currentPath();
        QVERIFY(QDir::setCurrent(QDir::tempPath()));
        openStores();

        chooseGroup(0);

        // The directory is restored before the checks, so a failing check cannot leave later tests
        // running in the temp folder.
        QVERIFY(QDir::setCurrent(started));
        QVERIFY(logo()->isVisible());
        QVERIFY(!logo()->pixmap().isNull());
    }

    // While no group is chosen, the logo is hidden and the details box sits at y 20. After
    // choosing a group, the logo takes the full width and 64 pixels at the top, and the details
    // drop to 20 + 64 = 84 with a 3-pixel margin on each side.
    void theDetailsMoveUpWhileTheLogoIsHidden()
    {
        Logos logos;
        QVERIFY(logos.write(QSize(40, 20)));
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        mainWindow()->storeDirectory()->setImageryFolder(logos.dir.path());
        openStores();
        // Lets queued layout work run so the geometry read next is the applied one.
        QCoreApplication::processEvents();
        QVERIFY(!logo()->isVisible());
        QCOMPARE(detailsBox()->geometry().topLeft(), QPoint(3, 20));

        chooseGroup(0);
        QCoreApplication::processEvents();

        QCOMPARE(logo()->geometry(), QRect(0, 0, logo()->parentWidget()->width(), 64));
        QCOMPARE(detailsBox()->geometry(), QRect(3, 84, logo()->parentWidget()->width() - 6, 171));
    }

    void anUnreadableLogoIsLeftOutAndTheStoresStillShow_data()
    {
        // "missing" is a path that is never created. Otherwise each group gets a .png file holding
        // text that cannot be decoded as a picture.
        QTest::addColumn<bool>("folderExists");
        QTest::newRow("no logo folder") << false;
        QTest::newRow("logo file that is no picture") << true;
    }

    void anUnreadableLogoIsLeftOutAndTheStoresStillShow()
    {
        QFETCH(bool, folderExists);
        QTemporaryDir dir;
        QString folder = dir.filePath(QStringLiteral("missing"));
        if (folderExists) {
            folder = dir.path();
            for (const QString& group : groups) {
                QFile file(dir.filePath(QStringLiteral("Logo_%1.png").arg(group)));
                QVERIFY(file.open(QIODevice::WriteOnly));
                // Each QFile closes when it leaves the loop body, so every file is written out
                // before the screen tries to read it.
                file.write("not a picture");
            }
        }
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        mainWindow()->storeDirectory()->setImageryFolder(folder);
        openStores();
        chooseGroup(0);
        // A logo that cannot be loaded leaves the label hidden, and switching to another group
        // must keep it hidden without any message box. The details stay at y 20, the position used
        // while no logo shows.
        QVERIFY(!logo()->isVisible());

        chooseGroup(2);

        QVERIFY(MessageBoxes::shown().isEmpty());
        QVERIFY(!logo()->isVisible());
        QCOMPARE(listed(), (QStringList{QStringLiteral("Knysna Eyecare (closed)"),
                                        QStringLiteral("Paarl Optical (closed)")}));
        QCOMPARE(details(), lenstroveNotice);
        QCOMPARE(detailsBox()->y(), 20);
    }

    // --- a store's details ---------------------------------------------------------------

    void clickShowsEveryRowWithTheStoreName_data()
    {
        QTest::addColumn<int>("group");
        QTest::addColumn<int>("row");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("open store")
            << 0 << 0
            << block(false, QStringLiteral("Open Store"), QStringLiteral("GW-007"),
                     QStringLiteral("GW"), QStringLiteral("0310442"),
                     QStringLiteral("12 Wellington Road, Durbanville"));
        // Only IsActive 0 adds the closure line; the NULL and 2 rows that follow expect none.
        QTest::newRow("IsActive 0 gets the closure line")
            << 0 << 1
            << block(true, QStringLiteral("Closed Store"), QStringLiteral("GW-016"),
                     QStringLiteral("GW"), QStringLiteral("0264480"),
                     QStringLiteral("Unit 3, Monument Corner"));
        QTest::newRow("IsActive NULL gets none")
            << 0 << 2
            << block(false, QStringLiteral("Unknown State"), QStringLiteral("GW-017"),
                     QStringLiteral("GW"), QStringLiteral("0268815"),
                     QStringLiteral("14 Lakeside Drive"));
        // The NULL address expects an empty string, so the block ends in an empty line.
        QTest::newRow("IsActive 2 gets none, NULL address")
            << 0 << 3
            << block(false, QStringLiteral("Other State"), QStringLiteral("GW-018"),
                     QStringLiteral("GW"), QStringLiteral("0162297"), QString());
        // Numeric SQL literals must appear as their digits, like the text values.
        QTest::newRow("numeric branch code and practice number")
            << 0 << 4
            << block(true, QStringLiteral("Numbered Store"), QStringLiteral("1042"),
                     QStringLiteral("GW"), QStringLiteral("7012345"),
                     QStringLiteral("Shop 44, Heuwel Square"));
        QTest::newRow("NULL branch code and practice number")
            << 0 << 5
            << block(false, QStringLiteral("Sparse Store"), QString(), QStringLiteral("GW"),
                     QString(), QStringLiteral("Main Road"));
        // The non-ASCII text is inserted through quoted() and must read back unchanged.
        QTest::newRow("non-ASCII")
            << 0 << 6
            << block(false, QStringLiteral("Ωmega Optics"), QStringLiteral("GW-É1"),
                     QStringLiteral("GW"), QStringLiteral("0101"),
                     QStringLiteral("Rue Générale 1"));
        // The chosen store first; another of its name follows, set apart.
        const QStringList glasswell = block(
            false, QStringLiteral("Shared Name"), QStringLiteral("GW-020"), QStringLiteral("GW"),
            QStringLiteral("0200"), QStringLiteral("Glasswell address"));
        const QStringList optivane =
            block(true, QStringLiteral("Shared Name"), QStringLiteral("OV-020"),
                  QStringLiteral("OV"), QStringLiteral("0300"), QStringLiteral("Optivane address"));
        const QStringList apart = {
            QString(), QStringLiteral("— Another store with the same name —"), QString()};
        // Row 7 of the first group and row 0 of the second are the two stores named the same.
        // Either way the clicked store comes first, then the three-line separator, then the other
        // store's block with its own closure line and group.
        QTest::newRow("name in two groups, chosen in the first")
            << 0 << 7 << glasswell + apart + optivane;
        QTest::newRow("name in two groups, chosen in the second")
            << 1 << 0 << optivane + apart + glasswell;
    }

    void clickShowsEveryRowWithTheStoreName()
    {
        QFETCH(int, group);
        QFETCH(int, row);
        QFETCH(QStringList, expected);
        Practice practice;
        QVERIFY(practice.open(detailRows()));
        openStores();
        chooseGroup(group);

        clickStore(row);

        QVERIFY(MessageBoxes::shown().isEmpty());
        // Joining the expected lines with '\n' matches the plain text of the details box.
        QCOMPARE(details(), expected.join(QLatin1Char('\n')));
        // One paragraph per line: the carriage returns inside the added lines break them.
        QCOMPARE(detailsBox()->document()->blockCount(), int(expected.size()));
    }

    void arrowKeysShowEachStoreInTurn()
    {
        Practice practice;
        QVERIFY(practice.open(detailRows()));
        openStores();
        chooseGroup(0);
        const QString open = block(false, QStringLiteral("Open Store"), QStringLiteral("GW-007"),
                                   QStringLiteral("GW"), QStringLiteral("0310442"),
                                   QStringLiteral("12 Wellington Road, Durbanville"))
                                 .join(QLatin1Char('\n'));

        // With nothing selected, the first Down lands on row 0. After that each key moves one row,
        // and Home returns to row 0, with the details following the current row each time.
        QTest::keyClick(storeList(), Qt::Key_Down);
        QCOMPARE(details(), open);
        QTest::keyClick(storeList(), Qt::Key_Down);
        QVERIFY(details().startsWith(QLatin1String("This store is no longer in operation\n\n"
                                                   "Store Name: \tClosed Store\n")));
        QTest::keyClick(storeList(), Qt::Key_Down);
        QVERIFY(details().startsWith(QLatin1String("Store Name: \tUnknown State\n")));
        QTest::keyClick(storeList(), Qt::Key_Up);
        QVERIFY(details().contains(QLatin1String("Store Name: \tClosed Store\n")));
        QTest::keyClick(storeList(), Qt::Key_Home);
        QCOMPARE(details(), open);
        QVERIFY(MessageBoxes::shown().isEmpty());
    }

    void aStoreClickReplacesTheLenstroveNotice()
    {
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        openStores();
        chooseGroup(2);
        QCOMPARE(details(), lenstroveNotice);

        // Row 1 is the second inactive store of the third group. Its block uses storeRow's default
        // 'B', 'P' and 'A' values for branch, practice and address.
        clickStore(1);

        QCOMPARE(details(), block(true, QStringLiteral("Paarl Optical"), QStringLiteral("B"),
                                  QStringLiteral("LT"), QStringLiteral("P"), QStringLiteral("A"))
                                .join(QLatin1Char('\n')));
    }

    // Both rows end with no selection. The details must then stay as they were, either the group's
    // notice or the block of the store that was clicked before.
    void clickWithNothingSelectedDoesNothing_data()
    {
        QTest::addColumn<bool>("selectThenDeselect");
        QTest::newRow("on empty space before anything was chosen") << false;
        QTest::newRow("deselecting the chosen store") << true;
    }

    void clickWithNothingSelectedDoesNothing()
    {
        QFETCH(bool, selectThenDeselect);
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        openStores();
        chooseGroup(2);
        QString expected = lenstroveNotice;
        if (selectThenDeselect) {
            clickStore(0);
            expected = details();
            clickStore(0, Qt::ControlModifier);
        } else {
            // Clicking 3 pixels above the viewport's bottom edge lands below the group's two rows,
            // as long as the list is taller than those rows.
            QTest::mouseClick(storeList()->viewport(), Qt::LeftButton, Qt::NoModifier,
                              QPoint(10, storeList()->viewport()->height() - 3));
        }

        QVERIFY(selectedStores().isEmpty());
        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(details(), expected);
    }

    // --- a missing column ----------------------------------------------------------------

    void missingColumnShowsItsName_data()
    {
        QTest::addColumn<QString>("column");
        QTest::addColumn<bool>("listFills");
        QTest::newRow("BuyingGroup") << "BuyingGroup" << false;
        QTest::newRow("StoreName") << "StoreName" << false;
        QTest::newRow("IsActive") << "IsActive" << true;
        QTest::newRow("BranchCode") << "BranchCode" << true;
        QTest::newRow("PracticeNo") << "PracticeNo" << true;
        QTest::newRow("StoreAdress") << "StoreAdress" << true;
    }

    void missingColumnShowsItsName()
    {
        QFETCH(QString, column);
        QFETCH(bool, listFills);
        // Only the two columns the list needs are inserted, minus the one under test. For
        // "StoreName" the insert becomes INSERT INTO Stores (BuyingGroup) VALUES ('GW'). For the
        // other four columns, both values are inserted.
        QStringList columns = {QStringLiteral("StoreName"), QStringLiteral("BuyingGroup")};
        columns.removeOne(column);
        QStringList values;
        for (const QString& c : columns)
            values << (c == QLatin1String("BuyingGroup") ? QStringLiteral("'GW'")
                                                         : QStringLiteral("'Fourways Vision'"));
        Practice practice;
        QVERIFY(practice.open(
            {QStringLiteral("INSERT INTO Stores (%1) VALUES (%2)")
                 .arg(columns.join(QLatin1String(", ")), values.join(QLatin1String(", ")))},
            FixtureDatabase::standardSchemaWithout(QStringLiteral("Stores"), column)));
        const QStringList error = {QStringLiteral("Field '%1' not found").arg(column)};
        openStores();

        chooseGroup(0);

        // Without BuyingGroup or StoreName, filling the list fails: the error names the field and
        // the list stays empty. Without any other column, the list fills and the error comes only
        // on click, leaving the details empty and the screen still shown.
        if (!listFills) {
            QCOMPARE(ProgramFixture::shown(MessageBoxes::Kind::Error), error);
            QVERIFY(listed().isEmpty());
            return;
        }
        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(listed(), QStringList{QStringLiteral("Fourways Vision")});
        clickStore(0);
        QCOMPARE(ProgramFixture::shown(MessageBoxes::Kind::Error), error);
        QVERIFY(details().isEmpty());
        QVERIFY(isShown(mainWindow()->storeDirectory()));
    }

    // --- hosting -------------------------------------------------------------------------

    void choosingTheMenuEntryAgainResetsTheOneScreen()
    {
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        openStores();
        QCOMPARE(groupBox()->currentText(), QStringLiteral("All groups"));
        chooseGroup(0);
        clickStore(1);
        QVERIFY(logo()->isVisible());
        QVERIFY(!details().isEmpty());

        // Opening the screen again must reuse its one host and return it to its opening state.
        // That state is the all-groups entry with three groups after it (four items), every row
        // listed, empty details and a hidden logo.
        openStores();

        QVERIFY(MessageBoxes::shown().isEmpty());
        QCOMPARE(hostsOf(mainWindow()->storeDirectory()), 1);
        QVERIFY(isShown(mainWindow()->storeDirectory()));
        QCOMPARE(groupBox()->currentIndex(), 0);
        QCOMPARE(groupBox()->count(), 4);
        // Every store of every group, as when the screen first opens.
        QCOMPARE(listed().size(), groupRows().size());
        QVERIFY(details().isEmpty());
        QVERIFY(!logo()->isVisible());
        // A group can be chosen again from there.
        chooseGroup(0);
        // Choosing the first group again from index 0 gives its four stores, as in the group test.
        QCOMPARE(listed().size(), 4);
    }

    // The desk starts typing before choosing a group: every group is searched, each line says
    // its group, and a group chosen then narrows what was found to it.
    void withNoGroupChosenTheFindBoxSearchesEveryGroup()
    {
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        openStores();
        auto* find =
            mainWindow()->storeDirectory()->findChild<QLineEdit*>(QStringLiteral("edtFindStore"));
        // The find box holds focus as soon as the screen opens, so keyClicks on it types what a
        // user would.
        QCOMPARE(QApplication::focusWidget(), find);

        QTest::keyClicks(find, QStringLiteral("eyecare"));

        // The lower-case query matches names written with a capital E, so the search ignores case.
        // With all groups shown, each line gets " – " plus the group name, and " (closed)" after
        // it for inactive rows. Choosing a group keeps the query and drops the group suffix.
        QCOMPARE(listed(),
                 QStringList({"Menlyn Eyecare – Glasswell", "Walmer Eyecare – Optivane",
                              "Knysna Eyecare – Lenstrove (closed)",
                              "Claremont Eyecare – Glasswell", "Menlyn Eyecare – Optivane"}));
        chooseGroup(1);
        QCOMPARE(listed(), QStringList({"Walmer Eyecare", "Menlyn Eyecare"}));
    }

    // All groups is the first choice: the screen opens on it, and it is the way back to every
    // group's stores once one group was chosen. What finds nothing says so.
    void allGroupsLeadsTheChoicesAndFindingNothingSaysSo()
    {
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        openStores();
        QCOMPARE(groupBox()->itemText(0), QStringLiteral("All groups"));
        QCOMPARE(groupBox()->currentIndex(), 0);
        const QStringList everyStore = listed();
        QCOMPARE(everyStore.size(), groupRows().size());
        chooseGroup(1);
        QCOMPARE(listed().size(), 3);

        chooseGroup(-1);

        QCOMPARE(listed(), everyStore);
        QVERIFY(!logo()->isVisible());
        auto* find =
            mainWindow()->storeDirectory()->findChild<QLineEdit*>(QStringLiteral("edtFindStore"));
        auto* count =
            mainWindow()->storeDirectory()->findChild<QLabel*>(QStringLiteral("lblStoreCount"));
        QVERIFY(count && count->isVisible());
        // The count label reads "12 stores" here, one per row. A query that matches nothing
        // empties the list and quotes the query in curly quotes.
        QCOMPARE(count->text(), QStringLiteral("%1 stores").arg(everyStore.size()));
        QTest::keyClicks(find, QStringLiteral("Tshwane"));
        QVERIFY(listed().isEmpty());
        QCOMPARE(count->text(), QStringLiteral("No stores match \u201cTshwane\u201d."));
    }

    void copyCopiesTheChosenStoresDetails()
    {
        Practice practice;
        QVERIFY(practice.open(detailRows()));
        openStores();
        chooseGroup(0);
        clickStore(1);
        // Clearing first means a leftover clipboard text cannot make the comparison pass.
        QApplication::clipboard()->clear();

        QTest::keySequence(storeList(), QKeySequence::Copy);

        // The copied text differs from the details box: blank lines are dropped, tabs after the
        // labels are removed so a single space remains, and "Store Address:" loses its trailing
        // space.
        QCOMPARE(QApplication::clipboard()->text(),
                 QStringLiteral(
                     "This store is no longer in operation\nStore Name: Closed Store\n"
                     "Branch Code: GW-016\nBuying Group: Glasswell (GW)\nPractice No: 0264480\n"
                     "Store Address:\nUnit 3, Monument Corner"));
    }

    void closeHidesTheScreenWithItsState()
    {
        Practice practice;
        QVERIFY(practice.open(groupRows()));
        openStores();
        chooseGroup(1);
        clickStore(0);
        const QString walmer = details();

        // Close only hides the screen. It keeps its one host, its group at box index 2 (the second
        // group) and the Walmer store's details.
        QTest::mouseClick(
            mainWindow()->storeDirectory()->findChild<QPushButton*>(QStringLiteral("btnClose")),
            Qt::LeftButton);

        QVERIFY(!isShown(mainWindow()->storeDirectory()));
        QCOMPARE(hostsOf(mainWindow()->storeDirectory()), 1);
        QCOMPARE(groupBox()->currentIndex(), 2);
        QCOMPARE(details(), walmer);
    }
};

// QTEST_MAIN builds the application object and runs every slot. The .moc include is needed because
// the Q_OBJECT class is declared in this .cpp file.
QTEST_MAIN(TestStores)
#include "tst_stores.moc"
