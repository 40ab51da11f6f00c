#pragma once

#include "core/Result.h"

#include <QStringList>

// The ODBC drivers the driver manager knows on this computer (odbcinst.ini on Linux, the ODBC
// administrator on Windows), by the names Database/OdbcDriver takes.
class OdbcDrivers
{
public:
    static Result<QStringList> installed();
};
