/*
 * Reads the stores table for the store directory. Each lookup scans the table afresh for only the
 * columns it needs, then walks every row in table order and matches the group code or store name
 * with Table::equals. A failed scan is passed on unchanged, with no partial result. buyingGroups()
 * is a fixed list built on its first call.
 */
#include "practice/StoreDirectory.h"

#include "database/Values.h"

namespace {

const QString kName = QStringLiteral("StoreName");
const QString kGroup = QStringLiteral("BuyingGroup");

} // namespace

const QList<BuyingGroup>& StoreDirectory::buyingGroups()
{
    // A function-local static: it is built once on the first call, and C++ makes that first
    // construction thread safe.
    static const QList<BuyingGroup> groups = {
        {QStringLiteral("Glasswell"), QStringLiteral("GW"), QStringLiteral("Logo_Glasswell.png"),
         QString()},
        {QStringLiteral("Optivane"), QStringLiteral("OV"), QStringLiteral("Logo_Optivane.png"),
         QString()},
        {QStringLiteral("Lenstrove"), QStringLiteral("LT"), QStringLiteral("Logo_Lenstrove.png"),
         QStringLiteral("There are no longer any Lenstrove stores in operation. All stores "
                        "listed in this directory are inactive and no longer open to the "
                        "public.")},
    };
    return groups;
}

Result<PracticeData::Scan> StoreDirectory::scan(const QStringList& columns) const
{
    return m_data.scan(PracticeData::Stores, QStringLiteral("store"), columns);
}

Result<QStringList> StoreDirectory::storeNames(const QString& groupCode) const
{
    // The code reads columns.at(0) as the group and at(1) as the name, so the order of this list
    // sets those indexes.
    const Result<PracticeData::Scan> scan = this->scan({kGroup, kName});
    if (!scan)
        return Result<QStringList>::failure(scan.outcome());
    const Table& stores = *scan.value().table;
    const int groupColumn = scan.value().columns.at(0);
    const int nameColumn = scan.value().columns.at(1);

    QStringList names;
    for (qsizetype row = 0; row < stores.rowCount(); ++row) {
        // Rows of other groups, or with no group, are skipped; repeated names are all kept.
        if (stores.equals(row, groupColumn, groupCode))
            names << stores.text(row, nameColumn);
    }
    return Result<QStringList>::success(std::move(names));
}

Result<QStringList> StoreDirectory::storeDetails(const QString& storeName) const
{
    const Result<PracticeData::Scan> scan =
        this->scan({kName, QStringLiteral("IsActive"), QStringLiteral("BranchCode"), kGroup,
                    QStringLiteral("PracticeNo"), QStringLiteral("StoreAdress")});
    if (!scan)
        return Result<QStringList>::failure(scan.outcome());
    const Table& stores = *scan.value().table;
    // This code reads the indexes as name, IsActive, BranchCode, BuyingGroup, PracticeNo and
    // StoreAdress, in the order asked for above.
    const QList<int>& columns = scan.value().columns;
    const int nameColumn = columns.at(0);

    QStringList paragraphs;
    for (qsizetype row = 0; row < stores.rowCount(); ++row) {
        // Every row with this name is reported, whatever its group, so two stores sharing a name
        // give two blocks.
        if (!stores.equals(row, nameColumn, storeName))
            continue;
        // Only a stored value equal to 0 adds the closure line; a blank or any other value adds
        // nothing.
        if (Values::equalsNumber(stores.value(row, columns.at(1)), 0))
            paragraphs << QStringLiteral("This store is no longer in operation\r");
        // Each store adds five paragraphs; the "\r" before and after the address label sets the
        // address apart from the lines around it.
        paragraphs << QStringLiteral("Store Name: \t") + stores.text(row, nameColumn)
                   << QStringLiteral("Branch Code: \t") + stores.text(row, columns.at(2))
                   << QStringLiteral("Buying Group: \t") + stores.text(row, columns.at(3))
                   << QStringLiteral("Practice No: \t") + stores.text(row, columns.at(4))
                   << QStringLiteral("\rStore Address: \r") + stores.text(row, columns.at(5));
    }
    // An unknown name gives success with an empty list, not a failure.
    return Result<QStringList>::success(std::move(paragraphs));
}
