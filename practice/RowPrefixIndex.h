#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>
#include <functional>
#include <span>
#include <utility>
#include <vector>

// Which rows have a key starting with a given prefix, without looking at every row: the
// distinct keys sorted once, each with the ascending rows that carry it, so all the keys with
// one prefix sit side by side and so do their rows. Keys are taken as given (normalise them
// first). Built once, then only read: any number of threads may query it at once.
//
// It is laid out for hundreds of thousands of rows: the distinct keys share one character
// buffer, and every row number is one 32-bit entry of one array. Building it allocates nothing
// per key or per row, and sorts only the distinct keys, which are few (words repeat).
class RowPrefixIndex
{
public:
    // Takes the keys row by row, rows ascending; a row may repeat a key.
    class Builder
    {
    public:
        // Also keep each row's first key (firstKey()), for a rule about how a text starts.
        explicit Builder(bool keepFirstKeys = false) : m_keepFirstKeys(keepFirstKeys) {}
        void add(qsizetype row, QStringView key);
        RowPrefixIndex finish(qsizetype rowCount);

    private:
        quint32 idOf(QStringView key);
        QStringView keyOfId(quint32 id) const;
        void grow();

        bool m_keepFirstKeys;
        std::vector<char16_t> m_chars;
        std::vector<quint32> m_keyStarts{0};
        std::vector<quint32> m_slots; // open addressing: id + 1, or 0 for a free slot
        std::vector<quint32> m_keys;  // the id of every key added, in order
        // Where each row's keys begin in m_keys, for the rows that have any.
        std::vector<std::pair<quint32, quint32>> m_rowStarts;
    };

    RowPrefixIndex() = default;
    // `keysOf` gives the keys of each row from 0 to rowCount - 1; a row may repeat a key.
    RowPrefixIndex(qsizetype rowCount, const std::function<QStringList(qsizetype row)>& keysOf);

    // The rows with at least one key starting with `prefix`, grouped by key: a row with several
    // such keys appears once for each. An empty prefix gives every row with a key.
    std::span<const int> rowsWithPrefix(QStringView prefix) const;

    // One index of two built over rows that follow each other: every row of `earlier` comes
    // before every row of `later`.
    static RowPrefixIndex joined(const RowPrefixIndex& earlier, const RowPrefixIndex& later,
                                 qsizetype rowCount);

    // The distinct keys in sorted order: those starting with `prefix` are [first, last).
    std::pair<qsizetype, qsizetype> keysWithPrefix(QStringView prefix) const;
    qsizetype keyCount() const { return qsizetype(m_keyStarts.size()) - 1; }
    QStringView key(qsizetype k) const
    {
        return QStringView(m_chars.data() + m_keyStarts[size_t(k)],
                           qsizetype(m_keyStarts[size_t(k) + 1] - m_keyStarts[size_t(k)]));
    }
    // The rows of the keys [first, last), grouped by key.
    std::span<const int> rowsOfKeys(qsizetype first, qsizetype last) const
    {
        return std::span<const int>(m_rows.data() + m_rowStarts[size_t(first)],
                                    m_rowStarts[size_t(last)] - m_rowStarts[size_t(first)]);
    }
    // The place of a row's first key in the sorted keys, or -1 for a row without keys (only
    // when the builder kept them).
    qsizetype firstKey(qsizetype row) const
    {
        return size_t(row) < m_firstKeys.size() && m_firstKeys[size_t(row)] != kNone
                   ? qsizetype(m_firstKeys[size_t(row)])
                   : -1;
    }

    // The memory the index holds, in bytes.
    qsizetype heldBytes() const;

private:
    static constexpr quint32 kNone = 0xffffffffu;

    std::vector<char16_t> m_chars;       // the distinct keys, sorted, end to end
    std::vector<quint32> m_keyStarts{0}; // where each key starts in m_chars, plus the end
    std::vector<quint32> m_rowStarts{0}; // where each key's rows begin in m_rows, plus the end
    std::vector<int> m_rows;
    std::vector<quint32> m_firstKeys; // per row, when kept
};
