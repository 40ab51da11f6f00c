#pragma once

#include "core/Result.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// One practice database table held whole in memory, walked the one way the screens read data:
// first row, test for the end, next row, a column's value by name.
class Table
{
public:
    Table() = default;
    Table(QString name, QStringList columns, QList<QVariantList> rows);

    const QString& name() const { return m_name; }
    const QStringList& columns() const { return m_columns; }
    qsizetype rowCount() const { return m_rows.size(); }

    void first() { m_row = 0; }
    bool eof() const { return m_row >= m_rows.size(); }
    void next()
    {
        if (!eof())
            ++m_row;
    }

    // The current row's value of a column; column names compare without regard to case, as
    // the server does. A column the table lacks is an error: "Field 'X' not found".
    Result<QVariant> fieldByName(const QString& column) const;

    // Index of a column, or -1. Lets a scan look a column up once instead of once per row.
    int columnIndex(const QString& column) const;
    // Index of a column, or the same error fieldByName gives for a column the table lacks.
    Result<int> column(const QString& column) const;
    const QVariant& value(int column) const;

private:
    QString m_name;
    QStringList m_columns;
    QHash<QString, int> m_index;
    QList<QVariantList> m_rows;
    qsizetype m_row = 0;
};
