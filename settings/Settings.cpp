#include "settings/Settings.h"

#include <QFile>
#include <QHash>
#include <QSettings>
#include <QStandardPaths>
#include <QTextStream>

namespace {

QHash<QString, QString> valuesAsWritten(const QSettings& store);

QString text(const QSettings& store, const QHash<QString, QString>& written, const char* key,
             const QString& fallback)
{
    const auto found = written.constFind(QString::fromLatin1(key).toCaseFolded());
    if (found != written.constEnd())
        return *found;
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

// Values as they stand in the file, by "Section/Key". The INI format would read a backslash as
// an escape and a semicolon as the start of a comment, so "HOST\SQLEXPRESS" or a password with
// a ';' written the way anyone writes them would come out changed. A value is therefore taken as
// written; only a value in double quotes goes through the INI rules.
QHash<QString, QString> valuesAsWritten(const QSettings& store)
{
    QHash<QString, QString> values;
    if (store.format() != QSettings::IniFormat)
        return values;
    QFile file(store.fileName());
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return values;
    QTextStream in(&file);
    QString section;
    while (!in.atEnd()) {
        const QString line = in.readLine().trimmed();
        if (line.startsWith(QLatin1Char('[')) && line.endsWith(QLatin1Char(']'))) {
            section = line.mid(1, line.size() - 2).trimmed();
            continue;
        }
        const qsizetype equals = line.indexOf(QLatin1Char('='));
        if (equals <= 0 || line.startsWith(QLatin1Char(';')) || line.startsWith(QLatin1Char('#')))
            continue;
        const QString value = line.mid(equals + 1).trimmed();
        if (value.startsWith(QLatin1Char('"')))
            continue;
        values.insert(
            QString(section + QLatin1Char('/') + line.left(equals).trimmed()).toCaseFolded(),
            value);
    }
    return values;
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
    const QHash<QString, QString> written = valuesAsWritten(store);
    DatabaseSettings& db = s.database;
    db.server = text(store, written, "Database/Server", db.server).trimmed();
    db.port = number(store, "Database/Port", db.port, 0, 65535);
    db.name = text(store, written, "Database/Name", db.name);
    db.user = text(store, written, "Database/User", db.user);
    db.password = text(store, written, "Database/Password", db.password);
    db.odbcDriver = text(store, written, "Database/OdbcDriver", db.odbcDriver);
    db.tdsVersion = text(store, written, "Database/TdsVersion", db.tdsVersion);
    db.loginTimeoutSeconds =
        number(store, "Database/LoginTimeout", db.loginTimeoutSeconds, 1, 3600);
    db.sqliteFile = text(store, written, "Database/SqliteFile", db.sqliteFile);

    MailSettings& mail = s.mail;
    mail.server = text(store, written, "Mail/Server", mail.server).trimmed();
    mail.address = text(store, written, "Mail/Address", mail.address).trimmed();
    mail.password = text(store, written, "Mail/Password", mail.password);
    mail.caFile = text(store, written, "Mail/CaFile", mail.caFile);
    mail.security = security(text(store, written, "Mail/Security", QString()), mail.security);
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
