/*
 * Runs the practice-data loader against a live PostgreSQL server that one PostgresServer fixture
 * starts in initTestCase and every test shares. Most tests go through open() or PracticeData::load
 * with their own settings, then check the tables, the text each value shows as, row matching,
 * logins and the failure messages. The failure tests change the server's state first: they create
 * a login, build a changed copy of the database, or hold Stores locked from a second session
 * through lockStores. The blocked read then runs on a WorkerThread so that the test thread can
 * poll it. nothingIsWritten compares a server-side snapshot taken before and after a full session.
 */
#include "PostgresServer.h"
#include "WorkerThread.h"
#include "database/PracticeData.h"
#include "database/Values.h"
#include "text/DatabaseTexts.h"
#include "text/StartupTexts.h"

#include <QDeadlineTimer>
#include <QLocale>
#include <QTest>
#include <chrono>
#include <memory>

// The session against a real database server through ODBC: a PostgreSQL cluster read through
// its ODBC driver, as SQL Server is read through FreeTDS. The server checks the password,
// types every value and insists on the exact schema and table names.

using Rows = QList<int>;

namespace {

// Progress texts in the order load reports its tables; the failure tests compare a prefix of this
// list to see which tables were reached.
const QStringList kProgress = {
    QStringLiteral("Getting Pellora ICD-10 Codes"),
    QStringLiteral("Getting Pellora Stock Index"),
    QStringLiteral("Getting Pellora Stock Suppliers"),
    QStringLiteral("Getting Pellora Stores"),
    QStringLiteral("Getting Pellora Medical Aid Index"),
};

// Table names in the same order as kProgress, so index i names the table whose progress text is
// kProgress[i].
const QStringList kTableNames = {
    QStringLiteral("Codes_ICD"),      QStringLiteral("Stock_FieldsStd"),
    QStringLiteral("Stock_Supplier"), QStringLiteral("Stores"),
    QStringLiteral("Sec_MedicalAid"),
};

// Expected columns of Sec_MedicalAid in order: 5 leading columns, 6 physical address lines, 6
// postal address lines and 5 trailing ones, giving 22 in all.
QStringList medicalAidColumns()
{
    QStringList columns = {"MedicalAidKey", "MedicalAidName", "Administrator", "Period",
                           "Contracted"};
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("MedicalAidPhysicalAddress%1").arg(i);
    for (int i = 1; i <= 6; ++i)
        columns << QStringLiteral("MedicalAidPostalAddress%1").arg(i);
    columns << "MedicalAidContactPerson"
            << "MedicalAidEMailAddress"
            << "MedicalAidPhoneNumber"
            << "MedicalAidFaxNumber"
            << "EDICode";
    return columns;
}

} // namespace

// Every test shares the server started in initTestCase, so a test that changes server state either
// works on its own database or login, or holds its change only through a session object that ends
// with the test.
class TestSessionServer : public QObject
{
    Q_OBJECT

    std::unique_ptr<PostgresServer> m_server;
    // Numbers the logins made by loginsWithAwkwardPasswords (desk_1, desk_2, and so on), because
    // every data row creates a login on the same server and the names must not collide.
    int m_logins = 0;

    // The practice database as the desk login sees it, with each progress text reported.
    Result<PracticeData> open(QStringList* progress = nullptr)
    {
        // The callback adds one text for each table load reports; with no list it reports nothing,
        // and the result is the same either way.
        return PracticeData::load(m_server->settings(), [progress](PracticeTable table) {
            if (progress)
                *progress << StartupTexts::readingTable(table);
        });
    }

    // Sessions still connected to the server, besides the one asking.
    QString otherSessions()
    {
        // Counts client backends only, and pg_backend_pid() leaves out the backend running this
        // query.
        const Result<QString> count = m_server->query(
            QStringLiteral("Pellora"),
            QStringLiteral("SELECT count(*) FROM pg_stat_activity WHERE backend_type = 'client "
                           "backend' AND pid <> pg_backend_pid();"));
        // On failure this returns the failure message instead of a count, so a QTRY_COMPARE
        // against "0" then shows why it failed.
        return count.ok() ? count.value().trimmed() : DatabaseTexts::told(count);
    }

    // Another session holding the Stores table locked until the returned session goes.
    std::unique_ptr<PostgresServer::Session> lockStores()
    {
        // The transaction is left open, so the exclusive lock lasts as long as the returned
        // session object.
        auto session = m_server->openSession(
            QStringLiteral("Pellora"),
            QStringLiteral("BEGIN; LOCK TABLE dbo.\"Stores\" IN ACCESS EXCLUSIVE MODE;"));
        // A null return makes the caller's QVERIFY(locker) fail.
        if (!session)
            return nullptr;
        // The lock is only known to be held once pg_locks shows it granted; before that a loader
        // could still read Stores.
        const QString granted = QStringLiteral(
            "SELECT count(*) FROM pg_locks l JOIN pg_class c ON c.oid = l.relation "
            "WHERE c.relname = 'Stores' AND l.mode = 'AccessExclusiveLock' AND l.granted;");
        // Polls every 100 ms for up to 20 s, so the blocked-read tests start loading only after
        // the lock is in place.
        QDeadlineTimer deadline(20000);
        while (!deadline.hasExpired()) {
            if (m_server->query(QStringLiteral("Pellora"), granted).value().trimmed() ==
                QLatin1String("1"))
                return session;
            QTest::qWait(100);
        }
        // Returning null here frees the session, which ends the transaction and releases any lock
        // it held.
        return nullptr;
    }

private slots:
    // Sets the process-wide default locale before any table is read, and the date rows below
    // depend on it.
    void initTestCase()
    {
        SKIP_WITHOUT_POSTGRES();
        // Dates show in the practice's locale.
        QLocale::setDefault(QLocale(QLocale::English, QLocale::SouthAfrica));
        m_server = std::make_unique<PostgresServer>();
        // A failed check in initTestCase skips every test function, so no test runs without the
        // server.
        QVERIFY2(m_server->start(), qPrintable(m_server->errorString()));
    }

    // Destroying the fixture here, after the last test, ends the server before the test object
    // goes.
    void cleanupTestCase() { m_server.reset(); }

    void opensEveryTableInOrder()
    {
        QStringList progress;
        const Result<PracticeData> opened = open(&progress);
        QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
        QVERIFY(!opened.value().isDemo());
        // Comparing the whole list checks both the order and that each table is reported exactly
        // once.
        QCOMPARE(progress, kProgress);
        // Every source the loader knows must come back non-null and named with the dbo schema, so,
        // for example, Stores reads back as dbo.Stores.
        for (const PracticeData::Source& entry : PracticeData::sources()) {
            QVERIFY2(opened.value().table(entry.table) != nullptr, qPrintable(entry.name));
            QCOMPARE(opened.value().table(entry.table)->name(),
                     QStringLiteral("dbo.") + entry.name);
        }
    }

    // Each row gives a table, its exact column list in order and its row count in the fixture.
    void tablesArriveWhole_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QStringList>("columns");
        QTest::addColumn<int>("rows");
        QTest::newRow("Codes_ICD")
            << int(PracticeTable::IcdCodes) << QStringList{"ICDCode", "ICDDescription"} << 3;
        QTest::newRow("Stock_FieldsStd")
            << int(PracticeTable::Stock)
            << QStringList{"StockCode", "Description", "SellPrice", "QtyOnHand", "LastCounted"}
            << 4;
        QTest::newRow("Stock_Supplier")
            << int(PracticeTable::Suppliers) << QStringList{"SupplierCode", "SupplierName"} << 2;
        QTest::newRow("Stores") << int(PracticeTable::Stores)
                                << QStringList{"StoreName",  "BuyingGroup", "IsActive",
                                               "BranchCode", "PracticeNo",  "StoreAdress"}
                                << 3;
        QTest::newRow("Sec_MedicalAid")
            << int(PracticeTable::MedicalAids) << medicalAidColumns() << 5;
    }

    // The table id travels as an int and is cast back to PracticeTable, so the data rows need no
    // metatype for the enum.
    void tablesArriveWhole()
    {
        QFETCH(int, table);
        QFETCH(QStringList, columns);
        QFETCH(int, rows);
        const Result<PracticeData> opened = open();
        QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
        const Table& read = *opened.value().table(PracticeTable(table));
        QCOMPARE(read.columns(), columns);
        QCOMPARE(read.rowCount(), qsizetype(rows));
    }

    // Rows name a cell by table, row and column, then give the text it must show and whether the
    // stored value is NULL.
    void valuesShowAsText_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<int>("row");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("null");
        const int aid = int(PracticeTable::MedicalAids);
        const int stock = int(PracticeTable::Stock);
        const int stores = int(PracticeTable::Stores);
        QTest::newRow("integer") << aid << 0 << "MedicalAidKey"
                                 << "1042" << false;
        QTest::newRow("negative integer") << stock << 2 << "QtyOnHand"
                                          << "-2" << false;
        // Zero and NULL are kept apart: here the text is "0" and the value is not NULL.
        QTest::newRow("integer zero is not NULL") << stock << 1 << "QtyOnHand"
                                                  << "0" << false;
        // A NULL shows as empty text, so the null column is what tells this row from an empty
        // string.
        QTest::newRow("integer NULL") << stock << 3 << "QtyOnHand"
                                      << "" << true;
        // numeric(10,2) arrives as a double: 12.50 shows as the number it is.
        QTest::newRow("numeric 12.50") << stock << 0 << "SellPrice"
                                       << "12.5" << false;
        // numeric(10,2) with all ten digits used, 8 before the point and 2 after, must show every
        // digit.
        QTest::newRow("numeric, all ten digits") << stock << 1 << "SellPrice"
                                                 << "12345678.99" << false;
        // 0.10 shows as 0.1: the trailing zero of the scale is dropped, as in the 12.50 row.
        QTest::newRow("numeric 0.10") << stock << 2 << "SellPrice"
                                      << "0.1" << false;
        QTest::newRow("numeric NULL") << stock << 3 << "SellPrice"
                                      << "" << true;
        // Flags show as 1 and 0: this driver hands booleans over as those characters, and Qt's
        // ODBC driver reads a bit column as the number.
        QTest::newRow("boolean true") << stores << 0 << "IsActive"
                                      << "1" << false;
        QTest::newRow("boolean false") << stores << 1 << "IsActive"
                                       << "0" << false;
        QTest::newRow("boolean NULL") << stores << 2 << "IsActive"
                                      << "" << true;
        // The shown date form comes from the default locale set in initTestCase.
        QTest::newRow("date") << stock << 0 << "LastCounted"
                              << "2024/03/05" << false;
        QTest::newRow("date NULL") << stock << 1 << "LastCounted"
                                   << "" << true;
        QTest::newRow("text NULL") << int(PracticeTable::IcdCodes) << 2 << "ICDDescription"
                                   << "" << true;
        // Empty text that is stored as such: the text matches the NULL rows and only
        // Values::isNull tells them apart.
        QTest::newRow("empty text is not NULL") << stores << 2 << "StoreAdress"
                                                << "" << false;
        QTest::newRow("short text") << stores << 0 << "BuyingGroup"
                                    << "GW" << false;
        QTest::newRow("accented text") << int(PracticeTable::Suppliers) << 0 << "SupplierName"
                                       << "Société Générale Médicale" << false;
        QTest::newRow("Greek text") << aid << 2 << "MedicalAidName"
                                    << "Ωmega Medical" << false;
        QTest::newRow("accents inside text") << stores << 0 << "StoreAdress"
                                             << "Shop 4, Rue Élysée" << false;
    }

    // Looks the column up by name through Result, so a wrong column name fails with the loader's
    // own message.
    void valuesShowAsText()
    {
        QFETCH(int, table);
        QFETCH(int, row);
        QFETCH(QString, column);
        QFETCH(QString, expected);
        QFETCH(bool, null);
        const Result<PracticeData> opened = open();
        QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
        const Table& read = *opened.value().table(PracticeTable(table));
        // Checks the row first so that a short table fails here rather than reading past its end.
        QVERIFY(row < read.rowCount());
        const Result<int> index = read.column(column);
        QVERIFY2(index.ok(), qPrintable(DatabaseTexts::told(index)));
        QCOMPARE(read.text(row, index.value()), expected);
        // Checks the stored value, not its text, because text alone cannot tell NULL from empty.
        QCOMPARE(Values::isNull(read.value(row, index.value())), null);
    }

    // Rows give the text searched for in one column and every row index that must equal it, in row
    // order.
    void valuesFindTheirRows_data()
    {
        QTest::addColumn<int>("table");
        QTest::addColumn<QString>("column");
        QTest::addColumn<QString>("text");
        QTest::addColumn<Rows>("expected");
        const int aid = int(PracticeTable::MedicalAids);
        QTest::newRow("integer key") << aid << "MedicalAidKey"
                                     << "1042" << Rows{0};
        // Equality is on the whole value: "104" does not match the key 1042.
        QTest::newRow("integer key is no prefix") << aid << "MedicalAidKey"
                                                  << "104" << Rows{};
        // "10420" finds only row 1, not the 1042 in row 0.
        QTest::newRow("longer integer key") << aid << "MedicalAidKey"
                                            << "10420" << Rows{1};
        // Text that is not a whole number matches nothing, rather than being read up to its first
        // non-digit as 1042.
        QTest::newRow("integer key, not a number") << aid << "MedicalAidKey"
                                                   << "1042a" << Rows{};
        // Empty text does not match a NULL key.
        QTest::newRow("empty text, NULL key") << aid << "MedicalAidKey"
                                              << "" << Rows{};
        QTest::newRow("text key") << aid << "MedicalAidName"
                                  << "Discovery Health" << Rows{0};
        // Matching is case-sensitive: the capitalised name finds only the row stored that way, not
        // row 0.
        QTest::newRow("text key in capitals") << aid << "MedicalAidName"
                                              << "DISCOVERY HEALTH" << Rows{1};
        QTest::newRow("text key, other case") << aid << "MedicalAidName"
                                              << "discovery health" << Rows{};
        // No trimming: a trailing space makes the text differ.
        QTest::newRow("text key, trailing space") << aid << "MedicalAidName"
                                                  << "Discovery Health " << Rows{};
        QTest::newRow("Greek capital") << aid << "MedicalAidName"
                                       << "Ωmega Medical" << Rows{2};
        // Case matters outside ASCII too: the small Greek letter finds row 3 and not row 2.
        QTest::newRow("Greek small") << aid << "MedicalAidName"
                                     << "ωmega medical" << Rows{3};
        QTest::newRow("code") << int(PracticeTable::IcdCodes) << "ICDCode"
                              << "H52.1" << Rows{0};
        // Numbers match their shown form, so "12.5" finds the price stored as 12.50.
        QTest::newRow("numeric as shown") << int(PracticeTable::Stock) << "SellPrice"
                                          << "12.5" << Rows{0};
        // Dates also match in the form they show in, the locale form above.
        QTest::newRow("date as shown") << int(PracticeTable::Stock) << "LastCounted"
                                       << "2024/03/05" << Rows{0};
    }

    void valuesFindTheirRows()
    {
        QFETCH(int, table);
        QFETCH(QString, column);
        QFETCH(QString, text);
        QFETCH(Rows, expected);
        const Result<PracticeData> opened = open();
        QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
        const Table& read = *opened.value().table(PracticeTable(table));
        // columnIndex returns a negative index for an unknown name, which the next check rejects.
        const int index = read.columnIndex(column);
        QVERIFY(index >= 0);
        Rows found;
        for (int row = 0; row < read.rowCount(); ++row) {
            if (read.equals(row, index, text))
                found << row;
        }
        QCOMPARE(found, expected);
    }

    // Relies on the Stores rows seen in valuesShowAsText: row 0 is 1, row 1 is 0 and row 2 is
    // NULL.
    void flagsCountAsNumbers()
    {
        // Closed stores are those whose IsActive equals 0; an unknown flag is neither.
        const Result<PracticeData> opened = open();
        QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
        const Table& stores = *opened.value().table(PracticeTable::Stores);
        const int active = stores.columnIndex(QStringLiteral("IsActive"));
        // For each row, the first flag says whether IsActive equals 1 and the second whether it
        // equals 0.
        QList<QPair<bool, bool>> seen; // (equals 1, equals 0) per row
        for (qsizetype row = 0; row < stores.rowCount(); ++row) {
            seen << qMakePair(Values::equalsNumber(stores.value(row, active), 1),
                              Values::equalsNumber(stores.value(row, active), 0));
        }
        // The NULL in row 2 gives (false, false): it equals neither number.
        const QList<QPair<bool, bool>> expected = {{true, false}, {false, true}, {false, false}};
        QCOMPARE(seen, expected);
    }

    // Each password must survive the connection string intact; the server is what checks it.
    void loginsWithAwkwardPasswords_data()
    {
        QTest::addColumn<QString>("password");
        // The fixture's own password, whose characters the data tag names.
        QTest::newRow("semicolon, brace and space") << PostgresServer::password();
        QTest::newRow("plain") << "Desk42";
        QTest::newRow("spaces inside only") << "Desk pass 42";
        QTest::newRow("leading and trailing spaces") << " Desk pass 42 ";
        QTest::newRow("opening brace first") << "{Desk42";
        QTest::newRow("closing brace last") << "Desk42}";
        // Looks like extra connection attributes; the login succeeds only if the whole string
        // reached the server as the password.
        QTest::newRow("attribute lookalike") << "a;UID=sa;PWD=x";
        QTest::newRow("non-ASCII") << "Pässwörd Ω 42";
    }

    void loginsWithAwkwardPasswords()
    {
        // The server checks the password it receives, so a login proves the connection string
        // carried it whole.
        QFETCH(QString, password);
        // A fresh login for each row, so every password is checked on its own account.
        const QString user = QStringLiteral("desk_%1").arg(++m_logins);
        QVERIFY2(m_server->createLogin(user, password), qPrintable(m_server->errorString()));
        DatabaseSettings settings = m_server->settings();
        settings.user = user;
        settings.password = password;
        // Loads without a progress callback; only the settings differ from the fixture's.
        const Result<PracticeData> opened = PracticeData::load(settings);
        QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
        // A row count on the last table read shows that the load got past the login and read
        // everything.
        QCOMPARE(opened.value().table(PracticeTable::MedicalAids)->rowCount(), qsizetype(5));
    }

    // Each row gives a login the server must refuse and words the message must contain.
    void refusedLoginFailsClearly_data()
    {
        QTest::addColumn<QString>("user");
        QTest::addColumn<QString>("password");
        QTest::addColumn<QString>("reason");
        const QString desk = PostgresServer::userName();
        QTest::newRow("wrong password") << desk << "Wrong; pa}ss 99"
                                        << "password authentication failed";
        QTest::newRow("one character off") << desk << "Desk; pa}ss 43"
                                           << "password authentication failed";
        QTest::newRow("right password, other case") << desk << "desk; PA}SS 42"
                                                    << "password authentication failed";
        // With no password the check is looser: it only needs the word "password" in the message.
        QTest::newRow("no password") << desk << ""
                                     << "password";
        QTest::newRow("unknown login")
            << "nobody" << PostgresServer::password() << "password authentication failed";
    }

    // Reports progress too, so the test can show that a refused login reads no table.
    void refusedLoginFailsClearly()
    {
        QFETCH(QString, user);
        QFETCH(QString, password);
        QFETCH(QString, reason);
        DatabaseSettings settings = m_server->settings();
        settings.user = user;
        settings.password = password;
        QStringList progress;
        const Result<PracticeData> opened = PracticeData::load(
            settings, [&](PracticeTable table) { progress << StartupTexts::readingTable(table); });
        QVERIFY(!opened.ok());
        const QString message = DatabaseTexts::told(opened);
        QVERIFY2(message.startsWith(
                     QLatin1String("Could not connect to the practice database Pellora on "
                                   "127.0.0.1: ")),
                 qPrintable(message));
        QVERIFY2(message.contains(reason), qPrintable(message));
        // The message must not give away the fixture's password.
        QVERIFY2(!message.contains(PostgresServer::password()), qPrintable(message));
        // Skipped for an empty password, since every message contains the empty string.
        QVERIFY2(password.isEmpty() || !message.contains(password), qPrintable(message));
        // Catches the tried passwords in any case, covering the rows that differ only in case or
        // by one character.
        QVERIFY2(!message.contains(QLatin1String("pa}ss"), Qt::CaseInsensitive),
                 qPrintable(message));
        // The failure comes before any table is reported.
        QVERIFY(progress.isEmpty());
        // A failed load still gives a PracticeData value, and it must report itself as not loaded.
        QVERIFY(!opened.value().isLoaded());
    }

    // One row drops each table in turn, and a last row moves Stores out of the dbo schema.
    void missingTableIsNamed_data()
    {
        QTest::addColumn<int>("missing");
        QTest::addColumn<QString>("change");
        // The row's index i is both the table's place in kTableNames and the place the load must
        // stop at in kProgress.
        for (int i = 0; i < kTableNames.size(); ++i) {
            QTest::addRow("%s missing", qPrintable(kTableNames.at(i)))
                << i << QStringLiteral("DROP TABLE dbo.\"%1\"").arg(kTableNames.at(i));
        }
        // Found only through the login's search path, which a bare table name would use.
        QTest::newRow("Stores outside dbo")
            << int(kTableNames.indexOf("Stores"))
            << QStringLiteral("ALTER TABLE dbo.\"Stores\" SET SCHEMA public");
    }

    // Works on a changed copy of the database, so the shared Pellora keeps every table for the
    // later tests.
    void missingTableIsNamed()
    {
        QFETCH(int, missing);
        QFETCH(QString, change);
        // Builds a name from the data tag with spaces turned to underscores; for example "Stores
        // outside dbo" becomes Pellora_Stores_outside_dbo.
        const QString database = QStringLiteral("Pellora_%1")
                                     .arg(QTest::currentDataTag())
                                     .replace(QLatin1Char(' '), QLatin1Char('_'));
        // The row's statement is given as the only change for this new database.
        QVERIFY2(m_server->createPracticeDatabase(database, {change}),
                 qPrintable(m_server->errorString()));
        DatabaseSettings settings = m_server->settings();
        settings.name = database;
        QStringList progress;
        const Result<PracticeData> opened = PracticeData::load(
            settings, [&](PracticeTable table) { progress << StartupTexts::readingTable(table); });
        QVERIFY(!opened.ok());
        const QString message = DatabaseTexts::told(opened);
        QVERIFY2(message.startsWith(QStringLiteral("Could not read the table dbo.%1 from the "
                                                   "practice database %2 on 127.0.0.1: ")
                                        .arg(kTableNames.at(missing), database)),
                 qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("does not exist")), qPrintable(message));
        QVERIFY2(!message.contains(PostgresServer::password()), qPrintable(message));
        // Reading stopped at the missing table.
        QCOMPARE(progress, kProgress.mid(0, missing + 1));
        // A failure partway through must not leave a partly loaded result.
        QVERIFY(!opened.value().isLoaded());
    }

    // A table another session holds locked: the read gives up after the time limit the
    // settings give, naming the table, and the tables before it were read.
    void lockedTableFailsWithinTheLimit()
    {
        // Starts from the fixture's settings so that only the time limit differs.
        DatabaseSettings settings = m_server->settings();
        // A one-second limit, which the message must state as "1 seconds".
        settings.queryTimeoutSeconds = 1;
        QStringList progress;
        // Declared before the lock, so that the lock goes first: a read that would wait for
        // ever still ends before the test does.
        WorkerThread::Pending<Result<PracticeData>> loading;
        // The lock is granted before loading starts, so the read of Stores must wait on it.
        const auto locker = lockStores();
        QVERIFY(locker);
        // Loads on a worker thread so that the test thread stays free to poll it with QTRY.
        loading = WorkerThread::start([&] {
            return PracticeData::load(settings, [&](PracticeTable table) {
                progress << StartupTexts::readingTable(table);
            });
        });
        // Waits up to 20 s, much longer than the one-second limit, so a read that ignored the
        // limit would fail here.
        QTRY_VERIFY_WITH_TIMEOUT(loading.ready(), 20000);
        const Result<PracticeData> opened = loading.get();
        QVERIFY(!opened.ok());
        const QString message = DatabaseTexts::told(opened);
        QVERIFY2(message.startsWith(QLatin1String("Could not read the table dbo.Stores from the "
                                                  "practice database Pellora on 127.0.0.1: ")),
                 qPrintable(message));
        QVERIFY2(message.contains(QLatin1String(": canceling statement due to statement timeout. "
                                                "The table stayed locked")),
                 qPrintable(message));
        QVERIFY2(message.contains(QLatin1String("1 seconds")), qPrintable(message));
        // A timeout on a locked table is classed as Transient.
        QCOMPARE(opened.kind(), FailureKind::Transient);
        // Four texts: the three tables read before Stores, and Stores itself, whose text is
        // reported before its read blocks.
        QCOMPARE(progress, kProgress.mid(0, 4));
    }

    // The server ends the session in the middle of a read (an administrator, a restart): the
    // message keeps the server's own words once, without the drivers' tags.
    void endedSessionReadsCleanly()
    {
        DatabaseSettings settings = m_server->settings();
        // A 60-second limit that the test never reaches, so the termination below ends the read
        // and not the timeout.
        settings.queryTimeoutSeconds = 60;
        WorkerThread::Pending<Result<PracticeData>> loading;
        const auto locker = lockStores();
        QVERIFY(locker);
        // Captures the settings by value; progress is not recorded here.
        loading = WorkerThread::start([settings] { return PracticeData::load(settings); });
        // Finds the desk login's backend while it waits on a lock, which is the load blocked on
        // Stores.
        const QString waiting =
            QStringLiteral("SELECT pid FROM pg_stat_activity WHERE wait_event_type = 'Lock' AND "
                           "usename = '%1'")
                .arg(PostgresServer::userName());
        // Waits until the read is actually blocked, so the termination lands during the read and
        // not before it starts.
        QTRY_VERIFY_WITH_TIMEOUT(
            !m_server->query(QStringLiteral("Pellora"), waiting).value().trimmed().isEmpty(),
            20000);
        // Terminates every backend the subquery finds; the lock holder is left alone and its lock
        // goes when locker does.
        const Result<QString> ended = m_server->query(
            QStringLiteral("Pellora"),
            QStringLiteral("SELECT pg_terminate_backend(pid) FROM (%1) AS reading").arg(waiting));
        QVERIFY2(ended.ok(), qPrintable(DatabaseTexts::told(ended)));
        QTRY_VERIFY_WITH_TIMEOUT(loading.ready(), 20000);
        const Result<PracticeData> opened = loading.get();
        const QString message = DatabaseTexts::told(opened);
        QVERIFY2(message.startsWith(QLatin1String("Could not read the table dbo.Stores from the "
                                                  "practice database Pellora on 127.0.0.1: ")),
                 qPrintable(message));
        // The server's words and the driver's, each once, and nothing about the statement or
        // the drivers' names. (The driver reads through a cursor, so it is the one to notice
        // the connection gone.)
        QCOMPARE(message.mid(message.indexOf(QLatin1String(": ")) + 2),
                 QStringLiteral("terminating connection due to administrator command. The "
                                "connection has been lost."));
        // A connection ended by the server is classed as Transient, like the lock timeout.
        QCOMPARE(opened.kind(), FailureKind::Transient);
    }

    // Reads everything and checks that the server's snapshot is unchanged afterwards.
    void nothingIsWritten()
    {
        // Waits for sessions from earlier tests to end first, since their writes are only counted
        // when they end and could otherwise land between the two snapshots.
        QTRY_COMPARE_WITH_TIMEOUT(otherSessions(), QStringLiteral("0"), 10000);
        // Runs the fixture's snapshot query against Pellora; its text is compared whole after the
        // session.
        const Result<QString> before =
            m_server->query(QStringLiteral("Pellora"), PostgresServer::snapshotSql());
        QVERIFY2(before.ok(), qPrintable(DatabaseTexts::told(before)));
        {
            // A whole session, every value read and shown as the screens would.
            const Result<PracticeData> opened = open();
            QVERIFY2(opened.ok(), qPrintable(DatabaseTexts::told(opened)));
            for (const PracticeData::Source& entry : PracticeData::sources()) {
                const Table& table = *opened.value().table(entry.table);
                for (qsizetype row = 0; row < table.rowCount(); ++row) {
                    for (int i = 0; i < table.columns().size(); ++i)
                        (void)table.text(row, i);
                }
            }
        }
        // Everything is held in memory once loaded, so the connection is gone; the server
        // counts a session's writes when the session ends.
        QTRY_COMPARE_WITH_TIMEOUT(otherSessions(), QStringLiteral("0"), 10000);
        const Result<QString> after =
            m_server->query(QStringLiteral("Pellora"), PostgresServer::snapshotSql());
        QVERIFY2(after.ok(), qPrintable(DatabaseTexts::told(after)));
        // Any write made during the session would change the snapshot text.
        QCOMPARE(after.value(), before.value());
        // The counts include the fixture's own rows, so they would show a write.
        QVERIFY2(before.value().contains(QLatin1String("Sec_MedicalAid|5|0|0")),
                 qPrintable(before.value()));
    }
};

// Runs the tests without a GUI application object.
QTEST_GUILESS_MAIN(TestSessionServer)
#include "tst_session_server.moc"
