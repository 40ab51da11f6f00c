#include "database/ColumnIndex.h"

#include <QHashFunctions>
#include <algorithm>

namespace {

// 2^14 buckets sorted at once: their places (4 bytes each) stay within a core's own cache.
constexpr int kRangeBits = 14;

} // namespace

ColumnIndex::ColumnIndex(const Column& column)
{
    // Row numbers are kept in 32 bits, half the room of a qsizetype; a practice table never
    // comes near four thousand million rows.
    const auto rows = quint32(column.size());
    // A bucket per row, not rounded up to a power of two: the index costs time and memory in
    // proportion to the rows, however many there are.
    const auto buckets = std::max<quint32>(rows, 1);
    m_bucketStarts.assign(size_t(buckets) + 1, 0);

    // Sorting the rows by bucket straight away would touch the bucket array at random, one
    // cache miss per row once it outgrows the cache, which made the build grow faster than
    // the table. So the rows go first into ranges of buckets small enough to stay in the
    // cache, then each range is sorted by bucket. Both steps keep rows in table order.
    const int rangeBits = kRangeBits;
    const quint32 ranges = (buckets >> rangeBits) + 1;
    struct Entry
    {
        quint32 bucket;
        quint32 row;
    };
    std::vector<Entry> entries;
    entries.reserve(rows);
    std::vector<quint32> rangeStarts(size_t(ranges) + 1, 0);
    for (quint32 row = 0; row < rows; ++row) {
        if (column.isText(row)) {
            const quint32 bucket = bucketOf(column.textView(row));
            entries.push_back({bucket, row});
            ++rangeStarts[(bucket >> rangeBits) + 1];
        } else if (!column.isNull(row)) {
            m_otherRows.push_back(row);
        }
    }
    for (quint32 r = 0; r < ranges; ++r)
        rangeStarts[r + 1] += rangeStarts[r];
    std::vector<Entry> byRange(entries.size());
    {
        std::vector<quint32> next(rangeStarts.begin(), rangeStarts.end() - 1);
        for (const Entry& entry : entries)
            byRange[next[entry.bucket >> rangeBits]++] = entry;
    }
    entries = std::vector<Entry>();

    m_rows.resize(byRange.size());
    for (const Entry& entry : byRange)
        ++m_bucketStarts[size_t(entry.bucket) + 1];
    for (quint32 b = 0; b < buckets; ++b)
        m_bucketStarts[size_t(b) + 1] += m_bucketStarts[b];
    // Within a range the buckets' places are written in the order of its entries: the range's
    // part of the bucket array stays in the cache while they are.
    std::vector<quint32> next;
    for (quint32 r = 0; r < ranges; ++r) {
        const quint32 first = std::min<quint64>(buckets, quint64(r) << rangeBits);
        const quint32 last = std::min<quint64>(buckets, quint64(r + 1) << rangeBits);
        next.assign(m_bucketStarts.begin() + first, m_bucketStarts.begin() + last);
        for (quint32 at = rangeStarts[r]; at < rangeStarts[size_t(r) + 1]; ++at)
            m_rows[next[byRange[at].bucket - first]++] = byRange[at].row;
    }
}

quint32 ColumnIndex::bucketOf(QStringView text) const
{
    // The hash scaled onto the buckets (a multiply and a shift rather than a division).
    const size_t hash = qHash(text);
    const auto folded = quint64(quint32(hash ^ (quint64(hash) >> 32)));
    return quint32((folded * (m_bucketStarts.size() - 1)) >> 32);
}

QList<qsizetype> ColumnIndex::rowsEqualTo(const Column& column, const QString& text) const
{
    QList<qsizetype> found;
    if (m_bucketStarts.size() < 2)
        return found;
    const quint32 bucket = bucketOf(text);
    for (quint32 at = m_bucketStarts[bucket]; at < m_bucketStarts[size_t(bucket) + 1]; ++at) {
        if (column.textView(m_rows[at]) == text)
            found << qsizetype(m_rows[at]);
    }
    if (m_otherRows.empty())
        return found;
    const qsizetype texts = found.size();
    for (const qsizetype row : m_otherRows) {
        if (column.equals(row, text))
            found << row;
    }
    std::inplace_merge(found.begin(), found.begin() + texts, found.end());
    return found;
}

qsizetype ColumnIndex::heldBytes() const
{
    return qsizetype((m_bucketStarts.capacity() + m_rows.capacity()) * sizeof(quint32) +
                     m_otherRows.capacity() * sizeof(qsizetype));
}
