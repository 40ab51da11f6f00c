#include "settings/Settings.h"

#include <QSettings>
#include <QStandardPaths>

namespace {

QString text(const QSettings& store, const char* key, const QString& fallback)
{
    return store.value(QLatin1String(key), fallback).toString();
}

int number(const QSettings& store, const char* key, int fallback, int minimum, int maximum)
{
    bool ok = false;
    const int value = store.value(QLatin1String(key), fallback).toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        return fallback;
    return value;
}

} // namespace

QString DatabaseSettings::defaultOdbcDriver()
{
#ifdef Q_OS_WIN
    return QStringLiteral("ODBC Driver 18 for SQL Server");
#else
    return QStringLiteral("FreeTDS");
#endif
}

AppSettings AppSettings::load(const QSettings& store)
{
    AppSettings s;
    DatabaseSettings& db = s.database;
    db.server = text(store, "Database/Server", db.server).trimmed();
    db.port = number(store, "Database/Port", db.port, 0, 65535);
    db.name = text(store, "Database/Name", db.name);
    db.user = text(store, "Database/User", db.user);
    db.password = text(store, "Database/Password", db.password);
    db.odbcDriver = text(store, "Database/OdbcDriver", db.odbcDriver);
    db.tdsVersion = text(store, "Database/TdsVersion", db.tdsVersion);
    db.loginTimeoutSeconds =
        number(store, "Database/LoginTimeout", db.loginTimeoutSeconds, 1, 3600);
    db.sqliteFile = text(store, "Database/SqliteFile", db.sqliteFile);

    MailSettings& mail = s.mail;
    mail.server = text(store, "Mail/Server", mail.server).trimmed();
    mail.address = text(store, "Mail/Address", mail.address).trimmed();
    mail.password = text(store, "Mail/Password", mail.password);
    mail.caFile = text(store, "Mail/CaFile", mail.caFile);
    mail.connectTimeoutSeconds =
        number(store, "Mail/ConnectTimeout", mail.connectTimeoutSeconds, 1, 600);
    mail.timeoutSeconds = number(store, "Mail/Timeout", mail.timeoutSeconds, 1, 3600);
    return s;
}

QString AppSettings::defaultFilePath()
{
    const QString chosen = qEnvironmentVariable("FRONTWISE_SETTINGS");
    if (!chosen.isEmpty())
        return chosen;
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Frontwise"),
                     QStringLiteral("Frontwise"))
        .fileName();
}

AppSettings AppSettings::load()
{
    const QSettings store(defaultFilePath(), QSettings::IniFormat);
    return load(store);
}
