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

QString groupName(const QString& code)
{
    for (const BuyingGroup& group : Stores::buyingGroups()) {
        if (group.code == code)
            return group.name;
    }
    return code;
}

// The group as the list names it, its code after it: "Glasswell (GW)". A code of no known group
// is all there is to say.
QString groupNameAndCode(const QString& code)
{
    const QString name = groupName(code);
    return name == code ? code : QStringLiteral("%1 (%2)").arg(name, code);
}

} // namespace

const QList<BuyingGroup>& Stores::buyingGroups()
{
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
    const int activeColumn = table.columnIndex(kIsActive);

    stores.m_names.reserve(table.rowCount());
    stores.m_groups.reserve(table.rowCount());
    stores.m_closed.reserve(std::size_t(table.rowCount()));
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        stores.m_names << table.text(row, nameColumn);
        stores.m_groups << table.text(row, groupColumn);
        stores.m_closed.push_back(activeColumn >= 0 &&
                                  Values::equalsNumber(table.value(row, activeColumn), 0));
    }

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
    return row >= 0 && row < rowCount() && m_closed.at(std::size_t(row));
}

QString Stores::listText(qsizetype row, bool withGroup) const
{
    if (row < 0 || row >= rowCount())
        return QString();
    QString text = m_names.at(row);
    const QString group = withGroup ? groupName(m_groups.at(row)) : QString();
    if (!group.isEmpty())
        text += QStringLiteral(" \u2013 ") + group;
    if (isClosed(row))
        text += QStringLiteral(" (closed)");
    return text.trimmed();
}

QList<qsizetype> Stores::find(QStringView query, const QString& groupCode) const
{
    QList<qsizetype> rows;
    if (m_finder) {
        rows = m_finder->find(query);
    } else {
        rows.resize(rowCount());
        for (qsizetype row = 0; row < rowCount(); ++row)
            rows[row] = row;
    }
    if (!groupCode.isEmpty()) {
        rows.removeIf([&](qsizetype row) { return m_groups.at(row) != groupCode; });
    }
    return rows;
}

QStringList Stores::block(qsizetype row, const QList<int>& at) const
{
    const Table& table = *m_table;
    QStringList paragraphs;
    if (Values::equalsNumber(table.value(row, at.at(1)), 0))
        paragraphs << QStringLiteral("This store is no longer in operation\r");
    paragraphs << QStringLiteral("Store Name: \t") + table.text(row, at.at(0))
               << QStringLiteral("Branch Code: \t") + table.text(row, at.at(2))
               << QStringLiteral("Buying Group: \t") + groupNameAndCode(table.text(row, at.at(3)))
               << QStringLiteral("Practice No: \t") + table.text(row, at.at(4))
               << QStringLiteral("\rStore Address: \r") + table.text(row, at.at(5));
    return paragraphs;
}

Result<QStringList> Stores::details(qsizetype row) const
{
    if (!m_table)
        return Result<QStringList>::failure(
            Outcome::because(TableFailure{TableFailure::Why::NotLoaded, PracticeTable::Stores}));
    // Looked up before the row is, so a table that lacks a column fails the same way
    // whatever rows it holds.
    const Result<QList<int>> columns =
        m_table->columns({kName, kIsActive, kBranchCode, kGroup, kPracticeNo, kAddress});
    if (!columns)
        return Result<QStringList>::failure(columns.outcome());
    if (row < 0 || row >= rowCount())
        return Result<QStringList>::failure(Outcome::because(
            TableFailure{TableFailure::Why::NoSuchRow, PracticeTable::Stores, {}, row}));

    QStringList paragraphs = block(row, columns.value());
    const int nameColumn = columns.value().at(0);
    const QString& name = m_names.at(row);
    for (qsizetype other = 0; other < rowCount(); ++other) {
        if (other == row || !m_table->equals(other, nameColumn, name))
            continue;
        paragraphs << QStringLiteral("\r\u2014 Another store with the same name \u2014\r")
                   << block(other, columns.value());
    }
    return Result<QStringList>::success(std::move(paragraphs));
}

Result<QString> Stores::detailsText(qsizetype row) const
{
    const Result<QStringList> paragraphs = details(row);
    if (!paragraphs)
        return Result<QString>::failure(paragraphs.outcome());
    // The box's carriage returns and tabs become plain lines, each without a dangling space.
    QStringList lines;
    for (const QString& paragraph : paragraphs.value()) {
        for (QString line : paragraph.split(QLatin1Char('\r'))) {
            line.replace(QLatin1String(" \t"), QLatin1String(" "));
            line = line.trimmed();
            if (!line.isEmpty())
                lines << line;
        }
    }
    return Result<QString>::success(lines.join(QLatin1Char('\n')));
}
