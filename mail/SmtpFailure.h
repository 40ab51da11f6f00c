#pragma once

#include "mail/MailProblem.h"
#include "mail/SmtpEndpoint.h"

#include <QString>
#include <curl/curl.h>
#include <optional>

// Why a sending failed, as a value: what went wrong, where, and the server's and libcurl's own
// words. text/MailTexts puts it into words for the desk. Never holds a secret: what it is made
// from holds none.
struct SmtpFailure
{
    enum class Kind
    {
        NotPrepared,        // refused before connecting: `problem` says why
        NoSender,           // no sender address is set up
        SenderUnusable,     // the sender address cannot be read: `problem` says why
        NoLibrary,          // libcurl could not be started
        OutOfMemory,        // while the e-mail was prepared
        UnsupportedSetting, // libcurl refused an option that keeps the exchange safe
        Cancelled,          // before the message was handed over whole
        Unconfirmed,        // handed over whole, not confirmed within `seconds`
        NotNow,             // a 4xx reply: the server may take it later (`recipient` if about one)
        HostNotFound,       // `host` could not be looked up
        CouldNotConnect,
        NoAnswer,     // nothing within `seconds`
        NoStartTls,   // STARTTLS required, not offered; nothing (no password) was sent
        NotVerified,  // the server's certificate or name
        NotEncrypted, // the encryption could not be set up
        NoLoginMethod,
        LoginRefused,
        LoginRequired,    // 530 without a password to log in with
        RecipientRefused, // `recipient` when the exchange shows which one
        SenderRefused,
        Refused,  // the e-mail itself
        BrokeOff, // the connection broke off
        NotSent,  // anything else
    };

    Kind kind = Kind::NotSent;
    QString server; // "host:port", as connected to
    QString host;   // the name as it was looked up
    int seconds = 0;
    bool loggingIn = false;
    QString recipient;
    long response = 0;    // the server's last reply code; 0: none
    QString reply;        // the server's own reply line about this failure; may be empty
    QString libraryWords; // libcurl's own words, for the technical details; empty: none
    std::optional<MailProblem> problem; // NotPrepared, SenderUnusable

    // Everything the classification draws on.
    struct Attempt
    {
        SmtpEndpoint endpoint;
        bool loggingIn = false;
        int connectTimeoutSeconds = 0;
        int timeoutSeconds = 0;
        bool handedOver = false;
        QString reply;            // the server's last reply line, if it was about this failure
        QString refusedRecipient; // the recipient the server answered last, if it refused one
    };

    // `errorBuffer` is libcurl's own message, `response` the server's last reply code (0: none),
    // `elapsed` the seconds the exchange took.
    static SmtpFailure of(CURLcode code, const QString& errorBuffer, long response, double elapsed,
                          const Attempt& attempt);
    // libcurl's own words for `code`, with its message of the moment where that says more.
    static QString libraryWordsOf(CURLcode code, const QString& errorBuffer);

    static SmtpFailure simple(Kind kind)
    {
        SmtpFailure failure;
        failure.kind = kind;
        return failure;
    }
    static SmtpFailure because(Kind kind, const MailProblem& problem)
    {
        SmtpFailure failure = simple(kind);
        failure.problem = problem;
        return failure;
    }

    // The kind's name in the log.
    const char* kindName() const;
};

// How a sending ended: sent, or why not.
class SendOutcome
{
public:
    SendOutcome() = default; // sent
    SendOutcome(SmtpFailure failure) : m_failure(std::move(failure)) {}

    bool ok() const { return !m_failure.has_value(); }
    explicit operator bool() const { return ok(); }
    // Only when not ok().
    const SmtpFailure& failure() const { return *m_failure; }

private:
    std::optional<SmtpFailure> m_failure;
};
