#pragma once

#include "mail/AddressList.h"

#include <QList>
#include <QString>

struct MailSettings;

// One outgoing plain-text e-mail, sent over SMTP with libcurl. Make a new one for each message,
// set it up, call sendMail() once. It blocks until the server has taken the message or the
// time-outs ran out, so the GUI calls it with a wait cursor.
//
// Nothing is ever sent half-checked: recipients, sender and server are all validated before a
// connection is made, and a password never travels over an unencrypted connection. Error texts
// are written for the person at the desk and never contain the password.
class SmtpMail
{
public:
    enum ConnectionType
    {
        ConnectNormal = 0,    // no encryption; refuses to log in
        ConnectSSLAuto = 1,   // implicit TLS on port 465, STARTTLS required on any other
        ConnectSTARTTLS = 2,  // STARTTLS required
        ConnectDirectSSL = 3, // implicit TLS (smtps)
        ConnectTryTLS = 4,    // STARTTLS when offered; required as soon as there is a login
    };
    enum BodyFormat
    {
        BodyPlainText = 0,
    };
    enum RecipientKind
    {
        RecipientTo = 0,
        RecipientCc = 1,
        RecipientBcc = 2, // in the envelope only, never in a header
    };
    // What sendMail() and addRecipientEx() return for problems found before connecting. Any
    // other non-zero value is the CURLcode of a failed transfer.
    enum Error
    {
        NoError = 0,
        ErrorNoServer = 1001,
        ErrorInvalidServer,
        ErrorInvalidSender,
        ErrorNoRecipient,
        ErrorInvalidRecipient,
        ErrorInvalidUserName,
        ErrorUnencryptedLogin,
        ErrorCaFile,
        ErrorUnsupported,
        ErrorCurl,
    };

    SmtpMail();
    ~SmtpMail();
    SmtpMail(const SmtpMail&) = delete;
    SmtpMail& operator=(const SmtpMail&) = delete;

    // Server, sender, login (the sender address, when a password is set), CA file, time-outs.
    void applySettings(const MailSettings& settings);

    // "practice@example.com" or "Practice Name <practice@example.com>".
    void setFromAddress(const QString& address);
    void setSubject(const QString& subject);
    void setBodyFormat(int format);
    void setBodyText(const QString& text);
    // "host" or "host:port"; without a port, 25.
    void setServerAddress(const QString& server);
    // Without a user name, a set password logs in as the sender address.
    void setUserName(const QString& userName);
    void setPassword(const QString& password);
    void setConnectionType(int type);
    // Extra CA certificates (PEM) to trust besides the system's.
    void setCaFile(const QString& path);
    // Bounds connecting, including the server's greeting and the login.
    void setConnectTimeout(int seconds);
    // Bounds the whole exchange.
    void setTimeout(int seconds);

    // The list as typed ("Ann <ann@example.com>; bob@example.com"); flags is a RecipientKind.
    // Returns 0 when it parsed. A failure is also kept and returned by sendMail(), so callers
    // may ignore the result.
    int addRecipientEx(const QString& addressList, int flags);

    // 0 once the server accepted the message; otherwise an Error or a CURLcode, with the reason
    // in lastErrorDescription().
    int sendMail();
    QString lastErrorDescription() const { return m_lastErrorText; }

private:
    int fail(int code, const QString& text);

    QString m_from;
    QString m_subject;
    int m_bodyFormat = BodyPlainText;
    QString m_body;
    QString m_server;
    int m_defaultPort = 25;
    QString m_userName;
    QString m_password;
    int m_connectionType = ConnectTryTLS;
    QString m_caFile;
    int m_connectTimeoutSeconds = 15;
    int m_timeoutSeconds = 60;
    QList<MailAddress> m_to;
    QList<MailAddress> m_cc;
    QList<MailAddress> m_bcc;
    int m_recipientError = NoError;
    QString m_recipientErrorText;
    QString m_lastErrorText;
};
