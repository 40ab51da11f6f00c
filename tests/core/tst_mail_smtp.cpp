// Sending through a real SMTP server (aiosmtpd) on 127.0.0.1. What arrived is read back both
// raw and through Python's own e-mail parser, so the checks do not trust this program's encoder.

#include "mail/CaBundle.h"
#include "mail/SmtpMail.h"
#include "settings/Settings.h"
#include "tests/support/SmtpServer.h"

#include <QFile>
#include <QJsonArray>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

const QString kRecipients = QStringLiteral(
    "Ann Smith <ann@example.com>; bob@example.com, \"Lee, K\" <k@example.org>, Jörg Müller "
    "<jm@example.de>");

#define START_SERVER(server) QVERIFY2((server).start(), qPrintable((server).errorString()))

// A mail set up the way the desk's settings set it up, pointed at the given server.
std::unique_ptr<SmtpMail> mailFor(const SmtpServer& server,
                                  const QString& password = SmtpServer::password())
{
    MailSettings settings;
    settings.server = server.address();
    settings.address = SmtpServer::userName();
    settings.password = password;
    settings.caFile = server.caFile();
    settings.connectTimeoutSeconds = 5;
    settings.timeoutSeconds = 20;
    auto mail = std::make_unique<SmtpMail>();
    mail->applySettings(settings);
    mail->setConnectionType(SmtpMail::ConnectTryTLS);
    mail->setBodyFormat(SmtpMail::BodyPlainText);
    mail->setSubject(QStringLiteral("Your glasses are ready"));
    mail->setBodyText(QStringLiteral("Hello\n"));
    return mail;
}

QStringList headerNames(const SmtpServer::Message& message)
{
    QStringList names;
    for (const QJsonValue& header : message.parsed.value(QStringLiteral("headers")).toArray())
        names << header[0].toString();
    return names;
}

bool hasAuth(const QStringList& commands)
{
    return std::any_of(commands.begin(), commands.end(),
                       [](const QString& command) { return command.startsWith(u"AUTH"); });
}

bool mentionsPassword(const QString& text)
{
    return text.contains(SmtpServer::password()) || text.contains(QStringLiteral("Wrong-Guess-77"));
}

} // namespace

class MailSmtpTest : public QObject
{
    Q_OBJECT

private slots:
    void deliversMessageIntact_data();
    void deliversMessageIntact();
    void keepsBlindCopiesOutOfHeaders();
    void sendsTwoMessagesInARow();
    void verifiesServerCertificate_data();
    void verifiesServerCertificate();
    void caFileAddsToSystemAuthorities();
    void sendsOverImplicitTls_data();
    void sendsOverImplicitTls();

    void refusesWrongPassword();
    void neverSendsPasswordUnencrypted_data();
    void neverSendsPasswordUnencrypted();
    void sendsWithoutLoginWhereNoneIsNeeded_data();
    void sendsWithoutLoginWhereNoneIsNeeded();
    void reportsServerNotListening();
    void givesUpOnSilentServer();

    void refusesBadRecipients_data();
    void refusesBadRecipients();
    void refusesUnusableSettings_data();
    void refusesUnusableSettings();
};

void MailSmtpTest::deliversMessageIntact_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("expectedSubject");
    QTest::addColumn<QString>("body");

    QString longLine;
    for (int i = 0; i < 30; ++i)
        longLine += QStringLiteral("Größe=%1 👓 ").arg(i);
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
    QTest::newRow("dots, spaces, From")
        << QStringLiteral("Dots") << QStringLiteral("Dots")
        << QStringLiteral(".\n..\n.leading dot\ntrailing spaces   \n\tindented\nFrom the desk\n");
    QTest::newRow("CRLF as typed on Windows")
        << QStringLiteral("CRLF") << QStringLiteral("CRLF") << QStringLiteral("one\r\ntwo\r\n");
    QTest::newRow("empty body") << QStringLiteral("Empty") << QStringLiteral("Empty") << QString();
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

    SmtpServer server;
    START_SERVER(server);
    const auto mail = mailFor(server);
    mail->setSubject(subject);
    mail->setBodyText(body);
    QCOMPARE(mail->addRecipientEx(kRecipients, SmtpMail::RecipientTo), 0);
    QCOMPARE(mail->sendMail(), 0);
    QVERIFY(mail->lastErrorDescription().isEmpty());

    const QList<SmtpServer::Message> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    const SmtpServer::Message& message = messages.first();
    const QJsonObject& parsed = message.parsed;

    QCOMPARE(message.mailFrom, SmtpServer::userName());
    QCOMPARE(message.recipients,
             (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com"),
                          QStringLiteral("k@example.org"), QStringLiteral("jm@example.de")}));
    QCOMPARE(parsed.value(QStringLiteral("defects")).toArray(), QJsonArray());
    QCOMPARE(headerNames(message),
             (QStringList{QStringLiteral("Date"), QStringLiteral("From"), QStringLiteral("To"),
                          QStringLiteral("Subject"), QStringLiteral("Message-ID"),
                          QStringLiteral("MIME-Version"), QStringLiteral("Content-Type"),
                          QStringLiteral("Content-Transfer-Encoding")}));
    QCOMPARE(parsed.value(QStringLiteral("subject")).toString(), expectedSubject);
    QCOMPARE(SmtpServer::addressPairs(parsed.value(QStringLiteral("from"))),
             QStringList{QStringLiteral("|desk@practice.example")});
    QCOMPARE(
        SmtpServer::addressPairs(parsed.value(QStringLiteral("to"))),
        (QStringList{QStringLiteral("Ann Smith|ann@example.com"),
                     QStringLiteral("|bob@example.com"), QStringLiteral("Lee, K|k@example.org"),
                     QStringLiteral("Jörg Müller|jm@example.de")}));
    QVERIFY(!parsed.value(QStringLiteral("date")).toString().isEmpty());
    QVERIFY(parsed.value(QStringLiteral("message_id"))
                .toString()
                .endsWith(QStringLiteral("@practice.example>")));
    QCOMPARE(parsed.value(QStringLiteral("content_type")).toString(), QStringLiteral("text/plain"));
    QCOMPARE(parsed.value(QStringLiteral("charset")).toString(), QStringLiteral("utf-8"));
    QCOMPARE(parsed.value(QStringLiteral("transfer_encoding")).toString(),
             QStringLiteral("quoted-printable"));
    QCOMPARE(SmtpServer::withLineFeeds(parsed.value(QStringLiteral("body")).toString()),
             SmtpServer::withLineFeeds(body));

    // On the wire: CRLF only, and no line longer than the standards allow.
    QCOMPARE(message.raw.count('\n'), message.raw.count("\r\n"));
    QCOMPARE(message.raw.count('\r'), message.raw.count("\r\n"));
    for (const QByteArray& line : message.raw.split('\n'))
        QVERIFY2(line.size() <= 79, line.constData()); // 78 and the CR

    // The login went over the encrypted connection.
    const QStringList commands = server.commands();
    const qsizetype tls = commands.indexOf(QStringLiteral("STARTTLS"));
    QVERIFY2(tls >= 0, qPrintable(commands.join(u' ')));
    QVERIFY2(hasAuth(commands.mid(tls)) && !hasAuth(commands.first(tls)),
             qPrintable(commands.join(u' ')));
}

void MailSmtpTest::keepsBlindCopiesOutOfHeaders()
{
    SmtpServer server;
    START_SERVER(server);
    const auto mail = mailFor(server);
    QCOMPARE(mail->addRecipientEx(QStringLiteral("ann@example.com"), SmtpMail::RecipientTo), 0);
    QCOMPARE(mail->addRecipientEx(QStringLiteral("Bob <bob@example.com>"), SmtpMail::RecipientCc),
             0);
    QCOMPARE(mail->addRecipientEx(QStringLiteral("hidden@example.org; ANN@example.com"),
                                  SmtpMail::RecipientBcc),
             0);
    QCOMPARE(mail->sendMail(), 0);

    const QList<SmtpServer::Message> messages = server.messages();
    QCOMPARE(messages.size(), 1);
    // Every address once in the envelope, the blind copy in no header.
    QCOMPARE(messages.first().recipients,
             (QStringList{QStringLiteral("ann@example.com"), QStringLiteral("bob@example.com"),
                          QStringLiteral("hidden@example.org")}));
    QCOMPARE(SmtpServer::addressPairs(messages.first().parsed.value(QStringLiteral("to"))),
             QStringList{QStringLiteral("|ann@example.com")});
    QCOMPARE(SmtpServer::addressPairs(messages.first().parsed.value(QStringLiteral("cc"))),
             QStringList{QStringLiteral("Bob|bob@example.com")});
    QVERIFY(!messages.first().raw.contains("hidden"));
}

void MailSmtpTest::sendsTwoMessagesInARow()
{
    SmtpServer server;
    START_SERVER(server);
    for (const QString& subject : {QStringLiteral("First"), QStringLiteral("Second")}) {
        const auto mail = mailFor(server);
        mail->setSubject(subject);
        mail->addRecipientEx(QStringLiteral("ann@example.com"), SmtpMail::RecipientTo);
        QVERIFY2(mail->sendMail() == 0, qPrintable(mail->lastErrorDescription()));
    }

    const QList<SmtpServer::Message> messages = server.messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).parsed.value(QStringLiteral("subject")).toString(),
             QStringLiteral("First"));
    QCOMPARE(messages.at(1).parsed.value(QStringLiteral("subject")).toString(),
             QStringLiteral("Second"));
    QVERIFY(messages.at(0).parsed.value(QStringLiteral("message_id")) !=
            messages.at(1).parsed.value(QStringLiteral("message_id")));
}

void MailSmtpTest::verifiesServerCertificate_data()
{
    QTest::addColumn<QString>("certificateNames");
    QTest::addColumn<bool>("trustCertificate");
    QTest::addColumn<bool>("byName"); // connect to "localhost" rather than 127.0.0.1
    QTest::addColumn<bool>("delivered");

    const QString both = QStringLiteral("IP:127.0.0.1,DNS:localhost");
    const QString nameOnly = QStringLiteral("DNS:localhost");
    QTest::newRow("trusted, right address") << both << true << false << true;
    QTest::newRow("trusted, right name") << nameOnly << true << true << true;
    QTest::newRow("not trusted") << both << false << false << false;
    QTest::newRow("trusted, issued for another name") << nameOnly << true << false << false;
}

void MailSmtpTest::verifiesServerCertificate()
{
    QFETCH(QString, certificateNames);
    QFETCH(bool, trustCertificate);
    QFETCH(bool, byName);
    QFETCH(bool, delivered);

    SmtpServer server(SmtpServer::Mode::StartTls, certificateNames);
    START_SERVER(server);
    const auto mail = mailFor(server);
    if (!trustCertificate)
        mail->setCaFile(QString());
    if (byName)
        mail->setServerAddress(QStringLiteral("localhost:%1").arg(server.port()));
    mail->addRecipientEx(QStringLiteral("ann@example.com"), SmtpMail::RecipientTo);
    const int result = mail->sendMail();

    QCOMPARE(server.messages().size(), delivered ? 1 : 0);
    if (delivered) {
        QVERIFY2(result == 0, qPrintable(mail->lastErrorDescription()));
        return;
    }
    QVERIFY(result != 0);
    QVERIFY2(mail->lastErrorDescription().contains(QStringLiteral("could not be verified")),
             qPrintable(mail->lastErrorDescription()));
    QVERIFY(server.commands().contains(QStringLiteral("STARTTLS")));
    QVERIFY(!hasAuth(server.commands()));
}

void MailSmtpTest::caFileAddsToSystemAuthorities()
{
    const QString system = CaBundle::systemBundlePath();
    QVERIFY2(!system.isEmpty(), "this machine has a system CA bundle");
    QFile systemFile(system);
    QVERIFY(systemFile.open(QIODevice::ReadOnly));
    const QByteArray systemPem = systemFile.readAll();

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QByteArray extraPem = "-----BEGIN CERTIFICATE-----\nTUlJ\n-----END CERTIFICATE-----\n";
    QFile extra(dir.filePath(QStringLiteral("practice-ca.pem")));
    QVERIFY(extra.open(QIODevice::WriteOnly));
    extra.write(extraPem);
    extra.close();

    const Result<QByteArray> bundle = CaBundle::withExtraFile(extra.fileName());
    QVERIFY2(bundle.ok(), qPrintable(bundle.message()));
    QVERIFY(bundle.value().startsWith(systemPem));
    QVERIFY(bundle.value().endsWith(extraPem));
}

void MailSmtpTest::sendsOverImplicitTls_data()
{
    QTest::addColumn<bool>("trustCertificate");

    QTest::newRow("trusted") << true;
    QTest::newRow("not trusted") << false;
}

void MailSmtpTest::sendsOverImplicitTls()
{
    QFETCH(bool, trustCertificate);

    SmtpServer server(SmtpServer::Mode::ImplicitTls);
    START_SERVER(server);
    const auto mail = mailFor(server);
    mail->setConnectionType(SmtpMail::ConnectDirectSSL);
    if (!trustCertificate)
        mail->setCaFile(QString());
    mail->addRecipientEx(QStringLiteral("ann@example.com"), SmtpMail::RecipientTo);
    const int result = mail->sendMail();

    const QStringList commands = server.commands();
    if (trustCertificate) {
        QVERIFY2(result == 0, qPrintable(mail->lastErrorDescription()));
        QCOMPARE(server.messages().size(), 1);
        QVERIFY2(hasAuth(commands) && !commands.contains(QStringLiteral("STARTTLS")),
                 qPrintable(commands.join(u' ')));
    } else {
        QVERIFY(result != 0);
        QVERIFY2(mail->lastErrorDescription().contains(QStringLiteral("could not be verified")),
                 qPrintable(mail->lastErrorDescription()));
        QVERIFY2(commands.isEmpty(), qPrintable(commands.join(u' ')));
        QVERIFY(server.messages().isEmpty());
    }
}

void MailSmtpTest::refusesWrongPassword()
{
    SmtpServer server;
    START_SERVER(server);
    const auto mail = mailFor(server, QStringLiteral("Wrong-Guess-77"));
    mail->addRecipientEx(QStringLiteral("ann@example.com"), SmtpMail::RecipientTo);

    QVERIFY(mail->sendMail() != 0);
    const QString text = mail->lastErrorDescription();
    QVERIFY2(text.contains(QStringLiteral("refused the login (535)")), qPrintable(text));
    QVERIFY2(text.contains(QStringLiteral("Mail/Password")), qPrintable(text));
    QVERIFY(!mentionsPassword(text));
    QVERIFY(hasAuth(server.commands()));
    QVERIFY(server.messages().isEmpty());
}

void MailSmtpTest::neverSendsPasswordUnencrypted_data()
{
    QTest::addColumn<int>("connectionType");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<bool>("connects");

    const QString noStarttls = QStringLiteral(
        "The mail server does not offer an encrypted connection (STARTTLS), so the password was "
        "not sent.");
    QTest::newRow("try TLS") << int(SmtpMail::ConnectTryTLS) << noStarttls << true;
    QTest::newRow("STARTTLS") << int(SmtpMail::ConnectSTARTTLS) << noStarttls << true;
    QTest::newRow("SSL auto, not port 465") << int(SmtpMail::ConnectSSLAuto) << noStarttls << true;
    QTest::newRow("normal") << int(SmtpMail::ConnectNormal)
                            << QStringLiteral("does not encrypt, so the password was not sent")
                            << false;
}

void MailSmtpTest::neverSendsPasswordUnencrypted()
{
    QFETCH(int, connectionType);
    QFETCH(QString, expected);
    QFETCH(bool, connects);

    SmtpServer server(SmtpServer::Mode::Plain);
    START_SERVER(server);
    const auto mail = mailFor(server);
    mail->setConnectionType(connectionType);
    mail->addRecipientEx(QStringLiteral("ann@example.com"), SmtpMail::RecipientTo);

    QVERIFY(mail->sendMail() != 0);
    const QString text = mail->lastErrorDescription();
    QVERIFY2(text.contains(expected), qPrintable(text));
    QVERIFY(!mentionsPassword(text));
    const QStringList commands = server.commands();
    QCOMPARE(commands.contains(QStringLiteral("EHLO")), connects);
    QVERIFY2(!hasAuth(commands), qPrintable(commands.join(u' ')));
    QVERIFY(server.messages().isEmpty());
}

void MailSmtpTest::sendsWithoutLoginWhereNoneIsNeeded_data()
{
    QTest::addColumn<int>("connectionType");

    QTest::newRow("try TLS") << int(SmtpMail::ConnectTryTLS);
    QTest::newRow("normal") << int(SmtpMail::ConnectNormal);
}

void MailSmtpTest::sendsWithoutLoginWhereNoneIsNeeded()
{
    QFETCH(int, connectionType);

    SmtpServer server(SmtpServer::Mode::Plain);
    START_SERVER(server);
    const auto mail = mailFor(server, QString());
    mail->setConnectionType(connectionType);
    mail->addRecipientEx(QStringLiteral("ann@example.com"), SmtpMail::RecipientTo);

    QVERIFY2(mail->sendMail() == 0, qPrintable(mail->lastErrorDescription()));
    QCOMPARE(server.messages().size(), 1);
    QVERIFY(!hasAuth(server.commands()));
}

void MailSmtpTest::reportsServerNotListening()
{
    SmtpServer server;
    START_SERVER(server);
    server.stop(); // the port was just free and nothing listens on it now
    const auto mail = mailFor(server);
    mail->addRecipientEx(QStringLiteral("ann@example.com"), SmtpMail::RecipientTo);

    QVERIFY(mail->sendMail() != 0);
    QVERIFY2(mail->lastErrorDescription().contains(
                 QStringLiteral("Could not connect to the mail server ") + server.address()),
             qPrintable(mail->lastErrorDescription()));
}

void MailSmtpTest::givesUpOnSilentServer()
{
    SmtpServer server(SmtpServer::Mode::Silent);
    START_SERVER(server);
    const auto mail = mailFor(server);
    mail->setConnectTimeout(2);
    mail->setTimeout(30);
    mail->addRecipientEx(QStringLiteral("ann@example.com"), SmtpMail::RecipientTo);

    QVERIFY(mail->sendMail() != 0);
    QVERIFY2(mail->lastErrorDescription().contains(
                 QStringLiteral("The mail server %1 did not answer within 2 seconds.")
                     .arg(server.address())),
             qPrintable(mail->lastErrorDescription()));
}

void MailSmtpTest::refusesBadRecipients_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("expected");

    QTest::newRow("none added") << QString() << -1 << QStringLiteral("No recipient was given.");
    QTest::newRow("empty") << QString() << int(SmtpMail::RecipientTo)
                           << QStringLiteral("No recipient was given.");
    QTest::newRow("malformed") << QStringLiteral("ann@example.com; x@")
                               << int(SmtpMail::RecipientTo)
                               << QStringLiteral("\"x@\" is not a valid e-mail address.");
    QTest::newRow("malformed copy")
        << QStringLiteral("Lee <k@example") << int(SmtpMail::RecipientCc)
        << QStringLiteral("is not a valid e-mail address.");
    QTest::newRow("line break adds a recipient")
        << QStringLiteral("ann@example.com\r\nRCPT TO:<evil@example.com>")
        << int(SmtpMail::RecipientTo) << QStringLiteral("line break");
    QTest::newRow("unknown kind") << QStringLiteral("ann@example.com") << 7
                                  << QStringLiteral("Unknown kind of recipient");
}

void MailSmtpTest::refusesBadRecipients()
{
    QFETCH(QString, typed);
    QFETCH(int, kind);
    QFETCH(QString, expected);

    SmtpServer server;
    START_SERVER(server);
    const auto mail = mailFor(server);
    if (kind >= 0) {
        QVERIFY(mail->addRecipientEx(typed, kind) != 0);
        QVERIFY2(mail->lastErrorDescription().contains(expected),
                 qPrintable(mail->lastErrorDescription()));
        // A good list afterwards does not make the message go out to only some recipients.
        QCOMPARE(mail->addRecipientEx(QStringLiteral("bob@example.com"), SmtpMail::RecipientTo), 0);
    }

    QVERIFY(mail->sendMail() != 0);
    QVERIFY2(mail->lastErrorDescription().contains(expected),
             qPrintable(mail->lastErrorDescription()));
    QVERIFY(server.commands().isEmpty());
    QVERIFY(server.messages().isEmpty());
}

void MailSmtpTest::refusesUnusableSettings_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected");

    const QString invalidServer = QStringLiteral("in the settings (Mail/Server) is not valid");
    QTest::newRow("no server") << QStringLiteral("server") << QStringLiteral("  ")
                               << QStringLiteral("No outgoing mail server is set up. Enter it in "
                                                 "the settings (Mail/Server)");
    QTest::newRow("URL as server")
        << QStringLiteral("server") << QStringLiteral("smtp://127.0.0.1") << invalidServer;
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
    QTest::newRow("line break in user name")
        << QStringLiteral("user") << QStringLiteral("desk\r\nAUTH PLAIN")
        << QStringLiteral("line break");
    QTest::newRow("missing CA file")
        << QStringLiteral("ca") << QStringLiteral("/nonexistent/ca.pem")
        << QStringLiteral("could not be read");
    QTest::newRow("CA file without certificate")
        << QStringLiteral("ca") << QStringLiteral(FRONTWISE_TEST_SUPPORT_DIR "/smtp_server.py")
        << QStringLiteral("contains no certificate in PEM format");
    QTest::newRow("HTML body") << QStringLiteral("format") << QStringLiteral("1")
                               << QStringLiteral("Only plain-text e-mails can be sent.");
    QTest::newRow("unknown connection type") << QStringLiteral("type") << QStringLiteral("9")
                                             << QStringLiteral("Unknown mail connection type (9).");
}

void MailSmtpTest::refusesUnusableSettings()
{
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, expected);

    SmtpServer server;
    START_SERVER(server);
    const auto mail = mailFor(server);
    mail->addRecipientEx(QStringLiteral("ann@example.com"), SmtpMail::RecipientTo);
    if (key == u"server")
        mail->setServerAddress(value);
    else if (key == u"from")
        mail->setFromAddress(value);
    else if (key == u"user")
        mail->setUserName(value);
    else if (key == u"ca")
        mail->setCaFile(value);
    else if (key == u"format")
        mail->setBodyFormat(value.toInt());
    else if (key == u"type")
        mail->setConnectionType(value.toInt());
    else
        QFAIL("unknown setting in the test table");

    QVERIFY(mail->sendMail() != 0);
    QVERIFY2(mail->lastErrorDescription().contains(expected),
             qPrintable(mail->lastErrorDescription()));
    QVERIFY(!mentionsPassword(mail->lastErrorDescription()));
    QVERIFY(server.commands().isEmpty());
    QVERIFY(server.messages().isEmpty());
}

QTEST_GUILESS_MAIN(MailSmtpTest)
#include "tst_mail_smtp.moc"
