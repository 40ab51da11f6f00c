#pragma once

#include <QString>

class IniFile;

// Where the practice database lives. With no server set, the program opens a SQLite practice
// file instead: the one named by sqliteFile, or the demo database shipped beside the program.
struct DatabaseSettings
{
    QString server; // "HOST\SQLEXPRESS" or "HOST"; empty: no server configured
    int port = 0;   // 0: let the driver find the instance by name
    QString name = QStringLiteral("Pellora");
    QString user = QStringLiteral("sa");
    QString password; // never logged, shown or put in an error text
    QString odbcDriver = defaultOdbcDriver();
    QString tdsVersion = QStringLiteral("7.3"); // FreeTDS only; 7.3 speaks to SQL Server 2008 on
    int loginTimeoutSeconds = 15;
    // How long one table read may wait for a lock or a stalled server before it gives up.
    int queryTimeoutSeconds = 30;
    QString sqliteFile; // another SQLite practice file instead of the demo
    // Set when the settings could not be read: opening fails with this text rather than
    // falling back to the demo, which would show another practice's data as if it were ours.
    QString problem;
    // Microsoft's ODBC driver only: "yes", "no" or "strict"; empty keeps the driver's default.
    QString encrypt;
    bool trustServerCertificate = false; // Microsoft's ODBC driver only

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
    MailSecurity security = MailSecurity::Auto;
    int connectTimeoutSeconds = 15;
    int timeoutSeconds = 60;

    bool hasServer() const { return !server.trimmed().isEmpty(); }
};

struct SettingsLoad;

// Every setting the program reads, read in one place. Keys are listed in the README.
struct AppSettings
{
    DatabaseSettings database;
    MailSettings mail;

    static AppSettings fromIni(const IniFile& file);
    // The settings in the file at `path` alone (passwords as the file has them). When the file
    // is there but cannot be read, every setting keeps its default, the problem is given, and
    // the database settings carry it so that they open nothing.
    static SettingsLoad fromFile(const QString& path);
    // The user's settings file, or the file named by FRONTWISE_SETTINGS when that is set.
    static QString defaultFilePath();
};

// Settings as loaded, with what got in the way. Both texts are for the person at the desk.
struct SettingsLoad
{
    AppSettings settings;
    // The settings file could not be read (path and reason); empty when it could, or when
    // there is none. With a problem, settings.database.problem holds the same text.
    QString problem;
};
