#pragma once

#include "core/Result.h"
#include "settings/Settings.h"

#include <QList>
#include <QString>
#include <QStringList>
#include <memory>

// A throwaway PostgreSQL cluster on 127.0.0.1 and a free port, reached through the PostgreSQL
// ODBC driver the way the program reaches SQL Server through FreeTDS: a real server, real
// login, real column types. It holds the practice database "Pellora" (schema dbo, the five
// practice tables with typed columns, NULLs and non-ASCII text) owned by a password login.
//
// The cluster is made, paused, resumed and removed by the keeper (tests/support/
// postgres_keeper.py, which runs the server programs as the "postgres" system user under root,
// since PostgreSQL refuses to run as root): a Linux test's own child, or for a Windows test,
// which cannot run those Linux programs, the keeper the Windows test command starts on the host
// (FRONTWISE_POSTGRES_KEEPER). The cluster goes when the test does, whether it ends or dies, so
// a crashed or killed test leaves no server or folder behind.
class PostgresServer
{
public:
    PostgresServer();
    ~PostgresServer();
    PostgresServer(const PostgresServer&) = delete;
    PostgresServer& operator=(const PostgresServer&) = delete;

    // Why this machine cannot run the server or reach it through ODBC; empty when it can.
    static QString missingReason();

    // Makes the cluster, starts it, and creates the login and the practice database. Every
    // wait is bounded; on failure errorString() says why (with the server's log).
    bool start();
    // Immediate shutdown: nothing here needs to survive.
    void stop();
    // Stops every process of the server where it stands (SIGSTOP), as a server that hangs or a
    // cut network looks to a client: connections stay open and nothing answers. resume() lets
    // them go on.
    bool pause();
    void resume();
    QString errorString() const { return m_error; }

    int port() const { return m_port; }
    // The password login that owns the practice database, as the program's settings name it.
    static QString userName();
    static QString password();
    static QString odbcDriver();
    // Settings that open the practice database "Pellora" through ODBC as that login.
    DatabaseSettings settings() const;

    // Another practice database with the standard tables and rows, then `changes` run as its
    // owner (e.g. a DROP TABLE to make a table missing).
    bool createPracticeDatabase(const QString& name, const QStringList& changes = {});
    // A further login with its own password that may read everything the owner may.
    bool createLogin(const QString& user, const QString& password);
    // Runs SQL as the superuser over the cluster's private socket; the unaligned rows psql
    // prints ("a|b" per line) or why it failed.
    Result<QString> query(const QString& database, const QString& sql);
    // A superuser session that runs `sql` and then stays open, idle, holding whatever it took
    // (a lock inside an open transaction); it ends, releasing all, when the Session goes, which
    // must be before this server. Null, saying why in errorString(), when it did not start.
    class Session
    {
    public:
        struct Held;
        explicit Session(std::unique_ptr<Held> held);
        ~Session();

    private:
        std::unique_ptr<Held> m_held;
    };
    std::unique_ptr<Session> openSession(const QString& database, const QString& sql);

    // Everything the server holds that a write could change, as query() prints it: each
    // practice table's rows and the server's own count of rows inserted, updated and deleted.
    static QString snapshotSql();

    // The five practice tables and their rows, in PostgreSQL's dialect.
    static QStringList practiceTables();
    static QStringList practiceRows();

private:
    // The connection to the keeper that holds the cluster.
    struct Cluster;
    std::unique_ptr<Cluster> m_cluster;
    int m_port = 0;
    QString m_error;
};

// Skips the calling test function, saying why, where no PostgreSQL server can be started here.
#define SKIP_WITHOUT_POSTGRES()                                                                    \
    do {                                                                                           \
        const QString missing = PostgresServer::missingReason();                                   \
        if (!missing.isEmpty())                                                                    \
            QSKIP(qPrintable(QStringLiteral("no PostgreSQL server to test against: ") + missing)); \
    } while (false)
