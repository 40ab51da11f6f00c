#include "database/ColumnIndex.h"

#include <QHashFunctions>
#include <algorithm>

ColumnIndex::ColumnIndex(const Column& column)
{
    // Row numbers are kept in 32 bits, half the room of a qsizetype; a practice table never
    // comes near four thousand million rows.
    const auto rows = quint32(column.size());
    // A bucket per row, not rounded up to a power of two: the index costs time and memory in
    // proportion to the rows, however many there are.
    m_firstRows.assign(std::max<size_t>(rows, 1), kEnd);
    m_nextRows.assign(rows, kEnd);
    // Walking backwards puts each row in front of the later ones of its bucket.
    for (quint32 row = rows; row-- > 0;) {
        if (column.isText(row)) {
            quint32& first = m_firstRows[bucketOf(column.textView(row))];
            m_nextRows[row] = first;
            first = row;
        } else if (!column.isNull(row)) {
            m_otherRows.push_back(row);
        }
    }
    std::reverse(m_otherRows.begin(), m_otherRows.end());
}

quint32 ColumnIndex::bucketOf(QStringView text) const
{
    // The hash scaled onto the buckets (a multiply and a shift rather than a division).
    const size_t hash = qHash(text);
    const auto folded = quint64(quint32(hash ^ (quint64(hash) >> 32)));
    return quint32((folded * m_firstRows.size()) >> 32);
}

QList<qsizetype> ColumnIndex::rowsEqualTo(const Column& column, const QString& text) const
{
    QList<qsizetype> found;
    if (m_firstRows.empty())
        return found;
    for (quint32 row = m_firstRows[bucketOf(text)]; row != kEnd; row = m_nextRows[row]) {
        if (column.textView(row) == text)
            found << row;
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
    return qsizetype((m_firstRows.capacity() + m_nextRows.capacity()) * sizeof(quint32) +
                     m_otherRows.capacity() * sizeof(qsizetype));
}
