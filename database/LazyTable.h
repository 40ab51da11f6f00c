#pragma once

#include "core/Result.h"
#include "database/Table.h"
#include "settings/Settings.h"

#include <QMutex>
#include <QString>
#include <optional>

// A practice table that is either read already or read when something first asks for it.
// Tables no screen shows are only checked at start-up; their rows cost time and memory only
// once asked for. The read goes through a connection of its own, opened and closed in the
// asking thread (a database connection belongs to the thread that opened it). Threads may ask
// at once: the table is read once. A failed read is not kept, so the next ask tries again.
class LazyTable
{
public:
    explicit LazyTable(Table table);
    // Read on first ask from the database these settings open.
    LazyTable(DatabaseSettings settings, QString schema, QString name);

    LazyTable(const LazyTable&) = delete;
    LazyTable& operator=(const LazyTable&) = delete;

    // The table, read first if it has not been; the driver's reason when it cannot be read.
    Result<const Table*> read() const;
    // True once the rows are in memory.
    bool isRead() const;

private:
    DatabaseSettings m_settings;
    QString m_schema;
    QString m_name;
    mutable QMutex m_mutex;
    mutable std::optional<Table> m_table;
};
