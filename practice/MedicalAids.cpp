/*
 * Loads the medical aid table once. The result keeps the shared table, every row's name and a
 * per-row flag for repeated names. Where the table has an EDI code column, it also keeps the codes
 * and a RowFinder over names and codes. The list, the find and the detail lookup all address an
 * aid by its row number in that table, so the row found is the row opened. Without an EDI column
 * the aids are still listed, find returns all of them, and cannotFind() gives the reason.
 */
#include "practice/MedicalAids.h"

#include "database/Values.h"

#include <QHash>

namespace {

const QString kName = QStringLiteral("MedicalAidName");
const QString kKey = QStringLiteral("MedicalAidKey");
const QString kEdiCode = QStringLiteral("EDICode");

} // namespace

const QStringList& MedicalAids::detailColumns()
{
    static const QStringList columns = {
        QStringLiteral("Administrator"),
        QStringLiteral("Period"),
        QStringLiteral("Contracted"),
        QStringLiteral("MedicalAidPhysicalAddress1"),
        QStringLiteral("MedicalAidPhysicalAddress2"),
        QStringLiteral("MedicalAidPhysicalAddress3"),
        QStringLiteral("MedicalAidPhysicalAddress4"),
        QStringLiteral("MedicalAidPhysicalAddress5"),
        QStringLiteral("MedicalAidPhysicalAddress6"),
        QStringLiteral("MedicalAidPostalAddress1"),
        QStringLiteral("MedicalAidPostalAddress2"),
        QStringLiteral("MedicalAidPostalAddress3"),
        QStringLiteral("MedicalAidPostalAddress4"),
        QStringLiteral("MedicalAidPostalAddress5"),
        QStringLiteral("MedicalAidPostalAddress6"),
        QStringLiteral("MedicalAidContactPerson"),
        QStringLiteral("MedicalAidEMailAddress"),
        QStringLiteral("MedicalAidPhoneNumber"),
        QStringLiteral("MedicalAidFaxNumber"),
        // Spelled out: other files' constants may not exist yet when this is first called.
        QStringLiteral("EDICode"),
    };
    return columns;
}

Result<MedicalAids> MedicalAids::read(const PracticeData& data)
{
    // This scan only confirms the name column and gives its index; the rows themselves are read
    // from the shared table kept for details().
    const Result<PracticeData::Scan> scan = data.scan(PracticeTable::MedicalAids, {kName});
    if (!scan)
        return Result<MedicalAids>::failure(scan.outcome());
    MedicalAids aids;
    aids.m_table = data.sharedTable(PracticeTable::MedicalAids);
    const Table& table = *aids.m_table;
    const int nameColumn = scan.value().columns.at(0);

    aids.m_names.reserve(table.rowCount());
    // Counts each exact name so that a second pass can flag repeats: names "A", "B", "A" count A
    // twice and give the flags true, false, true.
    QHash<QString, int> seen;
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        aids.m_names << table.text(row, nameColumn);
        ++seen[aids.m_names.constLast()];
    }
    aids.m_nameRepeats.reserve(std::size_t(table.rowCount()));
    for (const QString& name : std::as_const(aids.m_names))
        aids.m_nameRepeats.push_back(seen.value(name) > 1);

    const Result<int> ediColumn = table.column(kEdiCode);
    // A missing EDI column is not a failure: the aid list is returned without a finder.
    if (!ediColumn) {
        aids.m_cannotFind = ediColumn.outcome();
        return Result<MedicalAids>::success(std::move(aids));
    }
    aids.m_ediCodes.reserve(table.rowCount());
    for (qsizetype row = 0; row < table.rowCount(); ++row)
        aids.m_ediCodes << table.text(row, ediColumn.value());
    // The lambdas capture this reference and are called only while the RowFinder builds its
    // indexes, so moving `aids` afterwards does not affect the finder.
    const MedicalAids& built = aids;
    aids.m_finder = std::make_shared<const RowFinder>(
        aids.rowCount(), [&built](qsizetype row) { return built.m_names.at(row); },
        [&built](qsizetype row) { return QStringList{built.m_ediCodes.at(row)}; });
    return Result<MedicalAids>::success(std::move(aids));
}

std::optional<QString> MedicalAids::telltaleCode(qsizetype row) const
{
    // An empty m_ediCodes means the column is missing, not that the codes are blank.
    if (row < 0 || row >= rowCount() || !m_nameRepeats.at(std::size_t(row)) || m_ediCodes.isEmpty())
        return std::nullopt;
    return m_ediCodes.at(row).trimmed();
}

QList<qsizetype> MedicalAids::find(QStringView query) const
{
    if (!m_finder) {
        QList<qsizetype> every(rowCount());
        for (qsizetype row = 0; row < rowCount(); ++row)
            every[row] = row;
        return every;
    }
    return m_finder->find(query);
}

Result<MedicalAidDetails> MedicalAids::details(qsizetype row) const
{
    if (!m_table)
        return Result<MedicalAidDetails>::failure(Outcome::because(
            TableFailure{TableFailure::Why::NotLoaded, PracticeTable::MedicalAids}));
    // Columns are checked before the row range, so a missing column is reported ahead of a bad
    // row.
    const Result<QList<int>> columns = m_table->columns(QStringList{kKey, kName} + detailColumns());
    if (!columns)
        return Result<MedicalAidDetails>::failure(columns.outcome());
    if (row < 0 || row >= m_table->rowCount())
        return Result<MedicalAidDetails>::failure(Outcome::because(
            TableFailure{TableFailure::Why::NoSuchRow, PracticeTable::MedicalAids, {}, row}));
    const Table& table = *m_table;
    const QList<int>& at = columns.value();

    MedicalAidDetails details;
    // An aid recorded without a key still has its details; only its key cannot be told.
    if (!table.isNull(row, at.at(0)))
        details.key = table.text(row, at.at(0));
    details.name = table.text(row, at.at(1));
    details.fields.reserve(detailColumns().size());
    for (qsizetype i = 2; i < at.size(); ++i)
        details.fields << table.text(row, at.at(i));
    return Result<MedicalAidDetails>::success(std::move(details));
}
