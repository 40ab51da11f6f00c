#include "platform/Odbc.h"

// The ODBC headers take Windows' base types for granted: <qt_windows.h> comes before them.
#include <algorithm>
#include <iterator>
#include <memory>
#include <qt_windows.h>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

namespace Odbc {

const char kDefaultDriver[] = "ODBC Driver 18 for SQL Server";

Drivers installedDrivers()
{
    Drivers drivers;
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) {
        drivers.status = Drivers::NoDriverManager;
        return drivers;
    }
    const std::unique_ptr<void, void (*)(void*)> freed(
        environment, [](void* handle) { SQLFreeHandle(SQL_HANDLE_ENV, handle); });
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                  0);

    // Windows' driver manager keeps the names in UTF-16: the wide call hands them over exactly
    // (UNICODE, which every Qt program is built with, would make SQLDrivers this call anyway).
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR is UTF-16");
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        // A name or attribute list too long for its buffer comes back cut short, which is
        // still a success; the name is what matters here. Sizes count characters.
        const SQLRETURN status =
            SQLDriversW(environment, direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                        attributes, SQLSMALLINT(std::size(attributes)), &attributesLength);
        if (status == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(status)) {
            drivers.status = Drivers::ListingFailed;
            return drivers;
        }
        const qsizetype length =
            std::clamp<qsizetype>(nameLength, 0, qsizetype(std::size(name)) - 1);
        drivers.names << QString::fromUtf16(reinterpret_cast<const char16_t*>(name), length);
        direction = SQL_FETCH_NEXT;
    }
    return drivers;
}

void setQueryTimeout(void* statement, int seconds)
{
    SQLSetStmtAttr(statement, SQL_ATTR_QUERY_TIMEOUT,
                   reinterpret_cast<SQLPOINTER>(static_cast<SQLULEN>(seconds)), 0);
}

} // namespace Odbc
