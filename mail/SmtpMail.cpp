/*
 * Sends one plain-text e-mail over SMTP through libcurl and reports any failure as a numeric code
 * plus a text for the user. The setters and applySettings only store values. addRecipientEx parses
 * and files recipients and remembers the first error. sendMail validates everything in a fixed
 * order, builds the message and the envelope, sets every libcurl option and performs the transfer.
 * parseServer decides what may reach the URL, readUpload feeds the message bytes, failureText
 * turns a libcurl code into guidance naming the setting to check, and every error passes through
 * fail.
 */
#include "mail/SmtpMail.h"

#include "mail/CaBundle.h"
#include "mail/MailMessage.h"
#include "settings/Settings.h"

#include <QSet>
#include <QSysInfo>
#include <QUrl>
#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <memory>

static_assert(LIBCURL_VERSION_NUM >= 0x075500, "libcurl 7.85 or later is needed");

namespace {

// ConnectSSLAuto uses implicit TLS (smtps) only on this port; any other port gets a plain greeting
// followed by required STARTTLS.
constexpr int kImplicitTlsPort = 465;

// libcurl wants one global initialisation per process; a function-local static makes it happen
// exactly once, from whichever thread sends first.
bool curlReady()
{
    // A failed initialisation is remembered as well, so later sends fail at once with ErrorCurl
    // instead of trying again.
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

bool hasControlCharacter(const QString& text)
{
    // Besides everything below 0x20 and DEL, the three code points that Unicode treats as line
    // breaks are refused too.
    return std::any_of(text.begin(), text.end(), [](QChar c) {
        const char16_t u = c.unicode();
        return u < 0x20 || u == 0x7f || u == 0x85 || u == 0x2028 || u == 0x2029;
    });
}

bool isBlankList(const QString& text)
{
    // Empty text counts as blank because all_of holds on an empty range, so addRecipientEx reports
    // ErrorNoRecipient rather than a parse error.
    return std::all_of(text.begin(), text.end(), [](QChar c) {
        return c == u' ' || c == u'\t' || c == u',' || c == u';' ||
               c.category() == QChar::Separator_Space;
    });
}

struct Endpoint
{
    QString host; // an IPv6 address without brackets
    int port = 0;

    // parseServer strips any port before storing the host, so a colon left in host can only belong
    // to an IPv6 address.
    bool isIpv6() const { return host.contains(u':'); }
    // Example: host ::1 with port 25 gives urlHost "[::1]" and display "[::1]:25".
    QString urlHost() const { return isIpv6() ? u'[' + host + u']' : host; }
    QString display() const { return urlHost() + u':' + QString::number(port); }
};

bool isValidHostName(const QString& host)
{
    // 253 is the longest host name DNS allows; letters, digits, dots, hyphens and underscores are
    // the only characters accepted, and all must be ASCII.
    if (host.isEmpty() || host.size() > 253 || host.startsWith(u'.') || host.startsWith(u'-'))
        return false;
    return std::all_of(host.begin(), host.end(), [](QChar c) {
        return c.unicode() < 0x80 && (c.isLetterOrNumber() || c == u'.' || c == u'-' || c == u'_');
    });
}

bool isValidIpv6(const QString& host)
{
    // Checks the shape only: at least two colons, and only hex digits, colons and dots, the dots
    // allowing an embedded IPv4 tail.
    return host.count(u':') >= 2 && std::all_of(host.begin(), host.end(), [](QChar c) {
               return c.unicode() < 0x80 && (c.isDigit() || c == u':' || c == u'.' ||
                                             QStringView(u"abcdefABCDEF").contains(c));
           });
}

// Only what can be a host and a port gets into the URL: anything else ("smtp://...",
// "user@host", a path) would change what libcurl does with it.
std::optional<Endpoint> parseServer(const QString& text, int defaultPort)
{
    const QString server = text.trimmed();
    Endpoint endpoint;
    QString portText;
    bool hasPort = false;
    // Bracketed form "[addr]" or "[addr]:port": anything after the bracket other than ":port" is
    // refused, and the inside must pass the IPv6 check.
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
        // Exactly one colon is read as host:port, so "mail.example.com:587" gives host
        // mail.example.com and port 587.
        const qsizetype colon = server.indexOf(u':');
        endpoint.host = server.left(colon);
        portText = server.mid(colon + 1);
        hasPort = true;
    } else if (server.count(u':') > 1) {
        // Two or more colons without brackets is a bare IPv6 address; a port cannot be given this
        // way, so the default applies.
        endpoint.host = server;
        if (!isValidIpv6(endpoint.host))
            return std::nullopt;
    } else {
        endpoint.host = server;
    }

    // Non-ASCII names are converted to their ACE (xn--) form before the check, so both the check
    // and the URL see ASCII only.
    if (!endpoint.isIpv6()) {
        const bool ascii = std::all_of(endpoint.host.begin(), endpoint.host.end(),
                                       [](QChar c) { return c.unicode() < 0x80; });
        if (!ascii)
            endpoint.host = QString::fromLatin1(QUrl::toAce(endpoint.host));
        if (!isValidHostName(endpoint.host))
            return std::nullopt;
    }

    // A port given but empty, as in "host:", fails toInt and is refused.
    endpoint.port = defaultPort;
    if (hasPort) {
        bool ok = false;
        endpoint.port = portText.toInt(&ok);
        // toInt accepts a leading sign, so signs are refused explicitly; without this, "host:+25"
        // would pass as port 25.
        if (!ok || portText.startsWith(u'+') || portText.startsWith(u'-'))
            return std::nullopt;
    }
    // The range check also covers the default port, so a default outside 1..65535 makes every
    // server given without a port invalid.
    if (endpoint.port < 1 || endpoint.port > 65535)
        return std::nullopt;
    return endpoint;
}

// The name this machine greets the server with (EHLO); libcurl would otherwise say "localhost".
QString greetingName()
{
    const QString name = QSysInfo::machineHostName();
    // Falls back to "localhost" whenever the machine's name fails the host-name check, for example
    // because it contains spaces or non-ASCII letters.
    return isValidHostName(name) ? name : QStringLiteral("localhost");
}

struct Upload
{
    // Borrowed, not owned: sendMail keeps the message bytes in scope until curl_easy_perform has
    // returned.
    const QByteArray* data;
    qsizetype offset = 0;
};

// libcurl's read callback copies as much of the rest of the message as fits into libcurl's buffer
// and returns the count; returning 0 once offset reaches the end ends the upload.
size_t readUpload(char* buffer, size_t size, size_t count, void* userData)
{
    auto* upload = static_cast<Upload*>(userData);
    const size_t left = static_cast<size_t>(upload->data->size() - upload->offset);
    const size_t length = std::min(size * count, left);
    std::memcpy(buffer, upload->data->constData() + upload->offset, length);
    upload->offset += static_cast<qsizetype>(length);
    return length;
}

// Lets unique_ptr release both libcurl handles and header lists with the matching libcurl call.
struct CurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Everything the failure text may draw on. No secrets here by construction.
struct Attempt
{
    Endpoint endpoint;
    bool loggingIn = false;
    // Both limits are kept so a timeout text can tell which one expired.
    int connectTimeoutSeconds = 0;
    int timeoutSeconds = 0;
};

// Example: if the code's text is X, the buffer is empty and the response is 550, the result is "
// Technical details: X, server reply 550."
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

// Chooses a sentence by libcurl code first. For codes without a case of their own it goes by the
// server's reply code and by the command named at the start of libcurl's message. The technical
// details always follow.
QString failureText(CURLcode code, const QString& errorBuffer, long response, double elapsed,
                    const Attempt& attempt)
{
    const QString server = attempt.endpoint.display();
    const QString reply = response > 0 ? QStringLiteral(" (%1)").arg(response) : QString();
    QString text;
    switch (code) {
    case CURLE_COULDNT_RESOLVE_HOST:
        text = QStringLiteral("The mail server \"%1\" could not be found. Check the server name "
                              "in the settings (Mail/Server) and the network connection.")
                   .arg(attempt.endpoint.host);
        break;
    case CURLE_COULDNT_CONNECT:
        text = QStringLiteral("Could not connect to the mail server %1. Check the server name "
                              "and port in the settings (Mail/Server) and the network "
                              "connection.")
                   .arg(server);
        break;
    // Example: with a connect limit of 15 and a total of 30, a timeout after 8 s reports 15
    // seconds, and one after 29.7 s reports 30.
    case CURLE_OPERATION_TIMEDOUT: {
        // Until the login is done the connect time-out applies, after it the total one.
        const int limit = elapsed + 0.5 >= attempt.timeoutSeconds
                              ? attempt.timeoutSeconds
                              : std::min(attempt.connectTimeoutSeconds, attempt.timeoutSeconds);
        text = QStringLiteral("The mail server %1 did not answer within %2 seconds. Try again "
                              "later; if it keeps happening, check the server and port in the "
                              "settings (Mail/Server).")
                   .arg(server)
                   .arg(limit);
        break;
    }
    case CURLE_USE_SSL_FAILED:
        // The wording depends on whether a password was at stake, because with a login sendMail
        // always requires STARTTLS.
        text = attempt.loggingIn
                   ? QStringLiteral("The mail server does not offer an encrypted connection "
                                    "(STARTTLS), so the password was not sent. Check the server "
                                    "and port in the settings (Mail/Server).")
                   : QStringLiteral("The mail server does not offer an encrypted connection "
                                    "(STARTTLS), so the e-mail was not sent. Check the server "
                                    "and port in the settings (Mail/Server).");
        break;
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
    case CURLE_SSL_ISSUER_ERROR:
        text = QStringLiteral("The identity of the mail server %1 could not be verified (its "
                              "certificate is not trusted or is for another name), so nothing "
                              "was sent. Check the server name in the settings (Mail/Server); a "
                              "server with a certificate from the practice's own authority also "
                              "needs that authority's certificate file (Mail/CaFile).")
                   .arg(server);
        break;
    case CURLE_SSL_CONNECT_ERROR:
        text = QStringLiteral("An encrypted connection to the mail server %1 could not be set "
                              "up, so nothing was sent. Check the server, port and connection "
                              "settings (Mail/Server).")
                   .arg(server);
        break;
    case CURLE_LOGIN_DENIED:
        text = errorBuffer.contains(QStringLiteral("authentication mechanism"))
                   ? QStringLiteral("The mail server offers no login method this program "
                                    "supports.")
                   : QStringLiteral("The mail server refused the login%1. Check the mailbox "
                                    "address and password in the settings (Mail/Address, "
                                    "Mail/Password).")
                         .arg(reply);
        break;
    default:
        if (response == 530 && !attempt.loggingIn) {
            text = QStringLiteral("The mail server requires a login (530). Enter the mailbox "
                                  "password in the settings (Mail/Password).");
        } else if (response >= 400 && errorBuffer.startsWith(QStringLiteral("RCPT"))) {
            // A refused recipient and a refused sender are told apart by whether libcurl's message
            // starts with RCPT or with MAIL.
            text = QStringLiteral("The mail server refused a recipient%1. Check the recipient "
                                  "addresses.")
                       .arg(reply);
        } else if (response >= 400 && errorBuffer.startsWith(QStringLiteral("MAIL"))) {
            text = QStringLiteral("The mail server refused the sender address%1. Check the "
                                  "address in the settings (Mail/Address).")
                       .arg(reply);
        } else if (response >= 400) {
            text = QStringLiteral("The mail server refused the e-mail%1.").arg(reply);
        } else if (code == CURLE_SEND_ERROR || code == CURLE_RECV_ERROR ||
                   code == CURLE_GOT_NOTHING) {
            text = QStringLiteral("The connection to the mail server %1 broke off. Try again.")
                       .arg(server);
        } else {
            text = QStringLiteral("The e-mail could not be sent through the mail server %1.")
                       .arg(server);
        }
        break;
    }
    return text + technicalDetails(code, errorBuffer, response);
}

} // namespace

SmtpMail::SmtpMail() = default;

SmtpMail::~SmtpMail() = default;

void SmtpMail::applySettings(const MailSettings& settings)
{
    // Only stores the values: nothing is validated until sendMail, so a bad server or address
    // shows up as that call's error. The connection type is left as it was.
    setServerAddress(settings.server);
    m_defaultPort = settings.defaultPort;
    setFromAddress(settings.address);
    setPassword(settings.password);
    // The mailbox address doubles as the login; without a password there is no login at all,
    // so a relay inside the practice that needs none keeps working.
    setUserName(settings.password.isEmpty() ? QString() : settings.address);
    setCaFile(settings.caFile);
    setConnectTimeout(settings.connectTimeoutSeconds);
    setTimeout(settings.timeoutSeconds);
}

void SmtpMail::setFromAddress(const QString& address)
{
    m_from = address;
}

void SmtpMail::setSubject(const QString& subject)
{
    m_subject = subject;
}

void SmtpMail::setBodyFormat(int format)
{
    m_bodyFormat = format;
}

void SmtpMail::setBodyText(const QString& text)
{
    m_body = text;
}

void SmtpMail::setServerAddress(const QString& server)
{
    m_server = server;
}

void SmtpMail::setUserName(const QString& userName)
{
    m_userName = userName;
}

void SmtpMail::setPassword(const QString& password)
{
    m_password = password;
}

void SmtpMail::setConnectionType(int type)
{
    m_connectionType = type;
}

void SmtpMail::setCaFile(const QString& path)
{
    m_caFile = path;
}

void SmtpMail::setConnectTimeout(int seconds)
{
    // Clamped to at least one second, so zero or a negative setting becomes 1.
    m_connectTimeoutSeconds = std::max(1, seconds);
}

void SmtpMail::setTimeout(int seconds)
{
    // Zero would mean "wait forever" to libcurl, which is never what the desk wants.
    m_timeoutSeconds = std::max(1, seconds);
}

// Keeps text as the last error and passes code straight through, so callers can write return
// fail(...).
int SmtpMail::fail(int code, const QString& text)
{
    m_lastErrorText = text;
    return code;
}

// Recipients accumulate across calls, each list separately. Only flags from RecipientTo to
// RecipientBcc are accepted.
int SmtpMail::addRecipientEx(const QString& addressList, int flags)
{
    int code = NoError;
    QString text;
    if (flags < RecipientTo || flags > RecipientBcc) {
        code = ErrorUnsupported;
        text = QStringLiteral("Unknown kind of recipient (%1).").arg(flags);
    } else if (isBlankList(addressList)) {
        code = ErrorNoRecipient;
        text = QStringLiteral("No recipient was given.");
    } else if (Result<QList<MailAddress>> parsed = AddressList::parse(addressList); !parsed) {
        code = ErrorInvalidRecipient;
        text = parsed.message();
    } else {
        // Any accepted value that is neither RecipientTo nor RecipientCc goes into the Bcc list.
        QList<MailAddress>& list =
            flags == RecipientTo ? m_to : (flags == RecipientCc ? m_cc : m_bcc);
        list << parsed.value();
        return NoError;
    }
    // The first problem is the one to report: later lists may be fine, but the message as a
    // whole must not go out to only some of the people it was meant for.
    if (m_recipientError == NoError) {
        m_recipientError = code;
        m_recipientErrorText = text;
    }
    return fail(code, text);
}

int SmtpMail::sendMail()
{
    // Cleared first, so a successful send leaves no text from an earlier call behind.
    m_lastErrorText.clear();

    // An error from any earlier addRecipientEx call stops the send, even if later calls succeeded.
    if (m_recipientError != NoError)
        return fail(m_recipientError, m_recipientErrorText);
    if (m_bodyFormat != BodyPlainText)
        return fail(ErrorUnsupported, QStringLiteral("Only plain-text e-mails can be sent."));
    if (m_connectionType < ConnectNormal || m_connectionType > ConnectTryTLS)
        return fail(ErrorUnsupported,
                    QStringLiteral("Unknown mail connection type (%1).").arg(m_connectionType));

    if (m_server.trimmed().isEmpty())
        return fail(ErrorNoServer,
                    QStringLiteral("No outgoing mail server is set up. Enter it in the settings "
                                   "(Mail/Server), for example mail.example.com:587."));
    // m_defaultPort comes from applySettings and is used when the server text names no port.
    const std::optional<Endpoint> endpoint = parseServer(m_server, m_defaultPort);
    if (!endpoint)
        return fail(ErrorInvalidServer,
                    QStringLiteral("The outgoing mail server \"%1\" in the settings (Mail/Server) "
                                   "is not valid. Enter a server name, or a name and port such "
                                   "as mail.example.com:587.")
                        .arg(m_server.trimmed()));

    if (m_from.trimmed().isEmpty())
        return fail(ErrorInvalidSender,
                    QStringLiteral("No sender address is set up. Enter the practice's e-mail "
                                   "address in the settings (Mail/Address)."));
    // The parsed sender is used as MAIL FROM, as the message's From and, when no user name is set,
    // as the login.
    const Result<MailAddress> from = AddressList::parseSingle(m_from);
    if (!from)
        return fail(ErrorInvalidSender,
                    QStringLiteral("The sender address in the settings (Mail/Address) is not "
                                   "usable: ") +
                        from.message());

    // Each address goes into the envelope once across To, Cc and Bcc, compared in lower case and
    // keeping its first spelling; A@x in To and a@x in Bcc give a single RCPT.
    QStringList envelope;
    QSet<QString> seen;
    for (const QList<MailAddress>* list : {&m_to, &m_cc, &m_bcc}) {
        for (const MailAddress& recipient : *list) {
            if (!seen.contains(recipient.address.toLower())) {
                seen.insert(recipient.address.toLower());
                envelope << recipient.address;
            }
        }
    }
    if (envelope.isEmpty())
        return fail(ErrorNoRecipient, QStringLiteral("No recipient was given."));

    if (hasControlCharacter(m_userName))
        return fail(ErrorInvalidUserName,
                    QStringLiteral("The mail user name contains a line break or another control "
                                   "character."));
    // The password alone decides whether to log in; without a user name, the sender address is
    // used as the login.
    const bool loggingIn = !m_password.isEmpty();
    const QString userName = m_userName.isEmpty() ? from.value().address : m_userName;

    // Which scheme, and how much encryption to insist on. A login always insists: libcurl's
    // "try" would fall back to sending the password in clear to a server without STARTTLS.
    bool implicitTls = false;
    // Defaults to required TLS. It is relaxed only by ConnectNormal without a login, and by
    // ConnectTryTLS when neither a password nor a user name is set.
    curl_usessl tls = CURLUSESSL_ALL;
    switch (m_connectionType) {
    case ConnectNormal:
        if (loggingIn)
            return fail(ErrorUnencryptedLogin,
                        QStringLiteral("The mail connection type in use does not encrypt, so the "
                                       "password was not sent. Choose an encrypted connection "
                                       "type."));
        tls = CURLUSESSL_NONE;
        break;
    case ConnectSSLAuto:
        implicitTls = endpoint->port == kImplicitTlsPort;
        break;
    case ConnectSTARTTLS:
        break;
    case ConnectDirectSSL:
        implicitTls = true;
        break;
    case ConnectTryTLS:
        // A user name on its own is already enough to insist on STARTTLS here.
        tls = loggingIn || !m_userName.isEmpty() ? CURLUSESSL_ALL : CURLUSESSL_TRY;
        break;
    }

    QByteArray caBundle;
    if (!m_caFile.trimmed().isEmpty()) {
        // The bytes returned by CaBundle::withExtraFile are handed to libcurl as a blob below; a
        // failure stops the send with that call's own message.
        Result<QByteArray> bundle = CaBundle::withExtraFile(m_caFile.trimmed());
        if (!bundle)
            return fail(ErrorCaFile, bundle.message());
        caBundle = std::move(bundle).value();
    }

    MailMessage message;
    message.setFrom(from.value());
    // Bcc recipients are not written into the message; they reach the server only through the
    // envelope.
    message.setTo(m_to);
    message.setCc(m_cc);
    message.setSubject(m_subject);
    message.setBody(m_body);
    message.setMessageId(MailMessage::newMessageId(from.value().address));
    const QByteArray data = message.toBytes();

    // The library is only started now, after every check that needs no library has passed.
    if (!curlReady())
        return fail(ErrorCurl, QStringLiteral("The mail library could not be started."));
    std::unique_ptr<curl_slist, CurlDeleter> recipients;
    for (const QString& address : envelope) {
        const QByteArray rcpt = '<' + address.toLatin1() + '>';
        // On success the list head stays the same, except for the first entry which creates it.
        curl_slist* head = curl_slist_append(recipients.get(), rcpt.constData());
        if (!head)
            return fail(ErrorCurl, QStringLiteral("Out of memory while preparing the e-mail."));
        (void)recipients.release();
        recipients.reset(head);
    }

    const QByteArray url =
        (implicitTls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
        endpoint->urlHost().toLatin1() + ':' + QByteArray::number(endpoint->port) + '/' +
        greetingName().toLatin1();
    const QByteArray mailFrom = '<' + from.value().address.toLatin1() + '>';
    // The offset starts at 0, and data stays alive until the transfer has ended.
    Upload upload{&data};
    // Declared before the handle so that it outlives it: libcurl may still report into it while
    // saying goodbye to the server during cleanup.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return fail(ErrorCurl, QStringLiteral("The mail library could not be started."));

    // Every option that keeps the exchange safe must take; a libcurl that refuses one of them
    // gets no chance to send.
    CURLcode setup = CURLE_OK;
    // Once an option fails, the later ones are skipped, so setup keeps the first failing code and
    // that is the one reported.
    const auto set = [&](CURLoption option, auto value) {
        if (setup == CURLE_OK)
            setup = curl_easy_setopt(curl.get(), option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_URL, url.constData());
    set(CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    set(CURLOPT_PROXY, ""); // never through a proxy picked up from the environment
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT, long(m_connectTimeoutSeconds));
    set(CURLOPT_TIMEOUT, long(m_timeoutSeconds));
    set(CURLOPT_USE_SSL, long(tls));
    set(CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    set(CURLOPT_MAIL_FROM, mailFrom.constData());
    set(CURLOPT_MAIL_RCPT, recipients.get());
    set(CURLOPT_UPLOAD, 1L);
    set(CURLOPT_READFUNCTION, &readUpload);
    set(CURLOPT_READDATA, &upload);
    set(CURLOPT_INFILESIZE_LARGE, curl_off_t(data.size()));
    // Without a CA file libcurl uses its default trust store. CURL_BLOB_COPY makes libcurl take
    // its own copy, so the blob need not outlive this block.
    if (!caBundle.isEmpty()) {
        curl_blob blob{caBundle.data(), size_t(caBundle.size()), CURL_BLOB_COPY};
        set(CURLOPT_CAINFO_BLOB, &blob);
    }
    // Credentials are set only when there is a password, and the local UTF-8 copy of the password
    // is overwritten with zeros once libcurl has taken it.
    if (loggingIn) {
        QByteArray user = userName.toUtf8();
        QByteArray password = m_password.toUtf8();
        set(CURLOPT_USERNAME, user.constData());
        set(CURLOPT_PASSWORD, password.constData()); // libcurl keeps its own copy
        password.fill('\0');
    }
    // The CURLcode is returned as the int error code, so callers see libcurl's own number, as they
    // do for transfer failures below.
    if (setup != CURLE_OK)
        return fail(setup, QStringLiteral("The mail library does not support a setting this "
                                          "program needs, so nothing was sent.") +
                               technicalDetails(setup, QString(), 0));

    // Blocks the calling thread until the transfer ends or one of the two time-outs set above
    // expires.
    const CURLcode result = curl_easy_perform(curl.get());
    if (result == CURLE_OK)
        return NoError;

    // The reply code and total time are only read on failure; 0 means the server gave no reply.
    long response = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_RESPONSE_CODE, &response);
    curl_off_t elapsedMicroseconds = 0;
    curl_easy_getinfo(curl.get(), CURLINFO_TOTAL_TIME_T, &elapsedMicroseconds);
    // The elapsed time arrives in microseconds and is converted to seconds for the time-out
    // wording in failureText.
    const Attempt attempt{*endpoint, loggingIn, m_connectTimeoutSeconds, m_timeoutSeconds};
    return fail(result, failureText(result, QString::fromUtf8(errorBuffer), response,
                                    double(elapsedMicroseconds) / 1e6, attempt));
}
