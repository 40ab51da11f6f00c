#include "PostgresServer.h"

#include <QDeadlineTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpSocket>
#include <algorithm>

// A Windows test cannot run the server's Linux programs, so the Windows test command starts
// tests/support/postgres_keeper.py on the host and names it in FRONTWISE_POSTGRES_KEEPER
// ("127.0.0.1:port"). Each PostgresServer holds one connection to it, and the keeper keeps one
// cluster for that connection: made on "start", removed when the connection closes, which it
// also does when the test dies. The program under test reaches the cluster as on Linux: through
// ODBC (Wine's, which hands the calls to the host's PostgreSQL driver) on 127.0.0.1.

namespace {

// The keeper's initdb and first start take as long as on Linux (see PostgresServerLocal.cpp).
constexpr int kStartSeconds = 90;
constexpr int kAnswerSeconds = 60;
const char* const kKeeperVariable = "FRONTWISE_POSTGRES_KEEPER";

bool keeperAddress(QString& host, quint16& port)
{
    const QString named = qEnvironmentVariable(kKeeperVariable);
    const qsizetype colon = named.lastIndexOf(QLatin1Char(':'));
    bool number = false;
    port = colon > 0 ? named.mid(colon + 1).toUShort(&number) : 0;
    host = named.left(colon);
    return number && port != 0;
}

} // namespace

struct PostgresServer::Cluster
{
    QTcpSocket keeper;

    // One request, one answer line, within the time given; the answer's "ok" decides.
    Result<QJsonObject> ask(const QJsonObject& request, int seconds)
    {
        if (keeper.state() != QAbstractSocket::ConnectedState)
            return Result<QJsonObject>::failure(QStringLiteral("no cluster is running"));
        keeper.write(QJsonDocument(request).toJson(QJsonDocument::Compact) + '\n');
        const QDeadlineTimer deadline(seconds * 1000);
        while (!keeper.canReadLine()) {
            if (deadline.hasExpired() || keeper.state() != QAbstractSocket::ConnectedState)
                return Result<QJsonObject>::failure(
                    QStringLiteral("the PostgreSQL keeper did not answer \"%1\" within %2 s")
                        .arg(request.value(QStringLiteral("op")).toString())
                        .arg(seconds));
            keeper.waitForReadyRead(int(std::min<qint64>(deadline.remainingTime(), 1000)));
        }
        const QJsonObject answer = QJsonDocument::fromJson(keeper.readLine()).object();
        if (!answer.value(QStringLiteral("ok")).toBool())
            return Result<QJsonObject>::failure(answer.value(QStringLiteral("error")).toString());
        return Result<QJsonObject>::success(answer);
    }

    bool simple(const char* op, QString& error)
    {
        const Result<QJsonObject> answer =
            ask({{QStringLiteral("op"), QLatin1String(op)}}, kAnswerSeconds);
        if (!answer)
            error = answer.message();
        return answer.ok();
    }
};

PostgresServer::PostgresServer() : m_cluster(std::make_unique<Cluster>()) {}

PostgresServer::~PostgresServer()
{
    // Closing the connection is what ends the cluster; the keeper removes it at once.
    m_cluster->keeper.abort();
}

QString PostgresServer::missingReason()
{
    QString host;
    quint16 port = 0;
    if (!keeperAddress(host, port))
        return QStringLiteral("a Windows test cannot run the PostgreSQL server (Linux programs); "
                              "scripts/test-windows.sh starts tests/support/postgres_keeper.py "
                              "on the host and names it in %1, which is not set here")
            .arg(QLatin1String(kKeeperVariable));
    QTcpSocket probe;
    probe.connectToHost(host, port);
    if (!probe.waitForConnected(5000))
        return QStringLiteral("the PostgreSQL keeper at %1 does not answer: %2")
            .arg(qEnvironmentVariable(kKeeperVariable), probe.errorString());
    return QString();
}

bool PostgresServer::bringUp()
{
    QString host;
    quint16 port = 0;
    if (!keeperAddress(host, port)) {
        m_error = missingReason();
        return false;
    }
    m_cluster->keeper.connectToHost(host, port);
    if (!m_cluster->keeper.waitForConnected(5000)) {
        m_error = QStringLiteral("the PostgreSQL keeper does not answer: ") +
                  m_cluster->keeper.errorString();
        return false;
    }
    const Result<QJsonObject> started =
        m_cluster->ask({{QStringLiteral("op"), QStringLiteral("start")}}, kStartSeconds);
    if (!started) {
        m_error = started.message();
        return false;
    }
    m_port = started.value().value(QStringLiteral("port")).toInt();
    return true;
}

bool PostgresServer::pause()
{
    return m_cluster->simple("pause", m_error);
}

void PostgresServer::resume()
{
    m_cluster->simple("resume", m_error);
}

void PostgresServer::stop()
{
    m_cluster->simple("stop", m_error);
}

Result<QString> PostgresServer::query(const QString& database, const QString& sql)
{
    const Result<QJsonObject> answer =
        m_cluster->ask({{QStringLiteral("op"), QStringLiteral("query")},
                        {QStringLiteral("database"), database},
                        {QStringLiteral("sql"), sql}},
                       kAnswerSeconds);
    if (!answer)
        return Result<QString>::failure(answer.message());
    return Result<QString>::success(answer.value().value(QStringLiteral("output")).toString());
}

// The keeper's psql, held open on the host until the session goes.
struct PostgresServer::Session::Held
{
    Cluster* cluster = nullptr;
    int id = 0;
};

PostgresServer::Session::Session(std::unique_ptr<Held> held) : m_held(std::move(held)) {}

PostgresServer::Session::~Session()
{
    m_held->cluster->ask({{QStringLiteral("op"), QStringLiteral("release")},
                          {QStringLiteral("session"), m_held->id}},
                         kAnswerSeconds);
}

std::unique_ptr<PostgresServer::Session> PostgresServer::openSession(const QString& database,
                                                                     const QString& sql)
{
    const Result<QJsonObject> held = m_cluster->ask({{QStringLiteral("op"), QStringLiteral("hold")},
                                                     {QStringLiteral("database"), database},
                                                     {QStringLiteral("sql"), sql}},
                                                    kAnswerSeconds);
    if (!held) {
        m_error = held.message();
        return nullptr;
    }
    return std::make_unique<Session>(std::make_unique<Session::Held>(
        Session::Held{m_cluster.get(), held.value().value(QStringLiteral("session")).toInt()}));
}
