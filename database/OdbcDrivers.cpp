#include "database/OdbcDrivers.h"

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif
#include <memory>
#include <sql.h>
#include <sqlext.h>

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

    QStringList names;
    SQLCHAR name[512];
    SQLCHAR attributes[2048];
    SQLSMALLINT nameLength = 0;
    SQLSMALLINT attributesLength = 0;
    SQLUSMALLINT direction = SQL_FETCH_FIRST;
    for (;;) {
        // A name or attribute list too long for its buffer comes back cut short, which is
        // still a success; the name is what matters here.
        const SQLRETURN status = SQLDrivers(environment, direction, name, sizeof name, &nameLength,
                                            attributes, sizeof attributes, &attributesLength);
        if (status == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(status)) {
            return Result<QStringList>::failure(
                QStringLiteral("The ODBC driver manager could not list its drivers."));
        }
        names << QString::fromUtf8(reinterpret_cast<const char*>(name));
        direction = SQL_FETCH_NEXT;
    }
    return Result<QStringList>::success(names);
}
