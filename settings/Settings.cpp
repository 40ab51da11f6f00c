/*
 * Turns a parsed settings file into AppSettings, one field per key. Small helpers read each key
 * and check its value against the key table, and a missing or unfit value falls back to the
 * table's default. fromFile reads the file first; if the read fails, it returns every default and
 * stores the reason in database.problem. defaultFilePath picks the file from an environment
 * variable or the per-user INI location.
 */
#include "settings/Settings.h"

#include "settings/IniFile.h"
#include "settings/SettingsFile.h"

#include <QSettings>

namespace {

using Setting::Key;

QString text(const IniFile& file, Key key)
{
    // The default applies only when the key is absent. A key that is present but empty stays
    // empty.
    return file.value(Setting::name(key)).value_or(Setting::defaultText(key));
}

int number(const IniFile& file, Key key)
{
    const Setting::Definition& definition = Setting::definition(key);
    bool ok = false;
    // An absent key reads as "" and fails toInt, so it gives the default. The range is inclusive:
    // a Port of 70000 is above 65535 and gives 0.
    const int value = file.value(Setting::name(key)).value_or(QString()).toInt(&ok);
    if (!ok || value < definition.minimum || value > definition.maximum)
        return Setting::defaultNumber(key);
    return value;
}

// A word from the setting's list, compared without case; anything else gives the default.
QString word(const IniFile& file, Key key)
{
    // The value is trimmed and lowercased before the look-up, so " TLS " matches "tls", and the
    // lowercased form is what is returned.
    const QString value = file.value(Setting::name(key)).value_or(QString()).trimmed().toLower();
    return Setting::words(key).contains(value) ? value : Setting::defaultText(key);
}

bool yesOrNo(const IniFile& file, Key key)
{
    // The same trimming and lowercasing as word() applies, so "True" gives true and "maybe" gives
    // the table default.
    const QString value = file.value(Setting::name(key)).value_or(QString()).trimmed().toLower();
    if (value == u"yes" || value == u"true" || value == u"1")
        return true;
    if (value == u"no" || value == u"false" || value == u"0")
        return false;
    return Setting::defaultYesNo(key);
}

// An unknown word gives the default, which never sends a password unencrypted.
MailSecurity security(const QString& word)
{
    // Expects a word already lowercased by word(), so the comparisons are exact.
    if (word == u"starttls")
        return MailSecurity::StartTls;
    if (word == u"tls")
        return MailSecurity::Tls;
    if (word == u"none")
        return MailSecurity::None;
    return MailSecurity::Auto;
}

} // namespace

QString DatabaseSettings::defaultOdbcDriver()
{
    return Setting::defaultText(Setting::DatabaseOdbcDriver);
}

AppSettings AppSettings::fromIni(const IniFile& store)
{
    using namespace Setting;
    AppSettings s;
    DatabaseSettings& db = s.database;
    // Servers and the mail address are trimmed. Passwords and the other texts keep any spaces as
    // written.
    db.server = text(store, DatabaseServer).trimmed();
    db.port = number(store, DatabasePort);
    db.name = text(store, DatabaseName);
    db.user = text(store, DatabaseUser);
    db.password = text(store, DatabasePassword);
    db.odbcDriver = text(store, DatabaseOdbcDriver);
    db.tdsVersion = text(store, DatabaseTdsVersion);
    db.loginTimeoutSeconds = number(store, DatabaseLoginTimeout);
    db.queryTimeoutSeconds = number(store, DatabaseQueryTimeout);
    db.sqliteFile = text(store, DatabaseSqliteFile);
    db.encrypt = word(store, DatabaseEncrypt);
    db.trustServerCertificate = yesOrNo(store, DatabaseTrustServerCertificate);
    db.copyMaxAgeDays = number(store, DatabaseCopyMaxAgeDays);

    MailSettings& mail = s.mail;
    mail.server = text(store, MailServer).trimmed();
    mail.address = text(store, MailAddress).trimmed();
    mail.password = text(store, MailPassword);
    mail.caFile = text(store, MailCaFile);
    // Under `using namespace Setting`, a bare MailSecurity would be ambiguous between the Key
    // enumerator and the global enum class, so the key is qualified.
    mail.security = security(word(store, Setting::MailSecurity));
    mail.connectTimeoutSeconds = number(store, MailConnectTimeout);
    mail.timeoutSeconds = number(store, MailTimeout);

    s.log.level = word(store, LogLevel);
    return s;
}

QString AppSettings::defaultFilePath()
{
    // A non-empty variable wins. An unset or empty one falls through to the per-user location.
    const QString chosen = qEnvironmentVariable("FRONTWISE_SETTINGS");
    if (!chosen.isEmpty())
        return chosen;
    // QSettings is used here only to work out the per-user INI file name.
    return QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("Frontwise"),
                     QStringLiteral("Frontwise"))
        .fileName();
}

AppSettings AppSettings::fromFile(const QString& path)
{
    const Result<IniFile> file = SettingsFile::read(path);
    // On a read failure every field keeps its default, and database.problem alone records why.
    if (!file) {
        AppSettings defaults;
        defaults.database.problem = file.outcome();
        return defaults;
    }
    return fromIni(file.value());
}
