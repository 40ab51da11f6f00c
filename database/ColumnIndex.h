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
    static constexpr quint32 kEnd = 0xffffffffu;

    quint32 bucketOf(QStringView text) const;

    // Per bucket, the first text row whose text hashes there; per row, the next such row, so
    // every chain runs in table order.
    std::vector<quint32> m_firstRows;
    std::vector<quint32> m_nextRows;
    std::vector<qsizetype> m_otherRows;
};
