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

#ifdef Q_OS_WIN
    // Windows' driver manager keeps the names in UTF-16: the wide call hands them over exactly
    // (UNICODE, which every Qt program is built with, would make SQLDrivers this call anyway).
    static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR is UTF-16");
    using Char = SQLWCHAR;
    const auto listDrivers = SQLDriversW;
    const auto text = [](const Char* name, qsizetype length) {
        return QString::fromUtf16(reinterpret_cast<const char16_t*>(name), length);
    };
#else
    // unixODBC keeps the names as the UTF-8 bytes of odbcinst.ini and the narrow call hands
    // them over as they are; its wide call widens them a byte at a time, which spoils every
    // name that is not ASCII.
    using Char = SQLCHAR;
    const auto listDrivers = SQLDriversA;
    const auto text = [](const Char* name, qsizetype length) {
        return QString::fromUtf8(reinterpret_cast<const char*>(name), length);
    };
#endif
    QStringList names;
    Char name[512];
    Char attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        // A name or attribute list too long for its buffer comes back cut short, which is
        // still a success; the name is what matters here. Sizes count Char elements.
        const SQLRETURN status =
            listDrivers(environment, direction, name, SQLSMALLINT(std::size(name)), &nameLength,
                        attributes, SQLSMALLINT(std::size(attributes)), &attributesLength);
        if (status == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(status)) {
            return Result<QStringList>::failure(
                QStringLiteral("The ODBC driver manager could not list its drivers."));
        }
        const qsizetype length =
            std::clamp<qsizetype>(nameLength, 0, qsizetype(std::size(name)) - 1);
        names << text(name, length);
        direction = SQL_FETCH_NEXT;
    }
    return Result<QStringList>::success(names);
}
