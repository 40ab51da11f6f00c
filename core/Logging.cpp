#include "core/Logging.h"

#include <QRegularExpression>

// Debug lines only when a level or rule asks for them: programs that keep no log (the tests,
// the fuzzers) stay quiet.
Q_LOGGING_CATEGORY(logStartup, "frontwise.startup", QtInfoMsg)
Q_LOGGING_CATEGORY(logDatabase, "frontwise.database", QtInfoMsg)
Q_LOGGING_CATEGORY(logCopy, "frontwise.copy", QtInfoMsg)
Q_LOGGING_CATEGORY(logMail, "frontwise.mail", QtInfoMsg)
Q_LOGGING_CATEGORY(logSettings, "frontwise.settings", QtInfoMsg)
Q_LOGGING_CATEGORY(logKeychain, "frontwise.keychain", QtInfoMsg)
Q_LOGGING_CATEGORY(logSearch, "frontwise.search", QtInfoMsg)
Q_LOGGING_CATEGORY(logCrash, "frontwise.crash", QtInfoMsg)

namespace Logging {

QStringList levels()
{
    return {QStringLiteral("debug"), QStringLiteral("info"), QStringLiteral("warning"),
            QStringLiteral("critical")};
}

QString filterRules(const QString& level)
{
    qsizetype at = levels().indexOf(level.trimmed().toLower());
    if (at < 0)
        at = 1;
    static const char* const kTypes[] = {"debug", "info", "warning", "critical"};
    QStringList rules;
    for (qsizetype i = 0; i < 4; ++i) {
        rules << QStringLiteral("frontwise.*.%1=%2")
                     .arg(QLatin1String(kTypes[i]),
                          i >= at ? QStringLiteral("true") : QStringLiteral("false"));
    }
    return rules.join(QLatin1Char('\n'));
}

void setLevel(const QString& level)
{
    QLoggingCategory::setFilterRules(filterRules(level));
}

QString masked(QString text)
{
    // A value runs to the next ';' or line end, or is braced: then it ends at the first '}'
    // that a ';' or the line's end follows (drivers differ on how a '}' inside is written).
    static const QRegularExpression secret(
        QStringLiteral("\\b(PWD|Password|Pass)(\\s*=\\s*)(\\{.*?\\}(?=;|\\r|\\n|$)|[^;\\r\\n]*)"),
        QRegularExpression::CaseInsensitiveOption);
    text.replace(secret, QStringLiteral("\\1\\2***"));
    return text;
}

} // namespace Logging
