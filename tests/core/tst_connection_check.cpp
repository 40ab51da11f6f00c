/*
 * Tests the connection check run on settings the desk has typed, against SQLite fixture files and,
 * where one can be started, a PostgreSQL server. Each case goes through check(), which runs
 * ConnectionCheck::run on a worker thread and then turns the outcome into the text the desk would
 * read. If any QSqlDatabase connection name is still listed after the run, check() reports that as
 * the failure instead. The SQLite rows build one fixture file per row, with optional statements
 * run against it first. The server rows share one PostgresServer, started by the first server row
 * and dropped in cleanupTestCase.
 */
#include "FixtureDatabase.h"
#include "PostgresServer.h"
#include "WorkerThread.h"
#include "database/ConnectionCheck.h"
#include "text/DatabaseTexts.h"

#include <QDir>
#include <QSqlDatabase>
#include <QTest>
#include <memory>

// "Test connection" on settings the desk has typed: against SQLite practice files and a real
// PostgreSQL server reached through ODBC. Whatever the outcome, no connection is left behind.

class TestConnectionCheck : public QObject
{
    Q_OBJECT

    std::unique_ptr<PostgresServer> m_server;

    // Runs the check in a thread of its own, as the Preferences screen does; what the desk is
    // told.
    static Result<QString> check(const DatabaseSettings& settings)
    {
        return WorkerThread::run([&] {
            // The connection look comes after the run and replaces its outcome, so a leftover
            // connection fails the row whether the check itself succeeded or not.
            const Result<DatabaseName> result = ConnectionCheck::run(settings);
            // Connections belong to the thread that made them: look there.
            if (!QSqlDatabase::connectionNames().isEmpty())
                return Result<QString>::failure(QStringLiteral("a connection was left"));
            // Both outcomes become the desk's wording here, so the tests compare exactly what
            // Preferences would show.
            return result ? Result<QString>::success(DatabaseTexts::connected(result.value()))
                          : Result<QString>::failure(DatabaseTexts::told(result));
        });
    }

    // The server is started only once, on the first server row; later rows reuse m_server as it
    // is.
    void startServer()
    {
        SKIP_WITHOUT_POSTGRES();
        if (!m_server) {
            m_server = std::make_unique<PostgresServer>();
            // m_server is set before start() is tried, so a failed start is not retried by later
            // rows; this row fails with the server's own error text.
            QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
        }
    }

private slots:
    // The server is torn down once, after the last row, since startServer() keeps it across rows.
    void cleanupTestCase() { m_server.reset(); }

    void sqliteFile_data()
    {
        QTest::addColumn<QStringList>("statements");
        QTest::addColumn<QString>("expected"); // %1: the file
        // With no statements the fixture keeps every table it is created with.
        QTest::newRow("every table there")
            << QStringList() << "Connected: the practice database file %1";
        QTest::newRow("a table missing")
            << QStringList{QStringLiteral("DROP TABLE Stock_Supplier")}
            << "Could not read the table dbo.Stock_Supplier from the practice database file %1: "
               "no such table: Stock_Supplier.";
    }

    void sqliteFile()
    {
        QFETCH(QStringList, statements);
        QFETCH(QString, expected);
        FixtureDatabase fixture;
        QVERIFY(fixture.create(statements));
        const Result<QString> result = check(fixture.settings().database);
        // Either outcome is reduced to one string, so a single expected column holds both the
        // success text and the failure text.
        QCOMPARE(result.ok() ? result.value() : DatabaseTexts::told(result),
                 expected.arg(QDir::toNativeSeparators(fixture.path())));
    }

    void settingsThatCannotOpen_data()
    {
        QTest::addColumn<QString>("sqliteFile");
        QTest::addColumn<QString>("problem");
        QTest::addColumn<QString>("expected");
        // Named as the desk's system writes paths.
        const QString missing =
            QDir::toNativeSeparators(QStringLiteral("/nonexistent/practice.sqlite"));
        // The path is given with forward slashes, but the expected text uses native separators, so
        // the message must show the path as the system writes it.
        QTest::newRow("no such file") << "/nonexistent/practice.sqlite" << QString()
                                      << QStringLiteral("Could not open the practice database file "
                                                        "%1: the file %1 does not exist.")
                                             .arg(missing);
        // No file is named here, and the expected text equals the problem given, so a settings
        // problem is passed on word for word.
        QTest::newRow("unreadable settings")
            << QString() << "The settings file /x/Frontwise.ini could not be read: it is a folder."
            << "The settings file /x/Frontwise.ini could not be read: it is a folder.";
    }

    void settingsThatCannotOpen()
    {
        QFETCH(QString, sqliteFile);
        QFETCH(QString, problem);
        QFETCH(QString, expected);
        DatabaseSettings settings;
        settings.sqliteFile = sqliteFile;
        // Only rows with a problem text set one; the other rows leave settings.problem as
        // default-constructed.
        if (!problem.isEmpty())
            settings.problem = Outcome::failure(problem, FailureKind::SettingsFile);
        QCOMPARE(check(settings).message(), expected);
    }

    void server_data()
    {
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("expected");
        // This row must come out as a success, which server() checks by the "Connected" prefix.
        QTest::newRow("connected") << "Pellora" << PostgresServer::password()
                                   << "Connected: the practice database Pellora on 127.0.0.1";
        QTest::newRow("wrong password") << "Pellora"
                                        << "Wrong; pa}ss 99"
                                        << "password authentication failed";
        // Only the start of the message is given, since the rest comes from the server.
        QTest::newRow("a table missing") << "NoStores" << PostgresServer::password()
                                         << "Could not read the table dbo.Stores from the "
                                            "practice database NoStores on 127.0.0.1:";
    }

    void server()
    {
        QFETCH(QString, database);
        QFETCH(QString, password);
        QFETCH(QString, expected);
        startServer();
        // Only this row creates NoStores, with the Stores table dropped; the other rows connect to
        // Pellora.
        if (database == QLatin1String("NoStores"))
            QVERIFY2(m_server->createPracticeDatabase(
                         database, {QStringLiteral("DROP TABLE dbo.\"Stores\"")}),
                     qPrintable(m_server->errorString()));
        // The server's own settings supply host and the other fields; only the database name and
        // the password change per row.
        DatabaseSettings settings = m_server->settings();
        settings.name = database;
        settings.password = password;
        const Result<QString> result = check(settings);
        const QString text = result.ok() ? result.value() : DatabaseTexts::told(result);
        // contains() rather than equality, because server messages carry driver detail after the
        // part this test fixes.
        QVERIFY2(text.contains(expected), qPrintable(text));
        // A row expects success exactly when its text starts with "Connected".
        QCOMPARE(result.ok(), expected.startsWith(QLatin1String("Connected")));
        // No text, on success or on failure, may repeat the password that was typed.
        QVERIFY2(!text.contains(password), qPrintable(text));
    }
};

QTEST_GUILESS_MAIN(TestConnectionCheck)
#include "tst_connection_check.moc"
