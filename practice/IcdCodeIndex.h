#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"

#include <QString>
#include <QStringList>

// The ICD-10 code browser's rules: the list of codes and what the detail of one code says,
// read from the ICD-10 code table. Both are quick at any size and from any thread: the list
// is made once per session, and the rows of a code are found through an index of the code
// column built on the first look-up (Table::rowsEqualTo), not by reading every row.
class IcdCodeIndex
{
public:
    // Where the code list reads its two columns. A table without titles still lists its codes
    // (titleColumn is then -1); only showing a code's entry needs the description.
    struct Listing
    {
        const Table* table = nullptr;
        int codeColumn = -1;
        int titleColumn = -1;
    };

    explicit IcdCodeIndex(const PracticeData& data) : m_data(data) {}

    // The code table and its columns, for a list that reads the rows in place; fails as codes()
    // does.
    Result<Listing> listing() const;

    // Every code in table order, duplicates kept.
    Result<QStringList> codes() const;
    // The detail of a code as its paragraphs: a heading, then for every row whose code equals
    // `code` (exactly, as the database compares its type) the code and that row's description,
    // in table order.
    Result<QStringList> entry(const QString& code) const;

private:
    Result<PracticeData::Scan> scan(const QStringList& columns) const;

    const PracticeData& m_data;
};
