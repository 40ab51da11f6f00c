#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A real SMTP server (aiosmtpd, run by tests/support/smtp_server.py) on 127.0.0.1 and a free
// port, for the lifetime of one test. It keeps every message it accepts and every command
// line it reads, so a test can check both what arrived and what the client said on the way.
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
                        QString certificateNames = QStringLiteral("IP:127.0.0.1,DNS:localhost"));
    ~SmtpServer();
    SmtpServer(const SmtpServer&) = delete;
    SmtpServer& operator=(const SmtpServer&) = delete;

    // Starts the server and waits (bounded) until it listens. On failure, errorString() says why.
    bool start();
    void stop();
    QString errorString() const { return m_error; }

    quint16 port() const { return m_port; }
    QString address() const; // "127.0.0.1:port", the form the mail settings take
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
    bool usesTls() const { return m_mode == Mode::StartTls || m_mode == Mode::ImplicitTls; }
    bool makeCertificate();
    QString serverLog() const;

    Mode m_mode;
    QString m_certificateNames;
    QTemporaryDir m_dir;
    QProcess m_process;
    quint16 m_port = 0;
    QString m_error;
};
