/*
 * Turns the outcome of a failed libcurl SMTP transfer into an SmtpFailure value. SmtpFailure::of
 * picks a Kind by testing groups of causes in a fixed order, and the helpers unreachable,
 * notSecured and refused narrow each group down to one Kind. made copies the attempt's place,
 * login state and refused recipient onto the failure. of then adds the time limit, the reply code
 * and line, and libcurl's own words. kindName maps each Kind to its log name by position.
 */
#include "mail/SmtpFailure.h"

#include <algorithm>

namespace {

using Kind = SmtpFailure::Kind;

// Starts from simple(kind) so every other field keeps its default; seconds, response, reply and
// libraryWords are left for the caller to fill in.
SmtpFailure made(Kind kind, const SmtpFailure::Attempt& attempt)
{
    SmtpFailure failure = SmtpFailure::simple(kind);
    failure.server = attempt.endpoint.display();
    failure.host = attempt.endpoint.host;
    failure.loggingIn = attempt.loggingIn;
    failure.recipient = attempt.refusedRecipient;
    return failure;
}

// The server could not be found, reached or heard from in time.
Kind unreachable(CURLcode code)
{
    if (code == CURLE_COULDNT_RESOLVE_HOST)
        return Kind::HostNotFound;
    if (code == CURLE_COULDNT_CONNECT)
        return Kind::CouldNotConnect;
    // Reached for CURLE_OPERATION_TIMEDOUT and CURLE_ABORTED_BY_CALLBACK, the only other codes
    // that of() routes here.
    return Kind::NoAnswer;
}

// The connection could not be encrypted, or the server's identity not verified.
Kind notSecured(CURLcode code)
{
    // CURLE_SSL_CONNECT_ERROR, the one code that of() sends here without its own case, falls to
    // NotEncrypted.
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        return Kind::NoStartTls;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return Kind::NotVerified;
    default:
        return Kind::NotEncrypted;
    }
}

// The server answered with a refusal, or the exchange broke off.
Kind refused(CURLcode code, const QString& errorBuffer, long response,
             const SmtpFailure::Attempt& attempt)
{
    // Checked first: a 530 when no login was attempted means the server wants one, whatever
    // command it was answering.
    if (response == 530 && !attempt.loggingIn)
        return Kind::LoginRequired;
    // A refused recipient recorded in the attempt counts even when libcurl's message does not
    // start with RCPT, so the failure can name that address.
    if (response >= 400 &&
        (!attempt.refusedRecipient.isEmpty() || errorBuffer.startsWith(QLatin1String("RCPT"))))
        return Kind::RecipientRefused;
    if (response >= 400 && errorBuffer.startsWith(QLatin1String("MAIL")))
        return Kind::SenderRefused;
    if (response >= 400)
        return Kind::Refused;
    // A dropped connection only counts as BrokeOff without a refusal code; for example
    // CURLE_RECV_ERROR with response 0 gives BrokeOff, but with 554 it gives Refused.
    if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING)
        return Kind::BrokeOff;
    return Kind::NotSent;
}

} // namespace

QString SmtpFailure::libraryWordsOf(CURLcode code, const QString& errorBuffer)
{
    // Adds the error buffer's text only when it says something beyond the fixed text for the code,
    // then drops trailing full stops so callers can add their own punctuation.
    QString words = QString::fromUtf8(curl_easy_strerror(code));
    const QString extra = errorBuffer.trimmed();
    if (!extra.isEmpty() && extra != words)
        words += QLatin1String(": ") + extra;
    while (words.endsWith(u'.'))
        words.chop(1);
    return words;
}

SmtpFailure SmtpFailure::of(CURLcode code, const QString& errorBuffer, long response,
                            double elapsed, const Attempt& attempt)
{
    const bool timedOut = code == CURLE_OPERATION_TIMEDOUT || code == CURLE_ABORTED_BY_CALLBACK;
    Kind kind = Kind::NotSent;
    // The first match wins. A timeout after the whole message was handed over is Unconfirmed.
    // Next, a 4xx reply that did not end in libcurl's own timeout is NotNow, ahead of every
    // code-based group. Then come timeouts and connection failures, TLS failures, denied logins,
    // and last the server's refusals.
    if (attempt.handedOver && timedOut)
        kind = Kind::Unconfirmed;
    else if (response >= 400 && response < 500 && code != CURLE_OPERATION_TIMEDOUT)
        kind = Kind::NotNow;
    else if (timedOut || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT)
        kind = unreachable(code);
    else if (code == CURLE_USE_SSL_FAILED || code == CURLE_PEER_FAILED_VERIFICATION ||
             code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_ISSUER_ERROR ||
             code == CURLE_SSL_CONNECT_ERROR)
        kind = notSecured(code);
    else if (code == CURLE_LOGIN_DENIED)
        kind = errorBuffer.contains(QLatin1String("authentication mechanism")) ? Kind::NoLoginMethod
                                                                               : Kind::LoginRefused;
    else
        kind = refused(code, errorBuffer, response, attempt);

    SmtpFailure failure = made(kind, attempt);
    // Example: with a connect limit of 10 and a total of 60, NoAnswer after 59.6 s reports 60,
    // because 60.1 >= 60; after 12 s it reports min(10, 60) = 10.
    if (kind == Kind::Unconfirmed) {
        failure.seconds = attempt.timeoutSeconds;
    } else if (kind == Kind::NoAnswer) {
        // Our own deadline or libcurl's. Until the login is done the connect time-out applies,
        // after it the total one.
        failure.seconds = elapsed + 0.5 >= attempt.timeoutSeconds
                              ? attempt.timeoutSeconds
                              : std::min(attempt.connectTimeoutSeconds, attempt.timeoutSeconds);
    }
    // Filled in for every kind, so the technical details are present even when the kind alone says
    // enough.
    failure.response = response;
    failure.reply = attempt.reply;
    failure.libraryWords = libraryWordsOf(code, errorBuffer);
    return failure;
}

const char* SmtpFailure::kindName() const
{
    // The index is the Kind's value, so the names must follow the enum's declaration order. The
    // static_assert checks the count against NotSent being last, not the order of entries.
    static const char* const kNames[] = {
        "not-prepared",  "no-sender",           "sender-unusable",   "no-library",
        "out-of-memory", "unsupported-setting", "cancelled",         "unconfirmed",
        "not-now",       "host-not-found",      "could-not-connect", "no-answer",
        "no-starttls",   "not-verified",        "not-encrypted",     "no-login-method",
        "login-refused", "login-required",      "recipient-refused", "sender-refused",
        "refused",       "broke-off",           "not-sent",
    };
    static_assert(std::size(kNames) == size_t(Kind::NotSent) + 1);
    return kNames[int(kind)];
}
