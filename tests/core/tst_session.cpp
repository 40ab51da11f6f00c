/*
 * Checks how practice data is loaded: the demo data, SQLite files built by FixtureDatabase, the
 * same files read through an ODBC driver, and servers that never answer. PracticeData::load reads
 * the five practice tables in a fixed order and reports each one to a progress callback, the
 * failing one included. It returns a Result whose kind and DatabaseTexts message the tests
 * inspect; messages must name the file or host but never the password. typedRows gives columns of
 * mixed SQLite types, OtherProgram holds a second connection that writes to or locks a file, and
 * shownValues turns a table into text so two loads can be compared. The remaining tests check the
 * ODBC connection strings, and the messages given for refused certificates and missing drivers.
 */
#include "FixtureDatabase.h"
#include "SilentServer.h"
#include "Wine.h"
#include "database/Connection.h"
#include "database/ConnectionString.h"
#include "database/PracticeData.h"
#include "database/Values.h"
#include "text/DatabaseTexts.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

namespace {

// Semicolon and closing brace are the characters an ODBC connection string must quote, so this
// password shows how each driver's string is built, and it lets tests check that no message
// contains it.
const QString kPassword = QStringLiteral("S3cret;Pa}ss");

QStringList typedRows()
{
    // Two ICD rows, the second with a NULL description, and three stores whose columns mix
    // integers, text, a real and NULL from row to row, as SQLite allows, plus an empty string
    // beside a NULL.
    return {
        QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', 'Myopia')"),
        QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', NULL)"),
        QStringLiteral("INSERT INTO Stores VALUES ('Optique Élégance', 'GW', 0, 1042, 7012345, "
                       "NULL)"),
        QStringLiteral("INSERT INTO Stores VALUES ('Menlyn Eyecare', 'OV', 1, 'OV-7', '0123', "
                       "'Shop 12, Menlyn')"),
        QStringLiteral("INSERT INTO Stores VALUES ('Half Price', 'LT', NULL, 12.5, NULL, '')"),
    };
}

// Every value of a table as the screens would show it, row by row.
QStringList shownValues(const Table& table)
{
    // Each row becomes its column texts joined with '|', so two loads compare equal exactly when
    // every shown cell matches, whatever type each value came back as.
    QStringList shown;
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < table.columns().size(); ++column)
            values << table.text(row, column);
        shown << values.join(QLatin1Char('|'));
    }
    return shown;
}

// A second connection to a SQLite file, as another program on the desk would hold it.
class OtherProgram
{
public:
    // The name includes this object's address, so two instances alive at once register different
    // connection names. Opening is not checked here; a failed open shows up as a failing statement
    // in run.
    explicit OtherProgram(const QString& path)
        : m_name(QStringLiteral("other-program-%1").arg(quintptr(this)))
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(QStringLiteral("QSQLITE"), m_name);
        db.setDatabaseName(path);
        db.open();
    }
    ~OtherProgram()
    {
        {
            QSqlDatabase db = QSqlDatabase::database(m_name, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_name);
    }
    // Runs each statement; the first that fails is given back.
    QString run(const QStringList& statements)
    {
        // One query runs the statements in order; after the first failure the rest are not run,
        // and an empty string means that all of them succeeded.
        QSqlQuery query(QSqlDatabase::database(m_name, false));
        for (const QString& statement : statements) {
            if (!query.exec(statement))
                return statement + QStringLiteral(": ") + query.lastError().text();
        }
        return QString();
    }

private:
    QString m_name;
};

QStringList filesIn(const QString& folder)
{
    // Only files, sorted by name, so the listings taken before and after a load compare as lists.
    return QDir(folder).entryList(QDir::Files, QDir::Name);
}

// The value of a named column in one row.
QVariant valueOf(const Table& table, qsizetype row, const QString& column)
{
    return table.value(row, table.columnIndex(column));
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void demoDatabaseLoadsAllTablesInOrder()
    {
        // The callback is given each table as loading reaches it, so progress records the order of
        // loading.
        QList<PracticeTable> progress;
        // Default DatabaseSettings load the demo data.
        const Result<PracticeData> opened =
            PracticeData::load(DatabaseSettings(), [&](PracticeTable table) { progress << table; });
        QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
        const PracticeData& data = opened.value();
        QVERIFY(data.isDemo());
        QVERIFY(data.isLoaded());
        QCOMPARE(progress, QList<PracticeTable>({PracticeTable::IcdCodes, PracticeTable::Stock,
                                                 PracticeTable::Suppliers, PracticeTable::Stores,
                                                 PracticeTable::MedicalAids}));
        QVERIFY(data.table(PracticeTable::IcdCodes)->rowCount() >= 300);
        QVERIFY(data.table(PracticeTable::Stock)->rowCount() > 0);
        QVERIFY(data.table(PracticeTable::Suppliers)->rowCount() > 0);
        QVERIFY(data.table(PracticeTable::MedicalAids)->rowCount() >= 40);
        QCOMPARE(data.table(PracticeTable::Stores)->name(), QStringLiteral("dbo.Stores"));

        // Stores of all three buying groups, some of them closed.
        const Table& stores = *data.table(PracticeTable::Stores);
        QSet<QString> groups;
        // equalsNumber's bool adds one for each store whose IsActive equals 0.
        int closed = 0;
        for (qsizetype row = 0; row < stores.rowCount(); ++row) {
            groups << Values::toText(valueOf(stores, row, QStringLiteral("BuyingGroup")));
            closed += Values::equalsNumber(valueOf(stores, row, QStringLiteral("IsActive")), 0);
        }
        QCOMPARE(groups, QSet<QString>({"GW", "OV", "LT"}));
        QVERIFY(closed > 0);
    }

    void rowsKeepTableOrderAndColumnsIgnoreCase()
    {
        FixtureDatabase db;
        QVERIFY(db.create(typedRows()));
        const Result<PracticeData> opened = PracticeData::load(db.settings().database);
        QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
        const Table& icd = *opened.value().table(PracticeTable::IcdCodes);
        const int description = icd.columnIndex(QStringLiteral("ICDDescription"));
        QCOMPARE(icd.rowCount(), 2);
        QCOMPARE(icd.text(0, description), QStringLiteral("Myopia"));
        // The NULL description shows as empty text, but its value is still NULL, so the two can be
        // told apart.
        QCOMPARE(icd.text(1, description), QString());
        QVERIFY(Values::isNull(icd.value(1, description)));
        // Column names match in any letter case.
        QCOMPARE(icd.columnIndex(QStringLiteral("icdcode")), icd.columnIndex("ICDCode"));
        QVERIFY(icd.equals(0, icd.columnIndex(QStringLiteral("ICDCODE")), "H52.1"));
        // Outside the table there is nothing, never another row's value.
        QVERIFY(!icd.value(2, description).isValid());
        QVERIFY(!icd.value(0, 99).isValid());
    }

    void missingColumnIsAnError()
    {
        FixtureDatabase db;
        QVERIFY(db.create(typedRows()));
        const Result<PracticeData> opened = PracticeData::load(db.settings().database);
        QVERIFY(opened.ok());
        const Table& stores = *opened.value().table(PracticeTable::Stores);
        // column gives a failed Result for a missing name, and its message names that field.
        const Result<int> missing = stores.column(QStringLiteral("StoreAddress"));
        QVERIFY(!missing.ok());
        QCOMPARE(DatabaseTexts::told(missing), QStringLiteral("Field 'StoreAddress' not found"));
        // columns fails as a whole when one name is missing, and names the one not found.
        const Result<QList<int>> several =
            stores.columns({QStringLiteral("StoreName"), QStringLiteral("Nowhere")});
        QCOMPARE(DatabaseTexts::told(several), QStringLiteral("Field 'Nowhere' not found"));
    }

    void missingTableIsAnError()
    {
        QStringList schema = FixtureDatabase::standardSchema();
        // Drops every schema statement that mentions Stores, so the file lacks that table.
        schema.removeIf([](const QString& s) { return s.contains(QLatin1String("Stores")); });
        FixtureDatabase db;
        // With an empty row list, the remaining tables exist but hold no rows.
        QVERIFY(db.create(schema, {}));
        QList<PracticeTable> progress;
        const Result<PracticeData> opened = PracticeData::load(
            db.settings().database, [&](PracticeTable table) { progress << table; });
        QVERIFY(!opened.ok());
        QVERIFY2(DatabaseTexts::told(opened).contains(QLatin1String("dbo.Stores")),
                 qPrintable(DatabaseTexts::told(opened)));
        // The failing table was still reported through progress, and the failure is of kind
        // Settings, unlike the Transient kind of a locked file.
        QCOMPARE(progress.last(), PracticeTable::Stores);
        QCOMPARE(opened.kind(), FailureKind::Settings);
        // Even a failed Result gives a PracticeData, one that is not loaded.
        QVERIFY(!opened.value().isLoaded());
    }

    void sqliteFileMayKeepServerNames()
    {
        // Some copies name their tables as the server does, "dbo.Stores", in one piece.
        QStringList schema = FixtureDatabase::standardSchema();
        for (QString& statement : schema) {
            // For example "CREATE TABLE Stores (" becomes "CREATE TABLE \"dbo.Stores\" ("; the
            // quotes make the dot part of one table name. Statements that do not start this way
            // are left as they are.
            statement.replace(QRegularExpression(QStringLiteral("^CREATE TABLE (\\w+)")),
                              QStringLiteral("CREATE TABLE \"dbo.\\1\""));
        }
        FixtureDatabase db;
        // Only StoreName is given, so the other columns are NULL.
        QVERIFY(db.create(schema, {QStringLiteral("INSERT INTO \"dbo.Stores\" (StoreName) "
                                                  "VALUES ('Menlyn Eyecare')")}));
        const Result<PracticeData> opened = PracticeData::load(db.settings().database);
        QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
        const Table& stores = *opened.value().table(PracticeTable::Stores);
        QCOMPARE(stores.rowCount(), 1);
        QCOMPARE(valueOf(stores, 0, QStringLiteral("StoreName")).toString(),
                 QStringLiteral("Menlyn Eyecare"));
    }

    void missingFileIsAnError()
    {
        DatabaseSettings settings;
        // The folder does not exist, so the file cannot be there.
        settings.sqliteFile = QStringLiteral("/nonexistent/practice.sqlite");
        const Result<PracticeData> opened = PracticeData::load(settings);
        QVERIFY(!opened.ok());
        // The path is compared in native separators, as messages show it.
        QVERIFY2(
            DatabaseTexts::told(opened).contains(QDir::toNativeSeparators(settings.sqliteFile)),
            qPrintable(DatabaseTexts::told(opened)));
        // After a failed load table gives nullptr, not an empty table.
        QVERIFY(opened.value().table(PracticeTable::IcdCodes) == nullptr);
    }

    // Nothing may appear beside a practice file in WAL mode, however the program that writes
    // it left it, and every change it made must be read.
    void walFileGetsNothingBesideIt_data()
    {
        QTest::addColumn<QString>("state");
        QTest::newRow("closed by its writer") << "closed";
        QTest::newRow("held open with changes in its log") << "open";
        QTest::newRow("copied with its log, without the index") << "copied";
    }

    void walFileGetsNothingBesideIt()
    {
        QFETCH(QString, state);
        FixtureDatabase db;
        QVERIFY(db.create(typedRows()));
        // A unique_ptr, so the "closed" row can end the writer's connection partway through; in
        // the other rows it lives to the end of the test.
        auto writer = std::make_unique<OtherProgram>(db.path());
        // WAL mode with automatic checkpoints off keeps the inserted fourth store in the -wal file
        // instead of the main file.
        QCOMPARE(writer->run({QStringLiteral("PRAGMA journal_mode=WAL"),
                              QStringLiteral("PRAGMA wal_autocheckpoint=0"),
                              QStringLiteral("INSERT INTO Stores (StoreName) VALUES ('Last In')")}),
                 QString());
        QString path = db.path();
        // copies lives until the test ends, so the copied files remain while they are loaded.
        QTemporaryDir copies;
        if (state == QLatin1String("closed")) {
            writer.reset();
        } else if (state == QLatin1String("copied")) {
            path = copies.filePath(QStringLiteral("copy.sqlite"));
            QVERIFY(QFile::copy(db.path(), path));
            // Only the database and its -wal are copied, not the -shm index.
            QVERIFY(QFile::copy(db.path() + QStringLiteral("-wal"), path + QStringLiteral("-wal")));
        }
        const QString folder = QFileInfo(path).absolutePath();
        // The folder's listing after the load must equal this one, so the load leaves behind no
        // -shm, -wal or journal file of its own.
        const QStringList before = filesIn(folder);

        DatabaseSettings settings;
        settings.sqliteFile = path;
        const Result<PracticeData> opened = PracticeData::load(settings);
        QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
        const Table& stores = *opened.value().table(PracticeTable::Stores);
        // Four rows means the store written only to the log was read.
        QCOMPARE(stores.rowCount(), 4);
        QCOMPARE(stores.text(3, stores.columnIndex(QStringLiteral("StoreName"))),
                 QStringLiteral("Last In"));
        QCOMPARE(filesIn(folder), before);
    }

    // Another program holding the file locked makes the read wait for the time limit the
    // settings give, not SQLite's own five seconds, and then fail naming the table. The limit
    // holds for the whole read, not for each of its statements (three of them would wait 3 s).
    void lockedFileFailsWithinTheLimit()
    {
        FixtureDatabase db;
        QVERIFY(db.create(typedRows()));
        OtherProgram locker(db.path());
        // BEGIN EXCLUSIVE with a DELETE and no COMMIT keeps the exclusive lock for as long as
        // locker lives, which is the whole test.
        QCOMPARE(locker.run(
                     {QStringLiteral("BEGIN EXCLUSIVE"), QStringLiteral("DELETE FROM Codes_ICD")}),
                 QString());
        DatabaseSettings settings = db.settings().database;
        settings.queryTimeoutSeconds = 1;
        QElapsedTimer waited;
        waited.start();
        const Result<PracticeData> opened = PracticeData::load(settings);
        QVERIFY(!opened.ok());
        // 2500 ms leaves room above the one-second limit but stays below the three seconds that
        // waits per statement would add up to.
        QVERIFY2(waited.elapsed() < 2500, qPrintable(QString::number(waited.elapsed())));
        // The message names dbo.Codes_ICD, the first table loaded, and the file's native path
        // before the driver's detail.
        QVERIFY2(DatabaseTexts::told(opened).startsWith(
                     QStringLiteral("Could not read the table dbo.Codes_ICD from the practice "
                                    "database file %1: ")
                         .arg(QDir::toNativeSeparators(db.path()))),
                 qPrintable(DatabaseTexts::told(opened)));
        // The limit appears in the message exactly as this text, "1 seconds".
        QVERIFY2(DatabaseTexts::told(opened).contains(QLatin1String("1 seconds")),
                 qPrintable(DatabaseTexts::told(opened)));
        QCOMPARE(opened.kind(), FailureKind::Transient);
    }

    // Through the SQLite ODBC driver, as through Qt's own: a missing file is reported
    // missing, and no empty file is left in its place.
    void missingFileThroughOdbcIsNotCreated()
    {
        QTemporaryDir dir;
        DatabaseSettings odbc;
        // A server and an ODBC driver send the load through ODBC, with name holding the SQLite
        // file's path in a fresh, empty folder.
        odbc.server = QStringLiteral("localhost");
        odbc.odbcDriver = QStringLiteral("SQLite3");
        odbc.name = dir.filePath(QStringLiteral("practice.sqlite"));
        const Result<PracticeData> opened = PracticeData::load(odbc);
        QVERIFY(!opened.ok());
        QVERIFY2(DatabaseTexts::told(opened).contains(QLatin1String("does not exist")),
                 qPrintable(DatabaseTexts::told(opened)));
        QVERIFY2(DatabaseTexts::told(opened).contains(QDir::toNativeSeparators(odbc.name)),
                 qPrintable(DatabaseTexts::told(opened)));
        QCOMPARE(opened.kind(), FailureKind::Settings);
        // The folder must still be empty: no file of that name was created.
        QCOMPARE(filesIn(dir.path()), QStringList());
    }

    void readsThroughOdbcAsThroughSqlite()
    {
        // The same file read through Qt's ODBC driver (as a server would be) and its SQLite
        // driver: values come back typed differently, and must show the same.
        // Server columns have one type each, unlike SQLite's, so the file declares them.
        QStringList schema = FixtureDatabase::standardSchema();
        // The Stores statement is replaced by one that declares a type for each column, and each
        // row below gives every column a value of that type or NULL.
        schema.replaceInStrings(
            QRegularExpression(QStringLiteral("^CREATE TABLE Stores .*")),
            QStringLiteral("CREATE TABLE Stores (StoreName TEXT, BuyingGroup TEXT, IsActive "
                           "INTEGER, BranchCode INTEGER, PracticeNo REAL, StoreAdress TEXT)"));
        const QStringList rows = {
            QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', 'Myopia')"),
            QStringLiteral("INSERT INTO Codes_ICD VALUES ('H52.1', NULL)"),
            QStringLiteral("INSERT INTO Stores VALUES ('Optique Élégance', 'GW', 0, 1042, 7012345, "
                           "NULL)"),
            QStringLiteral("INSERT INTO Stores VALUES ('Menlyn Eyecare', 'OV', 1, NULL, 12.5, "
                           "'Shop 12, Menlyn')"),
            QStringLiteral("INSERT INTO Stores VALUES ('Half Price', 'LT', NULL, 7, NULL, '')"),
        };
        FixtureDatabase db;
        QVERIFY(db.create(schema, rows));

        // The direct load runs before the Wine skip, so it is checked everywhere.
        const Result<PracticeData> direct = PracticeData::load(db.settings().database);
        QVERIFY(direct.ok());

        if (runningUnderWine())
            QSKIP("under Wine the host's SQLite ODBC driver is given the file's Windows path "
                  "(C:\\...), which it cannot open");
        DatabaseSettings odbc;
        odbc.server = QStringLiteral("localhost");
        odbc.odbcDriver = QStringLiteral("SQLite3");
        odbc.name = db.path();
        // The same file as db.path(), now read through the SQLite3 ODBC driver.
        const Result<PracticeData> viaOdbc = PracticeData::load(odbc);
        QVERIFY2(viaOdbc.ok(), qPrintable(DatabaseTexts::told(viaOdbc)));
        QVERIFY(!viaOdbc.value().isDemo());

        // The shown texts of each table must match between the two loads.
        for (PracticeTable id : {PracticeTable::IcdCodes, PracticeTable::Stores}) {
            const QStringList expected = shownValues(*direct.value().table(id));
            QCOMPARE(shownValues(*viaOdbc.value().table(id)), expected);
        }
        const Table& stores = *viaOdbc.value().table(PracticeTable::Stores);
        // The BranchCode and IsActive checks must hold whatever type the ODBC driver returned them
        // as.
        QVERIFY(Values::equals(valueOf(stores, 0, QStringLiteral("BranchCode")), "1042"));
        QVERIFY(Values::equalsNumber(valueOf(stores, 0, QStringLiteral("IsActive")), 0));
        QCOMPARE(Values::toText(valueOf(stores, 0, QStringLiteral("StoreName"))),
                 QStringLiteral("Optique Élégance"));
    }

    void connectionStringQuotesValues_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("expected");
        // Only driver, server, port and password are set, so DATABASE=Pellora and UID=sa come from
        // the DatabaseSettings defaults. With port 0 the named instance stays in SERVER and no
        // PORT is written. FreeTDS gets TDS_Version and ClientCharset, and its braced PWD leaves
        // the inner closing brace single.
        QTest::newRow("named instance")
            << "FreeTDS"
            << "DESK\\SQLEXPRESS" << 0
            << "DRIVER={FreeTDS};SERVER=DESK\\SQLEXPRESS;DATABASE=Pellora;UID=sa;"
               "PWD={S3cret;Pa}ss};TDS_Version=7.3;ClientCharset=UTF-8;";
        // With a port, FreeTDS drops the instance name and gives PORT separately.
        QTest::newRow("port skips instance") << "FreeTDS"
                                             << "DESK\\SQLEXPRESS" << 1433
                                             << "DRIVER={FreeTDS};SERVER=DESK;PORT=1433;"
                                                "DATABASE=Pellora;UID=sa;PWD={S3cret;Pa}ss};"
                                                "TDS_Version=7.3;ClientCharset=UTF-8;";
        // Microsoft's driver takes the port after a comma in SERVER, doubles the inner brace in
        // PWD, and ends with TrustServerCertificate=no.
        QTest::newRow("microsoft driver port")
            << "ODBC Driver 18 for SQL Server"
            << "DESK\\SQLEXPRESS" << 1433
            << "DRIVER={ODBC Driver 18 for SQL Server};SERVER=DESK,1433;DATABASE=Pellora;"
               "UID=sa;PWD={S3cret;Pa}}ss};TrustServerCertificate=no;";
        // The PostgreSQL driver reads through a cursor, a block of rows at a time, instead of
        // holding the whole result before the first row.
        QTest::newRow("PostgreSQL, in blocks")
            << "PostgreSQL Unicode"
            << "127.0.0.1" << 5432
            << "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5432;DATABASE=Pellora;UID=sa;"
               "PWD={S3cret;Pa}}ss};UseDeclareFetch=1;Fetch=2000;";
        // A driver with no handling of its own gets only SERVER, PORT, DATABASE, UID and the
        // doubled-brace PWD.
        QTest::newRow("other driver port")
            << "MariaDB Unicode"
            << "127.0.0.1" << 3306
            << "DRIVER={MariaDB Unicode};SERVER=127.0.0.1;PORT=3306;DATABASE=Pellora;UID=sa;"
               "PWD={S3cret;Pa}}ss};";
    }

    void connectionStringQuotesValues()
    {
        QFETCH(QString, driver);
        QFETCH(QString, server);
        QFETCH(int, port);
        QFETCH(QString, expected);
        DatabaseSettings settings;
        settings.odbcDriver = driver;
        settings.server = server;
        settings.port = port;
        settings.password = kPassword;
        // The whole string is compared, so key order and the final semicolon count.
        QCOMPARE(ConnectionString::odbc(settings), expected);
    }

    // Microsoft's words go to Microsoft's driver only; FreeTDS gets Encrypt in its own word.
    void connectionStringEncryption_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("encrypt");
        QTest::addColumn<bool>("trust");
        QTest::addColumn<QString>("expectedEnd");
        const QString microsoft = QStringLiteral("ODBC Driver 18 for SQL Server");
        // With encrypt empty no Encrypt key is written, while Microsoft's driver still gets
        // TrustServerCertificate=no because trust is false.
        QTest::newRow("driver default")
            << microsoft << "" << false << "PWD={S3cret;Pa}}ss};TrustServerCertificate=no;";
        QTest::newRow("strict") << microsoft << "strict" << false
                                << "PWD={S3cret;Pa}}ss};Encrypt=strict;TrustServerCertificate=no;";
        QTest::newRow("no, trusting")
            << microsoft << "no" << true
            << "PWD={S3cret;Pa}}ss};Encrypt=no;TrustServerCertificate=yes;";
        // The older "SQL Server" driver gets both keys as well.
        QTest::newRow("older Microsoft driver")
            << "SQL Server"
            << "yes" << true << "Encrypt=yes;TrustServerCertificate=yes;";
        // FreeTDS turns yes into Encryption=require and no into Encryption=off, and writes nothing
        // when encrypt is empty; trust is true in all three rows, yet no Trust key appears.
        QTest::newRow("FreeTDS requires it in its own word")
            << "FreeTDS"
            << "yes" << true << "TDS_Version=7.3;ClientCharset=UTF-8;Encryption=require;";
        QTest::newRow("FreeTDS leaves it off")
            << "FreeTDS"
            << "no" << true << "TDS_Version=7.3;ClientCharset=UTF-8;Encryption=off;";
        QTest::newRow("FreeTDS keeps its default")
            << "FreeTDS"
            << "" << true << "TDS_Version=7.3;ClientCharset=UTF-8;";
        // PostgreSQL ends with its fetch setting and ignores both encrypt and trust.
        QTest::newRow("PostgreSQL ignores them") << "PostgreSQL Unicode"
                                                 << "yes" << true << "Fetch=2000;";
    }

    void connectionStringEncryption()
    {
        QFETCH(QString, driver);
        QFETCH(QString, encrypt);
        QFETCH(bool, trust);
        QFETCH(QString, expectedEnd);
        DatabaseSettings settings;
        settings.odbcDriver = driver;
        settings.server = QStringLiteral("DESK");
        settings.password = kPassword;
        settings.encrypt = encrypt;
        settings.trustServerCertificate = trust;
        const QString connection = ConnectionString::odbc(settings);
        QVERIFY2(connection.endsWith(expectedEnd), qPrintable(connection));
        // For drivers whose name lacks "SQL Server" neither key may appear; FreeTDS's
        // "Encryption=" does not contain "Encrypt=", so it passes.
        if (!driver.contains(QLatin1String("SQL Server"))) {
            QVERIFY2(!connection.contains(QLatin1String("Encrypt=")), qPrintable(connection));
            QVERIFY2(!connection.contains(QLatin1String("Trust")), qPrintable(connection));
        }
    }

    // A server certificate the driver refused is not blamed on the server being off: the desk
    // is told which settings let it through.
    void refusedCertificateHasItsOwnAdvice_data()
    {
        QTest::addColumn<QString>("driverText");
        QTest::addColumn<bool>("certificate");
        // The three certificate texts (untrusted issuer, failed verification, wrong name) count as
        // certificate faults; a refused TCP connection, a failed login and an empty text do not.
        QTest::newRow("Driver 18 on Windows, self-made certificate")
            << "[Microsoft][ODBC Driver 18 for SQL Server]SSL Provider: The certificate chain "
               "was issued by an authority that is not trusted.\n[Microsoft][ODBC Driver 18 for "
               "SQL Server]Client unable to establish connection"
            << true;
        QTest::newRow("Driver 18 on Linux, OpenSSL")
            << "[Microsoft][ODBC Driver 18 for SQL Server]SSL Provider: [error:0A000086:SSL "
               "routines::certificate verify failed:self-signed certificate]"
            << true;
        QTest::newRow("certificate for another name")
            << "[Microsoft][ODBC Driver 18 for SQL Server]SSL Provider: The target principal "
               "name is incorrect."
            << true;
        QTest::newRow("server off") << "[Microsoft][ODBC Driver 18 for SQL Server]TCP Provider: "
                                       "No connection could be made because the target machine "
                                       "actively refused it."
                                    << false;
        QTest::newRow("wrong password")
            << "[FreeTDS][SQL Server]Login failed for user 'sa'." << false;
        QTest::newRow("no driver text") << "" << false;
    }

    void refusedCertificateHasItsOwnAdvice()
    {
        QFETCH(QString, driverText);
        QFETCH(bool, certificate);
        const bool refused = DriverErrors::faultOf(driverText) == DriverErrors::Fault::Certificate;
        QCOMPARE(refused, certificate);
        // Advice for a certificate names the TrustServerCertificate and Encrypt settings and
        // leaves out "switched on"; other advice says "switched on" and names neither setting.
        const QString advice = DatabaseTexts::connectAdvice(refused);
        for (const char* named : {"Database/TrustServerCertificate", "Database/Encrypt"})
            QCOMPARE(advice.contains(QLatin1String(named)), certificate);
        // Either way the page to mend it on is named, never a section of the settings file.
        QVERIFY(advice.contains(QLatin1String("Email > Email Preferences > Practice Database")));
        QVERIFY(!advice.contains(QLatin1String("[Database]")));
        QCOMPARE(advice.contains(QLatin1String("switched on")), !certificate);
    }

    // A driver the settings name but nobody installed is named as such, not blamed on the
    // server being off.
    void missingOdbcDriverIsNamed()
    {
        DatabaseSettings settings;
        settings.server = QStringLiteral("127.0.0.1");
        settings.odbcDriver = QStringLiteral("Frontwise Absent Driver 9");
        settings.password = kPassword;
        // Connection::open is called directly, so the reason can be read from the Outcome as a
        // ConnectionFailure.
        Connection connection;
        const Outcome opened = connection.open(settings);
        QVERIFY(!opened.ok());
        const ConnectionFailure why = opened.reason().value<ConnectionFailure>();
        QCOMPARE(why.why, ConnectionFailure::Why::DriverMissing);
        QCOMPARE(why.driver, settings.odbcDriver);
        QCOMPARE(opened.kind(), FailureKind::Installation);
        const QString message = DatabaseTexts::told(opened);
        // The message quotes the driver's name and says it is not installed, with no server
        // advice, nothing about a Qt plugin, and no password.
        QVERIFY2(message.contains(QLatin1String("ODBC driver \"Frontwise Absent Driver 9\"")),
                 qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("not installed")), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("switched on")), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("Qt plugin")), qPrintable(message));
        QVERIFY(!message.contains(kPassword));
    }

    void unreachableServerFailsClearly_data()
    {
        QTest::addColumn<bool>("silent");
        QTest::newRow("nothing listening") << false;
        QTest::newRow("accepts and never answers") << true;
    }

    void unreachableServerFailsClearly()
    {
        QFETCH(bool, silent);
        // One SilentServer serves both rows: its own port accepts and never answers, while
        // closedPort has nothing listening.
        SilentServer server;
        QVERIFY(server.isListening());
        DatabaseSettings settings;
        settings.server = QStringLiteral("127.0.0.1\\SQLEXPRESS");
        settings.port = silent ? server.port() : SilentServer::closedPort();
        settings.password = kPassword;
        // A two-second login limit bounds the wait on a server that accepts but never answers.
        settings.loginTimeoutSeconds = 2;
        // Under Wine the drivers are the host's: FreeTDS stands in for Microsoft's.
        if (runningUnderWine())
            settings.odbcDriver = QStringLiteral("FreeTDS");
        const Result<PracticeData> opened = PracticeData::load(settings);
        QVERIFY(!opened.ok());
        QVERIFY2(DatabaseTexts::told(opened).contains(QLatin1String("127.0.0.1")),
                 qPrintable(DatabaseTexts::told(opened)));
        // Both the whole password and its fragment "Pa}" are checked, so neither a quoted nor a
        // partial form of it may show.
        QVERIFY(!DatabaseTexts::told(opened).contains(kPassword));
        QVERIFY(!DatabaseTexts::told(opened).contains(QLatin1String("Pa}")));
        // The driver's own tags are no help at the desk.
        QVERIFY2(!DatabaseTexts::told(opened).contains(QLatin1String("[FreeTDS]")),
                 qPrintable(DatabaseTexts::told(opened)));
        // Both unreachable cases come back as Settings failures, with nothing loaded.
        QCOMPARE(opened.kind(), FailureKind::Settings);
        QVERIFY(!opened.value().isLoaded());
    }
};

// The test main runs with a QCoreApplication and no GUI.
QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
