#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"
#include "practice/RowFinder.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// Find as you type in the ICD-10 code list: a query that reads as a code ("h52", "H52.",
// "H521") finds the codes starting with it, ignoring case and the dot; any query finds the
// codes whose title has a word starting with each of its words, ignoring case and accents
// ("diab retin"). Rows are the code table's rows, in table order, duplicates kept; a NULL title
// or code shows as empty text and matches nothing.
//
// The code list has hundreds of thousands of rows in a large practice, so the search keeps a
// prefix index of the codes and title words; the codes and titles themselves stay in the table,
// which must outlive the search (the practice data's tables live as long as the program).
// Building it reads the whole table and is meant for a worker thread; afterwards it is only
// read, so a std::shared_ptr<const IcdCodeSearch> can be handed to the screen and queried from
// any thread.
class IcdCodeSearch
{
public:
    IcdCodeSearch() = default;
    // Reads the practice's code table (fails as IcdCodeIndex does when it is missing).
    static Result<IcdCodeSearch> build(const PracticeData& data);
    // Reads a code table held elsewhere; fails when it lacks the code or description column.
    static Result<IcdCodeSearch> build(const Table& codes);

    qsizetype rowCount() const { return m_finder.rowCount(); }
    // The texts of a row as the list shows them.
    QString code(qsizetype row) const { return text(row, m_codeColumn); }
    QString title(qsizetype row) const { return text(row, m_titleColumn); }

    // The rows to show for what is typed; every row for an empty query.
    QList<qsizetype> find(QStringView query) const { return m_finder.find(query); }

private:
    QString text(qsizetype row, int column) const
    {
        return m_table && row >= 0 && row < rowCount() ? m_table->text(row, column) : QString();
    }

    const Table* m_table = nullptr;
    int m_codeColumn = -1;
    int m_titleColumn = -1;
    RowFinder m_finder;
};
