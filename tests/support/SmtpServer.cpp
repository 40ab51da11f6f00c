/*
 * Keeps the test program's shared SMTP servers and reads back what a server recorded. shared()
 * looks a server up in a static map keyed by mode, certificate names and reply delay; on first use
 * it builds one, sets the delay and starts it, and on every call it empties the server's folder.
 * messages() and commands() parse the message JSON files and the command log that the server
 * writes into m_folder, and clear() deletes exactly those files. While m_folder is empty, because
 * start() never set it, all three do nothing or return empty.
 */
#include "tests/support/SmtpServer.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>

// What does not depend on where the server runs: it writes into m_folder either way. The rest is
// in SmtpServerLocal.cpp (a child process) and SmtpServerKeeper.cpp (on the host, for a Windows
// test).

QString SmtpServer::modeName(Mode mode)
{
    // These names go to the server as its mode and also form the first word of the key in
    // shared().
    switch (mode) {
    case Mode::StartTls:
        return QStringLiteral("starttls");
    case Mode::ImplicitTls:
        return QStringLiteral("implicit");
    case Mode::Plain:
        return QStringLiteral("plain");
    case Mode::Silent:
        return QStringLiteral("silent");
    }
    // Reached only for a value outside the enum, which yields an empty name.
    return QString();
}

// A function-local static, so the map is built on first use. Any servers still in it are destroyed
// at program exit unless stopShared() empties it first.
std::map<QString, std::unique_ptr<SmtpServer>>& SmtpServer::sharedServers()
{
    static std::map<QString, std::unique_ptr<SmtpServer>> servers;
    return servers;
}

SmtpServer& SmtpServer::shared(Mode mode, const QString& certificateNames, double replyDelay)
{
    const QString key =
        modeName(mode) + u' ' + certificateNames + u' ' + QString::number(replyDelay);
    // operator[] inserts an empty pointer for a new key, so a null pointer here means this key has
    // not been used before.
    std::unique_ptr<SmtpServer>& server = sharedServers()[key];
    if (!server) {
        // The reply delay must be set before start(), which hands it to the server. A server whose
        // start failed stays in the map with port 0, and later calls with the same key do not try
        // to start it again.
        server = std::make_unique<SmtpServer>(mode, certificateNames);
        server->setReplyDelay(replyDelay);
        server->start();
    }
    server->clear();
    return *server;
}

void SmtpServer::stopShared()
{
    // Destroying each unique_ptr runs ~SmtpServer, which stops its server.
    sharedServers().clear();
}

QString SmtpServer::userName()
{
    return QStringLiteral("desk@practice.example");
}

QString SmtpServer::password()
{
    return QStringLiteral("Fr0nt-Desk-Secret!");
}

QString SmtpServer::host()
{
#ifdef Q_OS_WIN
    return QStringLiteral("localhost");
#else
    return QStringLiteral("127.0.0.1");
#endif
}

QString SmtpServer::address() const
{
    return host() + QStringLiteral(":%1").arg(m_port);
}

QString SmtpServer::caFile() const
{
    return usesTls() ? m_certificate : QString();
}

void SmtpServer::clear()
{
    if (m_folder.isEmpty())
        return; // never started: QDir would take the current folder for it
    QDir dir(m_folder);
    // Only message files and the command log are removed. Any other file in the folder, such as a
    // server log, is kept.
    for (const QString& name : dir.entryList(
             {QStringLiteral("message-*.json"), QStringLiteral("commands.log")}, QDir::Files))
        dir.remove(name);
}

QList<SmtpServer::Message> SmtpServer::messages() const
{
    QList<Message> result;
    if (m_folder.isEmpty())
        return result;
    const QDir dir(m_folder);
    // Sorted by file name, so the result follows the order of the names the server gives its
    // files.
    const QStringList files =
        dir.entryList({QStringLiteral("message-*.json")}, QDir::Files, QDir::Name);
    for (const QString& name : files) {
        QFile file(dir.filePath(name));
        // A file that cannot be opened is skipped without a word.
        if (!file.open(QIODevice::ReadOnly))
            continue;
        // Invalid JSON gives an empty object, so that message comes out with empty fields rather
        // than being dropped.
        const QJsonObject parsed = QJsonDocument::fromJson(file.readAll()).object();
        Message message;
        message.mailFrom = parsed.value(QStringLiteral("mail_from")).toString();
        for (const QJsonValue& recipient : parsed.value(QStringLiteral("rcpt_tos")).toArray())
            message.recipients << recipient.toString();
        // The exact bytes travel as base64 text inside the JSON and are decoded back here.
        message.raw =
            QByteArray::fromBase64(parsed.value(QStringLiteral("raw")).toString().toLatin1());
        message.parsed = parsed;
        result << message;
    }
    return result;
}

QStringList SmtpServer::commands() const
{
    QFile file(QDir(m_folder).filePath(QStringLiteral("commands.log")));
    if (m_folder.isEmpty() || !file.open(QIODevice::ReadOnly))
        return {};
    // SkipEmptyParts drops the empty piece after the final newline, as well as any blank lines.
    return QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

QStringList SmtpServer::addressPairs(const QJsonValue& addresses)
{
    QStringList result;
    for (const QJsonValue& address : addresses.toArray())
        result << address[0].toString() + u'|' + address[1].toString();
    return result;
}

QString SmtpServer::withLineFeeds(QString text)
{
    // Only CRLF pairs change, so "a\r\nb" becomes "a\nb" while a lone "\r" stays as it is.
    return text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
