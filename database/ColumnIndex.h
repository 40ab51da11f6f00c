#pragma once

#include "database/Column.h"

#include <QList>
#include <QString>
#include <vector>

// Which rows of a column equal a search text (Column::equals), found without reading every
// row. Built once from a column that no longer changes; any number of threads may then look
// up at once.
//
// Text cells, nearly all cells of a code or key column, are found by the hash of their text.
// Cells of other types (an integer in a SQLite column declared without a type) compare after
// converting the search text, so the index keeps a list of them and checks each in turn.
class ColumnIndex
{
public:
    ColumnIndex() = default;
    explicit ColumnIndex(const Column& column);

    // The rows of `column` (the one the index was built from) that equal `text`, in table order.
    QList<qsizetype> rowsEqualTo(const Column& column, const QString& text) const;

    qsizetype heldBytes() const;

private:
    quint32 bucketOf(QStringView text) const;

    // The text rows sorted by the bucket their text hashes to, each bucket's rows in table
    // order, and where each bucket's rows begin (plus the end): a look-up reads one short
    // stretch. About one bucket per row.
    std::vector<quint32> m_bucketStarts;
    std::vector<quint32> m_rows;
    std::vector<qsizetype> m_otherRows;
};
