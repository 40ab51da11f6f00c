#include "mail/SmtpClient.h"

#include "core/Logging.h"
#include "mail/AddressList.h"
#include "mail/CaBundle.h"
#include "mail/MailMessage.h"
#include "mail/MailText.h"
#include "mail/SmtpEndpoint.h"
#include "mail/SmtpFailure.h"
#include "platform/Sockets.h"
#include "settings/Settings.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QSet>
#include <QSysInfo>
#include <algorithm>
#include <cstring>
#include <curl/curl.h>
#include <memory>
#include <optional>
#include <variant>

static_assert(LIBCURL_VERSION_NUM >= 0x075500, "libcurl 7.85 or later is needed");

namespace {

// A server's reply is shown to the desk; a long one is cut, it only has to be recognisable.
constexpr qsizetype kMaxReplyShown = 200;

// libcurl wants one global initialisation per process; a function-local static makes it happen
// exactly once, from whichever thread sends first.
bool curlReady()
{
    static const bool ready = curl_global_init(CURL_GLOBAL_DEFAULT) == CURLE_OK;
    return ready;
}

// The name this machine greets the server with (EHLO); libcurl would otherwise say "localhost".
QString greetingName()
{
    const QString name = QSysInfo::machineHostName();
    return MailText::isHostName(name) ? name : QStringLiteral("localhost");
}

// What libcurl's callbacks share with send(). The message counts as handed over once libcurl
// has read all of it: from then on the server may hold it, whatever happens next.
struct Exchange
{
    const QByteArray* data = nullptr;
    qsizetype offset = 0;
    const std::atomic_bool* cancel = nullptr;
    std::atomic_bool* handedOverFlag = nullptr; // the caller's, told the moment it happens
    QDeadlineTimer deadline;
    bool cancelled = false;
    bool timedOut = false;
    // The server's last refusal (a 4xx or 5xx reply line), for the failure text: the goodbye
    // after it must not hide it. Only what the server says is kept; of what we send, only
    // whether a line was a RCPT command, so no secret is ever recorded.
    QString lastRefusal;
    qsizetype recipientsOffered = 0;

    bool handedOver() const { return offset == data->size(); }
};

size_t readUpload(char* buffer, size_t size, size_t count, void* userData)
{
    auto* exchange = static_cast<Exchange*>(userData);
    const size_t left = static_cast<size_t>(exchange->data->size() - exchange->offset);
    const size_t length = std::min(size * count, left);
    std::memcpy(buffer, exchange->data->constData() + exchange->offset, length);
    exchange->offset += static_cast<qsizetype>(length);
    if (exchange->handedOverFlag && exchange->handedOver())
        exchange->handedOverFlag->store(true);
    return length;
}

// Called by libcurl at least once a second, also while it waits for the server and while it
// says goodbye. libcurl's own time-out does not cover every wait for a reply, this one does.
int onProgress(void* userData, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto* exchange = static_cast<Exchange*>(userData);
    if (exchange->cancel && exchange->cancel->load() && !exchange->handedOver()) {
        exchange->cancelled = true;
        return 1;
    }
    if (exchange->deadline.hasExpired()) {
        exchange->timedOut = true;
        return 1;
    }
    return 0;
}

int onProtocolLine(CURL*, curl_infotype type, char* data, size_t size, void* userData)
{
    auto* exchange = static_cast<Exchange*>(userData);
    if (type == CURLINFO_HEADER_IN) {
        const QStringList lines =
            QString::fromUtf8(data, qsizetype(size)).split(u'\n', Qt::SkipEmptyParts);
        for (const QString& line : lines) {
            const QString reply = MailText::singleLine(line).trimmed();
            if (reply.startsWith(u'4') || reply.startsWith(u'5'))
                exchange->lastRefusal = reply.left(kMaxReplyShown);
        }
    } else if (type == CURLINFO_HEADER_OUT && size >= 8 && qstrnicmp(data, "RCPT TO:", 8) == 0) {
        ++exchange->recipientsOffered;
    }
    return 0;
}

struct CurlDeleter
{
    void operator()(CURL* curl) const { curl_easy_cleanup(curl); }
    void operator()(curl_slist* list) const { curl_slist_free_all(list); }
};

// Everything send() settles before it connects.
struct Plan
{
    SmtpEndpoint endpoint;
    MailAddress from;
    QList<MailAddress> to;
    QStringList envelope; // each recipient once
    bool loggingIn = false;
    QByteArray caBundle; // empty: the system's authorities alone
};

using Planned = std::variant<Plan, SmtpFailure>;

Planned makePlan(const MailSettings& settings, const OutgoingMail& mail)
{
    using Kind = SmtpFailure::Kind;
    Plan plan;
    MailResult<QList<MailAddress>> to = AddressList::parse(mail.recipients);
    if (!to)
        return SmtpFailure::because(Kind::NotPrepared, to.problem());
    plan.to = std::move(to).value();
    QSet<QString> seen;
    for (const MailAddress& recipient : plan.to) {
        if (!seen.contains(recipient.address.toLower())) {
            seen.insert(recipient.address.toLower());
            plan.envelope << recipient.address;
        }
    }

    MailResult<SmtpEndpoint> endpoint = SmtpEndpoint::fromSettings(settings);
    if (!endpoint)
        return SmtpFailure::because(Kind::NotPrepared, endpoint.problem());
    plan.endpoint = std::move(endpoint).value();

    if (settings.address.trimmed().isEmpty())
        return SmtpFailure::simple(Kind::NoSender);
    const MailResult<MailAddress> from = AddressList::parseSingle(settings.address);
    if (!from)
        return SmtpFailure::because(Kind::SenderUnusable, from.problem());
    plan.from = from.value();
    // Without a password there is no login at all, so a relay inside the practice that needs
    // none keeps working.
    plan.loggingIn = !settings.password.isEmpty();

    if (const QString caFile = settings.caFile.trimmed(); !caFile.isEmpty()) {
        MailResult<QByteArray> bundle = CaBundle::withExtraFile(caFile);
        if (!bundle)
            return SmtpFailure::because(Kind::NotPrepared, bundle.problem());
        plan.caBundle = std::move(bundle).value();
    }
    return plan;
}

curl_usessl tlsDemand(SmtpEndpoint::Encryption encryption)
{
    switch (encryption) {
    case SmtpEndpoint::Encryption::StartTlsIfOffered:
        return CURLUSESSL_TRY;
    case SmtpEndpoint::Encryption::None:
        return CURLUSESSL_NONE;
    case SmtpEndpoint::Encryption::ImplicitTls:
    case SmtpEndpoint::Encryption::StartTlsRequired:
        break;
    }
    return CURLUSESSL_ALL;
}

// The time limits of one exchange, from the settings.
struct Limits
{
    int connectSeconds;
    int totalSeconds;
};

Limits limitsOf(const MailSettings& settings)
{
    // Zero would mean "wait forever" to libcurl, which is never what the desk wants.
    return {std::max(1, settings.connectTimeoutSeconds), std::max(1, settings.timeoutSeconds)};
}

QByteArray messageBytes(const Plan& plan, const OutgoingMail& mail)
{
    MailMessage message;
    message.setFrom(plan.from);
    message.setTo(plan.to);
    message.setSubject(mail.subject);
    message.setBody(mail.body);
    message.setMessageId(MailMessage::newMessageId(plan.from.address));
    return message.toBytes();
}

using CurlList = std::unique_ptr<curl_slist, CurlDeleter>;

// What goes over the wire besides the message: where to, from whom, to whom.
struct Wire
{
    QByteArray url;
    QByteArray mailFrom;
    CurlList recipients;
};

std::optional<Wire> wireFor(const Plan& plan)
{
    Wire wire;
    for (const QString& address : plan.envelope) {
        const QByteArray rcpt = '<' + address.toLatin1() + '>';
        // On success the list head stays the same, except for the first entry which creates it.
        curl_slist* head = curl_slist_append(wire.recipients.get(), rcpt.constData());
        if (!head)
            return std::nullopt;
        (void)wire.recipients.release();
        wire.recipients.reset(head);
    }
    const bool implicitTls = plan.endpoint.encryption == SmtpEndpoint::Encryption::ImplicitTls;
    wire.url = (implicitTls ? QByteArrayLiteral("smtps://") : QByteArrayLiteral("smtp://")) +
               plan.endpoint.urlHost().toLatin1() + ':' + QByteArray::number(plan.endpoint.port) +
               '/' + greetingName().toLatin1();
    wire.mailFrom = '<' + plan.from.address.toLatin1() + '>';
    return wire;
}

// Sets every option of the exchange. Every option that keeps it safe must take: a libcurl that
// refuses one of them gets no chance to send.
CURLcode configure(CURL* curl, const Plan& plan, const QString& password, const Limits& limits,
                   const Wire& wire, Exchange& exchange, char* errorBuffer)
{
    CURLcode setup = CURLE_OK;
    const auto set = [&](CURLoption option, auto value) {
        if (setup == CURLE_OK)
            setup = curl_easy_setopt(curl, option, value);
    };
    set(CURLOPT_ERRORBUFFER, errorBuffer);
    set(CURLOPT_URL, wire.url.constData());
    set(CURLOPT_PROTOCOLS_STR, "smtp,smtps");
    set(CURLOPT_PROXY, ""); // never through a proxy picked up from the environment
    set(CURLOPT_NOSIGNAL, 1L);
    set(CURLOPT_CONNECTTIMEOUT, long(limits.connectSeconds));
    set(CURLOPT_TIMEOUT, long(limits.totalSeconds));
    // libcurl's own bound leaves out some waits for a reply (it would wait 120 s for the one
    // after the message); the progress callback holds the whole exchange to the deadline.
    set(CURLOPT_SERVER_RESPONSE_TIMEOUT, long(limits.totalSeconds));
    set(CURLOPT_USE_SSL, long(tlsDemand(plan.endpoint.encryption)));
    set(CURLOPT_SSLVERSION, long(CURL_SSLVERSION_TLSv1_2));
    set(CURLOPT_SSL_VERIFYPEER, 1L);
    set(CURLOPT_SSL_VERIFYHOST, 2L);
    // Schannel (libcurl on Windows) also asks whether the certificate was revoked, and the
    // practice's own CA seldom publishes a list: no answer is then no reason to refuse, while
    // a certificate known to be revoked still is. The other TLS libraries ignore this.
    set(CURLOPT_SSL_OPTIONS, long(CURLSSLOPT_REVOKE_BEST_EFFORT));
    set(CURLOPT_MAIL_FROM, wire.mailFrom.constData());
    set(CURLOPT_MAIL_RCPT, wire.recipients.get());
    set(CURLOPT_UPLOAD, 1L);
    set(CURLOPT_READFUNCTION, &readUpload);
    set(CURLOPT_READDATA, &exchange);
    set(CURLOPT_INFILESIZE_LARGE, curl_off_t(exchange.data->size()));
    set(CURLOPT_NOPROGRESS, 0L);
    set(CURLOPT_XFERINFOFUNCTION, &onProgress);
    set(CURLOPT_XFERINFODATA, &exchange);
    set(CURLOPT_DEBUGFUNCTION, &onProtocolLine);
    set(CURLOPT_DEBUGDATA, &exchange);
    set(CURLOPT_VERBOSE, 1L); // only so that the protocol lines reach onProtocolLine
    if (!plan.caBundle.isEmpty()) {
        // libcurl copies the bundle before this returns.
        curl_blob blob{const_cast<char*>(plan.caBundle.constData()), size_t(plan.caBundle.size()),
                       CURL_BLOB_COPY};
        set(CURLOPT_CAINFO_BLOB, &blob);
    }
    if (plan.loggingIn) {
        // The bare address: "Front Desk <desk@example.org>" is the sender, not the login.
        QByteArray user = plan.from.address.toUtf8();
        QByteArray secret = password.toUtf8();
        set(CURLOPT_USERNAME, user.constData());
        set(CURLOPT_PASSWORD, secret.constData()); // libcurl keeps its own copy
        secret.fill('\0');
    }
    return setup;
}

// The goodbye (QUIT) comes during cleanup, and its reply is waited for too: it gets what is left
// of the time, and past the deadline the connection is cut without one.
void limitTheGoodbye(CURL* curl, const Exchange& exchange)
{
    curl_socket_t socket = CURL_SOCKET_BAD;
    if (exchange.deadline.hasExpired() &&
        curl_easy_getinfo(curl, CURLINFO_ACTIVESOCKET, &socket) == CURLE_OK &&
        socket != CURL_SOCKET_BAD)
        Sockets::shutDown(socket);
    else
        curl_easy_setopt(
            curl, CURLOPT_SERVER_RESPONSE_TIMEOUT,
            long(std::max<qint64>(1, (exchange.deadline.remainingTime() + 999) / 1000)));
}

// Why an exchange that libcurl ended with `result` failed.
SmtpFailure failureOf(CURL* curl, CURLcode result, const char* errorBuffer,
                      const Exchange& exchange, const Plan& plan, const Limits& limits)
{
    if (exchange.cancelled)
        return SmtpFailure::simple(SmtpFailure::Kind::Cancelled);
    long response = 0;
    curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &response);
    curl_off_t elapsedMicroseconds = 0;
    curl_easy_getinfo(curl, CURLINFO_TOTAL_TIME_T, &elapsedMicroseconds);
    SmtpFailure::Attempt attempt{plan.endpoint,
                                 plan.loggingIn,
                                 limits.connectSeconds,
                                 limits.totalSeconds,
                                 exchange.handedOver(),
                                 QString(),
                                 QString()};
    if (response >= 400 && exchange.lastRefusal.startsWith(QString::number(response)))
        attempt.reply = exchange.lastRefusal;
    const QString errorText = QString::fromUtf8(errorBuffer);
    if (errorText.startsWith(QStringLiteral("RCPT")) && exchange.recipientsOffered > 0 &&
        exchange.recipientsOffered <= plan.envelope.size())
        attempt.refusedRecipient = plan.envelope.at(exchange.recipientsOffered - 1);
    return SmtpFailure::of(result, errorText, response, double(elapsedMicroseconds) / 1e6, attempt);
}

} // namespace

static SendOutcome sendNow(const MailSettings& settings, const OutgoingMail& mail,
                           const std::atomic_bool* cancel, std::atomic_bool* handedOver)
{
    Planned planned = makePlan(settings, mail);
    if (auto* failure = std::get_if<SmtpFailure>(&planned))
        return *failure;
    const Plan plan = std::get<Plan>(std::move(planned));
    const Limits limits = limitsOf(settings);
    const QByteArray data = messageBytes(plan, mail);

    const SmtpFailure noLibrary = SmtpFailure::simple(SmtpFailure::Kind::NoLibrary);
    if (!curlReady())
        return noLibrary;
    const std::optional<Wire> wire = wireFor(plan);
    if (!wire)
        return SmtpFailure::simple(SmtpFailure::Kind::OutOfMemory);

    Exchange exchange;
    exchange.data = &data;
    exchange.cancel = cancel;
    exchange.handedOverFlag = handedOver;
    exchange.deadline = QDeadlineTimer(std::chrono::seconds(limits.totalSeconds));
    // Declared before the handle so that it outlives it: libcurl may still report into it while
    // saying goodbye to the server during cleanup.
    char errorBuffer[CURL_ERROR_SIZE] = {};

    const std::unique_ptr<CURL, CurlDeleter> curl(curl_easy_init());
    if (!curl)
        return noLibrary;
    const CURLcode setup =
        configure(curl.get(), plan, settings.password, limits, *wire, exchange, errorBuffer);
    if (setup != CURLE_OK) {
        SmtpFailure unsupported = SmtpFailure::simple(SmtpFailure::Kind::UnsupportedSetting);
        unsupported.libraryWords = SmtpFailure::libraryWordsOf(setup, QString());
        return unsupported;
    }

    const CURLcode result = curl_easy_perform(curl.get());
    limitTheGoodbye(curl.get(), exchange);
    if (result == CURLE_OK)
        return SendOutcome();
    return failureOf(curl.get(), result, errorBuffer, exchange, plan, limits);
}

namespace {

const char* securityWord(MailSecurity security)
{
    switch (security) {
    case MailSecurity::Auto:
        return "auto";
    case MailSecurity::StartTls:
        return "starttls";
    case MailSecurity::Tls:
        return "tls";
    case MailSecurity::None:
        return "none";
    }
    return "?";
}

} // namespace

SendOutcome SmtpClient::send(const MailSettings& settings, const OutgoingMail& mail,
                             const std::atomic_bool* cancel, std::atomic_bool* handedOver)
{
    QElapsedTimer clock;
    clock.start();
    const SendOutcome sent = sendNow(settings, mail, cancel, handedOver);
    // Where it went and how it ended; never what it said, nor the password.
    const MailResult<SmtpEndpoint> endpoint = SmtpEndpoint::fromSettings(settings);
    const QString server = endpoint ? endpoint.value().display() : settings.server.trimmed();
    const MailResult<QList<MailAddress>> to = AddressList::parse(mail.recipients);
    const QByteArray recipients =
        to ? QByteArray::number(to.value().size()) : QByteArrayLiteral("unreadable");
    const char* const login = settings.password.isEmpty() ? "no login" : "with login";
    if (sent) {
        qCInfo(logMail, "mail to %s recipient(s) via %s, security %s, %s sent in %lld ms",
               recipients.constData(), qUtf8Printable(server), securityWord(settings.security),
               login, static_cast<long long>(clock.elapsed()));
        return sent;
    }
    const SmtpFailure& failure = sent.failure();
    qCWarning(logMail,
              "mail to %s recipient(s) via %s, security %s, %s not sent after %lld ms: %s; %s; "
              "reply %ld %s; problem %d",
              recipients.constData(), qUtf8Printable(server), securityWord(settings.security),
              login, static_cast<long long>(clock.elapsed()), failure.kindName(),
              qUtf8Printable(failure.libraryWords), failure.response, qUtf8Printable(failure.reply),
              failure.problem ? int(failure.problem->kind) : -1);
    return sent;
}
