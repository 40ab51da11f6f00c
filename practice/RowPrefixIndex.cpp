/*
 * Builds and queries an index from text keys to the rows holding them. While rows are added,
 * Builder stores each distinct key once in a single character buffer, found through an
 * open-addressed hash table. finish() then sorts those keys and lays out each key's rows in one
 * array with offsets. Queries binary-search the sorted keys for the run that starts with a prefix
 * and return that run's rows as one span. joined() merges two finished indexes without rebuilding
 * them.
 */
#include "practice/RowPrefixIndex.h"

#include <algorithm>
#include <numeric>

namespace {

// Keys are short words, hashed millions of times while a large table is read: FNV-1a, inline.
size_t hashOf(QStringView key)
{
    quint64 hash = 14695981039346656037ull;
    for (const QChar c : key)
        hash = (hash ^ c.unicode()) * 1099511628211ull;
    // Only the low bits survive the probe's mask, so the high bits are folded down into them.
    return size_t(hash ^ (hash >> 29));
}

bool same(QStringView a, QStringView b)
{
    return a.size() == b.size() && std::equal(a.utf16(), a.utf16() + a.size(), b.utf16());
}

} // namespace

void RowPrefixIndex::Builder::grow()
{
    // The table holds the distinct keys only, a few thousand even for a large practice, so
    // doubling it costs nothing worth counting.
    std::vector<quint32> grown(std::max<size_t>(64, m_slots.size() * 2), 0);
    // Table sizes start at 64 and double, so they stay powers of two and `& mask` stands in for a
    // modulo.
    const size_t mask = grown.size() - 1;
    // Slots hold id + 1, leaving 0 for empty; ids stay the same, only their slot positions change.
    for (const quint32 slot : m_slots) {
        if (slot == 0)
            continue;
        size_t at = hashOf(keyOfId(slot - 1)) & mask;
        while (grown[at] != 0)
            at = (at + 1) & mask;
        grown[at] = slot;
    }
    m_slots = std::move(grown);
}

QStringView RowPrefixIndex::Builder::keyOfId(quint32 id) const
{
    // m_keyStarts holds one more offset than there are keys; key `id` spans m_keyStarts[id] to
    // m_keyStarts[id + 1].
    return QStringView(m_chars.data() + m_keyStarts[id],
                       qsizetype(m_keyStarts[id + 1] - m_keyStarts[id]));
}

quint32 RowPrefixIndex::Builder::idOf(QStringView key)
{
    const size_t ids = m_keyStarts.size() - 1;
    // Keeps the table at most half full, so the probe loop always reaches an empty slot. Example:
    // with 32 keys in 64 slots, a 33rd needs 66 > 64 and the table doubles to 128.
    if ((ids + 1) * 2 > m_slots.size())
        grow();
    const size_t mask = m_slots.size() - 1;
    size_t at = hashOf(key) & mask;
    for (; m_slots[at] != 0; at = (at + 1) & mask) {
        if (same(keyOfId(m_slots[at] - 1), key))
            return m_slots[at] - 1;
    }
    // For a new key, its characters go on the buffer's end and its id takes the empty slot where
    // the probe stopped.
    m_chars.insert(m_chars.end(), key.utf16(), key.utf16() + key.size());
    m_keyStarts.push_back(quint32(m_chars.size()));
    m_slots[at] = quint32(ids + 1);
    return quint32(ids);
}

void RowPrefixIndex::Builder::add(qsizetype row, QStringView key)
{
    // A row's keys must be added together. A new (row, first key position) entry opens only when
    // the row changes, and rows without keys get none.
    if (m_rowStarts.empty() || m_rowStarts.back().first != quint32(row))
        m_rowStarts.emplace_back(quint32(row), quint32(m_keys.size()));
    m_keys.push_back(idOf(key));
}

RowPrefixIndex RowPrefixIndex::Builder::finish(qsizetype rowCount)
{
    const size_t ids = m_keyStarts.size() - 1;
    // Only the distinct keys are sorted, by their place in the one buffer.
    std::vector<quint32> order(ids);
    std::iota(order.begin(), order.end(), 0);
    std::sort(order.begin(), order.end(),
              [this](quint32 a, quint32 b) { return keyOfId(a) < keyOfId(b); });
    std::vector<quint32> rank(ids);
    for (size_t k = 0; k < ids; ++k)
        rank[order[k]] = quint32(k);

    RowPrefixIndex index;
    index.m_chars.reserve(m_chars.size());
    index.m_keyStarts.reserve(ids + 1);
    for (const quint32 id : order) {
        const QStringView key = keyOfId(id);
        index.m_chars.insert(index.m_chars.end(), key.utf16(), key.utf16() + key.size());
        index.m_keyStarts.push_back(quint32(index.m_chars.size()));
    }

    // Two passes over the keys added: count each key's rows (a row repeating a key counts
    // once), then put the rows in place, so the row array is allocated once at its size.
    std::vector<quint32> starts(ids + 1, 0);
    // lastRow drops a key repeated within one row; this works because eachKey visits rows in the
    // order they were added.
    std::vector<quint32> lastRow(ids, kNone);
    const auto eachKey = [this](auto visit) {
        for (size_t r = 0; r < m_rowStarts.size(); ++r) {
            const quint32 row = m_rowStarts[r].first;
            const size_t end =
                r + 1 < m_rowStarts.size() ? m_rowStarts[r + 1].second : m_keys.size();
            for (size_t at = m_rowStarts[r].second; at < end; ++at)
                visit(row, m_keys[at]);
        }
    };
    eachKey([&](quint32 row, quint32 id) {
        if (lastRow[id] != row) {
            lastRow[id] = row;
            ++starts[rank[id] + 1];
        }
    });
    // Counts become offsets: starts 0, 2, 1, 3 become 0, 2, 3, 6, so key k's rows sit from
    // starts[k] to starts[k + 1].
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    index.m_rows.resize(starts.back());
    std::vector<quint32> next(starts.begin(), starts.end() - 1);
    std::fill(lastRow.begin(), lastRow.end(), kNone);
    eachKey([&](quint32 row, quint32 id) {
        if (lastRow[id] != row) {
            lastRow[id] = row;
            // Rows are placed in the order they were added, so each key's rows come out ascending
            // when rows were added in ascending order.
            index.m_rows[next[rank[id]]++] = int(row);
        }
    });
    index.m_rowStarts = std::move(starts);

    if (m_keepFirstKeys) {
        index.m_firstKeys.assign(size_t(rowCount), kNone);
        for (const auto& [row, at] : m_rowStarts)
            index.m_firstKeys[row] = rank[m_keys[at]];
    }
    *this = Builder(m_keepFirstKeys);
    return index;
}

RowPrefixIndex::RowPrefixIndex(qsizetype rowCount,
                               const std::function<QStringList(qsizetype row)>& keysOf)
{
    Builder builder;
    for (qsizetype row = 0; row < rowCount; ++row) {
        for (const QString& key : keysOf(row))
            builder.add(row, key);
    }
    *this = builder.finish(rowCount);
}

RowPrefixIndex RowPrefixIndex::joined(const RowPrefixIndex& earlier, const RowPrefixIndex& later,
                                      qsizetype rowCount)
{
    RowPrefixIndex index;
    index.m_chars.reserve(earlier.m_chars.size() + later.m_chars.size());
    index.m_rows.reserve(earlier.m_rows.size() + later.m_rows.size());
    std::vector<quint32> fromEarlier(size_t(earlier.keyCount()));
    std::vector<quint32> fromLater(size_t(later.keyCount()));
    qsizetype e = 0;
    qsizetype l = 0;
    // The sorted keys of both, merged; a key in both takes the earlier rows, then the later.
    while (e < earlier.keyCount() || l < later.keyCount()) {
        // Both flags are true when the keys are equal, so one key is written with earlier's rows
        // followed by later's. fromEarlier and fromLater map the old key numbers to the merged
        // ones.
        const bool takeEarlier =
            l == later.keyCount() || (e < earlier.keyCount() && earlier.key(e) <= later.key(l));
        const bool takeLater =
            e == earlier.keyCount() || (l < later.keyCount() && later.key(l) <= earlier.key(e));
        const QStringView key = takeEarlier ? earlier.key(e) : later.key(l);
        const auto k = quint32(index.keyCount());
        index.m_chars.insert(index.m_chars.end(), key.utf16(), key.utf16() + key.size());
        index.m_keyStarts.push_back(quint32(index.m_chars.size()));
        if (takeEarlier) {
            const std::span<const int> rows = earlier.rowsOfKeys(e, e + 1);
            index.m_rows.insert(index.m_rows.end(), rows.begin(), rows.end());
            fromEarlier[size_t(e++)] = k;
        }
        if (takeLater) {
            const std::span<const int> rows = later.rowsOfKeys(l, l + 1);
            index.m_rows.insert(index.m_rows.end(), rows.begin(), rows.end());
            fromLater[size_t(l++)] = k;
        }
        index.m_rowStarts.push_back(quint32(index.m_rows.size()));
    }
    // A row's first key comes from earlier where it has one there, otherwise from later, otherwise
    // it stays kNone.
    if (!earlier.m_firstKeys.empty() || !later.m_firstKeys.empty()) {
        index.m_firstKeys.assign(size_t(rowCount), kNone);
        for (qsizetype row = 0; row < rowCount; ++row) {
            const qsizetype inEarlier = earlier.firstKey(row);
            const qsizetype inLater = later.firstKey(row);
            if (inEarlier >= 0)
                index.m_firstKeys[size_t(row)] = fromEarlier[size_t(inEarlier)];
            else if (inLater >= 0)
                index.m_firstKeys[size_t(row)] = fromLater[size_t(inLater)];
        }
    }
    return index;
}

std::pair<qsizetype, qsizetype> RowPrefixIndex::keysWithPrefix(QStringView prefix) const
{
    // Lower bound: the first key not less than the prefix. Keys starting with the prefix sort in
    // one run from there, so a second search finds its end. Example: keys ap, apple, apply, b with
    // prefix app give the range 1 to 3.
    qsizetype first = 0;
    qsizetype count = keyCount();
    while (count > 0) {
        const qsizetype half = count / 2;
        if (key(first + half) < prefix) {
            first += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    qsizetype last = first;
    count = keyCount() - first;
    while (count > 0) {
        const qsizetype half = count / 2;
        if (key(last + half).startsWith(prefix)) {
            last += half + 1;
            count -= half + 1;
        } else {
            count = half;
        }
    }
    return {first, last};
}

std::span<const int> RowPrefixIndex::rowsWithPrefix(QStringView prefix) const
{
    const auto [first, last] = keysWithPrefix(prefix);
    // A row appears once for each matching key, so a row holding both apple and apply comes back
    // twice for app.
    return rowsOfKeys(first, last);
}

qsizetype RowPrefixIndex::heldBytes() const
{
    // Counts capacity, not size, so space that is reserved but unused is included.
    return qsizetype(m_chars.capacity() * sizeof(char16_t) +
                     (m_keyStarts.capacity() + m_rowStarts.capacity() + m_firstKeys.capacity()) *
                         sizeof(quint32) +
                     m_rows.capacity() * sizeof(int));
}
