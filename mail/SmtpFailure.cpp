#include "mail/SmtpFailure.h"

#include <algorithm>

namespace SmtpFailure {

namespace {

// The server's own words where there are any, its reply code otherwise: ": 452 Mailbox full".
QString serverSaid(long response, const Attempt& attempt)
{
    QString reply = response > 0 ? QStringLiteral(" (%1)").arg(response) : QString();
    if (!attempt.reply.isEmpty()) {
        reply = QStringLiteral(": ") + attempt.reply;
        while (reply.endsWith(u'.'))
            reply.chop(1);
    }
    return reply;
}

// Whether the server kept the message is unknown: sending it again might deliver it twice, so
// the desk has to find out first.
QString unconfirmed(const Attempt& attempt)
{
    return QStringLiteral("The mail server %1 took the whole e-mail but did not confirm it "
                          "within %2 seconds. The e-mail may have been delivered: check the "
                          "sent folder or ask the recipient before sending it again.")
        .arg(attempt.endpoint.display())
        .arg(attempt.timeoutSeconds);
}

QString notNow(const QString& reply, const Attempt& attempt)
{
    return attempt.refusedRecipient.isEmpty()
               ? QStringLiteral("The mail server cannot take the e-mail just now%1. Try "
                                "again later.")
                     .arg(reply)
               : QStringLiteral("The mail server cannot take the e-mail for %1 just now%2. "
                                "Try again later.")
                     .arg(attempt.refusedRecipient, reply);
}

// The server could not be found, reached or heard from in time.
QString unreachable(CURLcode code, double elapsed, const Attempt& attempt)
{
    const QString server = attempt.endpoint.display();
    if (code == CURLE_COULDNT_RESOLVE_HOST)
        return QStringLiteral("The mail server \"%1\" could not be found. Check the server name "
                              "in the settings (Mail/Server) and the network connection.")
            .arg(attempt.endpoint.host);
    if (code == CURLE_COULDNT_CONNECT)
        return QStringLiteral("Could not connect to the mail server %1. Check the server name "
                              "and port in the settings (Mail/Server) and the network "
                              "connection.")
            .arg(server);
    // Our own deadline or libcurl's. Until the login is done the connect time-out applies,
    // after it the total one.
    const int limit = elapsed + 0.5 >= attempt.timeoutSeconds
                          ? attempt.timeoutSeconds
                          : std::min(attempt.connectTimeoutSeconds, attempt.timeoutSeconds);
    return QStringLiteral("The mail server %1 did not answer within %2 seconds. Try again "
                          "later; if it keeps happening, check the server and port in the "
                          "settings (Mail/Server).")
        .arg(server)
        .arg(limit);
}

// The connection could not be encrypted, or the server's identity not verified.
QString notSecured(CURLcode code, const Attempt& attempt)
{
    const QString server = attempt.endpoint.display();
    switch (code) {
    case CURLE_USE_SSL_FAILED:
        return attempt.loggingIn
                   ? QStringLiteral("The mail server does not offer an encrypted connection "
                                    "(STARTTLS), so the password was not sent. Check the server "
                                    "and port in the settings (Mail/Server).")
                   : QStringLiteral("The mail server does not offer an encrypted connection "
                                    "(STARTTLS), so the e-mail was not sent. Check the server "
                                    "and port in the settings (Mail/Server).");
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        return QStringLiteral("The identity of the mail server %1 could not be verified (its "
                              "certificate is not trusted or is for another name), so nothing "
                              "was sent. Check the server name in the settings (Mail/Server); a "
                              "server with a certificate from the practice's own authority also "
                              "needs that authority's certificate file (Mail/CaFile).")
            .arg(server);
    default:
        return QStringLiteral("An encrypted connection to the mail server %1 could not be set "
                              "up, so nothing was sent. Check the server, port and connection "
                              "settings (Mail/Server).")
            .arg(server);
    }
}

QString loginRefused(const QString& errorBuffer, const QString& reply)
{
    if (errorBuffer.contains(QStringLiteral("authentication mechanism")))
        return QStringLiteral("The mail server offers no login method this program supports.");
    return QStringLiteral("The mail server refused the login%1. Check the mailbox address and "
                          "password in the settings (Mail/Address, Mail/Password).")
        .arg(reply);
}

// The server answered with a refusal, or the exchange broke off.
QString refused(CURLcode code, const QString& errorBuffer, long response, const QString& reply,
                const Attempt& attempt)
{
    if (response == 530 && !attempt.loggingIn)
        return QStringLiteral("The mail server requires a login (530). Enter the mailbox "
                              "password in the settings (Mail/Password).");
    if (response >= 400 && !attempt.refusedRecipient.isEmpty())
        return QStringLiteral("The mail server refused the recipient %1%2. Check the "
                              "recipient addresses.")
            .arg(attempt.refusedRecipient, reply);
    if (response >= 400 && errorBuffer.startsWith(QStringLiteral("RCPT")))
        return QStringLiteral("The mail server refused a recipient%1. Check the recipient "
                              "addresses.")
            .arg(reply);
    if (response >= 400 && errorBuffer.startsWith(QStringLiteral("MAIL")))
        return QStringLiteral("The mail server refused the sender address%1. Check the "
                              "address in the settings (Mail/Address).")
            .arg(reply);
    if (response >= 400)
        return QStringLiteral("The mail server refused the e-mail%1.").arg(reply);
    if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR || code == CURLE_GOT_NOTHING)
        return QStringLiteral("The connection to the mail server %1 broke off. Try again.")
            .arg(attempt.endpoint.display());
    return QStringLiteral("The e-mail could not be sent through the mail server %1.")
        .arg(attempt.endpoint.display());
}

} // namespace

QString technicalDetails(CURLcode code, const QString& errorBuffer, long response)
{
    QString details = QString::fromUtf8(curl_easy_strerror(code));
    const QString extra = errorBuffer.trimmed();
    if (!extra.isEmpty() && extra != details)
        details += QStringLiteral(": ") + extra;
    while (details.endsWith(u'.'))
        details.chop(1);
    if (response > 0)
        details += QStringLiteral(", server reply %1").arg(response);
    return QStringLiteral(" Technical details: ") + details + u'.';
}

QString text(CURLcode code, const QString& errorBuffer, long response, double elapsed,
             const Attempt& attempt)
{
    const QString reply = serverSaid(response, attempt);
    const bool timedOut = code == CURLE_OPERATION_TIMEDOUT || code == CURLE_ABORTED_BY_CALLBACK;
    QString said;
    if (attempt.handedOver && timedOut)
        said = unconfirmed(attempt);
    else if (response >= 400 && response < 500 && code != CURLE_OPERATION_TIMEDOUT)
        said = notNow(reply, attempt);
    else if (timedOut || code == CURLE_COULDNT_RESOLVE_HOST || code == CURLE_COULDNT_CONNECT)
        said = unreachable(code, elapsed, attempt);
    else if (code == CURLE_USE_SSL_FAILED || code == CURLE_PEER_FAILED_VERIFICATION ||
             code == CURLE_SSL_CACERT_BADFILE || code == CURLE_SSL_ISSUER_ERROR ||
             code == CURLE_SSL_CONNECT_ERROR)
        said = notSecured(code, attempt);
    else if (code == CURLE_LOGIN_DENIED)
        said = loginRefused(errorBuffer, reply);
    else
        said = refused(code, errorBuffer, response, reply, attempt);
    return said + technicalDetails(code, errorBuffer, response);
}

} // namespace SmtpFailure
