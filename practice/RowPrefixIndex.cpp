#include "practice/RowPrefixIndex.h"

#include <QHash>
#include <algorithm>
#include <numeric>

RowPrefixIndex::RowPrefixIndex(qsizetype rowCount,
                               const std::function<QStringList(qsizetype row)>& keysOf)
{
    // Most words repeat across rows, so each distinct key is stored once with its rows.
    QHash<QString, int> ids;
    QList<QList<int>> rowsOfId;
    for (qsizetype row = 0; row < rowCount; ++row) {
        for (const QString& key : keysOf(row)) {
            auto it = ids.constFind(key);
            if (it == ids.cend()) {
                it = ids.insert(key, int(rowsOfId.size()));
                rowsOfId.emplaceBack();
            }
            QList<int>& rows = rowsOfId[it.value()];
            if (rows.isEmpty() || rows.constLast() != int(row))
                rows << int(row);
        }
    }

    QStringList keys(ids.size());
    for (auto it = ids.cbegin(); it != ids.cend(); ++it)
        keys[it.value()] = it.key();
    QList<int> order(keys.size());
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [&keys](int a, int b) { return keys.at(a) < keys.at(b); });

    m_keys.reserve(keys.size());
    m_starts.reserve(keys.size() + 1);
    qsizetype total = 0;
    for (const QList<int>& rows : rowsOfId)
        total += rows.size();
    m_rows.reserve(total);
    for (const int id : order) {
        m_keys << keys.at(id);
        m_starts << int(m_rows.size());
        m_rows << rowsOfId.at(id);
    }
    m_starts << int(m_rows.size());
}

std::span<const int> RowPrefixIndex::rowsWithPrefix(QStringView prefix) const
{
    const auto first =
        std::lower_bound(m_keys.cbegin(), m_keys.cend(), prefix,
                         [](const QString& key, QStringView prefix) { return key < prefix; });
    const auto last = std::partition_point(
        first, m_keys.cend(), [prefix](const QString& key) { return key.startsWith(prefix); });
    const qsizetype from = m_starts.value(first - m_keys.cbegin());
    const qsizetype to = m_starts.value(last - m_keys.cbegin());
    return std::span<const int>(m_rows.constData() + from, to - from);
}
