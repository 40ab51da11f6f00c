#pragma once

#include "core/Result.h"
#include "database/ConnectionFailure.h"
#include "settings/Settings.h"

#include <QString>

// "Test connection" for settings not yet saved: connects with them on a connection of its own,
// in the calling thread (meant for a worker thread), makes sure each practice table is there
// without reading its rows, and closes again. Nothing stays open afterwards.
class ConnectionCheck
{
public:
    // The database connected to, or the failure start-up would have with these settings.
    static Result<DatabaseName> run(const DatabaseSettings& settings);
};
