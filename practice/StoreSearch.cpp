/*
 * Builds find-as-you-type over one buying group's stores. One scan of the stores table picks the
 * group's rows, keeping each name with its branch code and practice number, and hands them to a
 * RowFinder. The finder's rows are positions in that filtered list.
 */
#include "practice/StoreSearch.h"

Result<StoreSearch> StoreSearch::build(const PracticeData& data, const QString& groupCode)
{
    const Result<PracticeData::Scan> scan =
        data.scan(PracticeData::Stores, QStringLiteral("store"),
                  {QStringLiteral("BuyingGroup"), QStringLiteral("StoreName"),
                   QStringLiteral("BranchCode"), QStringLiteral("PracticeNo")});
    if (!scan)
        return Result<StoreSearch>::failure(scan.outcome());
    const Table& stores = *scan.value().table;
    const QList<int>& columns = scan.value().columns;

    // The group is chosen as StoreDirectory::storeNames() chooses it, so positions line up.
    StoreSearch search;
    QList<QStringList> codes;
    for (qsizetype row = 0; row < stores.rowCount(); ++row) {
        if (!stores.equals(row, columns.at(0), groupCode))
            continue;
        search.m_names << stores.text(row, columns.at(1));
        // codes.at(i) lines up with m_names.at(i), because both grow together, once for each
        // matching row.
        codes << QStringList{stores.text(row, columns.at(2)), stores.text(row, columns.at(3))};
    }
    // The finder covers positions 0 to m_names.size() - 1, the same positions names() lists.
    search.m_finder = RowFinder(
        search.m_names.size(), [&search](qsizetype row) { return search.m_names.at(row); },
        [&codes](qsizetype row) { return codes.at(row); }, RowFinder::CodeQuery::AnyText);
    return Result<StoreSearch>::success(std::move(search));
}
