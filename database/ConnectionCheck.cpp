#include "database/ConnectionCheck.h"

#include "database/Connection.h"
#include "database/Session.h"

Result<QString> ConnectionCheck::run(const DatabaseSettings& settings)
{
    // A Connection names itself uniquely and removes itself when it goes.
    Connection connection;
    const Outcome opened = connection.open(settings);
    if (!opened)
        return Result<QString>::failure(opened);
    for (const Session::PracticeTable& table : Session::practiceTables()) {
        const Outcome there = connection.checkTable(table.schema, table.name);
        if (!there)
            return Result<QString>::failure(there);
    }
    return Result<QString>::success(QStringLiteral("Connected: ") + connection.description());
}
