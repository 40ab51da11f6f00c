#include "database/OdbcDrivers.h"

#include "platform/Odbc.h"

Result<QStringList> OdbcDrivers::installed()
{
    const Odbc::Drivers drivers = Odbc::installedDrivers();
    switch (drivers.status) {
    case Odbc::Drivers::Listed:
        break;
    case Odbc::Drivers::NoDriverManager:
        return Result<QStringList>::failure(
            QStringLiteral("The ODBC driver manager could not be started."));
    case Odbc::Drivers::ListingFailed:
        return Result<QStringList>::failure(
            QStringLiteral("The ODBC driver manager could not list its drivers."));
    }
    return Result<QStringList>::success(drivers.names);
}
