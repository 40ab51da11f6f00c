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
    static const QStringList codes = {QStringLiteral("08S01"), QStringLiteral("08003"),
                                      QStringLiteral("08006"), QStringLiteral("57P01")};
    const QString text = error.databaseText();
    return std::ranges::any_of(errorCodes(error),
                               [](const QString& code) { return codes.contains(code); }) ||
           text.contains(QLatin1String("terminating connection"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("server closed the connection"), Qt::CaseInsensitive) ||
           text.contains(QLatin1String("communication link failure"), Qt::CaseInsensitive);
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
    static const QString afterword = QStringLiteral("Error while preparing parameters");
    QStringList sentences;
    for (QString line : detail.split(separators)) {
        line = line.simplified();
        line.remove(severity);
        while (line.endsWith(QLatin1Char(';')))
            line = line.chopped(1).trimmed();
        const bool hasWords = std::ranges::any_of(line, [](QChar c) { return c.isLetter(); });
        if (!hasWords || line.contains(quotedStatement) || line.startsWith(afterword))
            continue;
        if (!line.endsWith(QLatin1Char('.')) && !line.endsWith(QLatin1Char('!')))
            line += QLatin1Char('.');
        if (!sentences.contains(line))
            sentences << line;
    }
    detail = sentences.isEmpty() ? QStringLiteral("No reason was given.")
                                 : sentences.join(QLatin1Char(' '));
    // Drivers do not repeat the password, but make sure it never reaches the screen.
    if (secret.size() >= 3)
        detail.replace(secret, QStringLiteral("****"));
    return detail;
}

} // namespace DriverErrors
