#include "practice/IcdCodes.h"

#include "practice/IcdChapters.h"
#include "practice/RowPrefixIndex.h"
#include "practice/SearchText.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <thread>
#include <vector>

namespace {

// The table's columns, named once.
const QString kCode = QStringLiteral("ICDCode");
const QString kTitle = QStringLiteral("ICDDescription");

// Query words this long or longer may have one letter wrong.
constexpr qsizetype kTypoLength = 5;

// The ranks of find, best first.
enum Rank : quint64
{
    ExactCode,
    CodePrefix,
    FirstTitleWord,
    OtherTitleWords,
    OneLetterWrong,
    NoMatch,
};

// A code is typed as one run of letters, digits and dots ("H52.1", "h52", "h"); a space or
// other punctuation makes the query words ("h 52" is no code).
bool readsAsCode(QStringView query)
{
    const QStringView trimmed = query.trimmed();
    return !trimmed.isEmpty() && std::all_of(trimmed.begin(), trimmed.end(), [](QChar c) {
        return c.isLetterOrNumber() || c == u'.';
    });
}

// Per ASCII character: its lower case where it is a letter or digit, 0 where it separates words.
constexpr std::array<char16_t, 128> kAsciiWordChars = [] {
    std::array<char16_t, 128> chars{};
    for (char16_t c = u'0'; c <= u'9'; ++c)
        chars[c] = c;
    for (char16_t c = u'a'; c <= u'z'; ++c)
        chars[c] = c;
    for (char16_t c = u'A'; c <= u'Z'; ++c)
        chars[c] = char16_t(c + 32);
    return chars;
}();

// Splits texts into folded words as SearchText::words does, without a copy per word: a stretch
// of plain ASCII letters and digits (nearly every word of a title) is lowered into a buffer as
// it is read, and any stretch holding other characters is folded once per distinct stretch and
// remembered, since titles repeat their words and Unicode decomposition is what costs. ASCII
// punctuation folds to itself and separates words, so folding stretch by stretch gives the
// words folding the whole text would.
class WordFolder
{
public:
    template <typename Word> void forEachWord(QStringView text, Word word)
    {
        const char16_t* chars = text.utf16();
        const qsizetype size = text.size();
        if (qsizetype(m_lowered.size()) < size)
            m_lowered.resize(size_t(size));
        char16_t* lowered = m_lowered.data();
        qsizetype i = 0;
        while (i < size) {
            if (chars[i] < 0x80 && kAsciiWordChars[chars[i]] == 0) {
                ++i;
                continue;
            }
            const qsizetype start = i;
            bool ascii = true;
            for (; i < size; ++i) {
                const char16_t c = chars[i];
                if (c < 0x80) {
                    if ((lowered[i] = kAsciiWordChars[c]) == 0)
                        break;
                } else {
                    ascii = false;
                }
            }
            if (ascii)
                word(QStringView(lowered + start, i - start));
            else
                SearchText::splitFolded(fold(QStringView(chars + start, i - start)), word);
        }
    }

private:
    QStringView fold(QStringView stretch)
    {
        const size_t hash = qHash(stretch);
        auto known = m_folded.find(hash);
        if (known != m_folded.end() && known->first == stretch)
            return known->second;
        if (known != m_folded.end()) {
            m_other = SearchText::fold(stretch);
            return m_other;
        }
        known = m_folded.insert(hash, {stretch.toString(), SearchText::fold(stretch)});
        return known->second;
    }

    std::vector<char16_t> m_lowered;
    QString m_other;
    QHash<size_t, std::pair<QString, QString>> m_folded;
};

// A cell's text without a copy where the table holds it as text; other cells (numbers) go
// through `buffer`.
QStringView cellText(const Table& table, qsizetype row, int column, QString& buffer)
{
    const QStringView view = table.textView(row, column).left(Column::kLongestText);
    if (!view.isEmpty() || table.isNull(row, column))
        return view;
    buffer = table.text(row, column);
    return buffer;
}

} // namespace

struct IcdCodes::Search
{
    RowPrefixIndex words; // title words, with each row's first
    // Every row's code, compact and folded ("h521"), end to end.
    std::vector<char16_t> codeChars;
    std::vector<quint32> codeStarts;
    std::vector<quint16> titleLengths;
    LayTerms layTerms;
    qsizetype indexedBytes = 0;

    QStringView code(qsizetype row) const
    {
        return QStringView(codeChars.data() + codeStarts[size_t(row)],
                           qsizetype(codeStarts[size_t(row) + 1] - codeStarts[size_t(row)]));
    }
};

Result<IcdCodes> IcdCodes::open(const PracticeData& data)
{
    const Result<PracticeData::Scan> scan =
        data.scan(PracticeData::IcdCodes, QStringLiteral("ICD-10 code"), {kCode});
    if (!scan)
        return Result<IcdCodes>::failure(scan.outcome());
    return open(data.sharedTable(PracticeData::IcdCodes));
}

Result<IcdCodes> IcdCodes::open(std::shared_ptr<const Table> table)
{
    if (!table)
        return Result<IcdCodes>::failure(QStringLiteral("The ICD-10 code table is not available."));
    const Result<int> codeColumn = table->column(kCode);
    if (!codeColumn)
        return Result<IcdCodes>::failure(codeColumn.outcome());
    IcdCodes codes;
    codes.m_codeColumn = codeColumn.value();
    // A table without titles still lists its codes; only the detail and the search need them.
    codes.m_titleColumn = table->columnIndex(kTitle);
    codes.m_table = std::move(table);
    return Result<IcdCodes>::success(std::move(codes));
}

QString IcdCodes::code(qsizetype row) const
{
    return m_table ? m_table->text(row, m_codeColumn) : QString();
}

QString IcdCodes::title(qsizetype row) const
{
    return m_table && m_titleColumn >= 0 ? m_table->text(row, m_titleColumn) : QString();
}

Result<int> IcdCodes::titleColumn() const
{
    if (!m_table)
        return Result<int>::failure(QStringLiteral("The ICD-10 code table is not available."));
    return m_table->column(kTitle);
}

namespace {

// What one share of the rows gives the search.
struct Share
{
    RowPrefixIndex words;
    std::vector<char16_t> codeChars;
    std::vector<quint32> codeEnds; // per row of the share, where its code ends in codeChars
    qsizetype indexedBytes = 0;
};

Share readShare(const Table& table, int codeColumn, int titleColumn, qsizetype from, qsizetype to,
                std::vector<quint16>& titleLengths)
{
    Share share;
    share.codeEnds.reserve(size_t(to - from));
    RowPrefixIndex::Builder words(true);
    WordFolder folder;
    QString cell;
    for (qsizetype row = from; row < to; ++row) {
        const QStringView title = cellText(table, row, titleColumn, cell);
        share.indexedBytes += title.size() * qsizetype(sizeof(char16_t));
        titleLengths[size_t(row)] = quint16(std::min<qsizetype>(title.size(), 0xffff));
        folder.forEachWord(title, [&](QStringView word) { words.add(row, word); });

        const QStringView code = cellText(table, row, codeColumn, cell);
        share.indexedBytes += code.size() * qsizetype(sizeof(char16_t));
        folder.forEachWord(code, [&](QStringView part) {
            share.codeChars.insert(share.codeChars.end(), part.utf16(), part.utf16() + part.size());
        });
        share.codeEnds.push_back(quint32(share.codeChars.size()));
    }
    share.words = words.finish(table.rowCount());
    return share;
}

} // namespace

Result<IcdCodes> IcdCodes::searchable(const LayTerms& layTerms) const
{
    const Result<int> titles = titleColumn();
    if (!titles)
        return Result<IcdCodes>::failure(titles.outcome());
    const Table& table = *m_table;
    const qsizetype rows = table.rowCount();

    auto search = std::make_shared<Search>();
    search->layTerms = layTerms;
    search->titleLengths.resize(size_t(rows));
    // Two halves read side by side (the list is already on screen and the window idle), then
    // joined: their rows follow each other, so joining keeps every key's rows in order.
    const qsizetype half = rows / 2;
    Share first;
    std::thread reader([&] {
        first = readShare(table, m_codeColumn, titles.value(), 0, half, search->titleLengths);
    });
    Share second = readShare(table, m_codeColumn, titles.value(), half, rows, search->titleLengths);
    reader.join();

    search->words = RowPrefixIndex::joined(first.words, second.words, rows);
    search->indexedBytes = first.indexedBytes + second.indexedBytes;
    search->codeChars = std::move(first.codeChars);
    search->codeChars.reserve(search->codeChars.size() + second.codeChars.size());
    const auto offset = quint32(search->codeChars.size());
    search->codeChars.insert(search->codeChars.end(), second.codeChars.begin(),
                             second.codeChars.end());
    search->codeStarts.reserve(size_t(rows) + 1);
    search->codeStarts.push_back(0);
    search->codeStarts.insert(search->codeStarts.end(), first.codeEnds.begin(),
                              first.codeEnds.end());
    for (const quint32 end : second.codeEnds)
        search->codeStarts.push_back(offset + end);

    IcdCodes built = *this;
    built.m_search = std::move(search);
    return Result<IcdCodes>::success(std::move(built));
}

QList<qsizetype> IcdCodes::find(QStringView query) const
{
    const qsizetype rows = rowCount();
    const QStringList words = SearchText::words(query);
    const QString code = readsAsCode(query) ? SearchText::compact(query) : QString();
    QList<qsizetype> found;
    if (!m_search || (words.isEmpty() && code.isEmpty())) {
        found.resize(rows);
        for (qsizetype row = 0; row < rows; ++row)
            found[row] = row;
        return found;
    }
    const Search& search = *m_search;

    // hits[row] counts the query words matched so far, in order: a row moves from k to k + 1
    // only while word k is looked up, so one title word may serve several query words but a
    // query word is counted once.
    enum Flag : quint8
    {
        Typo = 1,
        FirstWord = 2,
    };
    std::vector<quint8> hits(size_t(rows), 0);
    std::vector<quint8> flags(size_t(rows), 0);
    const qsizetype wordCount = std::min<qsizetype>(words.size(), 250);
    std::pair<qsizetype, qsizetype> firstWords{0, 0};
    for (qsizetype k = 0; k < wordCount; ++k) {
        const QString& word = words.at(k);
        const auto advance = [&](qsizetype row, quint8 flag) {
            if (hits[size_t(row)] == k) {
                hits[size_t(row)] = quint8(k + 1);
                flags[size_t(row)] |= flag;
            }
        };
        const auto [first, last] = search.words.keysWithPrefix(word);
        if (k == 0)
            firstWords = {first, last};
        for (const int row : search.words.rowsOfKeys(first, last))
            advance(row, 0);

        // The patient's words, and then one letter wrong, each only where the title did not
        // already match.
        QList<const LayTerms::Term*> terms;
        QList<const LayTerms::Term*> typoTerms;
        for (const LayTerms::Term& term : search.layTerms.terms()) {
            const bool exact = std::any_of(term.words.begin(), term.words.end(),
                                           [&](const QString& w) { return w.startsWith(word); });
            if (exact && k == 0 && term.words.constFirst().startsWith(word)) {
                // The term is how the patient says it: its first word counts as the title's.
                for (qsizetype row = 0; row < rows; ++row) {
                    if (LayTerms::means(term, search.code(row)))
                        flags[size_t(row)] |= FirstWord;
                }
            }
            if (exact)
                terms << &term;
            else if (word.size() >= kTypoLength &&
                     std::any_of(term.words.begin(), term.words.end(), [&](const QString& w) {
                         return SearchText::prefixWithinOneEdit(word, w) >= 0;
                     }))
                typoTerms << &term;
        }
        const auto byTerms = [&](const QList<const LayTerms::Term*>& matched, quint8 flag) {
            if (matched.isEmpty())
                return;
            for (qsizetype row = 0; row < rows; ++row) {
                if (hits[size_t(row)] == k &&
                    std::any_of(matched.begin(), matched.end(), [&](const LayTerms::Term* t) {
                        return LayTerms::means(*t, search.code(row));
                    }))
                    advance(row, flag);
            }
        };
        byTerms(terms, 0);
        if (word.size() >= kTypoLength) {
            for (qsizetype key = 0; key < search.words.keyCount(); ++key) {
                if (key >= first && key < last)
                    continue;
                const QStringView candidate = search.words.key(key);
                if (candidate.size() >= word.size() - 1 &&
                    SearchText::prefixWithinOneEdit(word, candidate) >= 0) {
                    for (const int row : search.words.rowsOfKeys(key, key + 1))
                        advance(row, Typo);
                }
            }
            byTerms(typoTerms, Typo);
        }
    }

    // Sorted by rank, then title length, then row: one integer each.
    std::vector<quint64> ranked;
    for (qsizetype row = 0; row < rows; ++row) {
        Rank rank = NoMatch;
        const QStringView rowCode = search.code(row);
        if (!code.isEmpty() && rowCode.startsWith(code))
            rank = rowCode.size() == code.size() ? ExactCode : CodePrefix;
        else if (wordCount > 0 && hits[size_t(row)] == wordCount) {
            const qsizetype firstKey = search.words.firstKey(row);
            if (flags[size_t(row)] & Typo)
                rank = OneLetterWrong;
            else if ((firstKey >= firstWords.first && firstKey < firstWords.second) ||
                     (flags[size_t(row)] & FirstWord))
                rank = FirstTitleWord;
            else
                rank = OtherTitleWords;
        }
        if (rank != NoMatch)
            ranked.push_back((quint64(rank) << 60) |
                             (quint64(search.titleLengths[size_t(row)]) << 32) | quint64(row));
    }
    std::sort(ranked.begin(), ranked.end());
    found.reserve(qsizetype(ranked.size()));
    for (const quint64 key : ranked)
        found << qsizetype(key & 0xffffffffu);
    return found;
}

QList<IcdCodes::Span> IcdCodes::codeSpans(QStringView query, QStringView code)
{
    if (!readsAsCode(query))
        return {};
    const QString wanted = SearchText::compact(query);
    qsizetype matched = 0;
    for (qsizetype i = 0; i < code.size() && matched < wanted.size(); ++i) {
        const QString part = SearchText::compact(code.mid(i, 1));
        if (part.isEmpty())
            continue;
        if (!QStringView(wanted).mid(matched).startsWith(part))
            return {};
        matched += part.size();
        if (matched == wanted.size())
            return {{0, i + 1}};
    }
    return {};
}

QList<IcdCodes::Span> IcdCodes::titleSpans(QStringView query, QStringView title)
{
    const QStringList words = SearchText::words(query);
    QList<Span> spans;
    if (words.isEmpty())
        return spans;
    qsizetype start = -1;
    for (qsizetype i = 0; i <= title.size(); ++i) {
        const bool inWord = i < title.size() && title.at(i).isLetterOrNumber();
        if (inWord && start < 0) {
            start = i;
            continue;
        }
        if (inWord || start < 0)
            continue;
        const QStringView original = title.mid(start, i - start);
        const QString folded = SearchText::fold(original);
        qsizetype longest = 0;
        for (const QString& word : words) {
            qsizetype length = folded.startsWith(word) ? word.size() : 0;
            if (length == 0 && word.size() >= kTypoLength)
                length = std::max<qsizetype>(0, SearchText::prefixWithinOneEdit(word, folded));
            longest = std::max(longest, length);
        }
        // Folding may change a word's length (a letter and its accent); then all of it is
        // marked.
        if (longest > 0)
            spans << Span{start, folded.size() == original.size() ? longest : original.size()};
        start = -1;
    }
    return spans;
}

Result<QStringList> IcdCodes::entry(const QString& code) const
{
    const Result<int> titles = titleColumn();
    if (!titles)
        return Result<QStringList>::failure(titles.outcome());
    QStringList paragraphs = {QStringLiteral("ICD-10 Code Index\r")};
    for (const qsizetype row : m_table->rowsEqualTo(m_codeColumn, code)) {
        paragraphs << QStringLiteral("Selected Code:\t") + code
                   << QStringLiteral("Description:\t") + m_table->text(row, titles.value());
    }
    return Result<QStringList>::success(std::move(paragraphs));
}

bool IcdCodes::hasRowsOf(const QString& code) const
{
    return !m_table->rowsEqualTo(m_codeColumn, code).isEmpty();
}

QStringList IcdCodes::placement(const QString& code) const
{
    const std::optional<IcdChapters::Placement> place = IcdChapters::placementOf(code);
    if (!place || !m_table)
        return {};
    QStringList paragraphs = {
        QStringLiteral("Chapter:\t%1 %2 (%3-%4)")
            .arg(place->chapter, place->chapterRange.title, place->chapterRange.first,
                 place->chapterRange.last),
    };
    if (!place->block.title.isEmpty()) {
        paragraphs << QStringLiteral("Block:\t%1-%2 %3")
                          .arg(place->block.first, place->block.last, place->block.title);
    }
    const QString category = IcdChapters::categoryOf(code);
    if (SearchText::compact(code).size() > category.size()) {
        QStringList titles;
        if (m_titleColumn >= 0) {
            for (const qsizetype row : m_table->rowsEqualTo(m_codeColumn, category))
                titles << m_table->text(row, m_titleColumn);
        }
        titles.removeAll(QString());
        paragraphs << (titles.isEmpty()
                           ? QStringLiteral("Category:\t%1").arg(category)
                           : QStringLiteral("Category:\t%1 %2").arg(category, titles.constFirst()));
    }
    // Codes one character longer, written as the table writes this one: with a dot after the
    // category, or without.
    const QString trimmed = code.trimmed();
    const QString under = trimmed.size() == 3 ? trimmed + QLatin1Char('.') : trimmed;
    static const QString kMore = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    const bool divided = std::any_of(kMore.begin(), kMore.end(), [&](QChar c) {
        return hasRowsOf(under + c) || (under != trimmed && hasRowsOf(trimmed + c));
    });
    if (divided) {
        paragraphs << QStringLiteral("Note:\t%1 is divided into more specific codes in this list: "
                                     "too unspecific to claim. Choose one of the codes under it.")
                          .arg(trimmed);
    }
    return paragraphs;
}

qsizetype IcdCodes::searchBytes() const
{
    if (!m_search)
        return 0;
    const Search& search = *m_search;
    return search.words.heldBytes() + qsizetype(search.codeChars.capacity() * sizeof(char16_t) +
                                                search.codeStarts.capacity() * sizeof(quint32) +
                                                search.titleLengths.capacity() * sizeof(quint16));
}

qsizetype IcdCodes::indexedTextBytes() const
{
    return m_search ? m_search->indexedBytes : 0;
}
