#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"
#include "practice/IcdChapters.h"
#include "practice/LayTerms.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <memory>
#include <optional>
#include <utility>

// The ICD-10 code table and everything the code browser asks of it: its rows as the list shows
// them (code and title, in table order, duplicates kept), what the detail of a code says, and
// find as you type.
//
// Opening it costs nothing: the rows stay in the practice data's table, which this keeps alive.
// The search is built from it on request (searchable(), seconds on a large practice: meant
// for a worker thread); afterwards everything is only read, so a copy may be handed to any
// thread.
//
// What find ranks first: the code typed exactly, then codes starting with it, in code order;
// then codes a patient's term (LayTerms) typed means, then titles whose first word starts with
// the first word typed, then other titles with every word typed (a title word starting with
// each); within each, shorter titles first, ties in table order. Only when these are fewer than
// a screenful come titles found with one letter wrong in a word typed of five or more letters,
// after them all, as guesses. A chapter or block typed ("H49-H52", "VII") lists its codes in
// code order. Case, accents and the dot of a code do not count.
class IcdCodes
{
public:
    // A stretch of a text that the query matched, for the list to mark.
    struct Span
    {
        qsizetype start = 0;
        qsizetype length = 0;
        bool operator==(const Span&) const = default;
    };

    IcdCodes() = default;
    // The practice's code table; fails when it is missing or lacks the code column.
    static Result<IcdCodes> open(const PracticeData& data);
    // A code table held elsewhere, on the same terms.
    static Result<IcdCodes> open(std::shared_ptr<const Table> table);

    const Table* table() const { return m_table.get(); }
    qsizetype rowCount() const { return m_table ? m_table->rowCount() : 0; }
    // A row's texts as the list shows them; a NULL is empty text, as is a table without
    // titles.
    QString code(qsizetype row) const;
    QString title(qsizetype row) const;

    // This table with its search built (fails when the table lacks the title column).
    Result<IcdCodes> searchable(const LayTerms& layTerms = {}) const;
    bool canFind() const { return bool(m_search); }
    // Whether a plain scan of every row (what finds before the search is built) is quick
    // enough for a keystroke: at about two microseconds a title, a larger table would hold the
    // screen for most of a second a key.
    bool scansQuickly() const { return rowCount() <= kQuickScanRows; }
    // Before the search is built, on any table: the rows whose code starts with the query read
    // as a code, in table order (none for a query that is no code). A look at the code column
    // alone, quick on the largest table.
    QList<qsizetype> codesStartingWith(QStringView query) const;
    static constexpr qsizetype kQuickScanRows = 50'000;
    // What reading the patient's terms skipped or refused, for the desk (empty: nothing).
    QList<LayTerms::Note> layTermNotes() const;
    // How many lines a list shows at once, where the caller does not say.
    static constexpr qsizetype kScreenful = 25;
    struct Found
    {
        QList<qsizetype> rows; // best first
        // rows from this place on are guesses (one letter wrong); rows.size() for none
        qsizetype guessesFrom = 0;
        // The rows a patient's term found, with the term as the file writes it.
        QHash<qsizetype, QString> terms;
    };
    // The rows to list for a query, best first; every row in table order for a query without
    // letters or digits. Before the search is built, a plain scan: rows whose code starts with
    // the query or whose title holds every word typed, in table order.
    Found findRanked(QStringView query, qsizetype screenful = kScreenful) const;
    QList<qsizetype> find(QStringView query) const { return findRanked(query).rows; }
    // The categories a query names as a chapter or block ("H49-H52", "h00 - h59", "VII",
    // "chapter vii"), compact and folded ("h49", "h52"); nothing for any other query.
    static std::optional<std::pair<QString, QString>> rangeTyped(QStringView query);
    // Does the table hold codes under this row's code, so that it is too unspecific to claim?
    // Known once the search is built (false before).
    bool isDivided(qsizetype row) const;
    // The same for a code as written, from the table alone.
    bool isDivided(const QString& code) const;
    // What of a code or title a query matched.
    static QList<Span> codeSpans(QStringView query, QStringView code);
    static QList<Span> titleSpans(QStringView query, QStringView title);

    // The detail of a code: the title of every row whose code equals `code` (exactly, as the
    // database compares its type), in table order. text/LookupTexts words it.
    struct Entry
    {
        QString code;
        QStringList titles; // none: the table does not hold the code
    };
    Result<Entry> entry(const QString& code) const;
    // Where a code stands, to follow its entry: its chapter and block, the category above it
    // with its title, and whether the table holds codes under it (it is then too unspecific to
    // claim). Nothing for a text that is no ICD-10 code. text/LookupTexts words it.
    struct Placement
    {
        QString code; // as written, trimmed
        IcdChapters::Placement chapter;
        QString category;      // the category above the code; empty: the code is a category
        QString categoryTitle; // its title in the table; empty: the table has none
        bool divided = false;
    };
    std::optional<Placement> placement(const QString& code) const;

    // The memory the search holds, and the size of the text it indexes (codes and titles as
    // UTF-16), in bytes.
    qsizetype searchBytes() const;
    qsizetype indexedTextBytes() const;

private:
    struct Search;
    struct Finding;

    Result<int> titleColumn() const;
    QList<qsizetype> scan(QStringView query) const;
    bool hasRowsOf(const QString& code) const;

    std::shared_ptr<const Table> m_table;
    int m_codeColumn = -1;
    int m_titleColumn = -1;
    std::shared_ptr<const Search> m_search;
};
