#pragma once

#include "practice/RowPrefixIndex.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>

// The find-as-you-type rule of the medical aid and store lists (the code list ranks its own,
// IcdCodes::findRanked). A row matches a query when every word of the query starts a word of
// the row's text (so "gen opt" finds "General Optical"), or when the query starts one of the
// row's codes ignoring case and punctuation, however it is written ("gw 008" finds "GW-008").
// Matches come back in table order, the order the list shows its rows.
// Built once (off the GUI thread if need be), then only read: any thread may call find().
class RowFinder
{
public:
    RowFinder() = default;
    // `textOf` gives the text whose words are searched, `codesOf` the codes, for each row.
    RowFinder(qsizetype rowCount, const std::function<QString(qsizetype row)>& textOf,
              const std::function<QStringList(qsizetype row)>& codesOf);

    qsizetype rowCount() const { return m_rowCount; }

    // The matching rows, ascending. A query without letters or digits matches every row.
    QList<qsizetype> find(QStringView query) const;

private:
    qsizetype m_rowCount = 0;
    RowPrefixIndex m_words;
    RowPrefixIndex m_codes;
};
