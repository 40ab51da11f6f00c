#include "database/DriverErrors.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>
#include <algorithm>

namespace DriverErrors {

namespace {

// The SQLSTATEs of an ODBC error (Qt joins them with ';'), or SQLite's result code.
QStringList errorCodes(const QSqlError& error)
{
    return error.nativeErrorCode().split(QLatin1Char(';'), Qt::SkipEmptyParts);
}

} // namespace

// The driver manager could not load the driver the settings name: unixODBC says it cannot open
// the library, Windows that there is no such data source or driver (IM002).
bool isDriverMissing(const QSqlError& error)
{
    const QString text = error.databaseText();
    return text.contains(QLatin1String("Can't open lib"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("IM002")) ||
           text.contains(QLatin1String("Data source name not found"), Qt::CaseInsensitive);
}

// A read that waited too long for a lock or for the server: SQLite's BUSY and LOCKED, ODBC's
// time-out, and the server cancelling the statement for its time-out or a lock.
bool isTimeout(const QSqlError& error)
{
    static const QStringList codes = {QStringLiteral("5"),     QStringLiteral("6"),
                                      QStringLiteral("HYT00"), QStringLiteral("HYT01"),
                                      QStringLiteral("57014"), QStringLiteral("55P03")};
    const QString text = error.databaseText();
    return std::ranges::any_of(errorCodes(error),
                               [](const QString& code) { return codes.contains(code); }) ||
           text.contains(QLatin1String("database is locked")) ||
           text.contains(QLatin1String("timeout expired"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("statement timeout"), Qt::CaseInsensitive);
}

// The connection to the server broke during the read.
bool isConnectionLost(const QSqlError& error)
{
    // FreeTDS's words when the server closed the connection or the network dropped it.
    static const QRegularExpression freeTdsCutOff(
        QStringLiteral("Unexpected EOF from the server|(Read from|Write to) the server failed"),
        QRegularExpression::CaseInsensitiveOption);
    static const QStringList codes = {QStringLiteral("08S01"), QStringLiteral("08003"),
                                      QStringLiteral("08006"), QStringLiteral("57P01")};
    const QString text = error.databaseText();
    return std::ranges::any_of(errorCodes(error),
                               [](const QString& code) { return codes.contains(code); }) ||
           text.contains(QLatin1String("terminating connection"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("server closed the connection"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("communication link failure"), Qt::CaseInsensitive) ||
           text.contains(freeTdsCutOff);
}

Fault faultOf(const QString& driverText, const QStringList& codes)
{
    // The drivers' own words for each fault (FreeTDS, Microsoft's drivers, unixODBC, SQLite,
    // PostgreSQL), matched without regard to case.
    const auto pattern = [](const char* words) {
        return QRegularExpression(QLatin1String(words), QRegularExpression::CaseInsensitiveOption);
    };
    static const QRegularExpression certificate =
        pattern("certificate chain|certificate verify failed|certificate is not trusted|"
                "target principal name is incorrect|SSL Provider.*certificate");
    static const QRegularExpression driverMissing =
        pattern("Can't open lib|Data source name not found|IM002|driver.*not (found|installed)");
    static const QRegularExpression databaseMissing =
        pattern("Cannot open database|database \\S+ does not exist|Unknown database|"
                "unable to open database file");
    static const QRegularExpression loginRefused =
        pattern("Login failed|password authentication failed|authentication failed|"
                "no password supplied|role \\S+ does not exist");
    static const QRegularExpression tableMissing =
        pattern("no such table|Invalid object name|relation \\S+ does not exist");
    static const QRegularExpression serverUnreachable =
        pattern("Adaptive Server is unavailable or does not exist|Unable to connect|"
                "No connection could be made|server was not found or was not accessible|"
                "could not connect to server|Connection refused|could not translate host name|"
                "Unknown host|Name or service not known|Server does not exist|network-related|"
                "Login timeout expired");
    static const QRegularExpression timedOut =
        pattern("timeout expired|timed out|database is locked|statement timeout|"
                "canceling statement");
    static const QRegularExpression connectionLost =
        pattern("communication link failure|terminating connection|server closed the connection|"
                "connection.*(reset|broken|lost)|Unexpected EOF from the server|"
                "(Read from|Write to) the server failed");
    const auto coded = [&](std::initializer_list<const char*> known) {
        return std::ranges::any_of(
            known, [&](const char* code) { return codes.contains(QLatin1String(code)); });
    };
    // Most particular first: a refused certificate also ends the connection, and a database the
    // login may not open is also a failed login.
    if (driverText.contains(certificate))
        return Fault::Certificate;
    if (driverText.contains(driverMissing))
        return Fault::DriverMissing;
    if (driverText.contains(databaseMissing) || coded({"3D000"}))
        return Fault::DatabaseMissing;
    if (driverText.contains(loginRefused) || coded({"28000", "28P01"}))
        return Fault::LoginRefused;
    if (driverText.contains(tableMissing) || coded({"42S02", "42P01"}))
        return Fault::TableMissing;
    if (driverText.contains(serverUnreachable) || coded({"08001"}))
        return Fault::ServerUnreachable;
    if (driverText.contains(timedOut) || coded({"HYT00", "HYT01", "57014", "55P03", "5", "6"}))
        return Fault::TimedOut;
    if (driverText.contains(connectionLost) || coded({"08S01", "08003", "08006", "57P01"}))
        return Fault::ConnectionLost;
    return Fault::Other;
}

Fault faultOf(const QSqlError& error)
{
    return faultOf(error.databaseText() + QLatin1Char('\n') + error.driverText(),
                   errorCodes(error));
}

QString ownWords(const QSqlError& error, const QString& secret)
{
    QStringList parts;
    for (const QString& part : {error.databaseText().trimmed(), error.driverText().trimmed()}) {
        if (!part.isEmpty() && !parts.contains(part))
            parts << part;
    }
    QString words = parts.join(QLatin1Char('\n'));
    if (!error.nativeErrorCode().isEmpty())
        words += QStringLiteral("\n(code %1)").arg(error.nativeErrorCode());
    if (secret.size() >= 3)
        words.replace(secret, QStringLiteral("****"));
    return words;
}

QString sentences(const QSqlError& error, const QString& secret)
{
    // The driver's own message says what went wrong (login failed, host not found, ...);
    // Qt's text only says which call failed.
    QString detail = error.databaseText().trimmed();
    if (detail.isEmpty())
        detail = error.driverText().trimmed();
    // Each of the driver's messages starts with tags such as "[FreeTDS][SQL Server]", which
    // name the software, not the problem: they go, and each message becomes a sentence. A line
    // that starts with white space continues the one before, as a new sentence when it starts
    // with a capital.
    detail.replace(QRegularExpression(QStringLiteral("([^.!?;:\\s])\\n[ \\t]+(?=\\p{Lu})")),
                   QStringLiteral("\\1. "));
    detail.replace(QRegularExpression(QStringLiteral("\\n[ \\t]+")), QStringLiteral(" "));
    static const QRegularExpression separators(QStringLiteral("(\\[[^\\]\\n]*\\])+|\\n"));
    // What is said about the statement rather than the fault (the server quoting it back, the
    // PostgreSQL driver's own afterword), and the server's word for how bad it is.
    static const QRegularExpression quotedStatement(QStringLiteral("^LINE \\d+:"));
    static const QRegularExpression severity(QStringLiteral("^(ERROR|FATAL|PANIC):\\s*"));
    static const QRegularExpression afterword(
        QStringLiteral("^Error while (preparing parameters|executing the query)"));
    QStringList sentences;
    for (QString line : detail.split(separators)) {
        line = line.simplified();
        line.remove(severity);
        while (line.endsWith(QLatin1Char(';')))
            line = line.chopped(1).trimmed();
        const bool hasWords = std::ranges::any_of(line, [](QChar c) { return c.isLetter(); });
        if (!hasWords || line.contains(quotedStatement) || line.contains(afterword))
            continue;
        if (!line.endsWith(QLatin1Char('.')) && !line.endsWith(QLatin1Char('!')))
            line += QLatin1Char('.');
        if (!sentences.contains(line))
            sentences << line;
    }
    detail = sentences.join(QLatin1Char(' '));
    // Drivers do not repeat the password, but make sure it never reaches the screen.
    if (secret.size() >= 3)
        detail.replace(secret, QStringLiteral("****"));
    return detail;
}

} // namespace DriverErrors
