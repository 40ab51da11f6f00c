/*
 * Runs the Python TDS peer as a child process that serves a fixture file, and supplies the fixed
 * schema, rows, credentials and DatabaseSettings that tests use against it. start() turns each
 * Options field into script arguments, passes the password through the environment and sends
 * standard error to server.log in m_dir. It then waits up to 20 seconds for a "READY <port>" line
 * on standard output. stop() closes the child's input and kills it after five seconds.
 * missingReason() reports a missing Python build setting or an unregistered FreeTDS ODBC driver.
 */
#include "TdsServer.h"

#include "SupportFiles.h"
#include "database/OdbcDrivers.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QProcessEnvironment>

namespace {

// An empty value means no Python was configured, and missingReason() reports FRONTWISE_NO_PYTHON
// in that case.
const QString kPython = QStringLiteral(FRONTWISE_PYTHON);

// This yields 22 column definitions: 5 leading columns, 6 physical-address lines, 6 postal-address
// lines and 5 contact and code columns.
QStringList medicalAidColumns()
{
    QStringList columns = {QStringLiteral("MedicalAidKey INT"),
                           QStringLiteral("MedicalAidName NVARCHAR(80)"),
                           QStringLiteral("Administrator NVARCHAR(80)"),
                           QStringLiteral("Period NVARCHAR(20)"), QStringLiteral("Contracted BIT")};
    // The loops produce MedicalAidPhysicalAddress1 through MedicalAidPhysicalAddress6, and then
    // the same numbering for the postal lines.
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("MedicalAidPhysicalAddress%1 NVARCHAR(80)").arg(i);
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("MedicalAidPostalAddress%1 NVARCHAR(80)").arg(i);
    columns << QStringLiteral("MedicalAidContactPerson NVARCHAR(80)")
            << QStringLiteral("MedicalAidEMailAddress NVARCHAR(80)")
            << QStringLiteral("MedicalAidPhoneNumber VARCHAR(20)")
            << QStringLiteral("MedicalAidFaxNumber VARCHAR(20)")
            << QStringLiteral("EDICode VARCHAR(20)");
    return columns;
}

} // namespace

// Delegates to the full constructor with default Options.
TdsServer::TdsServer(QString fixturePath) : TdsServer(std::move(fixturePath), Options()) {}

TdsServer::TdsServer(QString fixturePath, Options options)
    : m_fixture(std::move(fixturePath)), m_options(std::move(options))
{}

TdsServer::~TdsServer()
{
    stop();
}

QString TdsServer::missingReason()
{
    // The Python check runs on every call, before the cached driver lookup.
    if (kPython.isEmpty())
        return QStringLiteral(FRONTWISE_NO_PYTHON);
    static const QString driver = [] {
        // If OdbcDrivers::installed() fails, it is treated as an empty driver list, so the result
        // is the same "not registered" reason.
        const Result<QStringList> drivers = OdbcDrivers::installed();
        for (const QString& name : drivers.ok() ? drivers.value() : QStringList()) {
            // The match is case-insensitive on the whole name, so "freetds" counts but "FreeTDS
            // 1.3" does not.
            if (name.compare(QLatin1String("FreeTDS"), Qt::CaseInsensitive) == 0)
                return QString();
        }
        return QStringLiteral("the FreeTDS ODBC driver is not registered with unixODBC (on "
                              "Debian: apt-get install tdsodbc)");
    }();
    return driver;
}

QStringList TdsServer::practiceSchema()
{
    // The last statement joins the 22 column definitions with ", " inside its CREATE TABLE.
    return {
        QStringLiteral("CREATE TABLE Codes_ICD (ICDCode NVARCHAR(10), ICDDescription "
                       "NVARCHAR(1000000))"),
        QStringLiteral("CREATE TABLE Stock_FieldsStd (StockCode NVARCHAR(20), Description "
                       "VARCHAR(60), SellPrice DECIMAL(10,2), QtyOnHand BIGINT)"),
        QStringLiteral("CREATE TABLE Stock_Supplier (SupplierCode NVARCHAR(10), SupplierName "
                       "NVARCHAR(80))"),
        QStringLiteral("CREATE TABLE Stores (StoreName NVARCHAR(60), BuyingGroup VARCHAR(10), "
                       "IsActive BIT, BranchCode INT, PracticeNo BIGINT, StoreAdress "
                       "NVARCHAR(1000000))"),
        QStringLiteral("CREATE TABLE Sec_MedicalAid (%1)").arg(medicalAidColumns().join(u", ")),
    };
}

// The rows mix non-ASCII text, NULLs, empty strings, negative numbers and a quantity of
// 9000000000, which does not fit in 32 bits. Two medical aids share the name 'Discovery Health'
// under the keys 1042 and 10420.
QStringList TdsServer::practiceRows()
{
    // The prefix names 7 of the table's columns and each tuple gives 7 values, so the other
    // columns are left unset.
    QString aid = QStringLiteral("INSERT INTO Sec_MedicalAid (MedicalAidKey, MedicalAidName, "
                                 "Administrator, Contracted, MedicalAidPhysicalAddress1, "
                                 "MedicalAidPhoneNumber, EDICode) VALUES ");
    // Each string is one INSERT statement holding several rows, in the same table order as
    // practiceSchema().
    return {
        QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', 'Myopia'), ('H52.2', "
                       "'Astigmatism – irregular, Müller type'), ('Z01.0', NULL), ('', '')"),
        QStringLiteral("INSERT INTO Stock_FieldsStd VALUES ('F100', 'Frame Élan', 12.5, 3), "
                       "('F200', 'Lens café', 12345678.99, 0), ('F300', NULL, 0.1, -2), "
                       "('F400', 'Case', NULL, NULL), ('F500', 'Cloth', -7.25, 9000000000)"),
        QStringLiteral("INSERT INTO Stock_Supplier VALUES ('S1', 'Société Générale Médicale'), "
                       "('S2', 'Ωmega Optics'), ('S3', NULL)"),
        QStringLiteral("INSERT INTO Stores VALUES ('Müller Optometrists', 'GW', 1, 1042, "
                       "7012345678, 'Shop 4, Rue Élysée'), ('Ndlovu–Mthembu Eyecare', 'ProOpt', "
                       "0, NULL, NULL, ''), ('Zeiss Corner', NULL, NULL, -3, 5, NULL)"),
        aid + QStringLiteral("(1042, 'Discovery Health', 'Discovery', 1, '1 Main Rd', "
                             "'011 555 0101', 'DH01'), (10420, 'Discovery Health', "
                             "'Medscheme', 0, NULL, NULL, 'DH02'), (7, 'Ωmega Medical', "
                             "NULL, NULL, 'Straße 5', '+27 21 555', NULL), (NULL, "
                             "'Ndlovu–Mthembu Fund', 'Müller & Co', 1, '', '', '')"),
    };
}

QString TdsServer::userName()
{
    return QStringLiteral("desk");
}

QString TdsServer::password()
{
    // Brace, semicolon and space: each must reach the server whole through the connection
    // string.
    return QStringLiteral("Desk; pa}ss {42");
}

QString TdsServer::databaseName()
{
    return QStringLiteral("Pellora");
}

QString TdsServer::instanceName()
{
    return QStringLiteral("SQLEXPRESS");
}

// m_port stays 0 until start() succeeds, so settings taken earlier point at port 0.
DatabaseSettings TdsServer::settings() const
{
    DatabaseSettings s;
    s.server = QStringLiteral("127.0.0.1");
    s.port = m_port;
    s.odbcDriver = QStringLiteral("FreeTDS");
    s.name = databaseName();
    s.user = userName();
    s.password = password();
    // A five-second login timeout keeps a connection attempt to a stalled or missing peer short.
    s.loginTimeoutSeconds = 5;
    return s;
}

QString TdsServer::log() const
{
    QFile file(m_dir.filePath(QStringLiteral("server.log")));
    // Empty when the log cannot be opened, for example before start() or when m_dir is invalid.
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

bool TdsServer::start()
{
    if (!m_dir.isValid()) {
        m_error = QStringLiteral("no temporary directory: ") + m_dir.errorString();
        return false;
    }
    QStringList arguments{supportFile(QStringLiteral("tds_server.py")),
                          QStringLiteral("--fixture"),
                          m_fixture,
                          QStringLiteral("--database"),
                          databaseName(),
                          QStringLiteral("--user"),
                          userName(),
                          QStringLiteral("--instance"),
                          instanceName()};
    // Each option is added only when set: an empty table name, false or a browser port of 0 leaves
    // its flag out.
    if (!m_options.stallTable.isEmpty())
        arguments << QStringLiteral("--stall") << m_options.stallTable;
    if (m_options.ignoreCancel)
        arguments << QStringLiteral("--ignore-attention");
    if (!m_options.closeTable.isEmpty())
        arguments << QStringLiteral("--close") << m_options.closeTable;
    if (m_options.demandEncryption)
        arguments << QStringLiteral("--encryption") << QStringLiteral("required");
    if (m_options.browserPort != 0)
        arguments << QStringLiteral("--browser-port") << QString::number(m_options.browserPort);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("FRONTWISE_TEST_TDS_PASSWORD"), password());
    environment.insert(QStringLiteral("PYTHONDONTWRITEBYTECODE"), QStringLiteral("1"));
    // No channel mode is set, so QProcess's default keeps standard output and standard error apart
    // and standard output carries only the READY line.
    m_process.setProcessEnvironment(environment);
    // Into a file rather than a pipe: a pipe nobody reads would stall the peer.
    m_process.setStandardErrorFile(m_dir.filePath(QStringLiteral("server.log")));
    m_process.start(kPython, arguments);
    if (!m_process.waitForStarted(10000)) {
        m_error = kPython + QStringLiteral(" did not start: ") + m_process.errorString();
        return false;
    }
    QByteArray output;
    // 20000 ms matches the SMTP server's kStartSeconds wait.
    const QDeadlineTimer deadline(20000);
    while (!output.contains('\n')) {
        if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
            m_error = QStringLiteral("the TDS peer did not report READY: ") +
                      QString::fromLocal8Bit(output) + log();
            stop();
            return false;
        }
        m_process.waitForReadyRead(200);
        output += m_process.readAllStandardOutput();
    }
    // For example, "READY 1433\n" gives port 1433. Any other shape, or a number above 65535,
    // leaves ok false.
    const QList<QByteArray> words = output.left(output.indexOf('\n')).trimmed().split(' ');
    bool ok = false;
    if (words.size() == 2 && words.at(0) == "READY")
        m_port = words.at(1).toUShort(&ok);
    // Port 0 is rejected as well, and stop() ends the child before returning.
    if (!ok || m_port == 0) {
        m_error =
            QStringLiteral("the TDS peer did not start: ") + QString::fromLocal8Bit(output) + log();
        stop();
        return false;
    }
    return true;
}

void TdsServer::stop()
{
    // Returning early on NotRunning lets the destructor call stop() after a failed start, or after
    // an earlier stop().
    if (m_process.state() == QProcess::NotRunning)
        return;
    // Closing its input is the peer's signal to end; kill it if it lingers.
    m_process.closeWriteChannel();
    if (!m_process.waitForFinished(5000)) {
        m_process.kill();
        // A second bounded wait reaps the killed process.
        m_process.waitForFinished(5000);
    }
}
