/*
 * Checks that the practice data read over SQL Server's TDS protocol, from a local peer serving a
 * SQLite fixture, matches the same fixture opened directly, and that each failed session is worded
 * and classed for the desk. initTestCase builds the fixture and starts one shared peer in
 * m_server. Tests that need the peer to stall, close, or answer on the browser port start their
 * own peer through startServer, and that peer is dropped when the test ends. Every load over TDS
 * goes through loadInThread. shownValues flattens tables so the two sources can be compared row by
 * row.
 */
#include "FixtureDatabase.h"
#include "TdsServer.h"
#include "Wine.h"
#include "WorkerThread.h"
#include "database/LocalCopy.h"
#include "database/PracticeData.h"
#include "database/Values.h"
#include "text/DatabaseTexts.h"
#include "text/StartupTexts.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

// The session against SQL Server's own wire protocol: FreeTDS's ODBC driver talks TDS to the
// peer in tests/support/tds_server.py, which serves the rows of a SQLite fixture with SQL
// Server's column types. The same fixture opened directly is what the desk must see.

namespace {

// Builds one string per row, with the cells joined by '|'. For example, cells "A", a null and "7"
// give "A|<NULL>|7". Comparing these lists checks the row order, the column order and where the
// nulls fall, all in one QCOMPARE.
QStringList shownValues(const Table& table)
{
    QStringList shown;
    for (qsizetype row = 0; row < table.rowCount(); ++row) {
        QStringList values;
        for (int column = 0; column < table.columns().size(); ++column) {
            const QVariant value = table.value(row, column);
            // Nulls are detected on the raw value rather than on the shown text, so a null cell
            // cannot compare equal to a cell whose text happens to be empty.
            values << (Values::isNull(value) ? QStringLiteral("<NULL>") : table.text(row, column));
        }
        shown << values.join(QLatin1Char('|'));
    }
    return shown;
}

} // namespace

class TestSessionTds : public QObject
{
    Q_OBJECT

    FixtureDatabase m_fixture;
    // This is the peer for tests that use its default behaviour. It is set in initTestCase and
    // released in cleanupTestCase. The encryption test reads its log, which also holds the
    // exchanges of earlier tests.
    std::unique_ptr<TdsServer> m_server;

    // Starts a peer over the fixture file. On failure it logs the reason, also hands the reason
    // back through error when a pointer is given, and returns null. Callers can then QVERIFY the
    // pointer or, as the browser test does, try again.
    std::unique_ptr<TdsServer> startServer(const TdsServer::Options& options,
                                           QString* error = nullptr)
    {
        auto server = std::make_unique<TdsServer>(m_fixture.path(), options);
        if (!server->start()) {
            qWarning("%s", qPrintable(server->errorString()));
            if (error)
                *error = server->errorString();
            return nullptr;
        }
        return server;
    }

    // Runs PracticeData::load on a worker thread while QTest::qWaitFor keeps the test thread's
    // event loop turning until the result is ready. Each table the loader announces appends its
    // reading text to progress, so a caller can count how far the load got. Blocking here until
    // ready keeps a caller's progress list alive for as long as the worker writes to it.
    static Result<PracticeData> loadInThread(const DatabaseSettings& settings,
                                             QStringList* progress = nullptr)
    {
        WorkerThread::Pending<Result<PracticeData>> loading =
            WorkerThread::start([settings, progress] {
                return PracticeData::load(settings, [progress](PracticeTable table) {
                    if (progress)
                        *progress << StartupTexts::readingTable(table);
                });
            });
        // A load still running after 60 seconds ends the whole run through qFatal, instead of
        // failing just the one test.
        if (!QTest::qWaitFor([&] { return loading.ready(); }, 60000))
            qFatal("the practice database did not open within a minute");
        return loading.get();
    }

private slots:
    void initTestCase()
    {
        SKIP_WITHOUT_TDS();
        // Fixes the default locale, so the text that tables show for values does not depend on the
        // machine running the test.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::SouthAfrica));
        // The direct read and the TDS read both come from this one file, which is what lets their
        // rows be compared value for value.
        QVERIFY(m_fixture.create(TdsServer::practiceSchema(), TdsServer::practiceRows()));
        m_server = startServer({});
        QVERIFY(m_server);
    }

    void cleanupTestCase() { m_server.reset(); }

    // The peer on its own, to FreeTDS's own command-line client: the login is checked and a
    // table comes back whole, in TDS 7.4 as in the 7.3 the program asks for by default.
    void peerAnswersFreeTdsClient_data()
    {
        QTest::addColumn<QString>("version");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QStringList>("expected");
        // Each expected line only has to appear somewhere in tsql's output. The second store row
        // is therefore checked only up to its NULL column, and the third row only through the
        // affected-row count.
        const QStringList rows = {QStringLiteral("Müller Optometrists\tGW\t1\t1042\t7012345678"),
                                  QStringLiteral("Ndlovu–Mthembu Eyecare\tProOpt\t0\tNULL"),
                                  QStringLiteral("(3 rows affected)")};
        QTest::newRow("7.4") << "7.4" << TdsServer::password() << rows;
        QTest::newRow("7.3") << "7.3" << TdsServer::password() << rows;
        // With the wrong password, the login-failure message must appear in place of any row.
        QTest::newRow("wrong password")
            << "7.4"
            << "Desk"
            << QStringList{QStringLiteral("Msg 18456 (severity 14, state 1)"),
                           QStringLiteral("Login failed for user 'desk'.")};
    }

    void peerAnswersFreeTdsClient()
    {
        QFETCH(QString, version);
        QFETCH(QString, password);
        QFETCH(QStringList, expected);
        if (runningUnderWine())
            QSKIP("tsql is a Linux program, which a Windows test can start but neither feed nor "
                  "read; this checks the peer itself, which the Linux run does");
        const QString tsql = QStandardPaths::findExecutable(QStringLiteral("tsql"));
        if (tsql.isEmpty())
            QSKIP("no tsql here (on Debian: apt-get install freetds-bin)");
        QProcess client;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        // TDSVER in the client's environment picks the protocol version tsql speaks, one per data
        // row.
        environment.insert(QStringLiteral("TDSVER"), version);
        client.setProcessEnvironment(environment);
        // Merging the channels puts the error messages and the rows into the single output that is
        // searched below.
        client.setProcessChannelMode(QProcess::MergedChannels);
        client.start(tsql, {QStringLiteral("-H"), QStringLiteral("127.0.0.1"), QStringLiteral("-p"),
                            QString::number(m_server->port()), QStringLiteral("-U"),
                            TdsServer::userName(), QStringLiteral("-P"), password,
                            QStringLiteral("-D"), TdsServer::databaseName()});
        // The query, "go" and "exit" are fed on standard input. Closing the write channel then
        // gives tsql end of input, so it cannot sit waiting for more.
        client.write("SELECT * FROM dbo.Stores\ngo\nexit\n");
        client.closeWriteChannel();
        QVERIFY(client.waitForFinished(30000));
        const QString output = QString::fromUtf8(client.readAll());
        for (const QString& line : expected)
            QVERIFY2(output.contains(line), qPrintable(output));
    }

    // Every table, value for value, as the SQLite fixture shows it: the peer's UTF-16 text,
    // code page text, NULLs, bits, integers and decimals all reach the desk unchanged.
    void readsTheSameRowsAsTheFixture()
    {
        // The reference read opens the fixture on this thread with no peer involved. Only the TDS
        // read needs the worker thread.
        const Result<PracticeData> direct = PracticeData::load(m_fixture.settings().database);
        QVERIFY2(direct.ok(), qPrintable(DatabaseTexts::told(direct)));
        const Result<PracticeData> viaTds = loadInThread(m_server->settings());
        QVERIFY2(viaTds.ok(), qPrintable(DatabaseTexts::told(viaTds) + m_server->log()));
        // This confirms that the rows came from the server and not from the demo data.
        QVERIFY(!viaTds.value().isDemo());
        for (const PracticeData::Source& entry : PracticeData::sources()) {
            const Table& expected = *direct.value().table(entry.table);
            const Table& read = *viaTds.value().table(entry.table);
            // A table read over TDS carries the dbo. schema prefix in front of the source's name.
            QCOMPARE(read.name(), QStringLiteral("dbo.") + entry.name);
            QCOMPARE(read.columns(), expected.columns());
            QCOMPARE(shownValues(read), shownValues(expected));
        }
        // Spot checks by content: non-ASCII text in both rows, a branch code that must equal the
        // text "1042", and a bit column that must equal 0.
        const Table& stores = *viaTds.value().table(PracticeTable::Stores);
        QCOMPARE(stores.text(0, 0), QStringLiteral("Müller Optometrists"));
        QCOMPARE(stores.text(1, 0), QStringLiteral("Ndlovu–Mthembu Eyecare"));
        QVERIFY(Values::equals(stores.value(0, stores.columnIndex(QStringLiteral("BranchCode"))),
                               QStringLiteral("1042")));
        QVERIFY(Values::equalsNumber(
            stores.value(1, stores.columnIndex(QStringLiteral("IsActive"))), 0));
    }

    // The local copy written from a TDS start stands in, value for value, once the server is
    // gone: the failed start is one a copy may answer.
    void localCopyStandsInWhenTheServerIsGone()
    {
        // Uses a peer of its own, so stopping it later leaves m_server running for the other
        // tests.
        auto server = startServer({});
        QVERIFY(server);
        const DatabaseSettings settings = server->settings();
        const Result<PracticeData> read = loadInThread(settings);
        QVERIFY2(read.ok(), qPrintable(DatabaseTexts::told(read)));
        QTemporaryDir folder;
        const LocalCopy copy(folder.path(), settings);
        // The copy must accept the data it was given before it is written. A copy that refused
        // would make the later read-back meaningless.
        QVERIFY(copy.wanted(read.value()));
        const Outcome written = copy.write(read.value());
        QVERIFY2(written.ok(), qPrintable(DatabaseTexts::told(written)));

        // Dropping the peer closes its port, so the second load with the same settings has nothing
        // to connect to.
        server.reset();
        const Result<PracticeData> failed = loadInThread(settings);
        QVERIFY(!failed.ok());
        // Only failure kinds that LocalCopy::canStandIn accepts may be answered from the copy. A
        // failure of a different kind here would mean a missing server is not offered the copy.
        QVERIFY2(LocalCopy::canStandIn(failed.kind()), qPrintable(DatabaseTexts::told(failed)));
        // A fresh LocalCopy on the same folder and settings reads back the data, the way a later
        // start would.
        const Result<PracticeData> back = LocalCopy(folder.path(), settings).read();
        QVERIFY2(back.ok(), qPrintable(DatabaseTexts::told(back)));
        QVERIFY(back.value().isCopy());
        for (const PracticeTable id :
             {PracticeTable::IcdCodes, PracticeTable::Stores, PracticeTable::MedicalAids}) {
            QCOMPARE(shownValues(*back.value().table(id)), shownValues(*read.value().table(id)));
        }
    }

    // The first password holds ';', '}' and '{', which act as delimiters in ODBC connection
    // strings. The test below checks that this password never shows up in the message or the
    // details.
    void refusedLoginEndsInTheDesksWords_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("reason");
        const QString desk = TdsServer::userName();
        QTest::newRow("wrong password") << desk << "Desk; pa}ss {43" << TdsServer::databaseName()
                                        << "Login failed for user 'desk'.";
        QTest::newRow("unknown login")
            << "nobody" << TdsServer::password() << TdsServer::databaseName()
            << "Login failed for user 'nobody'.";
        QTest::newRow("unknown database")
            << desk << TdsServer::password() << "Pelora"
            << "Cannot open database \"Pelora\" requested by the login.";
    }

    // Every refused login must end as a Settings failure. Its message must name the database and
    // host, carry the server's own reason, and point the desk at the practice server.
    void refusedLoginEndsInTheDesksWords()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, database);
        QFETCH(QString, reason);
        DatabaseSettings settings = m_server->settings();
        settings.user = user;
        settings.password = password;
        settings.name = database;
        QStringList progress;
        const Result<PracticeData> opened = loadInThread(settings, &progress);
        QVERIFY(!opened.ok());
        const QString message = DatabaseTexts::told(opened);
        QVERIFY2(message.startsWith(
                     QStringLiteral("Could not connect to the practice database %1 on 127.0.0.1: ")
                         .arg(database)),
                 qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("Check that the practice server")),
                 qPrintable(message));
        // The password fragment is searched for in both the shown message and the details, so
        // neither of them leaks it.
        QVERIFY2(!message.contains(QLatin1String("pa}ss")), qPrintable(message));
        QVERIFY2(!opened.outcome().details().contains(QLatin1String("pa}ss")),
                 qPrintable(opened.outcome().details()));
        QCOMPARE(opened.kind(), FailureKind::Settings);
        // An empty progress list shows that the login was refused before any table read began.
        QVERIFY(progress.isEmpty());
    }

    // The server stops sending in the middle of a table: the read gives up at the query
    // time-out (FreeTDS cancels and the peer answers the cancel), naming the table.
    void stallMidReadEndsAtTheLimit()
    {
        TdsServer::Options options;
        // The peer stops sending partway through this table. FreeTDS then has to cancel at the
        // query time-out.
        options.stallTable = QStringLiteral("Stores");
        const auto server = startServer(options);
        QVERIFY(server);
        DatabaseSettings settings = server->settings();
        // A one-second limit keeps the test short, and it is the number the message must repeat
        // ("the 1 seconds").
        settings.queryTimeoutSeconds = 1;
        QStringList progress;
        const Result<PracticeData> opened = loadInThread(settings, &progress);
        QVERIFY(!opened.ok());
        const QString message = DatabaseTexts::told(opened);
        QVERIFY2(message.startsWith(QLatin1String("Could not read the table dbo.Stores from the "
                                                  "practice database Pellora on 127.0.0.1: ")),
                 qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("for longer than the 1 seconds")),
                 qPrintable(message + server->log()));
        QCOMPARE(opened.kind(), FailureKind::Transient);
        // Exactly four tables were announced before the read failed. A change to the table order,
        // or to when progress is reported, changes this count.
        QCOMPARE(progress.size(), 4);
        // The peer's log must show that it received the cancel, known as "attention", while it was
        // stalled.
        QVERIFY2(server->log().contains(QLatin1String("attention while stalled")),
                 qPrintable(server->log()));
    }

    void closedMidReadEndsInTheDesksWords()
    {
        TdsServer::Options options;
        // The peer closes the connection partway through this table.
        options.closeTable = QStringLiteral("Codes_ICD");
        const auto server = startServer(options);
        QVERIFY(server);
        const Result<PracticeData> opened = loadInThread(server->settings());
        QVERIFY(!opened.ok());
        const QString message = DatabaseTexts::told(opened);
        QVERIFY2(message.startsWith(QLatin1String("Could not read the table dbo.Codes_ICD from "
                                                  "the practice database Pellora on 127.0.0.1: ")),
                 qPrintable(message));
        // Cut off, not wrongly set up: trying again may work, and the local copy may stand in.
        QVERIFY2(opened.kind() == FailureKind::Transient, qPrintable(message));
    }

    // Asked to encrypt, the desk does not fall back to talking in the clear.
    void encryptionAskedOfAPeerWithoutIt()
    {
        DatabaseSettings settings = m_server->settings();
        settings.encrypt = QStringLiteral("yes");
        // The shared peer's log already holds earlier tests. Noting its length now lets only this
        // test's exchange be examined.
        const qsizetype logged = m_server->log().size();
        const Result<PracticeData> opened = loadInThread(settings);
        QVERIFY(!opened.ok());
        const QString message = DatabaseTexts::told(opened);
        QVERIFY2(message.startsWith(QLatin1String("Could not connect to the practice database "
                                                  "Pellora on 127.0.0.1: ")),
                 qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("The settings require an encrypted connection "
                                                "(Database/Encrypt)")),
                 qPrintable(message));
        const QString exchange = m_server->log().mid(logged);
        // The client asked for encryption during pre-login, and no login packet followed. The user
        // name and password were therefore never sent over the unencrypted connection.
        QVERIFY2(exchange.contains(QLatin1String("pre-login: client encryption 1")),
                 qPrintable(exchange));
        QVERIFY2(!exchange.contains(QLatin1String("login: user")), qPrintable(exchange));
    }

    // "HOST\INSTANCE" without a port: FreeTDS asks the SQL Server Browser on UDP 1434 (a port
    // it does not let be changed) for the instance's port.
    void instanceFoundThroughTheBrowser_data()
    {
        QTest::addColumn<QString>("instance");
        QTest::addColumn<bool>("found");
        QTest::newRow("known instance") << TdsServer::instanceName() << true;
        // The instance name is matched without regard to case.
        QTest::newRow("instance in other case") << TdsServer::instanceName().toLower() << true;
        QTest::newRow("unknown instance") << "PRACTICE2" << false;
    }

    void instanceFoundThroughTheBrowser()
    {
        QFETCH(QString, instance);
        QFETCH(bool, found);
        TdsServer::Options options;
        // The port is fixed at 1434 because FreeTDS always asks the browser there.
        options.browserPort = 1434;
        std::unique_ptr<TdsServer> server;
        // One browser port for the whole machine: another test may hold it for a while (each
        // try is a start of the peer, so there is no wait between them).
        const QDeadlineTimer deadline(60000);
        QString error;
        // Tries to start the peer again immediately until it starts or 60 seconds pass, because
        // another test may hold the port for a while. "Permission denied" skips at once, since
        // retrying cannot cure it.
        while (!(server = startServer(options, &error)) && !deadline.hasExpired()) {
            if (error.contains(QLatin1String("Permission denied")))
                QSKIP("port 1434, where FreeTDS asks the browser, needs root here");
        }
        QVERIFY2(server, qPrintable(error));
        DatabaseSettings settings = server->settings();
        // Giving a host with an instance name and port 0 forces FreeTDS to ask the browser for the
        // instance's port.
        settings.server = QStringLiteral("127.0.0.1\\") + instance;
        settings.port = 0;
        const Result<PracticeData> opened = loadInThread(settings);
        // Both found and unknown instances must reach the browser, and the log shows the name in
        // the case the client sent it.
        QVERIFY2(server->log().contains(QStringLiteral("browser: 04 '%1'").arg(instance)),
                 qPrintable(server->log()));
        if (found) {
            QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
            QCOMPARE(opened.value().table(PracticeTable::Stores)->text(0, 0),
                     QStringLiteral("Müller Optometrists"));
            return;
        }
        // For an unknown instance the connect failure names the host together with the instance,
        // as the settings gave it.
        QVERIFY(!opened.ok());
        QVERIFY2(DatabaseTexts::told(opened).startsWith(
                     QStringLiteral(
                         "Could not connect to the practice database Pellora on 127.0.0.1\\%1: ")
                         .arg(instance)),
                 qPrintable(DatabaseTexts::told(opened)));
        QVERIFY2(
            DatabaseTexts::told(opened).contains(QLatin1String("Check that the practice server")),
            qPrintable(DatabaseTexts::told(opened)));
    }
};

QTEST_GUILESS_MAIN(TestSessionTds)
#include "tst_session_tds.moc"
