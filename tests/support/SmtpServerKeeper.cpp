#include "KeeperConnection.h"
#include "tests/support/SmtpServer.h"

#include <QFile>
#include <QTemporaryDir>

// Wine starts a Linux program from a Windows one but gives no handle to wait for it or to read
// what it prints, so the server cannot be a child of the test here. The Windows test command
// starts tests/support/postgres_keeper.py on the host and names it in FRONTWISE_SMTP_KEEPER;
// each SmtpServer holds one connection to it, and the keeper runs smtp_server.py for that
// connection until it closes. The program under test reaches the server on 127.0.0.1 as on
// Linux, and trusts its certificate through the file the keeper's PEM text is written to; the
// test reads what the server received from the host's folder through Wine's drive Z:.

namespace {

KeeperConnection keeperConnection()
{
    return {"FRONTWISE_SMTP_KEEPER", QStringLiteral("the test SMTP server")};
}

} // namespace

struct SmtpServer::Peer
{
    KeeperConnection keeper = keeperConnection();
    QTemporaryDir dir; // holds the certificate the test trusts
};

SmtpServer::SmtpServer(Mode mode, QString certificateNames)
    : m_mode(mode), m_certificateNames(std::move(certificateNames)),
      m_peer(std::make_unique<Peer>())
{}

SmtpServer::~SmtpServer()
{
    stop();
}

QString SmtpServer::missingReason() const
{
    static const QString missing = keeperConnection().missingReason();
    return missing;
}

bool SmtpServer::start()
{
    if (!m_peer->dir.isValid()) {
        m_error = QStringLiteral("no temporary directory: ") + m_peer->dir.errorString();
        return false;
    }
    const Result<QJsonObject> started =
        m_peer->keeper.start({{QStringLiteral("op"), QStringLiteral("smtp")},
                              {QStringLiteral("mode"), modeName(m_mode)},
                              {QStringLiteral("names"), m_certificateNames},
                              {QStringLiteral("user"), userName()},
                              {QStringLiteral("password"), password()},
                              {QStringLiteral("reply_delay"), m_replyDelay}},
                             KeeperConnection::kServerSeconds);
    if (!started) {
        m_error = started.message();
        return false;
    }
    m_port = quint16(started.value().value(QStringLiteral("port")).toInt());
    m_folder = KeeperConnection::hostFolder(started.value());
    if (usesTls()) {
        m_certificate = m_peer->dir.filePath(QStringLiteral("server.pem"));
        QFile file(m_certificate);
        const QByteArray pem =
            started.value().value(QStringLiteral("certificate")).toString().toLatin1();
        if (!file.open(QIODevice::WriteOnly) || file.write(pem) != pem.size()) {
            m_error = QStringLiteral("cannot write the test certificate: ") + file.errorString();
            stop();
            return false;
        }
    }
    return m_port != 0;
}

void SmtpServer::stop()
{
    m_peer->keeper.stop(KeeperConnection::kServerSeconds);
}
