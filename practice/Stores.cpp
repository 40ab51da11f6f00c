/*
 * Loads the stores table once into per-row lists of names, group codes and closed flags, and keeps
 * the shared table for details. A RowFinder over names and codes is built only when both code
 * columns exist. find() takes the finder's rows, or every row when there is no finder, then
 * filters them by exact group code. details() reads the chosen row and then every other row with
 * the same name from the kept table. A row is a table row throughout.
 */
#include "practice/Stores.h"

#include "database/Values.h"

#include <algorithm>

namespace {

const QString kName = QStringLiteral("StoreName");
const QString kGroup = QStringLiteral("BuyingGroup");
const QString kIsActive = QStringLiteral("IsActive");
const QString kBranchCode = QStringLiteral("BranchCode");
const QString kPracticeNo = QStringLiteral("PracticeNo");
const QString kAddress = QStringLiteral("StoreAdress");

// A linear search of the fixed groups; an unknown or empty code comes back unchanged, so the
// screen still has something to show.
QString groupName(const QString& code)
{
    for (const BuyingGroup& group : Stores::buyingGroups()) {
        if (group.code == code)
            return group.name;
    }
    return code;
}

} // namespace

const QList<BuyingGroup>& Stores::buyingGroups()
{
    static const QList<BuyingGroup> groups = {
        {QStringLiteral("Glasswell"), QStringLiteral("GW"), QStringLiteral("Logo_Glasswell.png"),
         false},
        {QStringLiteral("Optivane"), QStringLiteral("OV"), QStringLiteral("Logo_Optivane.png"),
         false},
        {QStringLiteral("Lenstrove"), QStringLiteral("LT"), QStringLiteral("Logo_Lenstrove.png"),
         true},
    };
    return groups;
}

Result<Stores> Stores::read(const PracticeData& data)
{
    const Result<PracticeData::Scan> scan = data.scan(PracticeTable::Stores, {kName, kGroup});
    if (!scan)
        return Result<Stores>::failure(scan.outcome());
    Stores stores;
    stores.m_table = data.sharedTable(PracticeTable::Stores);
    const Table& table = *stores.m_table;
    const int nameColumn = scan.value().columns.at(0);
    const int groupColumn = scan.value().columns.at(1);
    // Looked up on its own rather than through the scan: a negative index, meaning no IsActive
    // column, leaves every store open instead of failing the read.
    const int activeColumn = table.columnIndex(kIsActive);

    stores.m_names.reserve(table.rowCount());
    stores.m_groups.reserve(table.rowCount());
    stores.m_closed.reserve(std::size_t(table.rowCount()));
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        stores.m_names << table.text(row, nameColumn);
        stores.m_groups << table.text(row, groupColumn);
        // A store is closed only when the column exists and holds a value equal to 0.
        stores.m_closed.push_back(activeColumn >= 0 &&
                                  Values::equalsNumber(table.value(row, activeColumn), 0));
    }

    // Checked only after the rows are read, so a table without these columns still lists its
    // stores; m_cannotFind keeps the reason, and m_finder stays empty.
    const Result<QList<int>> codes = table.columns({kBranchCode, kPracticeNo});
    if (!codes) {
        stores.m_cannotFind = codes.outcome();
        return Result<Stores>::success(std::move(stores));
    }
    const QList<int>& codeColumns = codes.value();
    const Stores& built = stores;
    stores.m_finder = std::make_shared<const RowFinder>(
        stores.rowCount(), [&built](qsizetype row) { return built.m_names.at(row); },
        [&table, &codeColumns](qsizetype row) {
            return QStringList{table.text(row, codeColumns.at(0)),
                               table.text(row, codeColumns.at(1))};
        });
    return Result<Stores>::success(std::move(stores));
}

bool Stores::isClosed(qsizetype row) const
{
    // A row out of range, negative included, counts as open rather than failing.
    return row >= 0 && row < rowCount() && m_closed.at(std::size_t(row));
}

QString Stores::groupNameOf(qsizetype row) const
{
    return row >= 0 && row < rowCount() ? groupName(m_groups.at(row)) : QString();
}

QList<qsizetype> Stores::find(QStringView query, const QString& groupCode) const
{
    QList<qsizetype> rows;
    // Without a finder every row matches, so the query is ignored and only the group filter
    // applies.
    if (m_finder) {
        rows = m_finder->find(query);
    } else {
        rows.resize(rowCount());
        for (qsizetype row = 0; row < rowCount(); ++row)
            rows[row] = row;
    }
    if (!groupCode.isEmpty()) {
        // Filtering after the find lets one finder serve every group; the comparison is exact, so
        // "gw" keeps no "GW" rows.
        rows.removeIf([&](qsizetype row) { return m_groups.at(row) != groupCode; });
    }
    return rows;
}

StoreDetail Stores::detail(qsizetype row, const QList<int>& at) const
{
    const Table& table = *m_table;
    // at holds the columns in the order details() asks for them: name, IsActive, BranchCode,
    // BuyingGroup, PracticeNo and StoreAdress.
    const QString groupCode = table.text(row, at.at(3));
    // closed is read here from the table by the same equals-0 rule that fills m_closed.
    return {Values::equalsNumber(table.value(row, at.at(1)), 0),
            table.text(row, at.at(0)),
            table.text(row, at.at(2)),
            groupName(groupCode),
            groupCode,
            table.text(row, at.at(4)),
            table.text(row, at.at(5))};
}

Result<QList<StoreDetail>> Stores::details(qsizetype row) const
{
    using Details = QList<StoreDetail>;
    // A default-constructed Stores has no table, so it fails as not loaded.
    if (!m_table)
        return Result<Details>::failure(
            Outcome::because(TableFailure{TableFailure::Why::NotLoaded, PracticeTable::Stores}));
    // Looked up before the row is, so a table that lacks a column fails the same way
    // whatever rows it holds.
    const Result<QList<int>> columns =
        m_table->columns({kName, kIsActive, kBranchCode, kGroup, kPracticeNo, kAddress});
    if (!columns)
        return Result<Details>::failure(columns.outcome());
    if (row < 0 || row >= rowCount())
        return Result<Details>::failure(Outcome::because(
            TableFailure{TableFailure::Why::NoSuchRow, PracticeTable::Stores, {}, row}));

    // The chosen row comes first. The loop then adds the other rows with the same name in table
    // order, skipping the chosen row so it is not listed twice.
    Details details = {detail(row, columns.value())};
    const int nameColumn = columns.value().at(0);
    const QString& name = m_names.at(row);
    for (qsizetype other = 0; other < rowCount(); ++other) {
        if (other == row || !m_table->equals(other, nameColumn, name))
            continue;
        details << detail(other, columns.value());
    }
    return Result<Details>::success(std::move(details));
}
