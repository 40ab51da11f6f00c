#include "settings/Settings.h"

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"

#include <QSettings>
#include <QStringList>

namespace {

QString text(const IniFile& file, const char* key, const QString& fallback)
{
    return file.value(QLatin1String(key)).value_or(fallback);
}

int number(const IniFile& file, const char* key, int fallback, int minimum, int maximum)
{
    bool ok = false;
    const int value = text(file, key, QString()).toInt(&ok);
    if (!ok || value < minimum || value > maximum)
        return fallback;
    return value;
}

// A word from a fixed list, compared without case; anything else gives the fallback.
QString oneOf(const QString& value, const QStringList& allowed, const QString& fallback)
{
    const QString word = value.trimmed().toLower();
    return allowed.contains(word) ? word : fallback;
}

bool yesOrNo(const QString& value, bool fallback)
{
    const QString word = oneOf(value,
                               {QStringLiteral("yes"), QStringLiteral("true"), QStringLiteral("1"),
                                QStringLiteral("no"), QStringLiteral("false"), QStringLiteral("0")},
                               QString());
    if (word.isEmpty())
        return fallback;
    return word == QLatin1String("yes") || word == QLatin1String("true") ||
           word == QLatin1String("1");
}

// An unknown word falls back to the default, which never sends a password unencrypted.
MailSecurity security(const QString& word, MailSecurity fallback)
{
    const QString key = word.trimmed().toLower();
    if (key == u"auto")
        return MailSecurity::Auto;
    if (key == u"starttls")
        return MailSecurity::StartTls;
    if (key == u"tls")
        return MailSecurity::Tls;
    if (key == u"none")
        return MailSecurity::None;
    return fallback;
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

AppSettings AppSettings::fromIni(const IniFile& store)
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
    db.queryTimeoutSeconds =
        number(store, "Database/QueryTimeout", db.queryTimeoutSeconds, 1, 3600);
    db.sqliteFile = text(store, "Database/SqliteFile", db.sqliteFile);
    db.encrypt =
        oneOf(text(store, "Database/Encrypt", db.encrypt),
              {QStringLiteral("yes"), QStringLiteral("no"), QStringLiteral("strict")}, db.encrypt);
    db.trustServerCertificate = yesOrNo(text(store, "Database/TrustServerCertificate", QString()),
                                        db.trustServerCertificate);

    MailSettings& mail = s.mail;
    mail.server = text(store, "Mail/Server", mail.server).trimmed();
    mail.address = text(store, "Mail/Address", mail.address).trimmed();
    mail.password = text(store, "Mail/Password", mail.password);
    mail.caFile = text(store, "Mail/CaFile", mail.caFile);
    mail.security = security(text(store, "Mail/Security", QString()), mail.security);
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

SettingsLoad AppSettings::fromFile(const QString& path)
{
    SettingsLoad loaded;
    const Result<IniFile> file = SettingsFile::read(path);
    if (!file) {
        loaded.problem = file.message();
        loaded.settings.database.problem = file.message();
        return loaded;
    }
    loaded.settings = fromIni(file.value());
    return loaded;
}
