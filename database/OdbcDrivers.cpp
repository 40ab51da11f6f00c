#include "database/OdbcDrivers.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#include <algorithm>
#include <iterator>
#include <memory>
#include <sql.h>
#include <sqlext.h>
#include <sqlucode.h>

Result<QStringList> OdbcDrivers::installed()
{
    SQLHENV environment = SQL_NULL_HENV;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_ENV, SQL_NULL_HANDLE, &environment))) {
        return Result<QStringList>::failure(
            QStringLiteral("The ODBC driver manager could not be started."));
    }
    const std::unique_ptr<void, void (*)(void*)> freed(
        environment, [](void* handle) { SQLFreeHandle(SQL_HANDLE_ENV, handle); });
    SQLSetEnvAttr(environment, SQL_ATTR_ODBC_VERSION, reinterpret_cast<SQLPOINTER>(SQL_OV_ODBC3),
                  0);

    // The wide-character call on every platform: Windows builds with UNICODE, where the plain
    // name means SQLDriversW, and the driver manager converts the names it keeps in any case.
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR is UTF-16");
    QStringList names;
    SQLWCHAR name[512];
    SQLWCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        // A name or attribute list too long for its buffer comes back cut short, which is
        // still a success; the name is what matters here. Sizes are in characters.
        const SQLRETURN status =
            SQLDriversW(environment, direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                        attributes, SQLSMALLINT(std::size(attributes)), &attributesLength);
        if (status == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(status)) {
            return Result<QStringList>::failure(
                QStringLiteral("The ODBC driver manager could not list its drivers."));
        }
        const qsizetype length =
            std::clamp<qsizetype>(nameLength, 0, qsizetype(std::size(name)) - 1);
        names << QString::fromUtf16(reinterpret_cast<const char16_t*>(name), length);
        direction = SQL_FETCH_NEXT;
    }
    return Result<QStringList>::success(names);
}
