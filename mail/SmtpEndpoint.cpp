#include "mail/SmtpEndpoint.h"

#include "mail/MailText.h"
#include "settings/Settings.h"

#include <algorithm>
#include <optional>

namespace {

constexpr int kImplicitTlsPort = 465;

bool isIpv6(const QString& host)
{
    return host.contains(u':');
}

bool isValidIpv6(const QString& host)
{
    return host.count(u':') >= 2 && std::all_of(host.begin(), host.end(), [](QChar c) {
               return c.unicode() < 0x80 && (c.isDigit() || c == u':' || c == u'.' ||
                                             QStringView(u"abcdefABCDEF").contains(c));
           });
}

// Only what can be a host and a port gets into the URL: anything else ("user@host", a path)
// would change what libcurl does with it.
std::optional<SmtpEndpoint> parseHostAndPort(const QString& server, int defaultPort)
{
    SmtpEndpoint endpoint;
    QString portText;
    bool hasPort = false;
    // Bracketed form "[::1]:2525": the host lies between the brackets, and anything after "]" must
    // be ":" and a port.
    if (server.startsWith(u'[')) {
        const qsizetype close = server.indexOf(u']');
        if (close < 0)
            return std::nullopt;
        endpoint.host = server.mid(1, close - 1);
        const QString rest = server.mid(close + 1);
        if (!rest.isEmpty()) {
            if (!rest.startsWith(u':'))
                return std::nullopt;
            portText = rest.mid(1);
            hasPort = true;
        }
        if (!isValidIpv6(endpoint.host))
            return std::nullopt;
    } else if (server.count(u':') == 1) {
        // One colon means host and port, as in "mail.example.org:587"; more colons without
        // brackets are read as a bare IPv6 address with no port.
        const qsizetype colon = server.indexOf(u':');
        endpoint.host = server.left(colon);
        portText = server.mid(colon + 1);
        hasPort = true;
    } else if (server.count(u':') > 1) {
        endpoint.host = server;
        if (!isValidIpv6(endpoint.host))
            return std::nullopt;
    } else {
        endpoint.host = server;
    }

    if (!isIpv6(endpoint.host)) {
        endpoint.host = MailText::asciiHost(endpoint.host);
        if (!MailText::isHostName(endpoint.host))
            return std::nullopt;
    }

    endpoint.port = defaultPort;
    if (hasPort) {
        bool ok = false;
        // toInt accepts a sign, which is refused separately; an empty port, as in "host:", does
        // not parse.
        endpoint.port = portText.toInt(&ok);
        if (!ok || portText.startsWith(u'+') || portText.startsWith(u'-'))
            return std::nullopt;
    }
    // Also catches a default port from the settings that lies outside 1 to 65535.
    if (endpoint.port < 1 || endpoint.port > 65535)
        return std::nullopt;
    return endpoint;
}

} // namespace

MailResult<SmtpEndpoint> SmtpEndpoint::fromSettings(const MailSettings& settings)
{
    using Kind = MailProblem::Kind;
    const QString server = settings.server.trimmed();
    if (server.isEmpty())
        return MailProblem{Kind::NoServer};

    // A scheme in front of the server decides between implicit TLS and STARTTLS by itself.
    std::optional<bool> implicitByScheme;
    QString hostAndPort = server;
    for (const bool implicit : {true, false}) {
        const QString scheme = implicit ? QStringLiteral("smtps://") : QStringLiteral("smtp://");
        if (server.startsWith(scheme, Qt::CaseInsensitive)) {
            implicitByScheme = implicit;
            hostAndPort = server.mid(scheme.size());
        }
    }
    const MailSecurity security = settings.security;
    if (implicitByScheme &&
        (*implicitByScheme ? security == MailSecurity::StartTls || security == MailSecurity::None
                           : security == MailSecurity::Tls))
        return MailProblem{Kind::EncryptionConflict, server};

    const bool implicitAsked = implicitByScheme.value_or(false) || security == MailSecurity::Tls;
    std::optional<SmtpEndpoint> endpoint =
        parseHostAndPort(hostAndPort, implicitAsked ? kImplicitTlsPort : settings.defaultPort);
    if (!endpoint)
        return MailProblem{Kind::InvalidServer, server};

    const bool loggingIn = !settings.password.isEmpty();
    // Cases are tried in order. Auto with "host:465" and no scheme gets implicit TLS. Auto with a
    // password gets required STARTTLS. Auto without a password gets STARTTLS only if offered.
    if (implicitAsked ||
        (security == MailSecurity::Auto && !implicitByScheme && endpoint->port == kImplicitTlsPort))
        endpoint->encryption = Encryption::ImplicitTls;
    else if (security == MailSecurity::None && loggingIn)
        return MailProblem{Kind::PasswordUnencrypted};
    else if (security == MailSecurity::None)
        endpoint->encryption = Encryption::None;
    else if (security == MailSecurity::StartTls || loggingIn)
        endpoint->encryption = Encryption::StartTlsRequired;
    else
        endpoint->encryption = Encryption::StartTlsIfOffered;
    return *endpoint;
}

QString SmtpEndpoint::urlHost() const
{
    return isIpv6(host) ? u'[' + host + u']' : host;
}

QString SmtpEndpoint::display() const
{
    // Example: host "::1" on port 25 shows as "[::1]:25".
    return urlHost() + u':' + QString::number(port);
}
