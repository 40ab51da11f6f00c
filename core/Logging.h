#pragma once

#include <QLoggingCategory>
#include <QString>
#include <QStringList>

// The program's log areas. Each line of the log names its area, so the person reading it
// after a call from the desk can follow one thing (the database, the mail) through a day.
Q_DECLARE_LOGGING_CATEGORY(logStartup)  // frontwise.startup: start, timings, quitting
Q_DECLARE_LOGGING_CATEGORY(logDatabase) // frontwise.database: which database, which driver
Q_DECLARE_LOGGING_CATEGORY(logCopy)     // frontwise.copy: the local copy written and used
Q_DECLARE_LOGGING_CATEGORY(logMail)     // frontwise.mail: each mail's outcome
Q_DECLARE_LOGGING_CATEGORY(logSettings) // frontwise.settings: read and saved
Q_DECLARE_LOGGING_CATEGORY(logKeychain) // frontwise.keychain: passwords looked up and kept
Q_DECLARE_LOGGING_CATEGORY(logSearch)   // frontwise.search: look-ups that failed
Q_DECLARE_LOGGING_CATEGORY(logCrash)    // frontwise.crash: the last word of a crashed program

namespace Logging {

// The levels `--log-level` and Log/Level take, least to most severe.
QStringList levels();
// The filter rules that let through the program's messages at `level` and above ("info" for
// an unknown word). Qt's own rules from QT_LOGGING_RULES or QT_LOGGING_CONF still come after.
QString filterRules(const QString& level);
// Chooses the level for the program's areas.
void setLevel(const QString& level);

// `text` with every password an ODBC connection string or a settings line could carry
// replaced by "***": PWD=…, Password=… (braced values too). The last guard before a line is
// written; callers still never hand a password to the log.
QString masked(QString text);

} // namespace Logging
