#pragma once

#include "mail/SmtpEndpoint.h"

#include <QString>
#include <curl/curl.h>

// Why a sending failed, in words for the desk: what happened, what to check or do, and the
// technical details for whoever looks after the computer. Never holds a secret: what it is given
// holds none.
namespace SmtpFailure {

// Everything the text may draw on.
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
QString text(CURLcode code, const QString& errorBuffer, long response, double elapsed,
             const Attempt& attempt);

// " Technical details: <libcurl's words>, server reply <code>."
QString technicalDetails(CURLcode code, const QString& errorBuffer, long response);

} // namespace SmtpFailure
