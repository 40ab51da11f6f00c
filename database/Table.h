#pragma once

#include "core/Result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One practice database table held whole in memory and read-only once loaded. Rows are read
// by index, so any number of readers can scan it at once; a scan looks its columns up once
// (column()) and then reads values by index.
class Table
{
public:
    Table() = default;
    Table(QString name, QStringList columns, QList<QVariantList> rows);

    // The table as the program names it in messages, e.g. "dbo.Stores".
    const QString& name() const { return m_name; }
    const QStringList& columns() const { return m_columns; }
    qsizetype rowCount() const { return m_rows.size(); }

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
    // Does a cell equal a search text (Values::equals)?
    bool equals(qsizetype row, int column, const QString& text) const;

private:
    QString m_name;
    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
};
