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
    search.m_codes.reserve(codes.rowCount());
    search.m_titles.reserve(codes.rowCount());
    for (qsizetype row = 0; row < codes.rowCount(); ++row) {
        search.m_codes << codes.text(row, codeColumn);
        search.m_titles << codes.text(row, titleColumn);
    }
    search.m_finder = RowFinder(
        codes.rowCount(), [&search](qsizetype row) { return search.m_titles.at(row); },
        [&search](qsizetype row) { return QStringList{search.m_codes.at(row)}; },
        RowFinder::CodeQuery::OneRun);
    return Result<IcdCodeSearch>::success(std::move(search));
}
