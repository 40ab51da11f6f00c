#pragma once

#include "settings/Settings.h"

#include <QString>

// The ODBC connection string for the practice server, and what the string depends on: which
// driver the settings name.
namespace ConnectionString {

// The rows the PostgreSQL driver fetches at a time (it reads through a cursor).
constexpr int kPostgresFetchRows = 2000;

// Values are braced where they need it, so a password with ';' or '}' cannot add attributes.
QString odbc(const DatabaseSettings& settings);

bool isSqliteOdbcDriver(const QString& driver);
// Microsoft's own SQL Server drivers ("ODBC Driver 18 for SQL Server", "SQL Server").
bool isMicrosoftDriver(const QString& driver);
bool isFreeTds(const QString& driver);
bool isPostgres(const QString& driver);
// FreeTDS's own word for the Database/Encrypt setting ("require", "off"), empty for its default.
QString freeTdsEncryption(const QString& encrypt);

} // namespace ConnectionString
