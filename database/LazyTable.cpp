/*
 * Reads a practice table on first request through a connection opened and closed in the calling
 * thread, and keeps it under a mutex so concurrent callers share one read. A table given at
 * construction needs no connection at all.
 */
#include "database/LazyTable.h"

#include "database/Connection.h"

#include <QMutexLocker>

LazyTable::LazyTable(Table table) : m_table(std::move(table)) {}

LazyTable::LazyTable(DatabaseSettings settings, QString schema, QString name)
    : m_settings(std::move(settings)), m_schema(std::move(schema)), m_name(std::move(name))
{}

Result<const Table*> LazyTable::read() const
{
    // The lock is held across the whole read, so a second thread waits and then finds m_table
    // already set instead of reading again.
    QMutexLocker lock(&m_mutex);
    if (m_table)
        return Result<const Table*>::success(&*m_table);
    Connection connection;
    const Outcome opened = connection.open(m_settings);
    if (!opened)
        return Result<const Table*>::failure(opened);
    Result<Table> read = connection.readTable(m_schema, m_name);
    if (!read)
        return Result<const Table*>::failure(read.outcome());
    // Only a successful read fills m_table, once, so the returned pointer stays valid for the
    // LazyTable's life.
    m_table.emplace(std::move(read).value());
    return Result<const Table*>::success(&*m_table);
}

bool LazyTable::isRead() const
{
    QMutexLocker lock(&m_mutex);
    return m_table.has_value();
}
