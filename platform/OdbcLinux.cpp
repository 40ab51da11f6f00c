#include "platform/Odbc.h"

#include <algorithm>
#include <iterator>
#include <memory>
#include <sql.h>
#include <sqlext.h>

namespace Odbc {

const char kDefaultDriver[] = "FreeTDS";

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

    // unixODBC keeps the names as the UTF-8 bytes of odbcinst.ini and the narrow call hands
    // them over as they are; its wide call widens them a byte at a time, which spoils every
    // name that is not ASCII.
    SQLCHAR name[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        // A name or attribute list too long for its buffer comes back cut short, which is
        // still a success; the name is what matters here.
        const SQLRETURN status =
            SQLDriversA(environment, direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                        attributes, SQLSMALLINT(std::size(attributes)), &attributesLength);
        if (status == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(status)) {
            drivers.status = Drivers::ListingFailed;
            return drivers;
        }
        const qsizetype length =
            std::clamp<qsizetype>(nameLength, 0, qsizetype(std::size(name)) - 1);
        drivers.names << QString::fromUtf8(reinterpret_cast<const char*>(name), length);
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
