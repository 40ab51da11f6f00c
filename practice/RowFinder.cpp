#include "practice/RowFinder.h"

#include "practice/SearchText.h"

#include <vector>

RowFinder::RowFinder(qsizetype rowCount, const std::function<QString(qsizetype row)>& textOf,
                     const std::function<QStringList(qsizetype row)>& codesOf)
    : m_rowCount(rowCount),
      m_words(rowCount, [&textOf](qsizetype row) { return SearchText::words(textOf(row)); }),
      m_codes(rowCount, [&codesOf](qsizetype row) {
          QStringList codes;
          for (const QString& code : codesOf(row)) {
              const QString compact = SearchText::compact(code);
              if (!compact.isEmpty())
                  codes << compact;
          }
          return codes;
      })
{}

QList<qsizetype> RowFinder::find(QStringView query) const
{
    const QStringList words = SearchText::words(query);
    // Branch and practice numbers may be written any way ("GW 008"): any query may be a code.
    const QString code = SearchText::compact(query);

    QList<qsizetype> rows;
    if (words.isEmpty() && code.isEmpty()) {
        rows.resize(m_rowCount);
        for (qsizetype row = 0; row < m_rowCount; ++row)
            rows[row] = row;
        return rows;
    }

    // hits[row] counts the query words matched so far, in order: a row moves from k to k + 1
    // only while word k is looked up, so several title words starting alike count once. A code
    // match counts as all of them.
    std::vector<quint32> hits(size_t(m_rowCount), 0);
    const quint32 wordCount = quint32(words.size());
    for (quint32 k = 0; k < wordCount; ++k) {
        for (const int row : m_words.rowsWithPrefix(words.at(k))) {
            if (hits[size_t(row)] == k)
                hits[size_t(row)] = k + 1;
        }
    }
    if (!code.isEmpty()) {
        for (const int row : m_codes.rowsWithPrefix(code))
            hits[size_t(row)] = wordCount;
    }

    for (qsizetype row = 0; row < m_rowCount; ++row) {
        if (hits[size_t(row)] == wordCount)
            rows << row;
    }
    return rows;
}
