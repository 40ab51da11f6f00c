/*
 * Asks the platform layer for the installed ODBC drivers and turns its answer into a Result: the
 * driver names when they are listed, otherwise a DriverListFailure saying why.
 */
#include "database/OdbcDrivers.h"

#include "database/ConnectionFailure.h"
#include "platform/Odbc.h"

Result<QStringList> OdbcDrivers::installed()
{
    const Odbc::Drivers drivers = Odbc::installedDrivers();
    switch (drivers.status) {
    case Odbc::Drivers::Listed:
        break;
    case Odbc::Drivers::NoDriverManager:
        // Only a missing driver manager is marked as an installation failure; a failed listing
        // keeps the default kind.
        return Result<QStringList>::failure(Outcome::because(
            DriverListFailure{DriverListFailure::Why::NoDriverManager}, FailureKind::Installation));
    case Odbc::Drivers::ListingFailed:
        return Result<QStringList>::failure(
            Outcome::because(DriverListFailure{DriverListFailure::Why::ListingFailed}));
    }
    return Result<QStringList>::success(drivers.names);
}
