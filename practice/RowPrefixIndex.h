#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <span>

// Which rows have a key starting with a given prefix, without looking at every row: the
// distinct keys sorted once, each with the ascending rows that carry it, so all the keys with
// one prefix sit side by side and so do their rows. Keys are taken as given (normalise them
// first). Built once, then only read: any number of threads may query it at once.
class RowPrefixIndex
{
public:
    RowPrefixIndex() = default;
    // `keysOf` gives the keys of each row from 0 to rowCount - 1; a row may repeat a key.
    RowPrefixIndex(qsizetype rowCount, const std::function<QStringList(qsizetype row)>& keysOf);

    // The rows with at least one key starting with `prefix`, grouped by key: a row with several
    // such keys appears once for each. An empty prefix gives every row with a key.
    std::span<const int> rowsWithPrefix(QStringView prefix) const;

private:
    QStringList m_keys;  // sorted, distinct
    QList<int> m_starts; // where each key's rows begin in m_rows, plus the end
    QList<int> m_rows;
};
