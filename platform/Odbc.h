#pragma once

#include <QStringList>

// The ODBC driver manager's C API, as far as the program calls it beside Qt's ODBC driver.
// unixODBC and Windows' driver manager differ in the headers they need and in how they hand
// over a name that is not ASCII.
namespace Odbc {

// The driver a new installation names in Database/OdbcDriver: FreeTDS on Linux, Microsoft's
// own on Windows.
extern const char kDefaultDriver[];

struct Drivers
{
    enum Status
    {
        Listed,
        NoDriverManager, // the driver manager could not be started
        ListingFailed,   // it started but could not list its drivers
    };
    Status status = Listed;
    QStringList names;
};
// The drivers the driver manager knows on this computer (odbcinst.ini on Linux, the ODBC
// administrator on Windows), by the names Database/OdbcDriver takes.
Drivers installedDrivers();

// Sets the query time-out on a statement's own handle (a SQLHSTMT, as Qt's ODBC driver hands it
// over). A driver that cannot keep the limit says so, and the statement goes ahead without it.
void setQueryTimeout(void* statement, int seconds);

} // namespace Odbc
