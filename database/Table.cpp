#include "database/Table.h"

#include <utility>

Table::Table(QString name, QStringList columns, QList<QVariantList> rows)
    : m_name(std::move(name)), m_columns(std::move(columns)), m_rows(std::move(rows))
{
    for (int i = 0; i < m_columns.size(); ++i) {
        // The first of two columns with the same name wins, as in a result set.
        const QString key = m_columns.at(i).toCaseFolded();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
}

int Table::columnIndex(const QString& column) const
{
    return m_index.value(column.toCaseFolded(), -1);
}

const QVariant& Table::value(int column) const
{
    static const QVariant none;
    if (eof() || column < 0 || column >= m_rows.at(m_row).size())
        return none;
    return m_rows.at(m_row).at(column);
}

Result<int> Table::column(const QString& column) const
{
    const int index = columnIndex(column);
    if (index < 0)
        return Result<int>::failure(QStringLiteral("Field '%1' not found").arg(column));
    return Result<int>::success(index);
}

Result<QVariant> Table::fieldByName(const QString& column) const
{
    const Result<int> index = this->column(column);
    if (!index)
        return Result<QVariant>::failure(index.message());
    return Result<QVariant>::success(value(index.value()));
}
