#pragma once

#include "core/Result.h"
#include "settings/SettingKeys.h"

#include <QString>

class IniFile;

// Where the practice database lives. With no server set, the program opens a SQLite practice
// file instead: the one named by sqliteFile, or the demo database shipped beside the program.
// Defaults come from the settings table (SettingKeys).
struct DatabaseSettings
{
    QString server; // "HOST\SQLEXPRESS" or "HOST"; empty: no server configured
    int port = Setting::defaultNumber(Setting::DatabasePort); // 0: find the instance by name
    QString name = Setting::defaultText(Setting::DatabaseName);
    QString user = Setting::defaultText(Setting::DatabaseUser);
    QString password; // never logged, shown or put in an error text
    QString odbcDriver = defaultOdbcDriver();
    QString tdsVersion = Setting::defaultText(Setting::DatabaseTdsVersion); // FreeTDS only
    int loginTimeoutSeconds = Setting::defaultNumber(Setting::DatabaseLoginTimeout);
    // How long one table read may wait for a lock or a stalled server before it gives up.
    int queryTimeoutSeconds = Setting::defaultNumber(Setting::DatabaseQueryTimeout);
    QString sqliteFile; // another SQLite practice file instead of the demo
    // A failure (a SettingsFileFailure) when the settings file could not be read, the one place
    // that says so: opening fails with it rather than falling back to the demo, which would
    // show another practice's data as if it were ours.
    Outcome problem = Outcome::success();
    // Microsoft's ODBC driver only: "yes", "no" or "strict"; empty keeps the driver's default.
    QString encrypt;
    // Microsoft's ODBC driver only.
    bool trustServerCertificate = Setting::defaultYesNo(Setting::DatabaseTrustServerCertificate);
    // A local copy of the look-up tables older than this is offered with its age.
    int copyMaxAgeDays = Setting::defaultNumber(Setting::DatabaseCopyMaxAgeDays);

    bool hasServer() const { return !server.trimmed().isEmpty(); }
    static QString defaultOdbcDriver();
};

// How the connection to the mail server is encrypted (Mail/Security).
enum class MailSecurity
{
    Auto,     // implicit TLS on port 465, otherwise STARTTLS (required with a password)
    StartTls, // STARTTLS, always required
    Tls,      // implicit TLS from the first byte ("smtps")
    None,     // no encryption; only without a password
};

// The practice mailbox that outgoing mail is sent from.
struct MailSettings
{
    QString server; // "host", "host:port", "smtp://host:port" or "smtps://host:port"; empty: none
    int defaultPort = 25;
    QString address;  // sender address and SMTP user name
    QString password; // never logged, shown or put in an error text
    QString caFile;   // extra CA certificates to trust, besides the system's
    MailSecurity security = MailSecurity::Auto; // the table's default word, "auto"
    int connectTimeoutSeconds = Setting::defaultNumber(Setting::MailConnectTimeout);
    int timeoutSeconds = Setting::defaultNumber(Setting::MailTimeout);

    bool hasServer() const { return !server.trimmed().isEmpty(); }
};

// What the program's log keeps.
struct LogSettings
{
    QString level = Setting::defaultText(Setting::LogLevel); // debug, info, warning, critical
};

// Every setting the program reads, read in one place through the settings table.
struct AppSettings
{
    DatabaseSettings database;
    MailSettings mail;
    LogSettings log;

    static AppSettings fromIni(const IniFile& file);
    // The settings in the file at `path` alone (passwords as the file has them). When the file
    // is there but cannot be read, every setting keeps its default and database.problem says
    // why (path and reason), so that the practice database is not opened.
    static AppSettings fromFile(const QString& path);
    // The user's settings file, or the file named by FRONTWISE_SETTINGS when that is set.
    static QString defaultFilePath();
};
