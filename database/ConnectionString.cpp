#include "database/ConnectionString.h"

#include <QStringList>

namespace ConnectionString {

namespace {

// A connection string value is braced when it could otherwise end the value early or add an
// attribute; plain values stay bare, since some drivers read braces literally.
QString quoted(const QString& value)
{
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
                       !value.contains(QLatin1Char('}')) && value.trimmed() == value;
    if (plain)
        return value;
    QString escaped = value;
    escaped.replace(QLatin1Char('}'), QLatin1String("}}"));
    return QLatin1Char('{') + escaped + QLatin1Char('}');
}

// Microsoft's own SQL Server drivers take the port after the host ("HOST,1433"); FreeTDS and
// other drivers take it as a PORT attribute.
bool takesPortAfterHost(const QString& driver)
{
    return isMicrosoftDriver(driver);
}

} // namespace

bool isSqliteOdbcDriver(const QString& driver)
{
    return driver.contains(QLatin1String("sqlite"), Qt::CaseInsensitive);
}

bool isMicrosoftDriver(const QString& driver)
{
    return driver.contains(QLatin1String("SQL Server"), Qt::CaseInsensitive) &&
           !driver.contains(QLatin1String("freetds"), Qt::CaseInsensitive);
}

bool isPostgres(const QString& driver)
{
    return driver.contains(QLatin1String("postgres"), Qt::CaseInsensitive) ||
           driver.contains(QLatin1String("psqlodbc"), Qt::CaseInsensitive);
}

bool isFreeTds(const QString& driver)
{
    return driver.contains(QLatin1String("freetds"), Qt::CaseInsensitive) ||
           driver.contains(QLatin1String("tdsodbc"), Qt::CaseInsensitive);
}

QString odbc(const DatabaseSettings& s)
{
    QString server = s.server.trimmed();
    QStringList parts;
    QString driver = s.odbcDriver;
    driver.replace(QLatin1Char('}'), QLatin1String("}}"));
    parts << QStringLiteral("DRIVER={") + driver + QLatin1Char('}');
    if (s.port > 0) {
        // With a port the instance name is not needed, and skipping its look-up saves the
        // driver a wait on the browser service.
        const qsizetype slash = server.indexOf(QLatin1Char('\\'));
        if (slash >= 0)
            server.truncate(slash);
        if (takesPortAfterHost(s.odbcDriver)) {
            parts << QStringLiteral("SERVER=") +
                         quoted(server + QLatin1Char(',') + QString::number(s.port));
        } else {
            parts << QStringLiteral("SERVER=") + quoted(server);
            parts << QStringLiteral("PORT=") + QString::number(s.port);
        }
    } else {
        parts << QStringLiteral("SERVER=") + quoted(server);
    }
    parts << QStringLiteral("DATABASE=") + quoted(s.name);
    if (!s.user.isEmpty())
        parts << QStringLiteral("UID=") + quoted(s.user);
    if (!s.password.isEmpty())
        parts << QStringLiteral("PWD=") + quoted(s.password);
    if (isFreeTds(s.odbcDriver)) {
        // A fixed protocol version: left to guess, FreeTDS tries one version after another
        // against a silent server, each for the whole login time-out.
        parts << QStringLiteral("TDS_Version=") + quoted(s.tdsVersion);
        parts << QStringLiteral("ClientCharset=UTF-8");
    }
    if (isSqliteOdbcDriver(s.odbcDriver)) {
        // A missing file is an error rather than a new empty database; a locked one is waited
        // for as long as a read may take (in milliseconds).
        parts << QStringLiteral("NoCreat=1");
        parts << QStringLiteral("Timeout=") + QString::number(s.queryTimeoutSeconds * 1000);
    }
    if (isPostgres(s.odbcDriver)) {
        // Left to itself the PostgreSQL driver holds a table's whole result before handing over
        // its first row, so reading a large table briefly needs its size twice over. Read
        // through a cursor, a block of rows at a time, the rows are stored as they arrive.
        parts << QStringLiteral("UseDeclareFetch=1");
        parts << QStringLiteral("Fetch=") + QString::number(kPostgresFetchRows);
    }
    if (isMicrosoftDriver(s.odbcDriver)) {
        // Other drivers do not know these words, or read them differently.
        if (!s.encrypt.isEmpty())
            parts << QStringLiteral("Encrypt=") + quoted(s.encrypt);
        parts << QStringLiteral("TrustServerCertificate=") +
                     (s.trustServerCertificate ? QLatin1String("yes") : QLatin1String("no"));
    }
    return parts.join(QLatin1Char(';')) + QLatin1Char(';');
}

} // namespace ConnectionString
