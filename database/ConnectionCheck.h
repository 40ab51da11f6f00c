#pragma once

#include "core/Result.h"
#include "settings/Settings.h"

#include <QString>

// "Test connection" for settings not yet saved: connects with them on a connection of its own,
// in the calling thread (meant for a worker thread), makes sure each practice table is there
// without reading its rows, and closes again. Nothing stays open afterwards.
class ConnectionCheck
{
public:
    // "Connected: <which database>" or the error text start-up would show for these settings.
    static Result<QString> run(const DatabaseSettings& settings);
};
