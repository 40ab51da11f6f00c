#pragma once

#include "mail/MailProblem.h"

#include <QString>

struct MailSettings;

// Where the mail goes and how the connection is encrypted, as the settings ask for it:
//   Mail/Server    "host", "host:port", "smtps://host:port" (implicit TLS) or "smtp://host:port"
//                  (plain, then STARTTLS);
//   Mail/Security  auto (port 465 implicit TLS, otherwise STARTTLS), starttls, tls or none.
// A password never travels unencrypted: with one, STARTTLS is required and "none" is refused.
struct SmtpEndpoint
{
    enum class Encryption
    {
        ImplicitTls,       // TLS from the first byte
        StartTlsRequired,  // plain greeting, then STARTTLS or nothing is sent
        StartTlsIfOffered, // STARTTLS whenever the server offers it
        None,
    };

    QString host; // an IPv6 address without brackets; an international name in its xn-- form
    int port = 0;
    Encryption encryption = Encryption::StartTlsRequired;

    static MailResult<SmtpEndpoint> fromSettings(const MailSettings& settings);

    // "[::1]" for an IPv6 address, the host otherwise.
    QString urlHost() const;
    // "host:port", for messages.
    QString display() const;
};
