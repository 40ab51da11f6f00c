#include "practice/RowFinder.h"

#include "practice/SearchText.h"

#include <limits>
#include <vector>

RowFinder::RowFinder(qsizetype rowCount, const std::function<QString(qsizetype row)>& textOf,
                     const std::function<QStringList(qsizetype row)>& codesOf, CodeQuery codeQuery)
    : m_rowCount(rowCount),
      m_words(rowCount, [&textOf](qsizetype row) { return SearchText::words(textOf(row)); }),
      m_codes(rowCount,
              [&codesOf](qsizetype row) {
                  QStringList codes;
                  for (const QString& code : codesOf(row)) {
                      const QString compact = SearchText::compact(code);
                      if (!compact.isEmpty())
                          codes << compact;
                  }
                  return codes;
              }),
      m_codeQuery(codeQuery)
{}

bool RowFinder::readsAsCode(QStringView query, CodeQuery rule)
{
    const QStringView trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (rule == CodeQuery::AnyText)
        return true;
    if (!trimmed.front().isLetter())
        return false;
    for (const QChar c : trimmed) {
        if (!c.isLetterOrNumber() && c != u'.')
            return false;
    }
    // The first letter or digit after the leading letter must be a digit: "h52" and "h" are
    // codes, "hy" is the start of a word.
    for (const QChar c : trimmed.mid(1)) {
        if (c.isLetterOrNumber())
            return c.isDigit();
    }
    return true;
}

QList<qsizetype> RowFinder::find(QStringView query) const
{
    const QStringList words = SearchText::words(query);
    const QString code = readsAsCode(query, m_codeQuery) ? SearchText::compact(query) : QString();

    QList<qsizetype> rows;
    if (words.isEmpty() && code.isEmpty()) {
        rows.resize(m_rowCount);
        for (qsizetype row = 0; row < m_rowCount; ++row)
            rows[row] = row;
        return rows;
    }

    // hits[row] counts the query words matched so far, in order: a row moves from k to k + 1
    // only while word k is looked up, so several title words starting alike count once.
    constexpr quint32 kCodeMatch = std::numeric_limits<quint32>::max();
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
            hits[size_t(row)] = kCodeMatch;
    }

    for (qsizetype row = 0; row < m_rowCount; ++row) {
        const quint32 hit = hits[size_t(row)];
        if (hit == kCodeMatch || (wordCount > 0 && hit == wordCount))
            rows << row;
    }
    return rows;
}
