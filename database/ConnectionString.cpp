#include "database/ConnectionString.h"

#include <QStringList>

namespace ConnectionString {

namespace {

// A connection string value is braced when it could otherwise end the value early or add an
// attribute; plain values stay bare, since some drivers read braces literally. ODBC doubles a
// closing brace inside braces, but FreeTDS does not undo that: it reads a braced value up to
// the first "};" as it stands.
QString quoted(const QString& value, bool freeTds = false)
{
    const bool plain = !value.contains(QLatin1Char(';')) && !value.contains(QLatin1Char('{')) &&
                       !value.contains(QLatin1Char('}')) && value.trimmed() == value;
    if (plain)
        return value;
    QString escaped = value;
    if (!freeTds)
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
    const bool freeTds = isFreeTds(s.odbcDriver);
    if (!s.user.isEmpty())
        parts << QStringLiteral("UID=") + quoted(s.user, freeTds);
    if (!s.password.isEmpty())
        parts << QStringLiteral("PWD=") + quoted(s.password, freeTds);
    if (freeTds) {
        // A fixed protocol version: left to guess, FreeTDS tries one version after another
        // against a silent server, each for the whole login time-out.
        parts << QStringLiteral("TDS_Version=") + quoted(s.tdsVersion, true);
        parts << QStringLiteral("ClientCharset=UTF-8");
        // Asked for encryption, a desk must not quietly talk in the clear to a server that
        // offers none.
        if (const QString encryption = freeTdsEncryption(s.encrypt); !encryption.isEmpty())
            parts << QStringLiteral("Encryption=") + encryption;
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

// Microsoft's Encrypt in FreeTDS's words: "yes" (or "mandatory", or "strict", which
// FreeTDS 1.3 cannot do) requires encryption, "no" (or "optional") leaves it off.
QString freeTdsEncryption(const QString& encrypt)
{
    const QString word = encrypt.trimmed().toLower();
    if (word == QLatin1String("yes") || word == QLatin1String("mandatory") ||
        word == QLatin1String("true") || word == QLatin1String("strict"))
        return QStringLiteral("require");
    if (word == QLatin1String("no") || word == QLatin1String("optional") ||
        word == QLatin1String("false"))
        return QStringLiteral("off");
    return QString();
}

} // namespace ConnectionString
