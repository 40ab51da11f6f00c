/*
 * Reads the ICD-10 code table for the code browser through PracticeData::scan, which each method
 * calls with only the columns it needs and whose failure it passes on unchanged. listing and codes
 * demand just the code column, while entry demands the description too, so a table without
 * descriptions fails only there.
 */
#include "practice/IcdCodeIndex.h"

namespace {

const QString kCode = QStringLiteral("ICDCode");
const QString kDescription = QStringLiteral("ICDDescription");

} // namespace

Result<PracticeData::Scan> IcdCodeIndex::scan(const QStringList& columns) const
{
    return m_data.scan(PracticeData::IcdCodes, QStringLiteral("ICD-10 code"), columns);
}

Result<IcdCodeIndex::Listing> IcdCodeIndex::listing() const
{
    // Only the code column is demanded here; the description is found by columnIndex, so a table
    // without it still lists, with titleColumn left at -1.
    const Result<PracticeData::Scan> scan = this->scan({kCode});
    if (!scan)
        return Result<Listing>::failure(scan.outcome());
    const Table* table = scan.value().table;
    return Result<Listing>::success(
        {table, scan.value().columns.at(0), table->columnIndex(kDescription)});
}

Result<QStringList> IcdCodeIndex::codes() const
{
    const Result<PracticeData::Scan> scan = this->scan({kCode});
    if (!scan)
        return Result<QStringList>::failure(scan.outcome());
    const Table& icd = *scan.value().table;
    const int codeColumn = scan.value().columns.at(0);

    // Made once per session and shared: opening the screen again costs no pass over the codes.
    return Result<QStringList>::success(icd.texts(codeColumn));
}

Result<QStringList> IcdCodeIndex::entry(const QString& code) const
{
    const Result<PracticeData::Scan> scan = this->scan({kCode, kDescription});
    if (!scan)
        return Result<QStringList>::failure(scan.outcome());
    const Table& icd = *scan.value().table;
    const int codeColumn = scan.value().columns.at(0);
    const int descriptionColumn = scan.value().columns.at(1);

    // The heading is always the first paragraph, so a code with no rows still gives one paragraph;
    // each matching row adds two, e.g. two rows give five paragraphs.
    QStringList paragraphs = {QStringLiteral("ICD-10 Code Index\r")};
    for (const qsizetype row : icd.rowsEqualTo(codeColumn, code)) {
        paragraphs << QStringLiteral("Selected Code:\t") + code
                   << QStringLiteral("Description:\t") + icd.text(row, descriptionColumn);
    }
    return Result<QStringList>::success(std::move(paragraphs));
}
