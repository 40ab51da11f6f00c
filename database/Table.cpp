#include "database/Table.h"

#include "database/Values.h"

#include <utility>

Table::Table(QString name, QStringList columns, QList<QVariantList> rows)
    : m_name(std::move(name)), m_columns(std::move(columns)), m_rows(std::move(rows))
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns.at(i).toCaseFolded();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

int Table::columnIndex(const QString& column) const
{
    return m_index.value(column.toCaseFolded(), -1);
}

Result<int> Table::column(const QString& column) const
{
    const int index = columnIndex(column);
    if (index < 0)
        return Result<int>::failure(QStringLiteral("Field '%1' not found").arg(column));
    return Result<int>::success(index);
}

Result<QList<int>> Table::columns(const QStringList& names) const
{
    QList<int> indexes;
    indexes.reserve(names.size());
    for (const QString& name : names) {
        const Result<int> index = column(name);
        if (!index)
            return Result<QList<int>>::failure(index.message());
        indexes << index.value();
    }
    return Result<QList<int>>::success(std::move(indexes));
}

QVariant Table::value(qsizetype row, int column) const
{
    if (row < 0 || row >= m_rows.size() || column < 0 || column >= m_rows.at(row).size())
        return QVariant();
    return m_rows.at(row).at(column);
}

QString Table::text(qsizetype row, int column) const
{
    return Values::toText(value(row, column));
}

bool Table::equals(qsizetype row, int column, const QString& text) const
{
    return Values::equals(value(row, column), text);
}
