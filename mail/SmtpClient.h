#pragma once

#include "mail/OutgoingMail.h"
#include "mail/SmtpFailure.h"

#include <atomic>

struct MailSettings;

// Sends one plain-text e-mail over SMTP with libcurl, from the practice mailbox in the settings.
// It blocks until the server has taken the message, the time-outs ran out or the caller
// cancelled, so it belongs off the GUI thread (or behind a wait cursor).
//
// Nothing is ever sent half-checked: recipients, sender and server are all validated before a
// connection is made. How the connection is encrypted follows the settings (see SmtpEndpoint);
// a password never travels unencrypted. The server's certificate and name are always verified,
// against the system's authorities plus Mail/CaFile. Mail/Timeout bounds the whole exchange,
// the server's confirmation included. A failure comes back as a value (text/MailTexts words it)
// that never holds the password.
class SmtpClient
{
public:
    // cancel, when given and set, stops the exchange and fails saying so; but only until the
    // message has been handed over whole. After that the server's answer decides.
    // handedOver, when given, is set the moment the whole message has been handed over, so the
    // caller can tell at once that cancelling is no longer possible.
    static SendOutcome send(const MailSettings& settings, const OutgoingMail& mail,
                            const std::atomic_bool* cancel = nullptr,
                            std::atomic_bool* handedOver = nullptr);
};
