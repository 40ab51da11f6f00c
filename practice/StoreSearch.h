#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"
#include "practice/RowFinder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Find as you type in the store list of one buying group: every word of the query starts a
// word of the store name, or the query starts the branch code or the practice number (ignoring
// case and punctuation, so "gw007" finds "GW-007"). Rows are positions in the group's list as
// StoreDirectory::storeNames() gives it; a chosen row still shows StoreDirectory::storeDetails()
// of its name, as in the full list.
class StoreSearch
{
public:
    StoreSearch() = default;
    // The stores of the group with this BuyingGroup code.
    static Result<StoreSearch> build(const PracticeData& data, const QString& groupCode);

    // The group's full list of store names.
    const QStringList& names() const { return m_names; }
    // The rows to show for what is typed; every row for an empty query.
    QList<qsizetype> find(QStringView query) const { return m_finder.find(query); }

private:
    QStringList m_names;
    RowFinder m_finder;
};
