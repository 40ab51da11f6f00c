/*
 * Builds the find-as-you-type search over the ICD-10 code table: the PracticeData overload fetches
 * the table and hands it to the Table overload, which resolves both columns and sets up a
 * RowFinder over the rows' titles and codes.
 */
#include "practice/IcdCodeSearch.h"

namespace {

const QString kCode = QStringLiteral("ICDCode");
const QString kTitle = QStringLiteral("ICDDescription");

} // namespace

Result<IcdCodeSearch> IcdCodeSearch::build(const PracticeData& data)
{
    const Result<PracticeData::Scan> scan =
        data.scan(PracticeData::IcdCodes, QStringLiteral("ICD-10 code"), {kCode, kTitle});
    if (!scan)
        return Result<IcdCodeSearch>::failure(scan.outcome());
    return build(*scan.value().table);
}

Result<IcdCodeSearch> IcdCodeSearch::build(const Table& codes)
{
    const Result<QList<int>> columns = codes.columns({kCode, kTitle});
    if (!columns)
        return Result<IcdCodeSearch>::failure(columns.outcome());
    const int codeColumn = columns.value().at(0);
    const int titleColumn = columns.value().at(1);

    IcdCodeSearch search;
    search.m_table = &codes;
    search.m_codeColumn = codeColumn;
    search.m_titleColumn = titleColumn;
    // Each row is offered to the finder as its title text and a one-item list holding its code,
    // with codes matched as one run (CodeQuery::OneRun).
    search.m_finder = RowFinder(
        codes.rowCount(), [&](qsizetype row) { return codes.text(row, titleColumn); },
        [&](qsizetype row) { return QStringList{codes.text(row, codeColumn)}; },
        RowFinder::CodeQuery::OneRun);
    return Result<IcdCodeSearch>::success(std::move(search));
}
