#include "practice/IcdCodes.h"

#include "practice/IcdChapters.h"
#include "practice/RowPrefixIndex.h"
#include "practice/SearchText.h"

#include <QHash>
#include <QRegularExpression>
#include <algorithm>
#include <array>
#include <thread>
#include <vector>

namespace {

// The look-up was made without its table.
Outcome codesMissing()
{
    return Outcome::because(TableFailure{TableFailure::Why::Missing, PracticeTable::IcdCodes});
}

// The table's columns, named once.
const QString kCode = QStringLiteral("ICDCode");
const QString kTitle = QStringLiteral("ICDDescription");

// Query words this long or longer may have one letter wrong.
constexpr qsizetype kTypoLength = 5;

// The categories a code can start with: a letter and two digits.
constexpr int kCategories = 26 * 100;

// The place of a compact code's category, filling what is cut short with `fill` ("h5" is h50
// as a floor, h59 as a ceiling); -1 for a code that does not start as the classification's do.
int categoryPlace(QStringView compact, int fill)
{
    if (compact.isEmpty() || compact.at(0) < u'a' || compact.at(0) > u'z')
        return -1;
    int place = (compact.at(0).unicode() - u'a') * 100;
    for (qsizetype i = 1; i < 3; ++i) {
        if (i >= compact.size()) {
            place += (i == 1 ? 10 : 1) * fill;
            continue;
        }
        const QChar c = compact.at(i);
        if (c < u'0' || c > u'9')
            return -1;
        place += (i == 1 ? 10 : 1) * (c.unicode() - u'0');
    }
    return place;
}

int categoryFloor(QStringView compact)
{
    return categoryPlace(compact, 0);
}

int categoryCeiling(QStringView compact)
{
    return categoryPlace(compact, 9);
}

// A word typed as a plural, less its "s" ("eyes": "eye"); empty for other words.
QStringView singular(QStringView word)
{
    return word.size() >= 4 && word.endsWith(u's') && !word.endsWith(u"ss") ? word.chopped(1)
                                                                            : QStringView();
}

// The place of exactly this key among an index's keys, or -1.
qsizetype exactKey(const RowPrefixIndex& index, QStringView key)
{
    if (key.isEmpty())
        return -1;
    const auto [first, last] = index.keysWithPrefix(key);
    return first < last && index.key(first) == key ? first : -1;
}

// The ranks of find, best first.
enum Rank : quint64
{
    ExactCode,
    CodePrefix,
    LayTerm,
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
    // The words of the patient's terms: its "rows" are the terms' places in layTerms.
    RowPrefixIndex termWords;
    // The rows by category (a letter and two digits: "h52"), each in table order, so the codes
    // under a code, a range of them or a term's are found by looking only at the categories
    // that can hold them; the rows whose code starts otherwise are kept apart.
    std::vector<quint32> categoryStarts; // per category, where its rows begin; plus the end
    std::vector<int> categoryRows;
    std::vector<int> otherRows;
    qsizetype indexedBytes = 0;

    QStringView code(qsizetype row) const
    {
        return QStringView(codeChars.data() + codeStarts[size_t(row)],
                           qsizetype(codeStarts[size_t(row) + 1] - codeStarts[size_t(row)]));
    }

    void indexCategories(qsizetype rows);

    // The rows of categories lo to hi (kCategories places), then every other row: a caller
    // checks each code itself.
    template <typename Each> void forRowsOfCategories(int lo, int hi, Each each) const
    {
        if (lo >= 0 && hi >= lo) {
            for (quint32 i = categoryStarts[size_t(lo)]; i < categoryStarts[size_t(hi) + 1]; ++i)
                each(categoryRows[i]);
        }
        for (const int row : otherRows)
            each(row);
    }
    // The rows whose compact code may start with `prefix`.
    template <typename Each> void forRowsWithPrefix(QStringView prefix, Each each) const
    {
        const int lo = categoryFloor(prefix);
        // What cannot start a category's code ("52", "h5x") is only among the other rows.
        if (lo < 0) {
            for (const int row : otherRows)
                each(row);
            return;
        }
        forRowsOfCategories(lo, categoryCeiling(prefix), each);
    }
    // The rows whose compact code may lie between `first` and `last` (compact codes, either
    // cut short: "h" to "h5" spans H00 to H59).
    template <typename Each>
    void forRowsBetween(QStringView first, QStringView last, Each each) const
    {
        const int lo = categoryFloor(first);
        const int hi = categoryCeiling(last);
        if (lo < 0 || hi < 0) {
            for (qsizetype row = 0; row < qsizetype(codeStarts.size()) - 1; ++row)
                each(int(row));
            return;
        }
        forRowsOfCategories(lo, hi, each);
    }
};

Result<IcdCodes> IcdCodes::open(const PracticeData& data)
{
    const Result<PracticeData::Scan> scan = data.scan(PracticeTable::IcdCodes, {kCode});
    if (!scan)
        return Result<IcdCodes>::failure(scan.outcome());
    return open(data.sharedTable(PracticeTable::IcdCodes));
}

Result<IcdCodes> IcdCodes::open(std::shared_ptr<const Table> table)
{
    if (!table)
        return Result<IcdCodes>::failure(codesMissing());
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
        return Result<int>::failure(codesMissing());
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

// Two passes over the codes, counting then placing: linear in the rows.
void IcdCodes::Search::indexCategories(qsizetype rows)
{
    Search& search = *this;
    std::vector<int> places(static_cast<size_t>(rows));
    search.categoryStarts.assign(kCategories + 1, 0);
    for (qsizetype row = 0; row < rows; ++row) {
        const QStringView code = search.code(row);
        const int place = code.size() >= 3 ? categoryFloor(code) : -1;
        places[size_t(row)] = place;
        if (place >= 0)
            ++search.categoryStarts[size_t(place) + 1];
        else
            search.otherRows.push_back(int(row));
    }
    for (int place = 0; place < kCategories; ++place)
        search.categoryStarts[size_t(place) + 1] += search.categoryStarts[size_t(place)];
    search.categoryRows.resize(search.categoryStarts.back());
    std::vector<quint32> next(search.categoryStarts.begin(), search.categoryStarts.end() - 1);
    for (qsizetype row = 0; row < rows; ++row) {
        if (places[size_t(row)] >= 0)
            search.categoryRows[next[size_t(places[size_t(row)])]++] = int(row);
    }
}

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
    search->indexCategories(rows);
    RowPrefixIndex::Builder termWords;
    for (qsizetype term = 0; term < layTerms.terms().size(); ++term) {
        for (const QString& word : layTerms.terms().at(term).words)
            termWords.add(term, word);
    }
    search->termWords = termWords.finish(layTerms.terms().size());

    IcdCodes built = *this;
    built.m_search = std::move(search);
    return Result<IcdCodes>::success(std::move(built));
}

std::optional<std::pair<QString, QString>> IcdCodes::rangeTyped(QStringView query)
{
    static const QRegularExpression block(
        QStringLiteral("^\\s*([A-Za-z]\\d\\d)\\s*[-\u2013]\\s*([A-Za-z]\\d\\d)\\s*$"));
    const QRegularExpressionMatch range = block.match(query.toString());
    if (range.hasMatch()) {
        const QString first = SearchText::compact(range.capturedView(1));
        const QString last = SearchText::compact(range.capturedView(2));
        if (first <= last)
            return std::pair{first, last};
        return std::nullopt;
    }
    // A chapter's number as the classification writes it, in capitals and of two letters or
    // more (I, V and X alone start codes), or after the word "chapter" in any case.
    static const QRegularExpression numbered(QStringLiteral(
        "^\\s*(?:(?:[Cc][Hh][Aa][Pp][Tt][Ee][Rr]\\s+([IVXivx]+))|([IVX]{2,}))\\s*$"));
    const QRegularExpressionMatch chapter = numbered.match(query.toString());
    if (!chapter.hasMatch())
        return std::nullopt;
    const QStringView number =
        chapter.capturedView(1).isEmpty() ? chapter.capturedView(2) : chapter.capturedView(1);
    const std::optional<IcdChapters::Range> found = IcdChapters::chapterNumbered(number);
    if (!found)
        return std::nullopt;
    return std::pair{SearchText::compact(found->first), SearchText::compact(found->last)};
}

QList<qsizetype> IcdCodes::scan(QStringView query) const
{
    // Before the search is built: no index, only a look at every row, which is slow on a large
    // practice but lists no row the query does not name.
    const QString code = readsAsCode(query) ? SearchText::compact(query) : QString();
    const QStringList words = SearchText::words(query);
    QList<qsizetype> found;
    QString buffer;
    for (qsizetype row = 0; row < rowCount(); ++row) {
        if (!code.isEmpty() &&
            SearchText::compactStartsWith(cellText(*m_table, row, m_codeColumn, buffer), code)) {
            found << row;
            continue;
        }
        if (m_titleColumn < 0)
            continue;
        const QStringView title = cellText(*m_table, row, m_titleColumn, buffer);
        if (std::all_of(words.begin(), words.end(), [&](const QString& word) {
                return title.contains(word, Qt::CaseInsensitive);
            }))
            found << row;
    }
    return found;
}

namespace {

// How a pass of find stands after each query word: hits[row] counts the query words matched
// so far, in order (a row moves from k to k + 1 only while word k is looked up, so one title
// word may serve several query words but a query word is counted once); only the rows the
// first word reached are looked at after, so the cost follows the rows found, not the table.
struct WordPass
{
    enum Flag : quint8
    {
        Typo = 1,
        FirstWord = 2,
    };

    WordPass(qsizetype rows, bool typos)
        : typos(typos), hits(size_t(rows), 0), flags(size_t(rows), 0)
    {}

    void advance(qsizetype k, int row, quint8 flag)
    {
        if (hits[size_t(row)] != k)
            return;
        hits[size_t(row)] = quint8(k + 1);
        flags[size_t(row)] |= flag;
        if (k == 0)
            reached.push_back(row);
    }

    const bool typos; // this pass looks for words with one letter wrong
    std::vector<quint8> hits;
    std::vector<quint8> flags;
    std::vector<int> reached;
    std::vector<int> wholeTerms;                      // terms that took every word typed so far
    std::pair<qsizetype, qsizetype> firstWords{0, 0}; // the title words the first word starts
};

} // namespace

// The steps of find, each over the search and the one result it adds to.
struct IcdCodes::Finding
{
    const Search& search;
    Found& found;
    // Rows already listed as codes, which the words do not list again.
    std::vector<quint8> byCode;

    void addInCodeOrder(std::vector<int>& codeRows) const;
    void addRange(const std::pair<QString, QString>& range) const;
    void addCode(const QString& code);
    void addWords(const QStringList& words, bool typos) const;

private:
    void lookUpTitleWord(WordPass& pass, qsizetype k, const QString& word) const;
    void lookUpTerms(WordPass& pass, qsizetype k, const QString& word) const;
    void lookUpMistypedTitleWord(WordPass& pass, qsizetype k, const QString& word) const;
    void takeWholeTerms(const WordPass& pass, qsizetype wordCount) const;
    void addRanked(const WordPass& pass, qsizetype wordCount) const;
};

// The rows come category by category, then the rows of other codes: only each category's rows
// need sorting (a few hundred at most), then the others merged in.
void IcdCodes::Finding::addInCodeOrder(std::vector<int>& codeRows) const
{
    const auto before = [&](int a, int b) {
        const int order = search.code(a).compare(search.code(b));
        return order != 0 ? order < 0 : a < b;
    };
    const auto categorised = [&](int row) {
        const QStringView rowCode = search.code(row);
        return rowCode.size() >= 3 && categoryFloor(rowCode) >= 0;
    };
    const auto others = std::partition_point(codeRows.begin(), codeRows.end(), categorised);
    for (auto run = codeRows.begin(); run != others;) {
        const QStringView category = search.code(*run).left(3);
        const auto end = std::find_if(
            run, others, [&](int row) { return search.code(row).left(3) != category; });
        std::sort(run, end, before);
        run = end;
    }
    std::sort(others, codeRows.end(), before);
    std::inplace_merge(codeRows.begin(), others, codeRows.end(), before);
    found.rows.reserve(found.rows.size() + qsizetype(codeRows.size()));
    for (const int row : codeRows)
        found.rows << row;
}

// A chapter or block: its codes, and nothing else.
void IcdCodes::Finding::addRange(const std::pair<QString, QString>& range) const
{
    std::vector<int> inRange;
    search.forRowsOfCategories(
        categoryFloor(range.first), categoryCeiling(range.second), [&](int row) {
            const QStringView rowCode = search.code(row).left(3);
            if (rowCode.size() == 3 && rowCode >= range.first && rowCode <= range.second)
                inRange.push_back(row);
        });
    addInCodeOrder(inRange);
}

// The codes starting with what was typed, in code order: the exact code sorts before the
// codes under it.
void IcdCodes::Finding::addCode(const QString& code)
{
    std::vector<int> codeRows;
    search.forRowsWithPrefix(code, [&](int row) {
        if (search.code(row).startsWith(code)) {
            codeRows.push_back(row);
            byCode[size_t(row)] = 1;
        }
    });
    addInCodeOrder(codeRows);
}

// The titles holding every word typed (or, in the pass for typos, with one letter wrong), and
// the codes the patient's terms mean, ranked.
void IcdCodes::Finding::addWords(const QStringList& words, bool typos) const
{
    const qsizetype wordCount = std::min<qsizetype>(words.size(), 250);
    WordPass pass(qsizetype(byCode.size()), typos);
    for (qsizetype k = 0; k < wordCount; ++k) {
        lookUpTitleWord(pass, k, words.at(k));
        lookUpTerms(pass, k, words.at(k));
        lookUpMistypedTitleWord(pass, k, words.at(k));
    }
    takeWholeTerms(pass, wordCount);
    addRanked(pass, wordCount);
}

void IcdCodes::Finding::lookUpTitleWord(WordPass& pass, qsizetype k, const QString& word) const
{
    const auto [first, last] = search.words.keysWithPrefix(word);
    if (k == 0)
        pass.firstWords = {first, last};
    for (const int row : search.words.rowsOfKeys(first, last))
        pass.advance(k, row, 0);
    // A plural typed finds the word written singular ("eyes": eye), that word only.
    const qsizetype stemKey = exactKey(search.words, singular(word));
    if (stemKey >= 0) {
        for (const int row : search.words.rowsOfKeys(stemKey, stemKey + 1))
            pass.advance(k, row, 0);
    }
}

// Title words with one letter wrong, looked up after the patient's terms, which take a row
// first where both find it.
void IcdCodes::Finding::lookUpMistypedTitleWord(WordPass& pass, qsizetype k,
                                                const QString& word) const
{
    if (!pass.typos || word.size() < kTypoLength)
        return;
    const auto [first, last] = search.words.keysWithPrefix(word);
    for (qsizetype key = 0; key < search.words.keyCount(); ++key) {
        if (key >= first && key < last)
            continue;
        const QStringView candidate = search.words.key(key);
        if (candidate.size() >= word.size() - 1 &&
            SearchText::prefixWithinOneEdit(word, candidate) >= 0) {
            for (const int row : search.words.rowsOfKeys(key, key + 1))
                pass.advance(k, row, WordPass::Typo);
        }
    }
}

// The patient's words: the terms with a word starting with this one (and with one letter
// wrong, where guesses are wanted), each listing the codes it means.
void IcdCodes::Finding::lookUpTerms(WordPass& pass, qsizetype k, const QString& word) const
{
    std::vector<int> terms;
    const auto [firstTerm, lastTerm] = search.termWords.keysWithPrefix(word);
    for (const int term : search.termWords.rowsOfKeys(firstTerm, lastTerm))
        terms.push_back(term);
    const qsizetype stemTerm = exactKey(search.termWords, singular(word));
    if (stemTerm >= 0) {
        for (const int term : search.termWords.rowsOfKeys(stemTerm, stemTerm + 1))
            terms.push_back(term);
    }
    // A term with two words alike is looked at once.
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    const qsizetype exactTerms = qsizetype(terms.size());
    if (pass.typos && word.size() >= kTypoLength) {
        for (qsizetype key = 0; key < search.termWords.keyCount(); ++key) {
            if ((key < firstTerm || key >= lastTerm) &&
                SearchText::prefixWithinOneEdit(word, search.termWords.key(key)) >= 0) {
                for (const int term : search.termWords.rowsOfKeys(key, key + 1)) {
                    if (!std::binary_search(terms.begin(), terms.begin() + exactTerms, term))
                        terms.push_back(term);
                }
            }
        }
        std::sort(terms.begin() + exactTerms, terms.end());
        terms.erase(std::unique(terms.begin() + exactTerms, terms.end()), terms.end());
    }
    for (qsizetype i = 0; i < qsizetype(terms.size()); ++i) {
        const LayTerms::Term& term = search.layTerms.terms().at(terms[size_t(i)]);
        // How the patient says it: the term's first word counts as the title's.
        const bool firstWord = k == 0 && i < exactTerms && term.words.constFirst().startsWith(word);
        for (const LayTerms::CodeRange& range : term.codes) {
            search.forRowsBetween(range.first, range.last, [&](int row) {
                if (LayTerms::means(term, search.code(row))) {
                    pass.advance(k, row, i < exactTerms ? 0 : WordPass::Typo);
                    if (firstWord)
                        pass.flags[size_t(row)] |= WordPass::FirstWord;
                }
            });
        }
    }
    std::sort(terms.begin(), terms.end());
    terms.erase(std::unique(terms.begin(), terms.end()), terms.end());
    if (k == 0) {
        pass.wholeTerms = std::move(terms);
        return;
    }
    std::vector<int> kept;
    std::set_intersection(pass.wholeTerms.begin(), pass.wholeTerms.end(), terms.begin(),
                          terms.end(), std::back_inserter(kept));
    pass.wholeTerms = std::move(kept);
}

// The rows a term took whole are the term's hits: the term is what they show.
void IcdCodes::Finding::takeWholeTerms(const WordPass& pass, qsizetype wordCount) const
{
    for (const int index : pass.wholeTerms) {
        const LayTerms::Term& term = search.layTerms.terms().at(index);
        for (const LayTerms::CodeRange& range : term.codes) {
            search.forRowsBetween(range.first, range.last, [&](int row) {
                if (pass.hits[size_t(row)] == wordCount && !found.terms.contains(row) &&
                    (!pass.typos || (pass.flags[size_t(row)] & WordPass::Typo)) &&
                    LayTerms::means(term, search.code(row))) {
                    found.terms.insert(row, term.text);
                }
            });
        }
    }
}

// Sorted by rank, then title length, then row: one integer each.
void IcdCodes::Finding::addRanked(const WordPass& pass, qsizetype wordCount) const
{
    std::vector<quint64> ranked;
    for (const int row : pass.reached) {
        if (byCode[size_t(row)] || pass.hits[size_t(row)] != wordCount)
            continue;
        const quint8 flags = pass.flags[size_t(row)];
        if (pass.typos != bool(flags & WordPass::Typo))
            continue;
        const qsizetype firstKey = search.words.firstKey(row);
        Rank rank = OtherTitleWords;
        if (pass.typos)
            rank = OneLetterWrong;
        else if (found.terms.contains(row))
            rank = LayTerm;
        else if ((firstKey >= pass.firstWords.first && firstKey < pass.firstWords.second) ||
                 (flags & WordPass::FirstWord))
            rank = FirstTitleWord;
        ranked.push_back((quint64(rank) << 60) | (quint64(search.titleLengths[size_t(row)]) << 32) |
                         quint64(row));
    }
    std::sort(ranked.begin(), ranked.end());
    for (const quint64 key : ranked)
        found.rows << qsizetype(key & 0xffffffffu);
}

QList<qsizetype> IcdCodes::codesStartingWith(QStringView query) const
{
    QList<qsizetype> found;
    if (!readsAsCode(query))
        return found;
    const QString code = SearchText::compact(query);
    QString buffer;
    for (qsizetype row = 0; row < rowCount(); ++row) {
        if (SearchText::compactStartsWith(cellText(*m_table, row, m_codeColumn, buffer), code))
            found << row;
    }
    return found;
}

IcdCodes::Found IcdCodes::findRanked(QStringView query, qsizetype screenful) const
{
    const qsizetype rows = rowCount();
    const QStringList words = SearchText::words(query);
    const QString code = readsAsCode(query) ? SearchText::compact(query) : QString();
    Found found;
    if (words.isEmpty() && code.isEmpty()) {
        found.rows.resize(rows);
        for (qsizetype row = 0; row < rows; ++row)
            found.rows[row] = row;
        found.guessesFrom = rows;
        return found;
    }
    if (!m_search) {
        found.rows = scan(query);
        found.guessesFrom = found.rows.size();
        return found;
    }
    Finding finding{*m_search, found, std::vector<quint8>(size_t(rows), 0)};
    if (const auto range = rangeTyped(query)) {
        finding.addRange(*range);
        found.guessesFrom = found.rows.size();
        return found;
    }
    if (!code.isEmpty())
        finding.addCode(code);
    if (!words.isEmpty())
        finding.addWords(words, false);
    found.guessesFrom = found.rows.size();
    // Guesses only where what was typed finds too little to fill the list, and after it all.
    const bool guessable =
        std::any_of(words.begin(), words.begin() + std::min<qsizetype>(words.size(), 250),
                    [](const QString& word) { return word.size() >= kTypoLength; });
    if (found.rows.size() < screenful && guessable)
        finding.addWords(words, true);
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
            qsizetype length = folded.startsWith(word)                           ? word.size()
                               : (folded == singular(word) && !folded.isEmpty()) ? folded.size()
                                                                                 : 0;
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

Result<IcdCodes::Entry> IcdCodes::entry(const QString& code) const
{
    const Result<int> titles = titleColumn();
    if (!titles)
        return Result<Entry>::failure(titles.outcome());
    Entry entry{code, {}};
    for (const qsizetype row : m_table->rowsEqualTo(m_codeColumn, code))
        entry.titles << m_table->text(row, titles.value());
    return Result<Entry>::success(std::move(entry));
}

bool IcdCodes::hasRowsOf(const QString& code) const
{
    return !m_table->rowsEqualTo(m_codeColumn, code).isEmpty();
}

std::optional<IcdCodes::Placement> IcdCodes::placement(const QString& code) const
{
    const std::optional<IcdChapters::Placement> place = IcdChapters::placementOf(code);
    if (!place || !m_table)
        return std::nullopt;
    Placement placement{code.trimmed(), *place, {}, {}, isDivided(code)};
    const QString category = IcdChapters::categoryOf(code);
    if (SearchText::compact(code).size() > category.size()) {
        placement.category = category;
        if (m_titleColumn >= 0) {
            for (const qsizetype row : m_table->rowsEqualTo(m_codeColumn, category)) {
                placement.categoryTitle = m_table->text(row, m_titleColumn);
                if (!placement.categoryTitle.isEmpty())
                    break;
            }
        }
    }
    return placement;
}

QList<LayTerms::Note> IcdCodes::layTermNotes() const
{
    return m_search ? m_search->layTerms.notes() : QList<LayTerms::Note>();
}

bool IcdCodes::isDivided(const QString& code) const
{
    if (!m_table)
        return false;
    // Codes one character longer, written as the table writes this one: with a dot after the
    // category, or without.
    const QString trimmed = code.trimmed();
    const QString under = trimmed.size() == 3 ? trimmed + QLatin1Char('.') : trimmed;
    static const QString kMore = QStringLiteral("0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZ");
    return std::any_of(kMore.begin(), kMore.end(), [&](QChar c) {
        return hasRowsOf(under + c) || (under != trimmed && hasRowsOf(trimmed + c));
    });
}

bool IcdCodes::isDivided(qsizetype row) const
{
    if (!m_search || row < 0 || row >= rowCount())
        return false;
    const Search& search = *m_search;
    const QStringView code = search.code(row);
    if (code.isEmpty())
        return false;
    bool divided = false;
    search.forRowsWithPrefix(code, [&](int other) {
        const QStringView otherCode = search.code(other);
        divided = divided || (otherCode.size() > code.size() && otherCode.startsWith(code));
    });
    return divided;
}

qsizetype IcdCodes::searchBytes() const
{
    if (!m_search)
        return 0;
    const Search& search = *m_search;
    return search.words.heldBytes() +
           qsizetype(search.codeChars.capacity() * sizeof(char16_t) +
                     search.codeStarts.capacity() * sizeof(quint32) +
                     search.titleLengths.capacity() * sizeof(quint16) +
                     search.categoryStarts.capacity() * sizeof(quint32) +
                     (search.categoryRows.capacity() + search.otherRows.capacity()) * sizeof(int)) +
           search.termWords.heldBytes();
}

qsizetype IcdCodes::indexedTextBytes() const
{
    return m_search ? m_search->indexedBytes : 0;
}
