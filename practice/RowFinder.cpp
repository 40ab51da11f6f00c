#include "practice/RowFinder.h"

#include "practice/SearchText.h"

#include <algorithm>
#include <vector>

namespace {

bool readsAsCode(QStringView query, RowFinder::CodeQuery rule)
{
    const QStringView trimmed = query.trimmed();
    if (trimmed.isEmpty())
        return false;
    if (rule == RowFinder::CodeQuery::AnyText)
        return true;
    // A code is written as one run of letters, digits and dots ("H52.1", "h52", "h"); a space
    // or other punctuation makes the query words ("h 52" is no code).
    return std::all_of(trimmed.begin(), trimmed.end(),
                       [](QChar c) { return c.isLetterOrNumber() || c == u'.'; });
}

} // namespace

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
