#include "KeeperConnection.h"
#include "PostgresServer.h"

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

KeeperConnection keeperConnection()
{
    return {"FRONTWISE_POSTGRES_KEEPER", QStringLiteral("the PostgreSQL server")};
}

} // namespace

struct PostgresServer::Cluster
{
    KeeperConnection keeper = keeperConnection();

    Result<QJsonObject> ask(const QJsonObject& request, int seconds)
    {
        return keeper.ask(request, seconds);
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
    m_cluster->keeper.close();
}

QString PostgresServer::missingReason()
{
    return keeperConnection().missingReason();
}

bool PostgresServer::bringUp()
{
    if (!m_cluster->keeper.open(m_error))
        return false;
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
