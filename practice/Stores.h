#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"
#include "practice/RowFinder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <vector>

// One buying group of the store directory, in the order the screen offers them.
struct BuyingGroup
{
    QString name;            // as offered to the user, e.g. "Glasswell"
    QString code;            // the BuyingGroup column's value, e.g. "GW"
    QString logoFile;        // in the Imagery folder
    bool closedDown = false; // none of its stores trades any more: the desk is told so above them
};

// One store's detail, as its row holds it: text/LookupTexts words it.
struct StoreDetail
{
    bool closed = false; // marked as no longer trading
    QString name;
    QString branchCode;
    QString groupName; // the group's name; its code where no known group has that code
    QString groupCode;
    QString practiceNo;
    QString address;
};

// The stores table and its rules: which stores a buying group lists, find as you type in them,
// and what the detail of a chosen store says. A store is its table row: names repeat, within a
// group and across groups.
//
// Find as you type: every word of the query starts a word of the store name, or the query starts
// the branch code or the practice number (ignoring case and punctuation, so "gw007" finds
// "GW-007").
class Stores
{
public:
    Stores() = default;
    // Reads the names, groups, codes and trading states; fails when the practice data has no
    // store table or the table lacks the name or group column. A table without branch codes or
    // practice numbers still lists its stores: only finding in them is not possible.
    static Result<Stores> read(const PracticeData& data);

    static const QList<BuyingGroup>& buyingGroups();

    qsizetype rowCount() const { return qsizetype(m_names.size()); }
    QString name(qsizetype row) const { return m_names.value(row); }
    // Is the store marked as no longer trading (a stored 0; unknown or any other state is not)?
    bool isClosed(qsizetype row) const;
    // The name of the row's buying group (its code where no known group has that code).
    QString groupNameOf(qsizetype row) const;

    // Why finding is not possible (a reason for text/ to word), or success when it is.
    const Outcome& cannotFind() const { return m_cannotFind; }
    // The rows of one group (a BuyingGroup code, compared exactly; empty: every group) that
    // match what is typed, in table order; all of them for an empty query.
    QList<qsizetype> find(QStringView query, const QString& groupCode = QString()) const;

    // The detail of a row, then of each store elsewhere in the table with the same name, in
    // table order.
    Result<QList<StoreDetail>> details(qsizetype row) const;

private:
    StoreDetail detail(qsizetype row, const QList<int>& columns) const;

    std::shared_ptr<const Table> m_table;
    QStringList m_names;
    QStringList m_groups;
    std::vector<bool> m_closed;
    Outcome m_cannotFind = Outcome::success();
    std::shared_ptr<const RowFinder> m_finder;
};
