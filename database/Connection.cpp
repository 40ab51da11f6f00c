#include "database/Connection.h"

#include "core/DataFiles.h"
#include "core/Logging.h"
#include "database/ConnectionString.h"
#include "database/DriverErrors.h"
#include "database/SqliteFile.h"
#include "database/TableFailure.h"
#include "platform/Odbc.h"

#include <QAtomicInt>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlError>
#include <QSqlField>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QSqlResult>
#include <QTemporaryDir>
#include <QUrl>
#include <algorithm>

namespace {

// A read asked of a connection that is not open.
Outcome notOpen(const QString& shownName)
{
    return Outcome::because(
        TableFailure{TableFailure::Why::NotOpen, PracticeTable::IcdCodes, shownName});
}

} // namespace

Connection::Connection()
{
    static QAtomicInt counter;
    m_name = QStringLiteral("frontwise-practice-%1").arg(counter.fetchAndAddRelaxed(1));
}

Connection::~Connection()
{
    {
        QSqlDatabase db = QSqlDatabase::database(m_name, false);
        if (db.isValid())
            db.close();
    }
    if (QSqlDatabase::contains(m_name))
        QSqlDatabase::removeDatabase(m_name);
}

bool Connection::isOpen() const
{
    return QSqlDatabase::contains(m_name) && QSqlDatabase::database(m_name, false).isOpen();
}

QString Connection::demoDatabasePath()
{
    return DataFiles::locate(QStringLiteral("practice-demo.sqlite"));
}

Outcome Connection::open(const DatabaseSettings& settings)
{
    if (isOpen())
        return Outcome::success();
    QElapsedTimer clock;
    clock.start();
    if (settings.hasServer()) {
        // The string as the driver gets it tells the IT person most; the password is left out
        // before the string is made, whatever characters it has.
        DatabaseSettings shown = settings;
        if (!shown.password.isEmpty())
            shown.password = QStringLiteral("***");
        qCInfo(logDatabase, "connecting through the ODBC driver \"%s\": %s",
               qUtf8Printable(settings.odbcDriver), qUtf8Printable(ConnectionString::odbc(shown)));
    }
    const Outcome opened = openChosen(settings);
    if (opened) {
        qCInfo(logDatabase, "opened %s in %lld ms", qUtf8Printable(loggedName()),
               static_cast<long long>(clock.elapsed()));
    } else {
        qCWarning(logDatabase, "could not open %s after %lld ms: %s%s%s",
                  qUtf8Printable(loggedName()), static_cast<long long>(clock.elapsed()),
                  qUtf8Printable(loggedFailure(opened)),
                  opened.details().isEmpty() ? "" : " Driver's own words: ",
                  qUtf8Printable(opened.details()));
    }
    return opened;
}

Outcome Connection::openChosen(const DatabaseSettings& settings)
{
    m_secret = settings.password;
    m_queryTimeoutSeconds = settings.queryTimeoutSeconds;
    if (!settings.problem)
        return settings.problem;
    if (settings.hasServer())
        return openOdbc(settings);
    if (!settings.sqliteFile.trimmed().isEmpty())
        return openSqliteFile(settings.sqliteFile.trimmed());
    m_demo = true;
    return openSqliteFile(demoDatabasePath());
}

Outcome Connection::openSqliteFile(const QString& path)
{
    m_sqlite = true;
    m_which = m_demo ? DatabaseName::demo() : DatabaseName::file(QDir::toNativeSeparators(path));
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QSQLITE"))) {
        ConnectionFailure failure = failed(ConnectionFailure::Why::PluginMissing);
        failure.plugin = ConnectionFailure::Plugin::Sqlite;
        return Outcome::because(failure, FailureKind::Installation);
    }
    if (!QFileInfo(path).isFile()) {
        ConnectionFailure failure = failed(ConnectionFailure::Why::FileMissing);
        failure.path = QDir::toNativeSeparators(path);
        return Outcome::because(failure, FailureKind::Settings);
    }
    bool privateCopy = false;
    QString uri = SqliteFile::uri(path, &privateCopy);
    if (privateCopy) {
        m_privateCopy = std::make_unique<QTemporaryDir>();
        const QString copy = m_privateCopy->filePath(QStringLiteral("practice.sqlite"));
        if (!m_privateCopy->isValid() || !QFile::copy(path, copy) ||
            !QFile::copy(path + QStringLiteral("-wal"), copy + QStringLiteral("-wal"))) {
            ConnectionFailure failure = failed(ConnectionFailure::Why::ChangesUnreadable);
            failure.path = QDir::toNativeSeparators(path + QStringLiteral("-wal"));
            return Outcome::because(failure);
        }
        uri = QUrl::fromLocalFile(copy).toString(QUrl::FullyEncoded);
    }
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
    db.setDatabaseName(uri);
    db.setConnectOptions(
        QStringLiteral("QSQLITE_OPEN_URI;QSQLITE_BUSY_TIMEOUT=%1%2")
            .arg(m_queryTimeoutSeconds * 1000)
            .arg(privateCopy ? QString() : QStringLiteral(";QSQLITE_OPEN_READONLY")));
    if (!db.open()) {
        return Outcome::because(failed(ConnectionFailure::Why::NotOpened, db.lastError()),
                                FailureKind::Settings)
            .withDetails(DriverErrors::ownWords(db.lastError(), m_secret));
    }
    return Outcome::success();
}

Outcome Connection::openOdbc(const DatabaseSettings& settings)
{
    const bool sqliteFile = ConnectionString::isSqliteOdbcDriver(settings.odbcDriver);
    m_which = sqliteFile ? DatabaseName::file(QDir::toNativeSeparators(settings.name))
                         : DatabaseName::onServer(settings.name, settings.server.trimmed());
    if (!QSqlDatabase::isDriverAvailable(QStringLiteral("QODBC"))) {
        ConnectionFailure failure = failed(ConnectionFailure::Why::PluginMissing);
        failure.plugin = ConnectionFailure::Plugin::Odbc;
        return Outcome::because(failure, FailureKind::Installation);
    }
    m_odbc = true;
    m_sqlite = sqliteFile;
    // The file is the database's name here: the words need not name it twice.
    if (sqliteFile && !QFileInfo(settings.name).isFile())
        return Outcome::because(failed(ConnectionFailure::Why::FileMissing), FailureKind::Settings);
    QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QODBC"), m_name);
    db.setDatabaseName(ConnectionString::odbc(settings));
    // Without a login time-out a server that accepts the connection and never answers would
    // hold the program for ever.
    db.setConnectOptions(
        QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1;SQL_ATTR_ACCESS_MODE=SQL_MODE_READ_ONLY")
            .arg(settings.loginTimeoutSeconds));
    if (!db.open() && DriverErrors::isDriverMissing(db.lastError())) {
        ConnectionFailure failure = failed(ConnectionFailure::Why::DriverMissing);
        failure.driver = settings.odbcDriver;
        return Outcome::because(failure, FailureKind::Installation)
            .withDetails(DriverErrors::ownWords(db.lastError(), m_secret));
    }
    if (!db.isOpen()) {
        ConnectionFailure failure = failed(ConnectionFailure::Why::NotConnected, db.lastError());
        // FreeTDS says no more than that the connection failed when the server offers no
        // encryption and the settings require it.
        failure.encryptionRequired =
            ConnectionString::isFreeTds(settings.odbcDriver) &&
            ConnectionString::freeTdsEncryption(settings.encrypt) == QLatin1String("require");
        // Microsoft's ODBC Driver 18 encrypts and checks the server's certificate unless told
        // otherwise; a SQL Server Express with the certificate it made itself is refused
        // before the login.
        failure.certificateRefused = DriverErrors::faultOf(db.lastError().databaseText()) ==
                                     DriverErrors::Fault::Certificate;
        return Outcome::because(failure, FailureKind::Settings)
            .withDetails(DriverErrors::ownWords(db.lastError(), m_secret));
    }
    return Outcome::success();
}

Result<Table> Connection::readTable(const QString& schema, const QString& table) const
{
    const QString shownName = schema + QLatin1Char('.') + table;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen())
        return Result<Table>::failure(notOpen(shownName));
    startReadClock();
    const QString sql = QStringLiteral("SELECT * FROM ") + tableSource(schema, table);
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(sql) || !limitTime(query) || !query.exec())
        return Result<Table>::failure(readFailure(shownName, query.lastError()));
    const QSqlRecord record = query.record();
    QStringList columns;
    columns.reserve(record.count());
    for (int i = 0; i < record.count(); ++i)
        columns << record.fieldName(i);

    // Values go straight from the driver into their columns: no row or cell object is kept.
    // Some ODBC drivers hand a NULL over as an empty string, so there the driver is asked
    // about every cell; SQLite's plugin delivers a NULL as a null value.
    std::vector<Column> data(size_t(columns.size()));
    const bool askNull = !m_sqlite || db.driverName() != QLatin1String("QSQLITE");
    while (query.next()) {
        for (int i = 0; i < columns.size(); ++i)
            data[size_t(i)].append(query.value(i), askNull && query.isNull(i));
    }
    for (Column& column : data)
        column.squeeze();
    if (query.lastError().isValid())
        return Result<Table>::failure(readFailure(shownName, query.lastError()));
    return Result<Table>::success(Table(shownName, std::move(columns), std::move(data)));
}

Outcome Connection::checkTable(const QString& schema, const QString& table) const
{
    const QString shownName = schema + QLatin1Char('.') + table;
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    if (!db.isOpen())
        return notOpen(shownName);
    startReadClock();
    QSqlQuery query(db);
    query.setForwardOnly(true);
    if (!query.prepare(QStringLiteral("SELECT * FROM ") + tableSource(schema, table) +
                       QStringLiteral(" WHERE 1=0")) ||
        !limitTime(query) || !query.exec())
        return readFailure(shownName, query.lastError());
    return Outcome::success();
}

void Connection::startReadClock() const
{
    m_readDeadline = QDeadlineTimer(std::chrono::seconds(m_queryTimeoutSeconds));
}

void Connection::waitAtMostTheRest() const
{
    // SQLite's busy time-out counts per statement, and a read takes more than one (the table's
    // name is looked up first): each gets what is left of the read's time, so a file locked by
    // another program fails at the limit the message names.
    if (!m_sqlite || m_odbc)
        return;
    QSqlQuery pragma(QSqlDatabase::database(m_name, false));
    pragma.exec(QStringLiteral("PRAGMA busy_timeout = %1")
                    .arg(std::max<qint64>(1, m_readDeadline.remainingTime())));
}

bool Connection::limitTime(const QSqlQuery& query) const
{
    waitAtMostTheRest();
    // SQLite's limit is the connection's busy time-out. Qt's ODBC driver has no option for
    // the statement's query time-out, so it is set on the prepared statement's own handle:
    // FreeTDS then cancels a statement the server has not finished in time (a lock, or a
    // server that stopped sending), and the PostgreSQL driver has the server cancel it.
    if (!m_odbc)
        return true;
    const QVariant handle = query.result()->handle();
    if (handle.metaType() != QMetaType::fromType<void*>() || !handle.constData())
        return true;
    // A driver that cannot keep the limit says so; the read goes ahead without it rather
    // than not at all.
    Odbc::setQueryTimeout(*static_cast<void* const*>(handle.constData()), m_queryTimeoutSeconds);
    return true;
}

Outcome Connection::readFailure(const QString& shownName, const QSqlError& error) const
{
    ConnectionFailure failure = failed(ConnectionFailure::Why::NotRead, error);
    failure.table = shownName;
    const QString words = DriverErrors::ownWords(error, m_secret);
    if (DriverErrors::isTimeout(error)) {
        failure.timedOutAfter = m_queryTimeoutSeconds;
        return Outcome::because(failure, FailureKind::Transient).withDetails(words);
    }
    if (DriverErrors::isConnectionLost(error))
        return Outcome::because(failure, FailureKind::Transient).withDetails(words);
    // A missing table, a table this login may not read: the settings name the wrong
    // database or login.
    return Outcome::because(failure, FailureKind::Settings).withDetails(words);
}

QString Connection::tableSource(const QString& schema, const QString& table) const
{
    QSqlDatabase db = QSqlDatabase::database(m_name, false);
    const QSqlDriver* driver = db.driver();
    if (!m_sqlite) {
        return driver->escapeIdentifier(schema, QSqlDriver::TableName) + QLatin1Char('.') +
               driver->escapeIdentifier(table, QSqlDriver::TableName);
    }
    // SQLite has no schemas: the server's "dbo" tables are the file's own.
    const QString qualified = driver->escapeIdentifier(table, QSqlDriver::TableName);
    // A SQLite copy of the practice database may keep the server's names whole, as a table
    // called "dbo.Stores"; read that one when there is no plain "Stores".
    const auto exists = [&](const QString& name) {
        waitAtMostTheRest();
        QSqlField field(QStringLiteral("name"), QMetaType(QMetaType::QString));
        field.setValue(name);
        QSqlQuery query(db);
        return query.exec(QStringLiteral("SELECT 1 FROM main.sqlite_master WHERE type IN "
                                         "('table', 'view') AND name = %1")
                              .arg(driver->formatValue(field))) &&
               query.next();
    };
    const QString whole = schema + QLatin1Char('.') + table;
    if (!exists(table) && exists(whole)) {
        QString quoted = whole;
        quoted.replace(QLatin1Char('"'), QLatin1String("\"\""));
        return QStringLiteral("main.\"") + quoted + QLatin1Char('"');
    }
    return qualified;
}

ConnectionFailure Connection::failed(ConnectionFailure::Why why) const
{
    ConnectionFailure failure;
    failure.why = why;
    failure.database = m_which;
    return failure;
}

ConnectionFailure Connection::failed(ConnectionFailure::Why why, const QSqlError& error) const
{
    ConnectionFailure failure = failed(why);
    failure.said = DriverErrors::sentences(error, m_secret);
    return failure;
}

// The log is read by whoever looks after the computer, in English: the database and the
// failure as the program knows them, without the desk's words.
QString Connection::loggedName() const
{
    switch (m_which.kind) {
    case DatabaseName::Kind::Demo:
        return QStringLiteral("demo");
    case DatabaseName::Kind::File:
    case DatabaseName::Kind::Copy:
        break;
    case DatabaseName::Kind::Server:
        return m_which.name + QStringLiteral(" on ") + m_which.server;
    }
    return m_which.name;
}

QString Connection::loggedFailure(const Outcome& failure)
{
    if (!failure.reason().canConvert<ConnectionFailure>())
        return failure.message();
    const ConnectionFailure why = failure.reason().value<ConnectionFailure>();
    QString tag;
    switch (why.why) {
    case ConnectionFailure::Why::PluginMissing:
        tag = why.plugin == ConnectionFailure::Plugin::Odbc ? QStringLiteral("no QODBC")
                                                            : QStringLiteral("no QSQLITE");
        break;
    case ConnectionFailure::Why::FileMissing:
        tag = QStringLiteral("no file");
        break;
    case ConnectionFailure::Why::ChangesUnreadable:
        tag = QStringLiteral("unreadable changes");
        break;
    case ConnectionFailure::Why::NotOpened:
        tag = QStringLiteral("not opened");
        break;
    case ConnectionFailure::Why::DriverMissing:
        tag = QStringLiteral("no driver");
        break;
    case ConnectionFailure::Why::NotConnected:
        tag = QStringLiteral("not connected");
        break;
    case ConnectionFailure::Why::NotRead:
        tag = why.timedOutAfter > 0 ? QStringLiteral("timed out") : QStringLiteral("not read");
        break;
    }
    QStringList facts{tag, why.path, why.driver, why.table, why.said};
    facts.removeAll(QString());
    return facts.join(QLatin1Char(' '));
}
