/*
 * Builds the medical aid search from two reads of the same table: the names from MedicalAidCatalog
 * and the EDI code column from a direct scan, each failing the build with its own outcome. Row
 * positions in the two line up because both follow table order.
 */
#include "practice/MedicalAidSearch.h"

#include "practice/MedicalAidCatalog.h"

Result<MedicalAidSearch> MedicalAidSearch::build(const PracticeData& data)
{
    Result<QStringList> names = MedicalAidCatalog(data).names();
    if (!names)
        return Result<MedicalAidSearch>::failure(names.outcome());
    const Result<PracticeData::Scan> scan = data.scan(
        PracticeData::MedicalAids, QStringLiteral("medical aid"), {QStringLiteral("EDICode")});
    if (!scan)
        return Result<MedicalAidSearch>::failure(scan.outcome());
    const Table& aids = *scan.value().table;
    const int ediColumn = scan.value().columns.at(0);

    MedicalAidSearch search;
    search.m_names = std::move(names).value();
    search.m_finder = RowFinder(
        search.m_names.size(), [&search](qsizetype row) { return search.m_names.at(row); },
        [&aids, ediColumn](qsizetype row) { return QStringList{aids.text(row, ediColumn)}; },
        RowFinder::CodeQuery::AnyText);
    return Result<MedicalAidSearch>::success(std::move(search));
}
