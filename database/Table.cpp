/*
 * Holds a table column by column and answers reads by row and column index. The row count is the
 * length of the shortest column, and contains() bounds every cell read. Readers on several threads
 * share what is worked out per column (a ColumnIndex, a text list), built on first use under one
 * mutex.
 */
#include "database/Table.h"

#include "database/ColumnIndex.h"
#include "database/TableFailure.h"

#include <QMutex>
#include <QMutexLocker>
#include <optional>
#include <utility>

// Kept behind a unique_ptr so the defaulted moves of Table need not move the mutex. The
// constructor sizes both vectors to one slot per column.
struct Table::Derived
{
    QMutex mutex;
    std::vector<std::unique_ptr<ColumnIndex>> indexes;
    std::vector<std::optional<QStringList>> texts;
};

// An empty table still gets a Derived, so heldBytes() can lock it.
Table::Table() : m_derived(std::make_unique<Derived>()) {}

Table::Table(QString name, QStringList columns, std::vector<Column> data)
    : m_name(std::move(name)), m_columns(std::move(columns)), m_data(std::move(data)),
      m_derived(std::make_unique<Derived>())
{
    // The data is resized to one Column per name, so every named index has a Column.
    m_data.resize(size_t(m_columns.size()));
    // For example, columns of 4 and 3 values give 3 rows. Cells past that row are outside the
    // table for every read.
    m_rowCount = m_data.empty() ? 0 : m_data.front().size();
    for (const Column& column : m_data)
        m_rowCount = std::min(m_rowCount, column.size());
    // Keys are case-folded, and only the first column of a name is kept: with "Code" and "CODE",
    // both map to 0.
    for (int i = 0; i < m_columns.size(); ++i) {
        const QString key = m_columns.at(i).toCaseFolded();
        if (!m_index.contains(key))
            m_index.insert(key, i);
    }
    m_derived->indexes.resize(m_data.size());
    m_derived->texts.resize(m_data.size());
}

namespace {

// Turns rows into columns. A short row is padded with invalid QVariants, which Values::isNull
// counts as NULL. Cells past `count` are dropped.
std::vector<Column> columnsOf(qsizetype count, const QList<QVariantList>& rows)
{
    auto data = std::vector<Column>(size_t(count));
    for (const QVariantList& row : rows) {
        for (qsizetype i = 0; i < count; ++i)
            data[size_t(i)].append(i < row.size() ? row.at(i) : QVariant(), false);
    }
    for (Column& column : data)
        column.squeeze();
    return data;
}

} // namespace

// `columns` is copied, not moved, because columnsOf reads its size in the same call.
Table::Table(QString name, QStringList columns, const QList<QVariantList>& rows)
    : Table(std::move(name), columns, columnsOf(columns.size(), rows))
{}

Table::~Table() = default;
Table::Table(Table&&) noexcept = default;
Table& Table::operator=(Table&&) noexcept = default;

int Table::columnIndex(const QString& column) const
{
    return m_index.value(column.toCaseFolded(), -1);
}

Result<int> Table::column(const QString& column) const
{
    const int index = columnIndex(column);
    if (index < 0)
        return Result<int>::failure(Outcome::because(TableFailure{
            TableFailure::Why::NoColumn, PracticeTable::IcdCodes, m_name, -1, column}));
    return Result<int>::success(index);
}

Result<QList<int>> Table::columns(const QStringList& names) const
{
    QList<int> indexes;
    indexes.reserve(names.size());
    for (const QString& name : names) {
        const Result<int> index = column(name);
        // Stops at the first name missing, and the indexes found before it are dropped.
        if (!index)
            return Result<QList<int>>::failure(index.outcome());
        indexes << index.value();
    }
    return Result<QList<int>>::success(std::move(indexes));
}

bool Table::contains(qsizetype row, int column) const
{
    // A row is checked against m_rowCount, not against the column's own length.
    return row >= 0 && row < m_rowCount && column >= 0 && size_t(column) < m_data.size();
}

QVariant Table::value(qsizetype row, int column) const
{
    if (!contains(row, column))
        return QVariant();
    return m_data[size_t(column)].value(row);
}

QString Table::text(qsizetype row, int column) const
{
    if (!contains(row, column))
        return QString();
    return m_data[size_t(column)].text(row);
}

QStringView Table::textView(qsizetype row, int column) const
{
    if (!contains(row, column))
        return {};
    return m_data[size_t(column)].textView(row);
}

bool Table::equals(qsizetype row, int column, const QString& text) const
{
    return contains(row, column) && m_data[size_t(column)].equals(row, text);
}

bool Table::isNull(qsizetype row, int column) const
{
    return !contains(row, column) || m_data[size_t(column)].isNull(row);
}

const ColumnIndex& Table::index(int column) const
{
    // The lock is held while an index is built, so calls that race for one column build it once.
    // The returned reference stays valid because the vector is never resized after construction.
    // Callers must pass a column in range.
    QMutexLocker lock(&m_derived->mutex);
    std::unique_ptr<ColumnIndex>& index = m_derived->indexes[size_t(column)];
    if (!index)
        index = std::make_unique<ColumnIndex>(m_data[size_t(column)]);
    return *index;
}

QList<qsizetype> Table::rowsEqualTo(int column, const QString& text) const
{
    // Checks the column before index(), which does no check of its own.
    if (column < 0 || size_t(column) >= m_data.size())
        return {};
    // Once built, an index never changes: the lookup itself needs no lock.
    return index(column).rowsEqualTo(m_data[size_t(column)], text);
}

QStringList Table::texts(int column) const
{
    if (column < 0 || size_t(column) >= m_data.size())
        return {};
    // The whole list is built under the lock. The stored list is returned by value and shares its
    // data under Qt's implicit sharing.
    QMutexLocker lock(&m_derived->mutex);
    std::optional<QStringList>& texts = m_derived->texts[size_t(column)];
    if (!texts) {
        const Column& cells = m_data[size_t(column)];
        QStringList made;
        made.reserve(m_rowCount);
        for (qsizetype row = 0; row < m_rowCount; ++row)
            made << cells.text(row);
        texts = std::move(made);
    }
    return *texts;
}

qsizetype Table::heldBytes() const
{
    qsizetype bytes = 0;
    for (const Column& column : m_data)
        bytes += column.heldBytes();
    // The columns never change and are read without the lock. The indexes may be built at the same
    // moment, so they are read under it. Text lists are not counted.
    QMutexLocker lock(&m_derived->mutex);
    for (const auto& index : m_derived->indexes)
        bytes += index ? index->heldBytes() : 0;
    return bytes;
}
