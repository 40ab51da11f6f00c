#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>
#include <map>
#include <memory>

// A real SMTP server (aiosmtpd, run by tests/support/smtp_server.py) on 127.0.0.1 and a free
// port. It keeps every message it accepts and every command line it reads, so a test can check
// both what arrived and what the client said on the way. Starting Python costs a good part of a
// second, so a test program usually starts one server per mode and calls clear() between cases;
// the certificates are made once per test program and shared. A Windows test under Wine cannot
// wait for a Linux program, so there the server runs on the host, kept by the keeper that the
// Windows test command starts (FRONTWISE_SMTP_KEEPER); the test trusts its certificate all the
// same, by the file caFile() names.
class SmtpServer
{
public:
    enum class Mode
    {
        StartTls,    // STARTTLS required first, then AUTH required; the certificate is caFile()
        ImplicitTls, // TLS from the first byte (smtps), AUTH required; the same certificate
        Plain,       // no encryption; AUTH offered but not required
        Silent,      // accepts connections and never answers
    };

    // What the certificate is valid for; the default covers 127.0.0.1 and localhost.
    explicit SmtpServer(Mode mode = Mode::StartTls,
                        QString certificateNames = defaultCertificateNames());
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    // One server per mode, certificate names and reply delay for the whole test program:
    // started on first use, emptied by clear() on every call. On a failed start its port() is 0
    // and errorString() says why. stopShared() ends them all (in cleanupTestCase).
    static SmtpServer& shared(Mode mode = Mode::StartTls,
                              const QString& certificateNames = defaultCertificateNames(),
                              double replyDelay = 0);
    static void stopShared();
    static QString defaultCertificateNames()
    {
        return QStringLiteral("IP:127.0.0.1,DNS:localhost");
    }

    // Why this machine cannot run the server in this mode (no Python with aiosmtpd, or no
    // openssl to make a certificate); empty when it can.
    QString missingReason() const;
    // Starts the server and waits (bounded) until it listens. On failure, errorString() says why.
    bool start();
    void stop();
    // Forgets the messages and commands so far, for the next case on the same server.
    void clear();
    // Set before start(): how long the server holds its reply to the end of a message, which it
    // has already stored by then. Negative: it never replies.
    void setReplyDelay(double seconds) { m_replyDelay = seconds; }
    QString errorString() const { return m_error; }

    quint16 port() const { return m_port; }
    // The name the tests reach the server by: 127.0.0.1, or on Windows localhost, because libcurl
    // 7.88 on Schannel, once given a CA file, matches a certificate by its DNS names only.
    static QString host();
    QString address() const; // "host:port", the form the mail settings take
    QString caFile() const;  // the self-signed certificate it presents; empty without TLS

    static QString userName();
    static QString password();

    // An address header as the parser read it: one "display name|address" per mailbox.
    static QStringList addressPairs(const QJsonValue& addresses);
    // A text with CRLF line ends turned into LF, to compare with what was typed.
    static QString withLineFeeds(QString text);

    struct Message
    {
        QString mailFrom;
        QStringList recipients; // the envelope, as the server received RCPT TO
        QByteArray raw;         // the message data exactly as received
        QJsonObject parsed;     // how Python's e-mail parser reads it (see smtp_server.py)
    };
    QList<Message> messages() const;
    // The command verbs the server read, in order ("EHLO", "STARTTLS", "AUTH PLAIN", ...).
    QStringList commands() const;

private:
    // Where the server runs: a child process here (SmtpServerLocal.cpp), or on the host for a
    // Windows test (SmtpServerKeeper.cpp).
    struct Peer;

    bool usesTls() const { return m_mode == Mode::StartTls || m_mode == Mode::ImplicitTls; }
    static QString modeName(Mode mode);

    static std::map<QString, std::unique_ptr<SmtpServer>>& sharedServers();

    Mode m_mode;
    QString m_certificateNames;
    QString m_certificate; // the PEM certificate the server presents, in a file
    double m_replyDelay = 0;
    std::unique_ptr<Peer> m_peer;
    QString m_folder; // where the server writes each message and the commands it read
    quint16 m_port = 0;
    QString m_error;
};

// In a test function: the shared server of that kind as `name`; the test is skipped where this
// machine has no way to run one, and fails if it did not start.
#define SHARED_SMTP_SERVER(name, ...)                                                              \
    SmtpServer& name = SmtpServer::shared(__VA_ARGS__);                                            \
    if (const QString missing = name.missingReason(); !missing.isEmpty())                          \
        QSKIP(qPrintable(QStringLiteral("no test SMTP server: ") + missing));                      \
    QVERIFY2(name.port() != 0, qPrintable(name.errorString()))
