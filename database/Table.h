#pragma once

#include "core/Result.h"
#include "database/Column.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

// One practice database table held whole in memory and read-only once loaded, its values
// kept compactly column by column (Column). Rows are read by index, so any number of readers
// can scan it at once; a scan looks its columns up once (column()) and then reads values by
// index. What is worked out from a column for the screens (an index of its values, its texts)
// is worked out once, on first use, and shared by every reader after.
class Table
{
public:
    Table();
    Table(QString name, QStringList columns, std::vector<Column> data);
    // A table from rows of values as a driver delivers them; a NULL is a null QVariant.
    Table(QString name, QStringList columns, const QList<QVariantList>& rows);
    ~Table();
    Table(Table&&) noexcept;
    Table& operator=(Table&&) noexcept;

    // The table as the program names it in messages, e.g. "dbo.Stores".
    const QString& name() const { return m_name; }
    const QStringList& columns() const { return m_columns; }
    qsizetype rowCount() const { return m_rowCount; }

    // Index of a column, or -1. Column names compare without regard to case, as the server
    // does; of two columns with one name the first wins, as in a result set.
    int columnIndex(const QString& column) const;
    // Index of a column, or "Field 'X' not found" for a column the table lacks.
    Result<int> column(const QString& column) const;
    // Indexes of several columns, in the order asked; fails on the first one missing.
    Result<QList<int>> columns(const QStringList& names) const;

    // A cell as the driver delivered it; an invalid QVariant outside the table.
    QVariant value(qsizetype row, int column) const;
    // A cell as the screens show it (Values::toText).
    QString text(qsizetype row, int column) const;
    // The text of a cell the driver delivered as text, without a copy; empty for any other
    // cell (read those with text()).
    QStringView textView(qsizetype row, int column) const;
    // Does a cell equal a search text (Values::equals)?
    bool equals(qsizetype row, int column, const QString& text) const;
    // Is a cell NULL (Values::isNull)? Outside the table, as there is no value, yes.
    bool isNull(qsizetype row, int column) const;

    // The rows whose cell in `column` equals `text`, as equals() decides, in table order.
    // The first call for a column builds an index of it; later calls read only the rows found.
    QList<qsizetype> rowsEqualTo(int column, const QString& text) const;
    // Every cell of a column as text, in table order; made on the first call and shared.
    QStringList texts(int column) const;

    // The memory the values and what was worked out from them hold, in bytes.
    qsizetype heldBytes() const;

private:
    bool contains(qsizetype row, int column) const;
    const class ColumnIndex& index(int column) const;

    struct Derived;

    QString m_name;
    QStringList m_columns;
    QHash<QString, int> m_index;
    std::vector<Column> m_data;
    qsizetype m_rowCount = 0;
    std::unique_ptr<Derived> m_derived;
};
