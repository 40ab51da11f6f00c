#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"
#include "practice/RowFinder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Find as you type in the medical aid list: every word of the query starts a word of the name,
// or the query starts the EDI code (ignoring case and punctuation). Rows are positions in
// MedicalAidCatalog::names(), which are the table's rows in table order.
//
// The search only narrows the list. A chosen row still opens through its name
// (MedicalAidCatalog::keyForName, where the last row carrying a name wins), exactly as the full
// list does, even when the row found by its EDI code is not that last row.
class MedicalAidSearch
{
public:
    MedicalAidSearch() = default;
    static Result<MedicalAidSearch> build(const PracticeData& data);

    // The full list, as MedicalAidCatalog::names() gives it.
    const QStringList& names() const { return m_names; }
    // The rows to show for what is typed; every row for an empty query.
    QList<qsizetype> find(QStringView query) const { return m_finder.find(query); }

private:
    QStringList m_names;
    RowFinder m_finder;
};
