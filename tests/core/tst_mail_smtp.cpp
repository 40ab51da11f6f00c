// Sending through a real SMTP server (aiosmtpd) on 127.0.0.1. What arrived is read back both
// raw and through Python's own e-mail parser, so the checks do not trust this program's encoder.

#include "SupportFiles.h"
#include "mail/CaBundle.h"
#include "mail/MailSender.h"
#include "mail/SmtpClient.h"
#include "mail/SmtpEndpoint.h"
#include "settings/Settings.h"
#include "tests/support/SmtpServer.h"
#include "tests/support/Wine.h"
#include "text/MailTexts.h"

#include <QDeadlineTimer>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <memory>
#include <thread>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

namespace {

// Without a CA file libcurl leaves the check of the server's certificate to Schannel, and
// Wine's Schannel accepts any certificate there (Windows' refuses one it does not trust).
const char* const kWineTrustsAnyCertificate =
    "Wine's Schannel accepts a certificate no authority vouches for when libcurl leaves the "
    "check to it (without a CA file), which Windows' refuses";

const QString kRecipients = QStringLiteral(
    "Ann Smith <ann@example.com>; bob@example.com, \"Lee, K\" <k@example.org>, Jörg Müller "
    "<jm@example.de>");
const QString kBothNames = SmtpServer::defaultCertificateNames();

// The desk's settings pointed at the given server.
MailSettings settingsFor(const SmtpServer& server, const QString& password = SmtpServer::password())
{
    // Timeouts are kept short so that a hung exchange fails the test quickly rather than holding
    // up the run. The CA file is the test server's own, so its certificate is trusted; tests that
    // want an untrusted server clear this field.
    MailSettings settings;
    settings.server = server.address();
    // The sender address is the server's user name. deliversMessageIntact expects it both as the
    // envelope sender (MAIL FROM) and, with an empty display name, as the From header.
    settings.address = SmtpServer::userName();
    settings.password = password;
    settings.caFile = server.caFile();
    settings.connectTimeoutSeconds = 5;
    settings.timeoutSeconds = 20;
    return settings;
}

// The fields follow OutgoingMail's aggregate order: recipients, then subject, then body. The
// default body ends in a line break, so only the "no final line break" row tests the other case.
OutgoingMail mailTo(const QString& recipients = QStringLiteral("ann@example.com"),
                    const QString& subject = QStringLiteral("Your glasses are ready"),
                    const QString& body = QStringLiteral("Hello\n"))
{
    return {recipients, subject, body};
}

// The parsed "headers" value is an array of [name, value] pairs in the order they arrived. Keeping
// that order lets deliversMessageIntact compare the exact header sequence, so any extra or
// injected header shows up.
QStringList headerNames(const SmtpServer::Message& message)
{
    QStringList names;
    for (const QJsonValue& header : message.parsed.value(QStringLiteral("headers")).toArray())
        names << header[0].toString();
    return names;
}

// Matches by prefix, so a command counts whatever mechanism or argument follows AUTH. The callers
// pass slices of the command log to check where in the exchange a login happened.
bool hasAuth(const QStringList& commands)
{
    return std::any_of(commands.begin(), commands.end(),
                       [](const QString& command) { return command.startsWith(u"AUTH"); });
}

// Checks for both the server's real password and the wrong one that refusesWrongPassword sends. No
// failure text may echo either of them.
bool mentionsPassword(const QString& text)
{
    return text.contains(SmtpServer::password()) || text.contains(QStringLiteral("Wrong-Guess-77"));
}

} // namespace

// Each *_data slot fills the table for the test of the same name. QTest then runs that test once
// per row, with QFETCH reading the row's columns.
class MailSmtpTest : public QObject
{
    Q_OBJECT

private slots:
    // Runs once after every test has finished. It stops the server that the SHARED_SMTP_SERVER
    // uses share across tests.
    void cleanupTestCase() { SmtpServer::stopShared(); }

    void deliversMessageIntact_data();
    void deliversMessageIntact();
    void sendsTwoMessagesInARow();
    void senderSendsWithSettingsAsSet();
    void verifiesServerCertificate_data();
    void verifiesServerCertificate();
    void caFileAddsToSystemAuthorities();
    void cancelStopsSendingBeforeHandOver();
    void cancelAfterHandOverStillSends();
    void senderCancelsUntilHandedOver_data();
    void senderCancelsUntilHandedOver();
    void readsEndpointFromSettings_data();
    void readsEndpointFromSettings();
    void sendsOverImplicitTls_data();
    void sendsOverImplicitTls();
    void logsInWithTheBareAddress();

    void refusesWrongPassword();
    void neverSendsPasswordUnencrypted_data();
    void neverSendsPasswordUnencrypted();
    void sendsWithoutLoginWhereNoneIsNeeded_data();
    void sendsWithoutLoginWhereNoneIsNeeded();
    void reportsServerNotListening();
    void givesUpOnSilentServer();
    void boundsTheWaitAfterTheMessage();

    void refusesRecipients_data();
    void refusesRecipients();
    void refusesUnusableSettings_data();
    void refusesUnusableSettings();
};

// The subject column is what is sent and expectedSubject is what Python's parser must read back.
// The two differ only in the header-injection row.
void MailSmtpTest::deliversMessageIntact_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("expectedSubject");
    QTest::addColumn<QString>("body");

    // Thirty repeats of a short non-ASCII item, each with a four-byte emoji, give a single line of
    // over 300 characters. The encoder must soft-break it to stay within the 78-character limit
    // checked later.
    QString longLine;
    for (int i = 0; i < 30; ++i)
        longLine += QStringLiteral("Größe=%1 👓 ").arg(i);
    // A long subject mixing umlauts, a dash, a check mark and an emoji, repeated twice. It must be
    // split into several encoded words and still parse back exactly equal.
    const QString utf8Subject =
        QStringLiteral("Ihre Brille ist fertig – Größe ✓ 👓 Abholung ab Montag, Grüße").repeated(2);

    QTest::newRow("plain") << QStringLiteral("Your glasses are ready")
                           << QStringLiteral("Your glasses are ready") << QStringLiteral("Hello\n");
    QTest::newRow("no final line break")
        << QStringLiteral("Ready") << QStringLiteral("Ready") << QStringLiteral("Hello");
    QTest::newRow("UTF-8, long line, blank lines")
        << utf8Subject << utf8Subject
        << QString(QStringLiteral("Grüße aus der Praxis\n") + longLine +
                   QStringLiteral("\n\n\nMfG – Ihr Team\n"));
    // Tests SMTP dot handling. A lone "." line would end the DATA phase and a leading "." could be
    // lost, so these lines prove the dots are escaped. Trailing spaces, a tab and a line starting
    // with "From" must also come back unchanged.
    QTest::newRow("dots, spaces, From")
        << QStringLiteral("Dots") << QStringLiteral("Dots")
        << QStringLiteral(".\n..\n.leading dot\ntrailing spaces   \n\tindented\nFrom the desk\n");
    // A body typed with CRLF. The test compares both sides after SmtpServer::withLineFeeds, so a
    // CRLF body and an LF body count as equal.
    QTest::newRow("CRLF as typed on Windows")
        << QStringLiteral("CRLF") << QStringLiteral("CRLF") << QStringLiteral("one\r\ntwo\r\n");
    QTest::newRow("empty body") << QStringLiteral("Empty") << QStringLiteral("Empty") << QString();
    // Each line break, whether "\r\n" or a bare "\n", becomes one space. For example
    // "Ready\r\nBcc: ..." is read back as "Ready Bcc: ...". The exact header list checked below
    // also proves that no Bcc or X-Injected header was created.
    QTest::newRow("line breaks in subject add no header")
        << QStringLiteral("Ready\r\nBcc: evil@example.com\nX-Injected: yes")
        << QStringLiteral("Ready Bcc: evil@example.com X-Injected: yes")
        << QStringLiteral("Hello\n");
}

void MailSmtpTest::deliversMessageIntact()
{
    QFETCH(QString, subject);
    QFETCH(QString, expectedSubject);
    QFETCH(QString, body);

    // The checks below expect the server's record to hold only what this test sends: exactly one
    // message.
    SHARED_SMTP_SERVER(server);
    const SendOutcome sent =
        SmtpClient::send(settingsFor(server), mailTo(kRecipients, subject, body));
    // On failure QVERIFY2 prints the user-facing failure text, which tells more than a bare false.
    QVERIFY2(sent.ok(), qPrintable(MailTexts::failure(sent)));

    const QList<SmtpServer::Message> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    const SmtpServer::Message& message = messages.first();
    const QJsonObject& parsed = message.parsed;

    QCOMPARE(message.mailFrom, SmtpServer::userName());
    // The envelope recipients are the bare addresses in the order they were typed. The mix of ";"
    // and "," separators is accepted, and the comma inside the quoted "Lee, K" must not split that
    // entry.
    QCOMPARE(message.recipients,
             (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com"),
                          QStringLiteral("k@example.org"), QStringLiteral("jm@example.de")}));
    // An empty "defects" array means Python's parser found nothing malformed in the message as it
    // arrived.
    QCOMPARE(parsed.value(QStringLiteral("defects")).toArray(), QJsonArray());
    // An exact, ordered list. Any header beyond these eight fails here, which catches subject
    // lines that would otherwise add headers.
    QCOMPARE(headerNames(message),
             (QStringList{QStringLiteral("Date"), QStringLiteral("From"), QStringLiteral("To"),
                          QStringLiteral("Subject"), QStringLiteral("Message-ID"),
                          QStringLiteral("MIME-Version"), QStringLiteral("Content-Type"),
                          QStringLiteral("Content-Transfer-Encoding")}));
    QCOMPARE(parsed.value(QStringLiteral("subject")).toString(), expectedSubject);
    // addressPairs renders each address as "display name|address". The From header therefore
    // carries no display name when the setting is a bare address.
    QCOMPARE(SmtpServer::addressPairs(parsed.value(QStringLiteral("from"))),
             QStringList{QStringLiteral("|desk@practice.example")});
    QCOMPARE(
        SmtpServer::addressPairs(parsed.value(QStringLiteral("to"))),
        (QStringList{QStringLiteral("Ann Smith|ann@example.com"),
                     QStringLiteral("|bob@example.com"), QStringLiteral("Lee, K|k@example.org"),
                     QStringLiteral("Jörg Müller|jm@example.de")}));
    QVERIFY(!parsed.value(QStringLiteral("date")).toString().isEmpty());
    // The Message-ID must end with the sender address's domain, so the test checks the suffix
    // rather than the random part.
    QVERIFY(parsed.value(QStringLiteral("message_id"))
                .toString()
                .endsWith(QStringLiteral("@practice.example>")));
    QCOMPARE(parsed.value(QStringLiteral("content_type")).toString(), QStringLiteral("text/plain"));
    QCOMPARE(parsed.value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
    QCOMPARE(parsed.value(QStringLiteral("transfer_encoding")).toString(),
             QStringLiteral("quoted-printable"));
    // Both sides are normalised to line feeds. This is needed for the CRLF row and because the
    // wire form always uses CRLF.
    QCOMPARE(SmtpServer::withLineFeeds(parsed.value(QStringLiteral("body")).toString()),
             SmtpServer::withLineFeeds(body));

    // On the wire: CRLF only, and no line longer than the standards allow.
    QCOMPARE(message.raw.count('\n'), message.raw.count("\r\n"));
    // Together with the line above, this rejects any lone LF and any lone CR. For example "a\rb"
    // has one '\r' but no "\r\n".
    QCOMPARE(message.raw.count('\r'), message.raw.count("\r\n"));
    // Splitting on '\n' leaves the CR at the end of each piece, so 79 is 78 characters plus CR.
    // The piece after the final line feed is empty.
    for (const QByteArray& line : message.raw.split('\n'))
        QVERIFY2(line.size() <= 79, line.constData()); // 78 and the CR

    // The login went over the encrypted connection.
    const QStringList commands = server.commands();
    // indexOf gives -1 when STARTTLS was never sent. That case fails here before first(tls) and
    // mid(tls) are used.
    const qsizetype tls = commands.indexOf(QStringLiteral("STARTTLS"));
    QVERIFY2(tls >= 0, qPrintable(commands.join(u' ')));
    // first(tls) is everything before STARTTLS and mid(tls) is everything from it on. AUTH must
    // appear only in the second part.
    QVERIFY2(hasAuth(commands.mid(tls)) && !hasAuth(commands.first(tls)),
             qPrintable(commands.join(u' ')));
}

void MailSmtpTest::sendsTwoMessagesInARow()
{
    SHARED_SMTP_SERVER(server);
    // Each message goes through its own SmtpClient::send call. The server must then hold both, in
    // sending order.
    for (const QString& subject : {QStringLiteral("First"), QStringLiteral("Second")}) {
        const SendOutcome sent =
            SmtpClient::send(settingsFor(server), mailTo(kRecipients, subject));
        QVERIFY2(sent.ok(), qPrintable(MailTexts::failure(sent)));
    }

    const QList<SmtpServer::Message> messages = server.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).parsed.value(QStringLiteral("subject")).toString(),
             QStringLiteral("First"));
    QCOMPARE(messages.at(1).parsed.value(QStringLiteral("subject")).toString(),
             QStringLiteral("Second"));
    // Each message needs its own Message-ID. If the two were equal, a receiving system could treat
    // the second as a duplicate of the first.
    QVERIFY(messages.at(0).parsed.value(QStringLiteral("message_id")) !=
            messages.at(1).parsed.value(QStringLiteral("message_id")));
}

void MailSmtpTest::senderSendsWithSettingsAsSet()
{
    SHARED_SMTP_SERVER(server);
    // A default-constructed MailSender has no server set. Sending with its settings must fail with
    // the "not set up" text before any connection is made.
    MailSender sender;
    const SendOutcome unset = SmtpClient::send(sender.settings(), mailTo());
    QVERIFY2(
        MailTexts::failure(unset).contains(QStringLiteral("No outgoing mail server is set up")),
        qPrintable(MailTexts::failure(unset)));

    // Set up on this thread, sent from a worker, as the compose screen does.
    sender.setSettings(settingsFor(server));
    // Reads the settings back to confirm that setSettings stored them before send uses them.
    QCOMPARE(sender.settings().server, server.address());
    std::optional<MailSender::Report> report;
    // The callback writes into report, which lives in this scope. QTRY_VERIFY_WITH_TIMEOUT polls
    // for up to 20 seconds and processes events between polls, so the completion can arrive.
    sender.send(mailTo(), [&](const MailSender::Report& done) { report = done; });
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 20000);
    QVERIFY2(report->outcome.ok(), qPrintable(MailTexts::failure(report->outcome)));
    // No cancel was requested, so the report must not claim one came too late.
    QVERIFY(!report->cancelCameTooLate);
    QCOMPARE(server.messages().size(), 1);
}

void MailSmtpTest::verifiesServerCertificate_data()
{
    QTest::addColumn<QString>("certificateNames");
    QTest::addColumn<bool>("trustCertificate");
    // byName selects "localhost" instead of 127.0.0.1. The server's certificate must then match by
    // DNS name rather than by IP address.
    QTest::addColumn<bool>("byName"); // connect to "localhost" rather than 127.0.0.1
    QTest::addColumn<bool>("delivered");

    const QString nameOnly = QStringLiteral("DNS:localhost");
    QTest::newRow("trusted, right address") << kBothNames << true << false << true;
    QTest::newRow("trusted, right name") << nameOnly << true << true << true;
    // Without the CA file only the system authorities are left. None of them issued the test
    // server's certificate, so the connection must be refused.
    QTest::newRow("not trusted") << kBothNames << false << false << false;
    QTest::newRow("trusted, issued for another name") << nameOnly << true << false << false;
}

void MailSmtpTest::verifiesServerCertificate()
{
    QFETCH(QString, certificateNames);
    QFETCH(bool, trustCertificate);
    QFETCH(bool, byName);
    QFETCH(bool, delivered);

    // Skips only the untrusted rows, and only under Wine, for the reason in
    // kWineTrustsAnyCertificate.
    if (!trustCertificate && runningUnderWine())
        QSKIP(kWineTrustsAnyCertificate);
    // Starts the shared server with this row's certificate names. The test cannot reuse one server
    // across rows because each row needs different names.
    SHARED_SMTP_SERVER(server, SmtpServer::Mode::StartTls, certificateNames);
    MailSettings settings = settingsFor(server);
    if (!trustCertificate)
        settings.caFile.clear();
    // Builds "host:port" from the chosen host and the server's port. This overrides the address
    // that settingsFor set.
    settings.server = QStringLiteral("%1:%2")
                          .arg(byName ? QStringLiteral("localhost") : QStringLiteral("127.0.0.1"))
                          .arg(server.port());
    const SendOutcome sent = SmtpClient::send(settings, mailTo());

#ifdef Q_OS_WIN
    // On Windows this row is expected to fail the next comparison. With Abort, the test function
    // stops there for this row and the remaining checks do not run.
    QEXPECT_FAIL("trusted, right address",
                 "libcurl 7.88 on Schannel, once given a CA bundle, matches the server's name "
                 "against the certificate's DNS names only, never its IP addresses",
                 Abort);
#endif
    // Checks delivery first, so a certificate wrongly accepted shows up as a message that should
    // not exist.
    QCOMPARE(server.messages().size(), delivered ? 1 : 0);
    if (delivered) {
        QVERIFY2(sent.ok(), qPrintable(MailTexts::failure(sent)));
        return;
    }
    QVERIFY(!sent.ok());
    QVERIFY2(MailTexts::failure(sent).contains(QStringLiteral("could not be verified")),
             qPrintable(MailTexts::failure(sent)));
    // STARTTLS was sent, so the refusal happened during the TLS upgrade. No AUTH followed, so the
    // password never reached the unverified server.
    QVERIFY(server.commands().contains(QStringLiteral("STARTTLS")));
    QVERIFY(!hasAuth(server.commands()));
}

void MailSmtpTest::caFileAddsToSystemAuthorities()
{
    // Here the system's bundle, on Windows the store of trusted roots, whose place a given
    // bundle takes there: either way the public authorities, dozens of them.
    const QByteArray systemPem = CaBundle::systemCertificates();
    // More than 20 certificates is a loose floor for a real set of public authorities. The message
    // prints the actual count when the check fails.
    QVERIFY2(systemPem.count("-----BEGIN CERTIFICATE-----") > 20,
             qPrintable(QStringLiteral("%1 system certificates")
                            .arg(systemPem.count("-----BEGIN CERTIFICATE-----"))));
#ifdef Q_OS_UNIX
    // On Unix the system certificates must be byte for byte the content of the file at
    // systemBundlePath.
    QFile systemFile(CaBundle::systemBundlePath());
    QVERIFY(systemFile.open(QIODevice::ReadOnly));
    QCOMPARE(systemPem, systemFile.readAll());
#endif

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // A minimal PEM-framed block, written out as the practice's own CA file.
    const QByteArray extraPem = "-----BEGIN CERTIFICATE-----\nTUlJ\n-----END CERTIFICATE-----\n";
    QFile extra(dir.filePath(QStringLiteral("practice-ca.pem")));
    QVERIFY(extra.open(QIODevice::WriteOnly));
    extra.write(extraPem);
    extra.close();

    // The combined bundle must begin with the full system set and end with the extra file. The
    // checks pin only these two ends, not what lies between them.
    const MailResult<QByteArray> bundle = CaBundle::withExtraFile(extra.fileName());
    QVERIFY2(bundle.ok(), qPrintable(MailTexts::problem(bundle.problem())));
    QVERIFY(bundle.value().startsWith(systemPem));
    QVERIFY(bundle.value().endsWith(extraPem));
}

void MailSmtpTest::cancelStopsSendingBeforeHandOver()
{
    // Cancelled before the exchange starts, as when the user closes the screen at once.
    SHARED_SMTP_SERVER(server);
    // The flag is already set before the call, so send must give up before any mail is handed
    // over. The flag can be const because send only reads it through the pointer.
    const std::atomic_bool cancel = true;
    const SendOutcome sent = SmtpClient::send(settingsFor(server), mailTo(), &cancel);

    QVERIFY(!sent.ok());
    QVERIFY2(MailTexts::failure(sent).contains(QStringLiteral("The sending was cancelled")),
             qPrintable(MailTexts::failure(sent)));
    // Nothing may have reached the server when the flag was set from the start.
    QVERIFY(server.messages().isEmpty());
}

void MailSmtpTest::cancelAfterHandOverStillSends()
{
    // Once the server has the whole message, cancelling can no longer take it back: the
    // outcome must say what the server says, or the desk would send it again.
    SHARED_SMTP_SERVER(server, SmtpServer::Mode::StartTls, kBothNames, 1.5);
    std::atomic_bool cancel = false;
    // Polls every 20 ms until the server has stored the message, or 20 seconds pass. It then sets
    // the flag while the server is still holding its reply.
    std::thread canceller([&] {
        const QDeadlineTimer deadline(20000);
        while (server.messages().isEmpty() && !deadline.hasExpired())
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
        cancel = true;
    });
    const SendOutcome sent = SmtpClient::send(settingsFor(server), mailTo(), &cancel);
    // Joined before any check, because the thread captures cancel and server by reference.
    canceller.join();

    QVERIFY(cancel);
    // The server already had the whole message, so the outcome must report success despite the
    // cancel. Reporting failure here would lead the desk to send the mail a second time.
    QVERIFY2(sent.ok(), qPrintable(MailTexts::failure(sent)));
    QCOMPARE(server.messages().size(), 1);
}

void MailSmtpTest::senderCancelsUntilHandedOver_data()
{
    QTest::addColumn<bool>("afterHandOver");
    QTest::newRow("cancelled at once: not sent") << false;
    QTest::newRow("cancelled once the server has it: sent") << true;
}

void MailSmtpTest::senderCancelsUntilHandedOver()
{
    // The server holds its answer after the message for a while, so a Cancel can come after it
    // has the whole message and before it says so.
    QFETCH(bool, afterHandOver);
    SHARED_SMTP_SERVER(server, SmtpServer::Mode::StartTls, kBothNames, 1.5);
    // This constructor takes the settings directly, where senderSendsWithSettingsAsSet uses
    // setSettings.
    MailSender sender(settingsFor(server));
    std::optional<MailSender::Report> report;
    MailSender::Sending sending =
        sender.send(mailTo(), [&](const MailSender::Report& done) { report = done; });
    // send returns while the sending still runs. Both the handle and the sender report it as
    // running until the report arrives.
    QVERIFY(sending.isRunning());
    QVERIFY(sender.isSending());
    if (afterHandOver) {
        // Waits until the server holds the message. The server's delayed reply leaves a window in
        // which the cancel comes after hand-over but before the outcome is known.
        QTRY_VERIFY_WITH_TIMEOUT(!server.messages().isEmpty(), 20000);
        QVERIFY(sending.isHandedOver());
        // Once the message is handed over, cancel answers TooLate. Before that, as in the else
        // branch, it answers Cancelling.
        QCOMPARE(sending.cancel(), MailSender::Sending::TooLate);
    } else {
        QCOMPARE(sending.cancel(), MailSender::Sending::Cancelling);
    }
    QTRY_VERIFY_WITH_TIMEOUT(report.has_value(), 20000);
    QVERIFY(!sending.isRunning());
    QVERIFY(!sender.isSending());
    // After the report, the handle no longer counts as sending, so a further cancel returns
    // NotSending.
    QCOMPARE(sending.cancel(), MailSender::Sending::NotSending);
    if (afterHandOver) {
        // Sent, and said so: the desk must not send it again.
        QVERIFY2(report->outcome.ok(), qPrintable(MailTexts::failure(report->outcome)));
        // The report marks both things: the mail was sent, and the cancel came too late to stop
        // it.
        QVERIFY(report->cancelCameTooLate);
        QCOMPARE(server.messages().size(), 1);
    } else {
        QVERIFY(!report->outcome.ok());
        // A cancel before hand-over ends as a failure of kind Cancelled, not as some other network
        // error.
        QCOMPARE(report->outcome.failure().kind, SmtpFailure::Kind::Cancelled);
        QVERIFY(!report->cancelCameTooLate);
        QVERIFY(server.messages().isEmpty());
    }
}

void MailSmtpTest::readsEndpointFromSettings_data()
{
    QTest::addColumn<QString>("server");
    QTest::addColumn<MailSecurity>("security");
    QTest::addColumn<bool>("password");
    QTest::addColumn<bool>("valid");
    // For valid rows, expected is "host:port encryption" exactly. For refused rows it is a
    // fragment that the problem text must contain.
    QTest::addColumn<QString>("expected"); // "host:port encryption", or part of the failure

    using S = MailSecurity;
    // With no port and Auto security, port 25 is used. A kept password makes STARTTLS required;
    // without one, as in the next row, STARTTLS is used only when offered.
    QTest::newRow("default port") << "mail.example.com" << S::Auto << true << true
                                  << "mail.example.com:25 starttls-required";
    QTest::newRow("no password: STARTTLS when offered")
        << "mail.example.com:587" << S::Auto << false << true
        << "mail.example.com:587 starttls-if-offered";
    QTest::newRow("port 465 is implicit TLS")
        << "mail.example.com:465" << S::Auto << true << true << "mail.example.com:465 implicit";
    QTest::newRow("smtps:// without port")
        << "smtps://mail.example.com" << S::Auto << true << true << "mail.example.com:465 implicit";
    QTest::newRow("smtps:// on another port") << "SMTPS://mail.example.com:2465" << S::Auto << false
                                              << true << "mail.example.com:2465 implicit";
    QTest::newRow("smtp:// on port 465") << "smtp://mail.example.com:465" << S::Auto << true << true
                                         << "mail.example.com:465 starttls-required";
    // Tls security without a port also defaults to port 465.
    QTest::newRow("tls") << "mail.example.com" << S::Tls << false << true
                         << "mail.example.com:465 implicit";
    QTest::newRow("starttls without password") << "mail.example.com:465" << S::StartTls << false
                                               << true << "mail.example.com:465 starttls-required";
    QTest::newRow("none without password")
        << "mail.example.com" << S::None << false << true << "mail.example.com:25 none";
    // An IPv6 address keeps its brackets in the displayed "host:port".
    QTest::newRow("IPv6") << "[::1]:2525" << S::Auto << false << true
                          << "[::1]:2525 starttls-if-offered";
    // Non-ASCII host names are converted to their ASCII (IDNA) form before use.
    QTest::newRow("international name") << "smtp.müller.de" << S::Auto << true << true
                                        << "smtp.xn--mller-kva.de:25 starttls-required";
    // Security None with a password is refused before connecting, so the password cannot go out
    // unencrypted.
    QTest::newRow("none with password")
        << "mail.example.com" << S::None << true << false << "(Security is None)";
    // A scheme that contradicts the chosen Security is refused rather than letting either one
    // quietly win.
    QTest::newRow("smtps:// but starttls") << "smtps://mail.example.com" << S::StartTls << true
                                           << false << "(Security) in Email > Email Preferences";
    QTest::newRow("smtp:// but tls") << "smtp://mail.example.com" << S::Tls << true << false
                                     << "(Security) in Email > Email Preferences";
    QTest::newRow("scheme and nothing else")
        << "smtps://" << S::Auto << true << false << "is not valid";
}

void MailSmtpTest::readsEndpointFromSettings()
{
    QFETCH(QString, server);
    QFETCH(MailSecurity, security);
    QFETCH(bool, password);
    QFETCH(bool, valid);
    QFETCH(QString, expected);

    MailSettings settings;
    settings.server = server;
    settings.security = security;
    // Only whether a password is set matters here, because it decides between starttls-required
    // and starttls-if-offered.
    settings.password = password ? SmtpServer::password() : QString();
    const MailResult<SmtpEndpoint> endpoint = SmtpEndpoint::fromSettings(settings);
    if (!valid) {
        QVERIFY(!endpoint.ok());
        const QString said = MailTexts::problem(endpoint.problem());
        QVERIFY2(said.contains(expected), qPrintable(said));
        QVERIFY(!mentionsPassword(said));
        // Refused before anything is sent: the desk is sent to Preferences' fields, never to
        // the settings file's keys.
        QVERIFY2(said.contains(QStringLiteral("Email > Email Preferences")), qPrintable(said));
        // These refusals point the user to the Preferences fields. None of them names a
        // settings-file key such as those starting with "Mail/".
        QVERIFY2(!said.contains(QStringLiteral("Mail/")), qPrintable(said));
        return;
    }
    QVERIFY(endpoint.ok());
    // The list is indexed by the encryption enum's integer value, so its order must match the
    // enum's order.
    static const QStringList names{QStringLiteral("implicit"), QStringLiteral("starttls-required"),
                                   QStringLiteral("starttls-if-offered"), QStringLiteral("none")};
    QCOMPARE(endpoint.value().display() + u' ' + names.at(int(endpoint.value().encryption)),
             expected);
}

void MailSmtpTest::sendsOverImplicitTls_data()
{
    QTest::addColumn<QString>("server"); // %1: the port
    QTest::addColumn<MailSecurity>("security");
    QTest::addColumn<bool>("trustCertificate");

    // %2: the server's host name or address
    QTest::newRow("smtps://") << QStringLiteral("smtps://%2:%1") << MailSecurity::Auto << true;
    QTest::newRow("tls") << QStringLiteral("%2:%1") << MailSecurity::Tls << true;
    QTest::newRow("tls, not trusted") << QStringLiteral("%2:%1") << MailSecurity::Tls << false;
}

void MailSmtpTest::sendsOverImplicitTls()
{
    QFETCH(QString, server);
    QFETCH(MailSecurity, security);
    QFETCH(bool, trustCertificate);

    if (!trustCertificate && runningUnderWine())
        QSKIP(kWineTrustsAnyCertificate);
    // A server that expects TLS from the first byte. A client speaking plain SMTP to it would only
    // wait, hence the short time-out set below.
    SHARED_SMTP_SERVER(implicit, SmtpServer::Mode::ImplicitTls);
    MailSettings settings = settingsFor(implicit);
    settings.server = server.arg(implicit.port()).arg(SmtpServer::host());
    settings.security = security;
    settings.timeoutSeconds = 5; // speaking plain SMTP here would wait for a greeting
    if (!trustCertificate)
        settings.caFile.clear();
    const SendOutcome sent = SmtpClient::send(settings, mailTo());

    const QStringList commands = implicit.commands();
    if (trustCertificate) {
        QVERIFY2(sent.ok(), qPrintable(MailTexts::failure(sent)));
        QCOMPARE(implicit.messages().size(), 1);
        // A login without any STARTTLS shows the encryption was in place from the start of the
        // connection.
        QVERIFY2(hasAuth(commands) && !commands.contains(QStringLiteral("STARTTLS")),
                 qPrintable(commands.join(u' ')));
    } else {
        QVERIFY(!sent.ok());
        QVERIFY2(MailTexts::failure(sent).contains(QStringLiteral("could not be verified")),
                 qPrintable(MailTexts::failure(sent)));
        // When verification fails, the handshake ends before any SMTP command, so the server
        // records none at all, not even EHLO.
        QVERIFY2(commands.isEmpty(), qPrintable(commands.join(u' ')));
        QVERIFY(implicit.messages().isEmpty());
    }
}

void MailSmtpTest::logsInWithTheBareAddress()
{
    SHARED_SMTP_SERVER(server);
    MailSettings settings = settingsFor(server);
    // A sender address with a display name. The envelope sender must be the bare address, while
    // the From header keeps "Front Desk".
    settings.address = QStringLiteral("Front Desk <%1>").arg(SmtpServer::userName());
    const SendOutcome sent = SmtpClient::send(settings, mailTo());

    QVERIFY2(sent.ok(), qPrintable(MailTexts::failure(sent)));
    const QList<SmtpServer::Message> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    QCOMPARE(messages.first().mailFrom, SmtpServer::userName());
    QCOMPARE(SmtpServer::addressPairs(messages.first().parsed.value(QStringLiteral("from"))),
             QStringList{QStringLiteral("Front Desk|") + SmtpServer::userName()});
}

void MailSmtpTest::refusesWrongPassword()
{
    SHARED_SMTP_SERVER(server);
    const SendOutcome sent =
        SmtpClient::send(settingsFor(server, QStringLiteral("Wrong-Guess-77")), mailTo());

    QVERIFY(!sent.ok());
    const QString text = MailTexts::failure(sent);
    // The text quotes the server's 535 reply and names the Mail/Password setting to correct,
    // without echoing either password.
    QVERIFY2(text.contains(QStringLiteral("refused the login: 535 ")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Mail/Password")), qPrintable(text));
    QVERIFY(!mentionsPassword(text));
    // An AUTH command was sent, which shows the refusal came from the server and not from a check
    // made beforehand.
    QVERIFY(hasAuth(server.commands()));
    QVERIFY(server.messages().isEmpty());
}

void MailSmtpTest::neverSendsPasswordUnencrypted_data()
{
    QTest::addColumn<QString>("server"); // %1: the port
    QTest::addColumn<MailSecurity>("security");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("connects");

    // The three connecting rows must stop at this point. After EHLO the server offers no STARTTLS,
    // so no AUTH is sent.
    const QString noStarttls = QStringLiteral(
        "The mail server does not offer an encrypted connection (STARTTLS), so the password was "
        "not sent.");
    const QString hostAndPort = QStringLiteral("127.0.0.1:%1");
    QTest::newRow("auto") << hostAndPort << MailSecurity::Auto << noStarttls << true;
    QTest::newRow("starttls") << hostAndPort << MailSecurity::StartTls << noStarttls << true;
    QTest::newRow("smtp:// scheme")
        << QStringLiteral("smtp://127.0.0.1:%1") << MailSecurity::Auto << noStarttls << true;
    // With None and a kept password the send is refused before connecting, so the server never
    // sees EHLO.
    QTest::newRow("none") << hostAndPort << MailSecurity::None
                          << QStringLiteral(
                                 "(Security is None) while a password is kept, so the password was "
                                 "not sent")
                          << false;
}

void MailSmtpTest::neverSendsPasswordUnencrypted()
{
    QFETCH(QString, server);
    QFETCH(MailSecurity, security);
    QFETCH(QString, expected);
    QFETCH(bool, connects);

    // A plain server that does not offer STARTTLS.
    SHARED_SMTP_SERVER(plain, SmtpServer::Mode::Plain);
    MailSettings settings = settingsFor(plain);
    settings.server = server.arg(plain.port());
    settings.security = security;
    const SendOutcome sent = SmtpClient::send(settings, mailTo());

    QVERIFY(!sent.ok());
    QVERIFY2(MailTexts::failure(sent).contains(expected), qPrintable(MailTexts::failure(sent)));
    QVERIFY(!mentionsPassword(MailTexts::failure(sent)));
    const QStringList commands = plain.commands();
    // EHLO appears exactly in the rows marked as connecting, which tells a refusal made before
    // connecting from one made after.
    QCOMPARE(commands.contains(QStringLiteral("EHLO")), connects);
    QVERIFY2(!hasAuth(commands), qPrintable(commands.join(u' ')));
    QVERIFY(plain.messages().isEmpty());
}

void MailSmtpTest::sendsWithoutLoginWhereNoneIsNeeded_data()
{
    QTest::addColumn<QString>("server"); // %1: the port
    QTest::addColumn<MailSecurity>("security");

    QTest::newRow("STARTTLS when offered") << QStringLiteral("127.0.0.1:%1") << MailSecurity::Auto;
    QTest::newRow("smtp:// scheme") << QStringLiteral("smtp://127.0.0.1:%1") << MailSecurity::Auto;
    QTest::newRow("none") << QStringLiteral("127.0.0.1:%1") << MailSecurity::None;
}

void MailSmtpTest::sendsWithoutLoginWhereNoneIsNeeded()
{
    QFETCH(QString, server);
    QFETCH(MailSecurity, security);

    SHARED_SMTP_SERVER(plain, SmtpServer::Mode::Plain);
    // An empty password, so no login is attempted in any of these rows.
    MailSettings settings = settingsFor(plain, QString());
    settings.server = server.arg(plain.port());
    settings.security = security;
    const SendOutcome sent = SmtpClient::send(settings, mailTo());

    QVERIFY2(sent.ok(), qPrintable(MailTexts::failure(sent)));
    QCOMPARE(plain.messages().size(), 1);
    QVERIFY(!hasAuth(plain.commands()));
}

void MailSmtpTest::reportsServerNotListening()
{
    // A private server rather than the shared one, because this test stops it. The test is skipped
    // when the server cannot run at all.
    SmtpServer server;
    if (const QString missing = server.missingReason(); !missing.isEmpty())
        QSKIP(qPrintable(QStringLiteral("no test SMTP server: ") + missing));
    QVERIFY2(server.start(), qPrintable(server.errorString()));
    // Stopping the server leaves its address known but unanswered. The expected text can therefore
    // quote that exact address and port.
    server.stop(); // the port was just free and nothing listens on it now
    const SendOutcome sent = SmtpClient::send(settingsFor(server), mailTo());

    QVERIFY(!sent.ok());
    QVERIFY2(MailTexts::failure(sent).contains(
                 QStringLiteral("Could not connect to the mail server ") + server.address()),
             qPrintable(MailTexts::failure(sent)));
}

void MailSmtpTest::givesUpOnSilentServer()
{
    SHARED_SMTP_SERVER(server, SmtpServer::Mode::Silent);
    MailSettings settings = settingsFor(server);
    // The expected text names 2 seconds, the connect time-out, not the 30-second overall time-out.
    // Waiting for the greeting is therefore bounded by the connect time-out.
    settings.connectTimeoutSeconds = 2;
    settings.timeoutSeconds = 30;
    const SendOutcome sent = SmtpClient::send(settings, mailTo());

    QVERIFY(!sent.ok());
    QVERIFY2(MailTexts::failure(sent).contains(
                 QStringLiteral("The mail server %1 did not answer within 2 seconds.")
                     .arg(server.address())),
             qPrintable(MailTexts::failure(sent)));
}

void MailSmtpTest::boundsTheWaitAfterTheMessage()
{
    // The server stores the message and then never confirms it.
    SHARED_SMTP_SERVER(server, SmtpServer::Mode::StartTls, kBothNames, -1);
    MailSettings settings = settingsFor(server);
    // With a 3-second time-out, the whole call must end within 5000 ms, that is (3 + 2) × 1000.
    // This bounds both the wait for the reply and the goodbye.
    settings.timeoutSeconds = 3;
    QElapsedTimer clock;
    clock.start();
    const SendOutcome sent = SmtpClient::send(settings, mailTo());

    // Not a measurement: the time-out must bound the wait for the reply and for the goodbye.
    QVERIFY2(clock.elapsed() < (settings.timeoutSeconds + 2) * 1000,
             qPrintable(QString::number(clock.elapsed())));
    QVERIFY(!sent.ok());
    // The server does hold the message, so the text tells the user it may have been delivered
    // instead of calling it a plain failure.
    QVERIFY2(MailTexts::failure(sent).contains(
                 QStringLiteral("The e-mail may have been delivered: check "
                                "the sent folder or ask the recipient")),
             qPrintable(MailTexts::failure(sent)));
    QCOMPARE(server.messages().size(), 1);
}

void MailSmtpTest::refusesRecipients_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("connects"); // false: refused before any connection
    QTest::addColumn<QString>("expected");

    // Empty input and input made only of separators are both refused before connecting.
    QTest::newRow("empty") << QString() << false << QStringLiteral("No recipient was given.");
    QTest::newRow("only separators")
        << QStringLiteral(" ;, ") << false << QStringLiteral("No recipient was given.");
    // One bad entry stops the message: it must not go out to only some of its recipients.
    QTest::newRow("malformed after a good one")
        << QStringLiteral("ann@example.com; x@") << false
        << QStringLiteral("\"x@\" is not a valid e-mail address.");
    // A line break in the recipients is refused outright, so it cannot inject an extra RCPT TO
    // command.
    QTest::newRow("line break adds a recipient")
        << QStringLiteral("ann@example.com\r\nRCPT TO:<evil@example.com>") << false
        << QStringLiteral("line break");
    // The server's own words, and which address it refused.
    QTest::newRow("no such user")
        << QStringLiteral("ann@example.com; nosuch@example.org") << true
        << QStringLiteral("The mail server refused the recipient nosuch@example.org: 550 5.1.1 "
                          "No such user");
    QTest::newRow("busy for now")
        << QStringLiteral("busy@example.org, ann@example.com") << true
        << QStringLiteral("cannot take the e-mail for busy@example.org just now: 451 4.3.2 "
                          "Mailbox busy. Try again later.");
}

void MailSmtpTest::refusesRecipients()
{
    QFETCH(QString, typed);
    QFETCH(bool, connects);
    QFETCH(QString, expected);

    SHARED_SMTP_SERVER(server);
    const SendOutcome sent = SmtpClient::send(settingsFor(server), mailTo(typed));

    QVERIFY(!sent.ok());
    QVERIFY2(MailTexts::failure(sent).contains(expected), qPrintable(MailTexts::failure(sent)));
    // The recipients or the server's load, not the settings, are what to look at.
    QVERIFY2(!MailTexts::failure(sent).contains(QStringLiteral("Mail/")),
             qPrintable(MailTexts::failure(sent)));
    QVERIFY(!mentionsPassword(MailTexts::failure(sent)));
    // Commands are recorded exactly when the row expects a connection.
    QCOMPARE(!server.commands().isEmpty(), connects);
    QVERIFY(server.messages().isEmpty());
}

void MailSmtpTest::refusesUnusableSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    // Each malformed server value (another scheme, a port above 65535, a user part, a path) gets
    // this same text pointing to the Preferences field.
    const QString invalidServer =
        QStringLiteral("(Mail server in Email > Email Preferences) is not valid");
    QTest::newRow("no server") << QStringLiteral("server") << QStringLiteral("  ")
                               << QStringLiteral("No outgoing mail server is set up. Enter it as "
                                                 "Mail server in Email > Email Preferences");
    QTest::newRow("other scheme") << QStringLiteral("server") << QStringLiteral("http://127.0.0.1")
                                  << invalidServer;
    QTest::newRow("port out of range")
        << QStringLiteral("server") << QStringLiteral("127.0.0.1:99999") << invalidServer;
    QTest::newRow("user in server")
        << QStringLiteral("server") << QStringLiteral("user@127.0.0.1") << invalidServer;
    QTest::newRow("path in server")
        << QStringLiteral("server") << QStringLiteral("127.0.0.1/x") << invalidServer;
    QTest::newRow("no sender") << QStringLiteral("from") << QString()
                               << QStringLiteral("No sender address is set up");
    QTest::newRow("malformed sender")
        << QStringLiteral("from") << QStringLiteral("desk@")
        << QStringLiteral("(Mail/Address) is not usable: \"desk@\" is not a valid e-mail address.");
    QTest::newRow("header in sender")
        << QStringLiteral("from") << QStringLiteral("desk@practice.example\r\nBcc: x@example.com")
        << QStringLiteral("line break");
    QTest::newRow("missing CA file")
        << QStringLiteral("ca") << QStringLiteral("/nonexistent/ca.pem")
        << QStringLiteral("could not be read");
    QTest::newRow("CA file is a device")
        << QStringLiteral("ca") << QStringLiteral("/dev/zero")
        << QStringLiteral(
               "\"/dev/zero\" named in the settings (Mail/CaFile) is not a regular file");
    // "fifo" and "large" are markers. The test body replaces each with a file it creates in a
    // temporary folder.
    QTest::newRow("CA file is a FIFO") << QStringLiteral("ca") << QStringLiteral("fifo")
                                       << QStringLiteral("(Mail/CaFile) is not a regular file");
    QTest::newRow("CA file too large") << QStringLiteral("ca") << QStringLiteral("large")
                                       << QStringLiteral("(Mail/CaFile) is larger than 1 MiB");
    // The server script is a readable text file without PEM certificates, so it tests the content
    // check rather than the file checks.
    QTest::newRow("CA file without certificate")
        << QStringLiteral("ca") << supportFile(QStringLiteral("smtp_server.py"))
        << QStringLiteral("contains no certificate in PEM format");
}

void MailSmtpTest::refusesUnusableSettings()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    SHARED_SMTP_SERVER(server);
    MailSettings settings = settingsFor(server);
    // Applies the row's value to the one named setting. An unknown key fails the test instead of
    // running it with default settings.
    if (key == u"server")
        settings.server = value;
    else if (key == u"from")
        settings.address = value;
    else if (key == u"ca")
        settings.caFile = value;
    else
        QFAIL("unknown setting in the test table");

    // Files that would make reading them hang: a FIFO nobody writes to, and a file of PEM
    // certificates far larger than any practice's authority.
    QTemporaryDir dir;
#ifndef Q_OS_UNIX
    // On systems other than Unix the /dev/zero path cannot name a device, so the row is skipped.
    if (value == u"/dev/zero")
        QSKIP("Windows has no device files such as /dev/zero in its file system");
#endif
    if (value == u"fifo") {
#ifdef Q_OS_UNIX
        settings.caFile = dir.filePath(QStringLiteral("ca.pem"));
        // Mode 0600 and no writer. Opening this file for reading without care would block, so the
        // test proves the client rejects it first.
        QCOMPARE(mkfifo(QFile::encodeName(settings.caFile).constData(), 0600), 0);
#else
        QSKIP("Windows has no named pipe in the file system to stand for a CA file");
#endif
    } else if (value == u"large") {
        settings.caFile = dir.filePath(QStringLiteral("ca.pem"));
        QFile large(settings.caFile);
        QVERIFY(large.open(QIODevice::WriteOnly));
        const QByteArray pem = "-----BEGIN CERTIFICATE-----\nTUlJ\n-----END CERTIFICATE-----\n";
        // The block is 59 bytes. 1048576 / 59 = 17772, plus 1 gives 17773 copies, or 1048607
        // bytes: 31 bytes over 1 MiB. The file is closed when large goes out of scope at the end
        // of this block, before send runs.
        large.write(pem.repeated(1024 * 1024 / pem.size() + 1));
    }

    const SendOutcome sent = SmtpClient::send(settings, mailTo());
    QVERIFY(!sent.ok());
    QVERIFY2(MailTexts::failure(sent).contains(expected), qPrintable(MailTexts::failure(sent)));
    QVERIFY(!mentionsPassword(MailTexts::failure(sent)));
    // No command reached the server, so every one of these settings was refused before connecting.
    QVERIFY(server.commands().isEmpty());
    QVERIFY(server.messages().isEmpty());
}

// Runs the tests under a QCoreApplication, with no GUI. The event loop lets the QTRY macros
// deliver the send callbacks.
QTEST_GUILESS_MAIN(MailSmtpTest)
#include "tst_mail_smtp.moc"
