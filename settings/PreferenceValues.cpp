#include "settings/PreferenceValues.h"

#include <optional>

namespace {

constexpr int kImplicitTlsPort = 465;

// A port only when the whole text is an unsigned decimal from 1 to 65535: "587" gives 587, while
// "+587", "0", "70000" and "" give nothing. The sign check is there because toInt accepts a
// leading sign.
std::optional<int> port(const QString& text)
{
    bool ok = false;
    const int value = text.toInt(&ok);
    if (!ok || text.startsWith(u'+') || text.startsWith(u'-') || value < 1 || value > 65535)
        return std::nullopt;
    return value;
}

struct HostAndPort
{
    QString host;
    std::optional<int> port;
};

// Lenient on purpose: what cannot be read as a host and a port stays in the host field as the
// file has it, for the user to see and correct, rather than disappearing.
HostAndPort split(const QString& server)
{
    // A bracketed host is an IPv6 address: "[::1]:2525" gives "::1" and 2525, and "[::1]" gives
    // the host alone. Anything else after ']', or a ']' that is missing, keeps the whole text as
    // the host.
    if (server.startsWith(u'[')) {
        const qsizetype close = server.indexOf(u']');
        if (close > 0) {
            const QString host = server.mid(1, close - 1);
            const QString rest = server.mid(close + 1);
            if (rest.isEmpty())
                return {host, std::nullopt};
            if (rest.startsWith(u':')) {
                if (const std::optional<int> number = port(rest.mid(1)))
                    return {host, number};
            }
        }
    } else if (server.count(u':') == 1) {
        // Only a single colon can separate a port: "relay:587" splits into "relay" and 587, while
        // "::1" has more than one colon and stays whole as the host.
        const qsizetype colon = server.indexOf(u':');
        if (const std::optional<int> number = port(server.mid(colon + 1)))
            return {server.left(colon), number};
    }
    return {server, std::nullopt};
}

// Compares trimmed host, port and security through the server text; address, password and CA file
// do not count.
bool sameConnection(const PreferenceValues& a, const PreferenceValues& b)
{
    return a.mailServerText() == b.mailServerText() && a.mailSecurity == b.mailSecurity;
}

} // namespace

PreferenceValues PreferenceValues::fromSettings(const AppSettings& settings)
{
    PreferenceValues values;
    const MailSettings& mail = settings.mail;
    QString server = mail.server.trimmed();
    std::optional<bool> implicitByScheme;
    // A scheme, in any case, is removed and remembered.
    for (const bool implicit : {true, false}) {
        const QString scheme = implicit ? QStringLiteral("smtps://") : QStringLiteral("smtp://");
        if (server.startsWith(scheme, Qt::CaseInsensitive)) {
            implicitByScheme = implicit;
            server = server.mid(scheme.size());
        }
    }
    const HostAndPort hostAndPort = split(server);
    if (implicitByScheme) {
        values.mailSecurity = *implicitByScheme                     ? MailSecurity::Tls
                              : mail.security == MailSecurity::None ? MailSecurity::None
                                                                    : MailSecurity::StartTls;
    } else if (mail.security == MailSecurity::Auto) {
        // Auto is settled by the port: "relay:465" gives Tls, and any other port, or none, gives
        // StartTls.
        values.mailSecurity =
            hostAndPort.port == kImplicitTlsPort ? MailSecurity::Tls : MailSecurity::StartTls;
    } else {
        values.mailSecurity = mail.security;
    }
    values.mailHost = hostAndPort.host;
    values.mailPort = hostAndPort.port.value_or(
        values.mailSecurity == MailSecurity::Tls ? kImplicitTlsPort : mail.defaultPort);
    values.mailAddress = mail.address;
    values.mailPassword = mail.password;
    values.mailCaFile = mail.caFile;

    const DatabaseSettings& db = settings.database;
    values.dbServer = db.server;
    values.dbPort = db.port;
    values.dbName = db.name;
    values.dbUser = db.user;
    values.dbPassword = db.password;
    values.dbDriver = db.odbcDriver;
    values.dbLoginTimeout = db.loginTimeoutSeconds;
    values.dbEncrypt = db.encrypt;
    values.dbTrustServerCertificate = db.trustServerCertificate;
    return values;
}

AppSettings PreferenceValues::appliedTo(AppSettings settings) const
{
    // Unchanged, the server keeps its own form: "auto" without a password uses STARTTLS only
    // where offered, which no choice on the screen says.
    if (!sameConnection(*this, fromSettings(settings))) {
        settings.mail.server = mailServerText();
        settings.mail.security = mailSecurity;
    }
    // Only the address and database server are trimmed.
    settings.mail.address = mailAddress.trimmed();
    settings.mail.password = mailPassword;
    settings.mail.caFile = mailCaFile;

    settings.database.server = dbServer.trimmed();
    settings.database.port = dbPort;
    settings.database.name = dbName;
    settings.database.user = dbUser;
    settings.database.password = dbPassword;
    settings.database.odbcDriver = dbDriver;
    settings.database.loginTimeoutSeconds = dbLoginTimeout;
    settings.database.encrypt = dbEncrypt;
    settings.database.trustServerCertificate = dbTrustServerCertificate;
    return settings;
}

QList<SettingsFile::Change> PreferenceValues::changesFrom(const AppSettings& saved) const
{
    // Comparing appliedTo(saved) with saved means an untouched server keeps its stored form and
    // yields no change.
    const AppSettings wanted = appliedTo(saved);
    QList<SettingsFile::Change> changes;
    const auto text = [&](Setting::Key key, const QString& now, const QString& before) {
        if (now != before)
            changes << SettingsFile::set(Setting::name(key), now);
    };
    const auto number = [&](Setting::Key key, int now, int before) {
        if (now != before)
            changes << SettingsFile::set(Setting::name(key), QString::number(now));
    };
    // Security is written as starttls, tls or none, never auto, so a stored auto that read as Tls
    // stays Tls even after the port moves off 465.
    if (wanted.mail.server != saved.mail.server || wanted.mail.security != saved.mail.security) {
        changes << SettingsFile::set(Setting::name(Setting::MailServer), wanted.mail.server)
                << SettingsFile::set(Setting::name(Setting::MailSecurity), mailSecurityWord());
    }
    text(Setting::MailAddress, wanted.mail.address, saved.mail.address);
    text(Setting::MailCaFile, wanted.mail.caFile, saved.mail.caFile);

    const DatabaseSettings& db = wanted.database;
    text(Setting::DatabaseServer, db.server, saved.database.server);
    number(Setting::DatabasePort, db.port, saved.database.port);
    text(Setting::DatabaseName, db.name, saved.database.name);
    text(Setting::DatabaseUser, db.user, saved.database.user);
    text(Setting::DatabaseOdbcDriver, db.odbcDriver, saved.database.odbcDriver);
    number(Setting::DatabaseLoginTimeout, db.loginTimeoutSeconds,
           saved.database.loginTimeoutSeconds);
    text(Setting::DatabaseEncrypt, db.encrypt, saved.database.encrypt);
    if (db.trustServerCertificate != saved.database.trustServerCertificate) {
        changes << SettingsFile::set(Setting::name(Setting::DatabaseTrustServerCertificate),
                                     db.trustServerCertificate ? QStringLiteral("yes")
                                                               : QStringLiteral("no"));
    }
    return changes;
}

QString PreferenceValues::mailServerText() const
{
    const QString host = mailHost.trimmed();
    // Without a host the text is empty whatever the port.
    if (host.isEmpty())
        return QString();
    // A host with a colon is bracketed so split can read the port back: "::1" and 2525 give
    // "[::1]:2525". The port is always written.
    const QString shown = host.contains(u':') ? u'[' + host + u']' : host;
    return shown + u':' + QString::number(mailPort);
}

QString PreferenceValues::mailSecurityWord() const
{
    switch (mailSecurity) {
    case MailSecurity::Tls:
        return QStringLiteral("tls");
    case MailSecurity::None:
        return QStringLiteral("none");
    // Auto, which fromSettings never gives, is written as starttls too.
    case MailSecurity::Auto:
    case MailSecurity::StartTls:
        break;
    }
    return QStringLiteral("starttls");
}
