#include "PostgresServer.h"
#include "SilentServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QVersionNumber>
#include <algorithm>
#include <csignal>
#include <grp.h>
#include <pwd.h>
#ifdef Q_OS_LINUX
#include <sys/prctl.h>
#endif
#include <unistd.h>

namespace {

// initdb and the first start are the slow part of a test on a busy machine (several clusters
// are made at once while the rest of the suite runs); these bound them, not a normal start.
constexpr int kStartSeconds = 60;
constexpr int kToolSeconds = 60;
constexpr int kStopSeconds = 10;
constexpr int kPortAttempts = 5;
const char* const kSuperuser = "postgres";

// The newest installed server version's programs: Debian keeps each major version apart.
QString findBinDir()
{
    const QDir versions(QStringLiteral("/usr/lib/postgresql"));
    QStringList found = versions.entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    std::sort(found.begin(), found.end(), [](const QString& a, const QString& b) {
        return QVersionNumber::fromString(a) > QVersionNumber::fromString(b);
    });
    for (const QString& version : found) {
        const QString bin = versions.filePath(version + QStringLiteral("/bin"));
        if (QFileInfo(bin + QStringLiteral("/postgres")).isExecutable() &&
            QFileInfo(bin + QStringLiteral("/initdb")).isExecutable())
            return bin;
    }
    // Elsewhere the programs are on the PATH.
    const QString initdb = QStandardPaths::findExecutable(QStringLiteral("initdb"));
    if (!initdb.isEmpty() &&
        QFileInfo(QFileInfo(initdb).dir(), QStringLiteral("postgres")).exists())
        return QFileInfo(initdb).absolutePath();
    return QString();
}

} // namespace

// The cluster's folder (data, socket and log) and its server, a child of this test.
struct PostgresServer::Cluster
{
    QString binDir = findBinDir();
    std::unique_ptr<QTemporaryDir> dir;
    QProcess server;
    bool asServerUser = false; // root: drop to the "postgres" system user
    uid_t uid = 0;
    gid_t gid = 0;
    QList<pid_t> paused;

    QString dataDir() const { return dir->filePath(QStringLiteral("data")); }

    QString serverLog() const
    {
        QFile file(dir->filePath(QStringLiteral("server.log")));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed()
                                              : QString();
    }

    void prepare(QProcess& process) const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // Nothing from the caller's own PostgreSQL set-up may steer the tools elsewhere.
        for (const QString& key : environment.keys()) {
            if (key.startsWith(QLatin1String("PG")))
                environment.remove(key);
        }
        environment.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
        environment.insert(QStringLiteral("HOME"), dir->path());
        process.setProcessEnvironment(environment);
        process.setWorkingDirectory(dir->path());

        const bool dropToServerUser = asServerUser;
        const uid_t toUid = uid;
        const gid_t toGid = gid;
        const pid_t parent = ::getpid();
        process.setChildProcessModifier([=] {
            if (dropToServerUser &&
                (::setgroups(1, &toGid) != 0 || ::setgid(toGid) != 0 || ::setuid(toUid) != 0))
                ::_exit(126);
#ifdef Q_OS_LINUX
            // Set after the user change, which would clear it: the child dies with the test.
            ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
            if (::getppid() != parent)
                ::_exit(126);
        });
    }

    Result<QString> runTool(const QString& tool, const QStringList& arguments,
                            const QByteArray& input = {}) const
    {
        QProcess process;
        prepare(process);
        process.start(binDir + QLatin1Char('/') + tool, arguments);
        if (!process.waitForStarted(kToolSeconds * 1000))
            return Result<QString>::failure(tool + QStringLiteral(" did not start: ") +
                                            process.errorString());
        process.write(input);
        process.closeWriteChannel();
        if (!process.waitForFinished(kToolSeconds * 1000)) {
            process.kill();
            process.waitForFinished(kStopSeconds * 1000);
            return Result<QString>::failure(tool + QStringLiteral(" did not finish in time"));
        }
        const QString output = QString::fromUtf8(process.readAllStandardOutput());
        if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
            return Result<QString>::failure(
                tool + QStringLiteral(" failed (exit code %1): ").arg(process.exitCode()) +
                QString::fromUtf8(process.readAllStandardError()).trimmed() + output.trimmed());
        }
        return Result<QString>::success(output);
    }

    bool make(QString& error)
    {
        // The server user must reach the folder: under root it lives in /tmp (open to all) and
        // belongs to that user, since the caller's TMPDIR may be private to root.
        dir = std::make_unique<QTemporaryDir>(
            (asServerUser ? QStringLiteral("/tmp") : QDir::tempPath()) +
            QStringLiteral("/frontwise-pg-XXXXXX"));
        if (!dir->isValid()) {
            error = QStringLiteral("no temporary folder: ") + dir->errorString();
            return false;
        }
        if (asServerUser && ::chown(QFile::encodeName(dir->path()).constData(), uid, gid)) {
            error = QStringLiteral("could not hand the temporary folder to the postgres user");
            return false;
        }
        // Only the owner may log in without a password, and only over the private socket in
        // the temporary folder; TCP logins need the password, so a wrong one is really refused.
        const Result<QString> made =
            runTool(QStringLiteral("initdb"),
                    {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"),
                     QLatin1String(kSuperuser), QStringLiteral("--auth-local=trust"),
                     QStringLiteral("--auth-host=scram-sha-256"), QStringLiteral("--encoding=UTF8"),
                     QStringLiteral("--no-locale"), QStringLiteral("--no-sync")});
        if (!made) {
            error = made.message();
            return false;
        }
        return true;
    }

    bool launch(int port, QString& error)
    {
        prepare(server);
        server.setProcessChannelMode(QProcess::SeparateChannels);
        server.setStandardOutputFile(QProcess::nullDevice());
        server.setStandardErrorFile(dir->filePath(QStringLiteral("server.log")));
        // Run in the foreground as our child rather than through pg_ctl, which would detach
        // it: only a child can be made to die with the test.
        server.start(binDir + QStringLiteral("/postgres"),
                     {QStringLiteral("-D"), dataDir(), QStringLiteral("-p"), QString::number(port),
                      QStringLiteral("-k"), dir->path(), QStringLiteral("-c"),
                      QStringLiteral("listen_addresses=127.0.0.1"), QStringLiteral("-c"),
                      QStringLiteral("fsync=off"), QStringLiteral("-c"),
                      QStringLiteral("full_page_writes=off"), QStringLiteral("-c"),
                      QStringLiteral("max_connections=20")});
        if (!server.waitForStarted(kStartSeconds * 1000)) {
            error = QStringLiteral("postgres did not start: ") + server.errorString();
            return false;
        }
        return waitUntilReady(error);
    }

    bool waitUntilReady(QString& error)
    {
        // The server writes "ready" into its pid file once it accepts connections.
        const QString pidFile = dataDir() + QStringLiteral("/postmaster.pid");
        const QDeadlineTimer deadline(kStartSeconds * 1000);
        while (!deadline.hasExpired()) {
            QFile file(pidFile);
            if (file.open(QIODevice::ReadOnly)) {
                const QList<QByteArray> lines = file.readAll().split('\n');
                if (lines.size() > 7 && lines.at(7).trimmed() == "ready")
                    return true;
            }
            if (server.waitForFinished(50) || server.state() == QProcess::NotRunning) {
                error = QStringLiteral("postgres stopped while starting: ") + serverLog();
                return false;
            }
        }
        error =
            QStringLiteral("postgres was not ready within %1 s: ").arg(kStartSeconds) + serverLog();
        stop();
        return false;
    }

    void resume()
    {
        for (const pid_t pid : std::as_const(paused))
            ::kill(pid, SIGCONT);
        paused.clear();
    }

    void stop()
    {
        resume(); // a stopped server could not shut down
        if (server.state() == QProcess::NotRunning)
            return;
        // SIGQUIT is the immediate shutdown (pg_ctl -m immediate): the server ends its sessions
        // and exits at once without a checkpoint.
        ::kill(static_cast<pid_t>(server.processId()), SIGQUIT);
        if (!server.waitForFinished(kStopSeconds * 1000)) {
            server.kill();
            server.waitForFinished(kStopSeconds * 1000);
        }
    }

    QStringList psqlArguments(int port, const QString& database) const
    {
        return {QStringLiteral("-X"), QStringLiteral("-q"),
                QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                QStringLiteral("-h"), dir->path(),
                QStringLiteral("-p"), QString::number(port),
                QStringLiteral("-U"), QLatin1String(kSuperuser),
                QStringLiteral("-d"), database,
                QStringLiteral("-f"), QStringLiteral("-")};
    }
};

PostgresServer::PostgresServer() : m_cluster(std::make_unique<Cluster>())
{
    m_cluster->asServerUser = ::geteuid() == 0;
    if (m_cluster->asServerUser) {
        if (const passwd* user = ::getpwnam(kSuperuser)) {
            m_cluster->uid = user->pw_uid;
            m_cluster->gid = user->pw_gid;
        }
    }
}

PostgresServer::~PostgresServer()
{
    stop();
}

QString PostgresServer::missingReason()
{
    if (findBinDir().isEmpty())
        return QStringLiteral("the PostgreSQL server programs are not installed (package "
                              "postgresql, see scripts/install-deps.sh)");
    if (::geteuid() == 0 && ::getpwnam(kSuperuser) == nullptr)
        return QStringLiteral("running as root and there is no \"postgres\" system user to run "
                              "the server as");
    QProcess odbcinst;
    odbcinst.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
    if (!odbcinst.waitForFinished(kToolSeconds * 1000))
        return QStringLiteral("unixODBC's odbcinst could not list the ODBC drivers: ") +
               odbcinst.errorString();
    if (!QString::fromLocal8Bit(odbcinst.readAllStandardOutput())
             .split(QLatin1Char('\n'))
             .contains(QLatin1Char('[') + odbcDriver() + QLatin1Char(']')))
        return QStringLiteral("the ODBC driver \"%1\" is not installed (package odbc-postgresql)")
            .arg(odbcDriver());
    return QString();
}

bool PostgresServer::bringUp()
{
    if (m_cluster->binDir.isEmpty()) {
        m_error = missingReason();
        return false;
    }
    if (!m_cluster->make(m_error))
        return false;
    // A free port can be taken by someone else before the server binds it; try another.
    for (int attempt = 0; attempt < kPortAttempts; ++attempt) {
        m_port = SilentServer::closedPort();
        if (m_cluster->launch(m_port, m_error))
            return true;
        if (!m_error.contains(QLatin1String("could not bind")) &&
            !m_error.contains(QLatin1String("could not create any TCP/IP sockets")))
            return false;
    }
    return false;
}

bool PostgresServer::pause()
{
    // The server and the backends it started, one per connection.
    const pid_t server = static_cast<pid_t>(m_cluster->server.processId());
    QList<pid_t>& paused = m_cluster->paused;
    paused = {server};
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs);
    for (const QString& entry : entries) {
        bool number = false;
        const pid_t pid = entry.toInt(&number);
        if (!number)
            continue;
        QFile stat(QStringLiteral("/proc/%1/stat").arg(pid));
        if (!stat.open(QIODevice::ReadOnly))
            continue;
        // "pid (name) state ppid ...": the name may hold spaces, so count from its ')'.
        const QByteArray line = stat.readAll();
        const QList<QByteArray> fields = line.mid(line.lastIndexOf(')') + 2).split(' ');
        if (fields.size() > 1 && fields.at(1).toInt() == server)
            paused << pid;
    }
    for (const pid_t pid : std::as_const(paused)) {
        if (::kill(pid, SIGSTOP) != 0) {
            m_error = QStringLiteral("could not stop process %1").arg(pid);
            return false;
        }
    }
    return paused.size() > 1;
}

void PostgresServer::resume()
{
    m_cluster->resume();
}

void PostgresServer::stop()
{
    m_cluster->stop();
}

Result<QString> PostgresServer::query(const QString& database, const QString& sql)
{
    // Unaligned rows without a header: "a|b" per line.
    return m_cluster->runTool(QStringLiteral("psql"),
                              QStringList{QStringLiteral("-A"), QStringLiteral("-t")} +
                                  m_cluster->psqlArguments(m_port, database),
                              sql.toUtf8());
}

struct PostgresServer::Session::Held
{
    QProcess psql;
};

PostgresServer::Session::Session(std::unique_ptr<Held> held) : m_held(std::move(held)) {}

PostgresServer::Session::~Session() = default; // psql is killed with its QProcess

std::unique_ptr<PostgresServer::Session> PostgresServer::openSession(const QString& database,
                                                                     const QString& sql)
{
    auto held = std::make_unique<Session::Held>();
    QProcess& psql = held->psql;
    m_cluster->prepare(psql);
    psql.setStandardOutputFile(QProcess::nullDevice());
    psql.start(m_cluster->binDir + QStringLiteral("/psql"),
               m_cluster->psqlArguments(m_port, database));
    if (!psql.waitForStarted(kToolSeconds * 1000)) {
        m_error = QStringLiteral("psql did not start: ") + psql.errorString();
        return nullptr;
    }
    // Input stays open: psql runs each statement as it arrives and waits for more.
    psql.write(sql.toUtf8() + "\n");
    return std::make_unique<Session>(std::move(held));
}
