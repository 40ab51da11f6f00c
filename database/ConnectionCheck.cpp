/*
 * Opens a fresh connection with the given settings and checks each table in
 * PracticeData::sources(). Returns the first failure, or the name of the database it reached.
 */
#include "database/ConnectionCheck.h"

#include "database/Connection.h"
#include "database/PracticeData.h"

Result<DatabaseName> ConnectionCheck::run(const DatabaseSettings& settings)
{
    // A Connection names itself uniquely and removes itself when it goes.
    Connection connection;
    const Outcome opened = connection.open(settings);
    if (!opened)
        return Result<DatabaseName>::failure(opened);
    // Stops at the first table whose check fails, so later tables go unchecked.
    for (const PracticeData::Source& table : PracticeData::sources()) {
        const Outcome there = connection.checkTable(table.schema, table.name);
        if (!there)
            return Result<DatabaseName>::failure(there);
    }
    return Result<DatabaseName>::success(connection.which());
}
