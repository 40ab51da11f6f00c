/*
 * Runs a throwaway PostgreSQL cluster through a keeper connection. Each PostgresServer owns a
 * Cluster holding one KeeperConnection, and every operation is a JSON request sent over it. start
 * asks for a cluster, records its port, creates the login role and then the practice database with
 * its schema, tables and sample rows. missingReason checks once per process that a keeper answers
 * and accepts the ODBC driver, and passes that open connection on to the first Cluster. A Session
 * keeps a keeper-side psql open by id until it is destroyed, and failures leave their message in
 * m_error.
 */
#include "PostgresServer.h"

#include "KeeperConnection.h"

#include <QCoreApplication>

// The cluster is the keeper's (tests/support/postgres_keeper.py): a Linux test starts one as its
// child, a Windows test asks the one the Windows test command started on the host
// (FRONTWISE_POSTGRES_KEEPER). Each PostgresServer holds one connection to it, and the keeper
// keeps one cluster for that connection: made on "start", removed when the connection closes,
// which it also does when the test dies. The program under test reaches the cluster through
// ODBC on 127.0.0.1 (under Wine, Wine's ODBC hands the calls to the host's PostgreSQL driver).

namespace {

// initdb and the first start are the slow part of a test on a busy machine (several clusters
// are made at once while the rest of the suite runs); these bound them, not a normal start.
constexpr int kStartSeconds = 90;
// Every request other than "start" is bounded by this.
constexpr int kAnswerSeconds = 60;

// Each connection falls back to a child keeper where the variable is unset.
std::unique_ptr<KeeperConnection> keeperConnection()
{
    return std::make_unique<KeeperConnection>("FRONTWISE_POSTGRES_KEEPER",
                                              QStringLiteral("the PostgreSQL server"),
                                              KeeperConnection::Unset::Child);
}

// The keeper that answered missingReason(), kept for the first cluster: a keeper of its own
// starts in a second or more on a busy machine.
std::unique_ptr<KeeperConnection>& checkedKeeper()
{
    // This holds at most one connection: it is empty until missingReason succeeds and is emptied
    // again by the first Cluster or at application exit.
    static std::unique_ptr<KeeperConnection> keeper;
    return keeper;
}

// A value such as it's becomes 'it''s', a single SQL string literal.
QString sqlText(const QString& value)
{
    QString escaped = value;
    escaped.replace(QLatin1Char('\''), QLatin1String("''"));
    return QLatin1Char('\'') + escaped + QLatin1Char('\'');
}

// A name such as a"b becomes "a""b", which keeps its case and any punctuation.
QString sqlName(const QString& name)
{
    QString escaped = name;
    escaped.replace(QLatin1Char('"'), QLatin1String("\"\""));
    return QLatin1Char('"') + escaped + QLatin1Char('"');
}

// These are the same 22 column names as the SQLite fixture, here with PostgreSQL types.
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

struct PostgresServer::Cluster
{
    // This initializer runs for each new Cluster. The first one takes the already-open checked
    // keeper and leaves the slot empty, so every later Cluster makes its own connection.
    std::unique_ptr<KeeperConnection> keeper =
        checkedKeeper() ? std::move(checkedKeeper()) : keeperConnection();

    // error is written only on failure, so a success leaves any earlier message in it.
    bool simple(const char* op, QString& error)
    {
        const Result<QJsonObject> answer =
            keeper->ask({{QStringLiteral("op"), QLatin1String(op)}}, kAnswerSeconds);
        if (!answer)
            error = answer.message();
        return answer.ok();
    }
};

PostgresServer::PostgresServer() : m_cluster(std::make_unique<Cluster>()) {}

// Closing the connection is what ends the cluster; the keeper removes it at once.
PostgresServer::~PostgresServer() = default;

QString PostgresServer::missingReason()
{
    // The lambda runs once per process and its result is cached, failure included; on failure the
    // local keeper is destroyed, which closes it.
    static const QString missing = [] {
        std::unique_ptr<KeeperConnection> keeper = keeperConnection();
        QString error;
        if (!keeper->open(error))
            return error;
        const Result<QJsonObject> checked =
            keeper->ask({{QStringLiteral("op"), QStringLiteral("check")},
                         {QStringLiteral("odbc_driver"), odbcDriver()}},
                        kAnswerSeconds);
        if (!checked)
            return checked.message();
        checkedKeeper() = std::move(keeper);
        // Gone with the application, should no cluster take it.
        qAddPostRoutine([] { checkedKeeper().reset(); });
        return QString();
    }();
    return missing;
}

// Only pause reports its outcome; resume and stop below leave any failure in m_error.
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

// A successful answer without "output" yields an empty string.
Result<QString> PostgresServer::query(const QString& database, const QString& sql)
{
    const Result<QJsonObject> answer =
        m_cluster->keeper->ask({{QStringLiteral("op"), QStringLiteral("query")},
                                {QStringLiteral("database"), database},
                                {QStringLiteral("sql"), sql}},
                               kAnswerSeconds);
    if (!answer)
        return Result<QString>::failure(answer.message());
    return Result<QString>::success(answer.value().value(QStringLiteral("output")).toString());
}

// The keeper's psql, held open until the session goes.
struct PostgresServer::Session::Held
{
    // The Session reaches the keeper through this pointer, so it relies on its PostgresServer
    // outliving it.
    Cluster* cluster = nullptr;
    int id = 0;
};

PostgresServer::Session::Session(std::unique_ptr<Held> held) : m_held(std::move(held)) {}

// The answer to "release" is not checked.
PostgresServer::Session::~Session()
{
    m_held->cluster->keeper->ask({{QStringLiteral("op"), QStringLiteral("release")},
                                  {QStringLiteral("session"), m_held->id}},
                                 kAnswerSeconds);
}

// On failure m_error is set and null is returned; an answer without "session" gives id 0.
std::unique_ptr<PostgresServer::Session> PostgresServer::openSession(const QString& database,
                                                                     const QString& sql)
{
    const Result<QJsonObject> held =
        m_cluster->keeper->ask({{QStringLiteral("op"), QStringLiteral("hold")},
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

// The same name and password both create the role in start and fill in settings, so the program
// logs in as the role that owns the practice database.
QString PostgresServer::userName()
{
    return QStringLiteral("frontdesk");
}

QString PostgresServer::password()
{
    // Every character that could end or break a connection string value.
    return QStringLiteral("Desk; pa}ss 42");
}

// This name is sent with the "check" request, so the keeper confirms this driver exists.
QString PostgresServer::odbcDriver()
{
    return QStringLiteral("PostgreSQL Unicode");
}

// The port is the one start recorded, so these settings are usable only after start succeeds.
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

// The order matters: the cluster must exist to have a port, and the role must exist before a
// database can be owned by it.
bool PostgresServer::start()
{
    const Result<QJsonObject> started =
        m_cluster->keeper->start({{QStringLiteral("op"), QStringLiteral("start")}}, kStartSeconds);
    if (!started) {
        m_error = started.message();
        return false;
    }
    m_port = started.value().value(QStringLiteral("port")).toInt();
    const Result<QString> login =
        query(QStringLiteral("postgres"), QStringLiteral("CREATE ROLE %1 LOGIN PASSWORD %2;")
                                              .arg(sqlName(userName()), sqlText(password())));
    if (!login) {
        m_error = login.message();
        return false;
    }
    return createPracticeDatabase(QStringLiteral("Pellora"));
}

// CREATE DATABASE cannot run inside a transaction block, so it is sent on its own; the fill is a
// second script of the form "BEGIN;\nSET ROLE ...;\nCREATE SCHEMA dbo;\n...;\nCOMMIT;\n". SET ROLE
// makes the login user own the schema and tables, and changes come last, so they can alter the
// standard rows.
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

// IN ROLE makes the new login a member of the practice user's role.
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

// Each snapshot lists insert, update and delete counts per table, plus an md5 over each table's
// rows in text order, so two snapshots differ if the program wrote anything. For an empty table
// the md5 is NULL.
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

// Unlike the untyped SQLite schema, these columns carry the types the program meets on the server.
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

// The rows cover NULLs, empty strings, non-ASCII text, names differing only in case, a negative
// quantity, a value near numeric(10,2)'s limit and a row that is entirely NULL.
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
