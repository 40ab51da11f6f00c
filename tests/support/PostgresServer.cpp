#include "PostgresServer.h"

#include "SilentServer.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcessEnvironment>
#include <QStandardPaths>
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

QString sqlText(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

QString sqlName(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

QString medicalAidColumns()
{
    QStringList columns = {
        QStringLiteral("\"MedicalAidKey\" integer"), QStringLiteral("\"MedicalAidName\" text"),
        QStringLiteral("\"Administrator\" varchar(60)"), QStringLiteral("\"Period\" integer"),
        QStringLiteral("\"Contracted\" boolean")};
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("\"MedicalAidPhysicalAddress%1\" text").arg(i);
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("\"MedicalAidPostalAddress%1\" text").arg(i);
    columns << QStringLiteral("\"MedicalAidContactPerson\" text")
            << QStringLiteral("\"MedicalAidEMailAddress\" text")
            << QStringLiteral("\"MedicalAidPhoneNumber\" varchar(20)")
            << QStringLiteral("\"MedicalAidFaxNumber\" varchar(20)")
            << QStringLiteral("\"EDICode\" varchar(10)");
    return columns.join(QLatin1String(", "));
}

} // namespace

PostgresServer::PostgresServer() : m_binDir(findBinDir())
{
    m_asServerUser = ::geteuid() == 0;
    if (m_asServerUser) {
        if (const passwd* user = ::getpwnam(kSuperuser)) {
            m_uid = user->pw_uid;
            m_gid = user->pw_gid;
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

QString PostgresServer::userName()
{
    return QStringLiteral("frontdesk");
}

QString PostgresServer::password()
{
    // Every character that could end or break a connection string value.
    return QStringLiteral("Desk; pa}ss 42");
}

QString PostgresServer::odbcDriver()
{
    return QStringLiteral("PostgreSQL Unicode");
}

DatabaseSettings PostgresServer::settings() const
{
    DatabaseSettings s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = m_port;
    s.odbcDriver = odbcDriver();
    s.name = QStringLiteral("Pellora");
    s.user = userName();
    s.password = password();
    s.loginTimeoutSeconds = 5;
    return s;
}

QString PostgresServer::dataDir() const
{
    return m_dir->filePath(QStringLiteral("data"));
}

QString PostgresServer::serverLog() const
{
    QFile file(m_dir->filePath(QStringLiteral("server.log")));
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()).trimmed() : QString();
}

void PostgresServer::prepare(QProcess& process) const
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Nothing from the caller's own PostgreSQL set-up may steer the tools elsewhere.
    for (const QString& key : environment.keys()) {
        if (key.startsWith(QLatin1String("PG")))
            environment.remove(key);
    }
    environment.insert(QStringLiteral("PGCLIENTENCODING"), QStringLiteral("UTF8"));
    environment.insert(QStringLiteral("HOME"), m_dir->path());
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(m_dir->path());

    const bool dropToServerUser = m_asServerUser;
    const uid_t uid = m_uid;
    const gid_t gid = m_gid;
    const pid_t parent = ::getpid();
    process.setChildProcessModifier([=] {
        if (dropToServerUser &&
            (::setgroups(1, &gid) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0))
            ::_exit(126);
#ifdef Q_OS_LINUX
        // Set after the user change, which would clear it: the child dies with the test.
        ::prctl(PR_SET_PDEATHSIG, SIGKILL);
#endif
        if (::getppid() != parent)
            ::_exit(126);
    });
}

Result<QString> PostgresServer::runTool(const QString& tool, const QStringList& arguments,
                                        const QByteArray& input)
{
    QProcess process;
    prepare(process);
    process.start(m_binDir + QLatin1Char('/') + tool, arguments);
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

bool PostgresServer::makeCluster()
{
    // The server user must reach the folder: under root it lives in /tmp (open to all) and
    // belongs to that user, since the caller's TMPDIR may be private to root.
    m_dir = std::make_unique<QTemporaryDir>(
        (m_asServerUser ? QStringLiteral("/tmp") : QDir::tempPath()) +
        QStringLiteral("/frontwise-pg-XXXXXX"));
    if (!m_dir->isValid()) {
        m_error = QStringLiteral("no temporary folder: ") + m_dir->errorString();
        return false;
    }
    if (m_asServerUser && ::chown(QFile::encodeName(m_dir->path()).constData(), m_uid, m_gid)) {
        m_error = QStringLiteral("could not hand the temporary folder to the postgres user");
        return false;
    }
    // Only the owner may log in without a password, and only over the private socket in the
    // temporary folder; TCP logins need the password, so a wrong one is really refused.
    const Result<QString> made =
        runTool(QStringLiteral("initdb"),
                {QStringLiteral("-D"), dataDir(), QStringLiteral("-U"), QLatin1String(kSuperuser),
                 QStringLiteral("--auth-local=trust"), QStringLiteral("--auth-host=scram-sha-256"),
                 QStringLiteral("--encoding=UTF8"), QStringLiteral("--no-locale"),
                 QStringLiteral("--no-sync")});
    if (!made) {
        m_error = made.message();
        return false;
    }
    return true;
}

bool PostgresServer::launch()
{
    prepare(m_server);
    m_server.setProcessChannelMode(QProcess::SeparateChannels);
    m_server.setStandardOutputFile(QProcess::nullDevice());
    m_server.setStandardErrorFile(m_dir->filePath(QStringLiteral("server.log")));
    // Run in the foreground as our child rather than through pg_ctl, which would detach it:
    // only a child can be made to die with the test.
    m_server.start(m_binDir + QStringLiteral("/postgres"),
                   {QStringLiteral("-D"), dataDir(), QStringLiteral("-p"), QString::number(m_port),
                    QStringLiteral("-k"), m_dir->path(), QStringLiteral("-c"),
                    QStringLiteral("listen_addresses=127.0.0.1"), QStringLiteral("-c"),
                    QStringLiteral("fsync=off"), QStringLiteral("-c"),
                    QStringLiteral("full_page_writes=off"), QStringLiteral("-c"),
                    QStringLiteral("max_connections=20")});
    if (!m_server.waitForStarted(kStartSeconds * 1000)) {
        m_error = QStringLiteral("postgres did not start: ") + m_server.errorString();
        return false;
    }
    return waitUntilReady();
}

bool PostgresServer::waitUntilReady()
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
        if (m_server.waitForFinished(50) || m_server.state() == QProcess::NotRunning) {
            m_error = QStringLiteral("postgres stopped while starting: ") + serverLog();
            return false;
        }
    }
    m_error =
        QStringLiteral("postgres was not ready within %1 s: ").arg(kStartSeconds) + serverLog();
    stop();
    return false;
}

bool PostgresServer::start()
{
    if (m_binDir.isEmpty()) {
        m_error = missingReason();
        return false;
    }
    if (!makeCluster())
        return false;
    // A free port can be taken by someone else before the server binds it; try another.
    bool started = false;
    for (int attempt = 0; attempt < kPortAttempts && !started; ++attempt) {
        m_port = SilentServer::closedPort();
        started = launch();
        if (!started && !m_error.contains(QLatin1String("could not bind")) &&
            !m_error.contains(QLatin1String("could not create any TCP/IP sockets")))
            return false;
    }
    if (!started)
        return false;

    const Result<QString> login =
        query(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2;")
                                              .arg(sqlName(userName()), sqlText(password())));
    if (!login) {
        m_error = login.message();
        return false;
    }
    return createPracticeDatabase(QStringLiteral("Pellora"));
}

bool PostgresServer::pause()
{
    // The server and the backends it started, one per connection.
    const pid_t server = static_cast<pid_t>(m_server.processId());
    m_paused = {server};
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
            m_paused << pid;
    }
    for (const pid_t pid : m_paused) {
        if (::kill(pid, SIGSTOP) != 0) {
            m_error = QStringLiteral("could not stop process %1").arg(pid);
            return false;
        }
    }
    return m_paused.size() > 1;
}

void PostgresServer::resume()
{
    for (const pid_t pid : std::as_const(m_paused))
        ::kill(pid, SIGCONT);
    m_paused.clear();
}

void PostgresServer::stop()
{
    resume(); // a stopped server could not shut down
    if (m_server.state() == QProcess::NotRunning)
        return;
    // SIGQUIT is the immediate shutdown (pg_ctl -m immediate): the server ends its sessions
    // and exits at once without a checkpoint.
    ::kill(static_cast<pid_t>(m_server.processId()), SIGQUIT);
    if (!m_server.waitForFinished(kStopSeconds * 1000)) {
        m_server.kill();
        m_server.waitForFinished(kStopSeconds * 1000);
    }
}

Result<QString> PostgresServer::query(const QString& database, const QString& sql)
{
    return runTool(QStringLiteral("psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-A"),
                    QStringLiteral("-t"), QStringLiteral("-v"), QStringLiteral("ON_ERROR_STOP=1"),
                    QStringLiteral("-h"), m_dir->path(), QStringLiteral("-p"),
                    QString::number(m_port), QStringLiteral("-U"), QLatin1String(kSuperuser),
                    QStringLiteral("-d"), database, QStringLiteral("-f"), QStringLiteral("-")},
                   sql.toUtf8());
}

std::unique_ptr<QProcess> PostgresServer::openSession(const QString& database, const QString& sql)
{
    auto session = std::make_unique<QProcess>();
    prepare(*session);
    session->setStandardOutputFile(QProcess::nullDevice());
    session->start(m_binDir + QStringLiteral("/psql"),
                   {QStringLiteral("-X"), QStringLiteral("-q"), QStringLiteral("-v"),
                    QStringLiteral("ON_ERROR_STOP=1"), QStringLiteral("-h"), m_dir->path(),
                    QStringLiteral("-p"), QString::number(m_port), QStringLiteral("-U"),
                    QLatin1String(kSuperuser), QStringLiteral("-d"), database, QStringLiteral("-f"),
                    QStringLiteral("-")});
    if (!session->waitForStarted(kToolSeconds * 1000)) {
        m_error = QStringLiteral("psql did not start: ") + session->errorString();
        return nullptr;
    }
    // Input stays open: psql runs each statement as it arrives and waits for more.
    session->write(sql.toUtf8() + "\n");
    return session;
}

bool PostgresServer::createPracticeDatabase(const QString& name, const QStringList& changes)
{
    const Result<QString> database =
        query(QStringLiteral("postgres"),
              QStringLiteral("CREATE DATABASE %1 OWNER %2 TEMPLATE template0 ENCODING 'UTF8';")
                  .arg(sqlName(name), sqlName(userName())));
    if (!database) {
        m_error = database.message();
        return false;
    }
    const QStringList statements =
        QStringList{QStringLiteral("SET ROLE %1").arg(sqlName(userName())),
                    QStringLiteral("CREATE SCHEMA dbo")} +
        practiceTables() + practiceRows() + changes;
    const Result<QString> filled =
        query(name, QStringLiteral("BEGIN;\n") + statements.join(QLatin1String(";\n")) +
                        QStringLiteral(";\nCOMMIT;\n"));
    if (!filled) {
        m_error = filled.message();
        return false;
    }
    return true;
}

bool PostgresServer::createLogin(const QString& user, const QString& password)
{
    const Result<QString> made =
        query(QStringLiteral("postgres"),
              QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2 IN ROLE %3;")
                  .arg(sqlName(user), sqlText(password), sqlName(userName())));
    if (!made)
        m_error = made.message();
    return made.ok();
}

QString PostgresServer::snapshotSql()
{
    QString sql = QStringLiteral("SELECT relname, n_tup_ins, n_tup_upd, n_tup_del FROM "
                                 "pg_stat_user_tables ORDER BY relname;\n");
    for (const char* table :
         {"Codes_ICD", "Stock_FieldsStd", "Stock_Supplier", "Stores", "Sec_MedicalAid"}) {
        sql += QStringLiteral("SELECT '%1', md5(string_agg(t::text, '|' ORDER BY t::text)) FROM "
                              "dbo.\"%1\" t;\n")
                   .arg(QLatin1String(table));
    }
    return sql;
}

QStringList PostgresServer::practiceTables()
{
    // Quoted names keep their case, as the program asks for them.
    return {
        QStringLiteral("CREATE TABLE dbo.\"Codes_ICD\" (\"ICDCode\" varchar(10) NOT NULL, "
                       "\"ICDDescription\" text)"),
        QStringLiteral("CREATE TABLE dbo.\"Stock_FieldsStd\" (\"StockCode\" varchar(20), "
                       "\"Description\" text, \"SellPrice\" numeric(10,2), \"QtyOnHand\" integer, "
                       "\"LastCounted\" date)"),
        QStringLiteral("CREATE TABLE dbo.\"Stock_Supplier\" (\"SupplierCode\" varchar(10), "
                       "\"SupplierName\" text)"),
        QStringLiteral("CREATE TABLE dbo.\"Stores\" (\"StoreName\" text, \"BuyingGroup\" "
                       "varchar(2), \"IsActive\" boolean, \"BranchCode\" integer, \"PracticeNo\" "
                       "integer, \"StoreAdress\" text)"),
        QStringLiteral("CREATE TABLE dbo.\"Sec_MedicalAid\" (%1)").arg(medicalAidColumns()),
    };
}

QStringList PostgresServer::practiceRows()
{
    return {
        QStringLiteral("INSERT INTO dbo.\"Codes_ICD\" VALUES ('H52.1', 'Myopia'), "
                       "('H52.0', 'Hypermetropia'), ('H40.9', NULL)"),
        QStringLiteral("INSERT INTO dbo.\"Stock_FieldsStd\" VALUES "
                       "('FR-001', 'Frame Ωmega titanium', 12.50, 3, '2024-03-05'), "
                       "('LN-167', 'Lens 1.67 index', 12345678.99, 0, NULL), "
                       "('CS-001', 'Case', 0.10, -2, '1999-12-31'), "
                       "('CL-030', NULL, NULL, NULL, NULL)"),
        QStringLiteral("INSERT INTO dbo.\"Stock_Supplier\" VALUES "
                       "('SUP1', 'Société Générale Médicale'), ('SUP2', 'Ωmega Optical')"),
        QStringLiteral("INSERT INTO dbo.\"Stores\" VALUES "
                       "('Optique Élégance', 'GW', true, 1042, 7012345, 'Shop 4, Rue Élysée'), "
                       "('Menlyn Eyecare', 'OV', false, NULL, 123, NULL), "
                       "('Half Price', 'LT', NULL, 7, NULL, '')"),
        QStringLiteral("INSERT INTO dbo.\"Sec_MedicalAid\" (\"MedicalAidKey\", "
                       "\"MedicalAidName\", \"Administrator\", \"Period\", \"Contracted\", "
                       "\"MedicalAidPhysicalAddress1\", \"EDICode\") VALUES "
                       "(1042, 'Discovery Health', 'Discovery', 24, true, '1 Sandton Drive', "
                       "'DH01'), "
                       "(10420, 'DISCOVERY HEALTH', 'Discovery', 12, false, NULL, 'DH02'), "
                       "(7, 'Ωmega Medical', 'Ωmega Admin', NULL, NULL, 'Rue Élysée 3', NULL), "
                       "(8, 'ωmega medical', NULL, 0, false, '', ''), "
                       "(NULL, NULL, NULL, NULL, NULL, NULL, NULL)"),
    };
}
