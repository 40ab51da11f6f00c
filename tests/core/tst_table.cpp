/*
 * Tests Column, a per-column store for loaded cells, and Table, which builds such columns from
 * rows of QVariants and answers lookups by row and column. Column tests append cells with a null
 * flag, call squeeze, then read each cell back through value, text, isNull, equals and textView.
 * They check that type, value and NULL survive whether a column holds one type or many. Table
 * tests compare rowsEqualTo, called again and from concurrent threads, with a row-by-row equals
 * scan, and check the cached texts and reads outside the table. Text longer than
 * Column::kLongestText comes back cut with an ellipsis.
 */
#include "database/Column.h"
#include "database/Table.h"
#include "database/Values.h"

#include <QDate>
#include <QDateTime>
#include <QTest>
#include <thread>

// Loaded tables keep their values compactly, column by column. Whatever the layout, every cell
// must come back as the driver delivered it: same type, same value, NULL still NULL, so the
// value rules give the same answers as on the delivered values.

using Rows = QList<qsizetype>;

namespace {

// A null QVariant typed as QString: the "SQLite NULL" row's form of NULL, used wherever a NULL
// text cell is needed.
const QVariant kNullText = QVariant(QMetaType::fromType<QString>());

// A column holding `value` between cells of other types, so the column keeps types per cell.
Column mixedColumn(const QVariant& value, bool null)
{
    // The tested value sits at row 2, between text, a longlong, a NULL text and a double, so the
    // column cannot keep one type for all its cells.
    Column column;
    column.append(QStringLiteral("before"), false);
    column.append(qlonglong(7), false);
    column.append(value, null);
    column.append(QString(), true);
    column.append(3.5, false);
    return column;
}

// A column of nothing but `value`, three times.
Column uniformColumn(const QVariant& value, bool null)
{
    // Three copies of the same cell; the test reads row 1, the middle one.
    Column column;
    for (int i = 0; i < 3; ++i)
        column.append(value, null);
    column.squeeze();
    return column;
}

// Texts of many lengths, some longer than a block of text, with NULLs and numbers between.
QVariantList awkwardCells()
{
    // Rows with i % 13 == 5 are NULL and rows with i % 17 == 3 hold an int, the NULL test winning
    // when both hold, e.g. i = 122. The rest hold one letter repeated i * 97 % 3001 times (0 to
    // 3000), then "é" and the number, e.g. i = 1 gives 97 'b's and "é1".
    QVariantList cells;
    for (int i = 0; i < 400; ++i) {
        if (i % 13 == 5)
            cells << kNullText;
        else if (i % 17 == 3)
            cells << QVariant(i);
        else
            cells << QString(i * 97 % 3001, QChar(u'a' + i % 26)) + QStringLiteral("é") +
                         QString::number(i);
    }
    // Cells as long as a cell keeps fill most of a block each.
    cells << QString(Column::kLongestText, u'Ω') << QString() << kNullText
          << QString(Column::kLongestText, u'x') << QString(Column::kLongestText - 1, u'y');
    return cells;
}

} // namespace

class TestTable : public QObject
{
    Q_OBJECT

private slots:
    // Fixes the default locale for every test, so texts made from values do not vary with the
    // machine's settings.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::English, QLocale::SouthAfrica)); }

    void cellsComeBackAsDelivered_data()
    {
        QTest::addColumn<QVariant>("value");
        QTest::addColumn<bool>("null");
        QTest::newRow("text") << QVariant(QStringLiteral("Karoo Health")) << false;
        QTest::newRow("non-ascii text") << QVariant(QStringLiteral("Ωmega Médical 😀")) << false;
        QTest::newRow("empty text") << QVariant(QStringLiteral("")) << false;
        QTest::newRow("longest text kept")
            << QVariant(QString(Column::kLongestText, u'é')) << false;
        QTest::newRow("int") << QVariant(1042) << false;
        QTest::newRow("negative longlong") << QVariant(qlonglong(-7012345678)) << false;
        QTest::newRow("largest longlong")
            << QVariant(std::numeric_limits<qlonglong>::max()) << false;
        QTest::newRow("largest unsigned") << QVariant(quint64(18446744073709551615ULL)) << false;
        QTest::newRow("float") << QVariant(0.1 + 0.2) << false;
        QTest::newRow("single float") << QVariant(12.25f) << false;
        QTest::newRow("large float") << QVariant(1e300) << false;
        QTest::newRow("true") << QVariant(true) << false;
        QTest::newRow("false") << QVariant(false) << false;
        QTest::newRow("date") << QVariant(QDate(2024, 3, 5)) << false;
        QTest::newRow("date and time")
            << QVariant(QDateTime(QDate(2024, 3, 5), QTime(14, 30))) << false;
        QTest::newRow("bytes") << QVariant(QByteArray("raw")) << false;
        // The null flag is false here: this NULL comes from the QVariant itself, while the last
        // two rows flag a non-null value as NULL.
        QTest::newRow("SQLite NULL") << kNullText << false;
        QTest::newRow("ODBC NULL") << QVariant(QMetaType(QMetaType::Int)) << false;
        QTest::newRow("NULL handed over as empty text") << QVariant(QStringLiteral("")) << true;
        QTest::newRow("NULL handed over as zero") << QVariant(0) << true;
    }

    void cellsComeBackAsDelivered()
    {
        QFETCH(QVariant, value);
        QFETCH(bool, null);
        // A cell counts as NULL if it was flagged so or its QVariant is null; a NULL cell shows as
        // empty text.
        const bool expectNull = null || value.isNull();
        const QString shown = expectNull ? QString() : Values::toText(value);
        const Column mixed = mixedColumn(value, null);
        const Column uniform = uniformColumn(value, null);
        // Row 2 of the mixed column and row 1 of the uniform one are the cells holding the value.
        for (const auto& [column, row] : {std::pair{&mixed, 2}, std::pair{&uniform, 1}}) {
            const QVariant back = column->value(row);
            QCOMPARE(column->isNull(row), expectNull);
            QCOMPARE(Values::isNull(back), expectNull);
            QCOMPARE(column->text(row), shown);
            if (!expectNull) {
                // The type is checked separately because QVariant comparison alone may accept a
                // converted number, e.g. an int 1042 read back as a longlong 1042.
                QCOMPARE(back.metaType(), value.metaType());
                QCOMPARE(back, value);
                QVERIFY(column->equals(row, shown));
            } else {
                // A NULL cell never equals any text, not even the empty text it shows as.
                QVERIFY(!column->equals(row, QString()));
            }
        }
        // The cells around it are untouched.
        QCOMPARE(mixed.text(0), QStringLiteral("before"));
        QCOMPARE(mixed.value(1), QVariant(qlonglong(7)));
        QVERIFY(mixed.isNull(3));
        QCOMPARE(mixed.value(4), QVariant(3.5));
    }

    // Text longer than any screen shows is cut when read, so that no cell can freeze a list.
    void longTextIsCutWithAnEllipsis_data()
    {
        QTest::addColumn<QString>("delivered");
        QTest::addColumn<QString>("kept");
        const qsizetype longest = Column::kLongestText;
        const QString ellipsis(QChar(0x2026));
        // A cut keeps kLongestText - 1 characters and adds the ellipsis, so the result is exactly
        // kLongestText long.
        QTest::newRow("one too long")
            << QString(longest + 1, u'a') << QString(longest - 1, u'a') + ellipsis;
        // 8 Mi UTF-16 characters, 16 megabytes, still come back at the same cut length.
        QTest::newRow("sixteen megabytes")
            << QString(8 * 1024 * 1024, u'b') << QString(longest - 1, u'b') + ellipsis;
        // A character outside the basic plane at the cut is left out whole.
        const QString faces = QString(longest - 2, u'c') + QStringLiteral("😀😀😀");
        // Keeping kLongestText - 1 units would keep only the first half of the first surrogate
        // pair, so the whole emoji is dropped. That leaves longest - 2 'c's plus the ellipsis.
        QTest::newRow("no half a character") << faces << QString(longest - 2, u'c') + ellipsis;
    }

    void longTextIsCutWithAnEllipsis()
    {
        QFETCH(QString, delivered);
        QFETCH(QString, kept);
        Column column;
        column.append(QStringLiteral("before"), false);
        column.append(delivered, false);
        column.append(QStringLiteral("after"), false);
        column.squeeze();
        QCOMPARE(column.text(1), kept);
        QVERIFY(column.text(1).size() <= Column::kLongestText);
        // The cells before and after the long one must be unaffected by the cut.
        QCOMPARE(column.text(0), QStringLiteral("before"));
        QCOMPARE(column.text(2), QStringLiteral("after"));
    }

    void textCellsKeepTheirBounds()
    {
        const QVariantList cells = awkwardCells();
        Column column;
        for (const QVariant& cell : cells)
            column.append(cell, false);
        column.squeeze();
        QCOMPARE(column.size(), cells.size());
        for (qsizetype row = 0; row < cells.size(); ++row) {
            const QVariant& cell = cells.at(row);
            // isText holds only for a non-null QString; textView returns empty text for every
            // other cell.
            const bool text = cell.metaType().id() == QMetaType::QString && !cell.isNull();
            QCOMPARE(column.isText(row), text);
            QCOMPARE(column.textView(row), text ? cell.toString() : QString());
            QCOMPARE(column.value(row), cell);
        }
    }

    // A column of a large practice's size keeps its text and numbers in arrays of megabytes,
    // held otherwise than small ones; every cell still comes back as delivered.
    void largeColumnComesBackWhole()
    {
        constexpr int kCells = 400000;
        const auto cell = [](int i) {
            // Every seventh cell (i % 7 == 3) is a longlong; the rest are text up to 60 letters
            // long plus the number.
            return i % 7 == 3
                       ? QVariant(qlonglong(i) * 1000003)
                       : QVariant(QString(i % 61, QChar(u'a' + i % 26)) + QString::number(i));
        };
        Column column;
        for (int i = 0; i < kCells; ++i)
            column.append(cell(i), false);
        column.squeeze();
        QCOMPARE(column.size(), kCells);
        for (int i = 0; i < kCells; ++i) {
            // QFAIL stops at the first wrong row, so a failure logs one line instead of up to
            // 400000 comparisons.
            if (column.value(i) != cell(i))
                QFAIL(qPrintable(QStringLiteral("row %1: %2").arg(i).arg(column.text(i))));
        }
    }

    void rowsEqualToFollowsTheValueRules_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("expected");
        // Matching is exact and case-sensitive: only the two "H52.1" rows match, and a case
        // change, trailing space or prefix finds none.
        QTest::newRow("text twice") << "H52.1" << Rows{0, 2};
        QTest::newRow("other case") << "h52.1" << Rows{};
        QTest::newRow("trailing space") << "H52.1 " << Rows{};
        QTest::newRow("prefix") << "H52" << Rows{};
        // The int 521 in row 4 and the text "521" in row 7 both match "521". "521.0" matches only
        // the int, and "0.3" matches the double 0.1 + 0.2 by its shown text.
        QTest::newRow("integer and text") << "521" << Rows{4, 7};
        QTest::newRow("integer as a float") << "521.0" << Rows{4};
        // Empty text matches only row 5, the empty string, never the NULL rows 3 and 9.
        QTest::newRow("empty text, not NULL") << "" << Rows{5};
        QTest::newRow("float as shown") << "0.3" << Rows{6};
        QTest::newRow("non-ascii") << "Ωmega" << Rows{8};
        QTest::newRow("nowhere") << "Z99.9" << Rows{};
    }

    void rowsEqualToFollowsTheValueRules()
    {
        QFETCH(QString, text);
        QFETCH(Rows, expected);
        const QList<QVariantList> rows = {
            {"H52.1"}, {"H52.0"},   {"H52.1"}, {kNullText}, {521},
            {""},      {0.1 + 0.2}, {"521"},   {"Ωmega"},   {QVariant(QMetaType(QMetaType::Int))},
        };
        const Table table(QStringLiteral("dbo.Codes_ICD"), {QStringLiteral("ICDCode")}, rows);
        // The first call builds the index; the second call must give the same answer through it.
        QCOMPARE(table.rowsEqualTo(0, text), expected);
        // Asked again, through the index now built, the answer stays.
        QCOMPARE(table.rowsEqualTo(0, text), expected);
    }

    // On a column of many values the index and a scan of every row agree, in table order.
    void rowsEqualToAgreesWithAScan()
    {
        QList<QVariantList> rows;
        for (const QVariant& cell : awkwardCells())
            rows << QVariantList{cell};
        for (int i = 0; i < 3000; ++i)
            rows << QVariantList{QStringLiteral("C%1").arg(i % 700)};
        const Table table(QStringLiteral("t"), {QStringLiteral("c")}, rows);
        // "C700" is absent, since the texts use i % 700. "20" matches row 20, which holds the int
        // 20. Every 37th early row adds its own text as a probe.
        QStringList probes = {QStringLiteral("C5"), QStringLiteral("C699"), QStringLiteral("C700"),
                              QStringLiteral("20"), QString()};
        for (qsizetype row = 0; row < 400; row += 37)
            probes << table.text(row, 0);
        for (const QString& probe : probes) {
            Rows scanned;
            for (qsizetype row = 0; row < table.rowCount(); ++row) {
                if (table.equals(row, 0, probe))
                    scanned << row;
            }
            // The index must return the same rows as a full scan, in ascending order.
            QCOMPARE(table.rowsEqualTo(0, probe), scanned);
        }
    }

    void indexIsBuiltOnceForConcurrentReaders()
    {
        QList<QVariantList> rows;
        for (int i = 0; i < 20000; ++i)
            rows << QVariantList{QStringLiteral("K%1").arg(i % 5000)};
        const Table table(QStringLiteral("t"), {QStringLiteral("c")}, rows);
        // "K42" comes from every i with i % 5000 == 42 among 20000 rows: 42, 5042, 10042 and
        // 15042.
        const Rows expected = {42, 5042, 10042, 15042};
        std::vector<Rows> found(4);
        std::vector<std::thread> readers;
        // Four threads ask the fresh table at once, so the index is first built while others are
        // reading; each must get the full list.
        for (size_t i = 0; i < found.size(); ++i)
            readers.emplace_back(
                [&, i] { found[i] = table.rowsEqualTo(0, QStringLiteral("K42")); });
        for (std::thread& reader : readers)
            reader.join();
        for (const Rows& rowsFound : found)
            QCOMPARE(rowsFound, expected);
    }

    void textsAreMadeOnceAndShared()
    {
        const Table table(QStringLiteral("t"), {QStringLiteral("a"), QStringLiteral("b")},
                          {{"x", 1}, {kNullText, 2.5}, {"Élan", QVariant()}});
        // NULL and an invalid QVariant both show as empty text; the double shows as "2.5".
        QCOMPARE(table.texts(0), QStringList({"x", "", "Élan"}));
        QCOMPARE(table.texts(1), QStringList({"1", "2.5", ""}));
        // Equal data pointers show that a second call returns the same shared list rather than a
        // rebuilt one.
        QCOMPARE(table.texts(0).constData(), table.texts(0).constData());
        // A column outside the table gives an empty list.
        QCOMPARE(table.texts(5), QStringList());
    }

    void outsideTheTableThereIsNothing()
    {
        const Table table(QStringLiteral("t"), {QStringLiteral("a")}, {{"x"}, {1}});
        QCOMPARE(table.rowCount(), 2);
        // A row past the end, a negative row and a column past the end all read as invalid, empty,
        // NULL and equal to nothing.
        for (const auto& [row, column] : {std::pair{2, 0}, std::pair{-1, 0}, std::pair{0, 1}}) {
            QVERIFY(!table.value(row, column).isValid());
            QCOMPARE(table.text(row, column), QString());
            QVERIFY(table.isNull(row, column));
            QVERIFY(!table.equals(row, column, QString()));
        }
        // A column outside the table gives no rows.
        QCOMPARE(table.rowsEqualTo(3, QStringLiteral("x")), Rows());
    }

    // Text costs its UTF-16 size and a position per cell: nothing per cell beyond that.
    void textIsHeldCompactly()
    {
        Column column;
        qsizetype utf16 = 0;
        for (int i = 0; i < 50000; ++i) {
            const QString text = QStringLiteral("Description number %1 é").arg(i);
            // Counts 2 bytes per UTF-16 unit, e.g. "Description number 0 é" is 22 units, 44 bytes.
            utf16 += text.size() * 2;
            column.append(text, false);
        }
        column.squeeze();
        // After squeeze, the column may hold at most 30% more than the text itself, leaving room
        // for one position per cell.
        QVERIFY2(column.heldBytes() < utf16 * 13 / 10,
                 qPrintable(QStringLiteral("%1 bytes for %2").arg(column.heldBytes()).arg(utf16)));
    }
};

// Runs the tests without a GUI; the moc include is needed for the Q_OBJECT class declared in this
// file.
QTEST_GUILESS_MAIN(TestTable)
#include "tst_table.moc"
