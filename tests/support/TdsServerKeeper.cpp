#include "KeeperConnection.h"
#include "TdsServer.h"

#include <QFile>

// Wine starts a Linux program from a Windows one but gives no handle to wait for it or to read
// what it prints, so the peer cannot be a child of the test here. The Windows test command
// starts tests/support/postgres_keeper.py on the host and names it in FRONTWISE_TDS_KEEPER;
// each TdsServer holds one connection to it, and the keeper runs tds_server.py for that
// connection until it closes. The fixture goes with the request (the peer's Python cannot be
// trusted to read a path in the test's Wine prefix), and the test reads the peer's log from the
// host's folder through Wine's drive Z:.

namespace {

KeeperConnection keeperConnection()
{
    return {"FRONTWISE_TDS_KEEPER", QStringLiteral("the TDS peer")};
}

} // namespace

struct TdsServer::Peer
{
    KeeperConnection keeper = keeperConnection();
};

TdsServer::TdsServer(QString fixturePath, Options options)
    : m_fixture(std::move(fixturePath)), m_options(std::move(options)),
      m_peer(std::make_unique<Peer>())
{}

TdsServer::~TdsServer()
{
    stop();
}

QString TdsServer::peerMissingReason()
{
    static const QString missing = keeperConnection().missingReason();
    return missing;
}

bool TdsServer::start()
{
    QFile fixture(m_fixture);
    if (!fixture.open(QIODevice::ReadOnly)) {
        m_error =
            QStringLiteral("cannot read the fixture %1: %2").arg(m_fixture, fixture.errorString());
        return false;
    }
    const QByteArray fixtureBytes = fixture.readAll();
    const Result<QJsonObject> started = m_peer->keeper.start(
        {{QStringLiteral("op"), QStringLiteral("tds")},
         {QStringLiteral("fixture"), QString::fromLatin1(fixtureBytes.toBase64())},
         {QStringLiteral("database"), databaseName()},
         {QStringLiteral("user"), userName()},
         {QStringLiteral("password"), password()},
         {QStringLiteral("instance"), instanceName()},
         {QStringLiteral("encryption"),
          m_options.demandEncryption ? QStringLiteral("required") : QStringLiteral("off")},
         {QStringLiteral("stall"), m_options.stallTable},
         {QStringLiteral("ignore_attention"), m_options.ignoreCancel},
         {QStringLiteral("close"), m_options.closeTable},
         {QStringLiteral("browser_port"), int(m_options.browserPort)}},
        KeeperConnection::kServerSeconds);
    if (!started) {
        m_error = started.message();
        return false;
    }
    m_port = quint16(started.value().value(QStringLiteral("port")).toInt());
    m_logFile = KeeperConnection::hostFolder(started.value()) + QStringLiteral("/server.log");
    return m_port != 0;
}

void TdsServer::stop()
{
    m_peer->keeper.stop(KeeperConnection::kServerSeconds);
}
