/*
 * Checks the wording the desk is given when the practice database or its local copy fails. Each
 * test's rows are set up in its `_data` slot and then checked against what DatabaseTexts returns.
 * The inputs are a FailureKind, a driver's message with its codes, or a failure value
 * (ConnectionFailure or CopyFailure) wrapped in a QVariant. They pass through loadAdvice and
 * databaseNotOpened, faultOf with driverFault and databaseFailure, or told. Every check is on
 * whole sentences or on fragments that must or must not appear. The slots share no state.
 */
#include "database/LocalCopy.h"
#include "text/DatabaseTexts.h"

#include <QTest>

// What the desk is told to do after the practice database failed to load must fit the fault:
// restarting cannot mend a wrong setting, and the settings cannot mend a busy server.
class TestDeskTexts : public QObject
{
    Q_OBJECT

private slots:
    // Each row pairs a FailureKind with the whole advice sentence loadAdvice must return. The
    // three kinds the desk can act on end in the same restart tail; Transient and Unspecified only
    // ask for a restart.
    void adviceFitsTheFailure_data()
    {
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<QString>("advice");
        // This tail follows a semicolon in the first three rows, so rewording it in loadAdvice
        // must change all three kinds alike.
        const QString restart = QStringLiteral("then restart Frontwise, and when prompted, click "
                                               "\"Yes\".");
        // Adding the literal to the QString `restart` gives a QString, which is the type the
        // advice column was declared with.
        QTest::newRow("unreadable settings file")
            << FailureKind::SettingsFile
            << "Ask whoever looks after this computer to repair or remove that settings file; " +
                   restart;
        // The four causes named in this row are all one kind, Settings, so they share one advice
        // sentence.
        QTest::newRow("wrong setting, unreachable server, refused login, missing table")
            << FailureKind::Settings
            << "Check the practice database settings (Email > Email Preferences > Practice "
               "Database) and press Test Connection; " +
                   restart;
        QTest::newRow("missing driver or plugin")
            << FailureKind::Installation
            << "Ask whoever looks after this computer to install what is named above; " + restart;
        // Transient and Unspecified expect the same text: only kinds with something to repair get
        // their own advice.
        QTest::newRow("locked, timed out or cut off")
            << FailureKind::Transient
            << "Please restart Frontwise to continue, and when prompted, click \"Yes\".";
        QTest::newRow("anything else")
            << FailureKind::Unspecified
            << "Please restart Frontwise to continue, and when prompted, click \"Yes\".";
    }

    // The advice is checked twice: once from loadAdvice directly, then at the end of the message
    // databaseNotOpened builds from a failed Result.
    void adviceFitsTheFailure()
    {
        QFETCH(FailureKind, kind);
        QFETCH(QString, advice);
        QCOMPARE(DatabaseTexts::loadAdvice(kind), advice);
        // The kind travels with the failure from where it happened to the status bar.
        const Result<int> failed =
            Result<int>::failure(Outcome::failure(QStringLiteral("x"), kind));
        QVERIFY(DatabaseTexts::databaseNotOpened(failed.outcome()).endsWith(advice));
    }

    // A driver's words reach the desk as what happened and what to do, with the Preferences
    // page to go to; its own words are kept for the box's Details, never in the message.
    void driverErrorsAreToldInTheDesksWords_data()
    {
        // `said` is a fragment that must appear in the worded fault. The PostgreSQL and
        // certificate rows carry no codes, so faultOf must recognise them from the text alone.
        QTest::addColumn<QString>("driverText");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("said");
        QTest::newRow("FreeTDS, no server")
            << "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does "
               "not exist\n[FreeTDS][SQL Server]Unable to connect to data source"
            << QStringList{"08001"} << "No practice server answered";
        // This text holds both a login timeout and a network error, under two codes, yet it
        // expects the same words as the single-code FreeTDS row.
        QTest::newRow("Driver 18, no server")
            << "[Microsoft][ODBC Driver 18 for SQL Server]Login timeout expired\n[Microsoft][ODBC "
               "Driver 18 for SQL Server]A network-related or instance-specific error has "
               "occurred while establishing a connection to SQL Server."
            << QStringList{"HYT00", "08001"} << "No practice server answered";
        QTest::newRow("FreeTDS, login refused")
            << "[FreeTDS][SQL Server]Login failed for user 'sa'." << QStringList{"28000"}
            << "The server refused the login";
        QTest::newRow("PostgreSQL, login refused")
            << "FATAL:  password authentication failed for user \"desk\"" << QStringList()
            << "The server refused the login";
        QTest::newRow("no such database")
            << "[Microsoft][ODBC Driver 18 for SQL Server][SQL Server]Cannot open database "
               "\"Pellora\" requested by the login. The login failed."
            << QStringList{"42000"} << "no practice database of that name";
        QTest::newRow("unixODBC, driver missing")
            << "[unixODBC][Driver Manager]Can't open lib 'ODBC Driver 18 for SQL Server' : file "
               "not found"
            << QStringList{"01000"} << "ODBC driver chosen for the practice database is not";
        // The 30 seconds in the expected words come from the 30 the test passes to driverFault and
        // databaseFailure as the read limit.
        QTest::newRow("SQLite, locked") << "database is locked" << QStringList{"5"}
                                        << "for longer than the 30 seconds a read may take";
        QTest::newRow("SQL Server, missing table")
            << "[FreeTDS][SQL Server]Invalid object name 'dbo.Stores'." << QStringList{"42S02"}
            << "lacks a table Frontwise reads";
        QTest::newRow("certificate")
            << "[Microsoft][ODBC Driver 18 for SQL Server]SSL Provider: The certificate chain "
               "was issued by an authority that is not trusted."
            << QStringList() << "certificate was not accepted";
        QTest::newRow("connection broke off") << "[FreeTDS][SQL Server]Communication link failure"
                                              << QStringList{"08S01"} << "broke off";
        // Text that matches no known fault is worded as a pointer to Details, not quoted.
        QTest::newRow("anything else") << "[FreeTDS][SQL Server]Something odd (42)" << QStringList()
                                       << "The driver's own words are under Details";
    }

    void driverErrorsAreToldInTheDesksWords()
    {
        QFETCH(QString, driverText);
        QFETCH(QStringList, codes);
        QFETCH(QString, said);
        // faultOf classifies the text and codes; driverFault then words that fault with 30 as the
        // read limit in seconds.
        const DriverErrors::Fault fault = DriverErrors::faultOf(driverText, codes);
        const QString words = DatabaseTexts::driverFault(fault, 30);
        QVERIFY2(words.contains(said), qPrintable(words));

        // As the desk sees it: what failed, then what it means, the driver's words apart.
        const Outcome failure =
            Outcome::failure(QStringLiteral("Could not connect to the practice database Pellora "
                                            "on FRONT\\SQLEXPRESS: ") +
                                 driverText,
                             FailureKind::Settings)
                .withDetails(driverText);
        // The message ends in the raw driver text after a colon. The expected result keeps the
        // part before the colon, ends it with a full stop and follows it with the fault's wording,
        // e.g. "...on FRONT\\SQLEXPRESS: [FreeTDS]..." becomes "...on FRONT\\SQLEXPRESS. " plus
        // the fault's words.
        const QString told = DatabaseTexts::databaseFailure(failure, 30);
        QVERIFY2(told.startsWith(QStringLiteral("Could not connect to the practice database "
                                                "Pellora on FRONT\\SQLEXPRESS. ")),
                 qPrintable(told));
        QVERIFY2(told.contains(said), qPrintable(told));
        // The vendor tags and "Adaptive Server" occur only in driver text, so their absence shows
        // the driver's own words were left out of the message.
        QVERIFY2(!told.contains(QLatin1String("[FreeTDS]")) &&
                     !told.contains(QLatin1String("[Microsoft]")) &&
                     !told.contains(QLatin1String("Adaptive Server")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("[Database]")), qPrintable(told));
        // A timeout or a broken connection is not a settings fault, so only the other faults must
        // name the Preferences page.
        if (fault != DriverErrors::Fault::TimedOut && fault != DriverErrors::Fault::ConnectionLost)
            QVERIFY2(told.contains(QLatin1String("Email > Email Preferences > Practice Database")),
                     qPrintable(told));
        // A failure the program words itself is told as it is.
        const Outcome own = Outcome::failure(QStringLiteral("Could not read: x."));
        // A failure made without a kind or details comes back exactly as its own message.
        QCOMPARE(DatabaseTexts::databaseFailure(own, 30), own.message());
    }

    // The failures the database layer gives as values, as the desk reads them: each reason's
    // own sentence, with the facts it carries and the advice that fits.
    void failuresAreWordedFromTheirValues_data()
    {
        // `reason` holds a ConnectionFailure or a CopyFailure as a QVariant. `said` lists
        // fragments that must appear in the result, and `notSaid` lists fragments that must not.
        QTest::addColumn<QVariant>("reason");
        QTest::addColumn<QStringList>("said");
        QTest::addColumn<QStringList>("notSaid");
        // Two databases are used: `pellora` is a server database with a name and a server, and
        // `file` is a file database given only its path. The trailing empty braces leave the last
        // field empty.
        const DatabaseName pellora{DatabaseName::Kind::Server,
                                   QStringLiteral("Pellora"),
                                   QStringLiteral("FRONT\\SQLEXPRESS"),
                                   {}};
        const DatabaseName file{
            DatabaseName::Kind::File, QStringLiteral("/x/practice.sqlite"), {}, {}};
        // The lambda sets only `why` and `database`; each row then sets the extra fields its case
        // needs.
        const auto failure = [](ConnectionFailure::Why why, const DatabaseName& database) {
            ConnectionFailure made;
            made.why = why;
            made.database = database;
            return made;
        };
        using Why = ConnectionFailure::Why;

        // With `plugin` left at its default and an empty DatabaseName, the expected words are the
        // demo database's SQLite ones, and "ODBC" must not appear.
        ConnectionFailure plugin = failure(Why::PluginMissing, DatabaseName{});
        QTest::newRow("no SQLite plugin")
            << QVariant::fromValue(plugin)
            << QStringList{"Could not open the demo practice database: this copy of Frontwise "
                           "lacks its SQLite support (a Qt plugin). On Debian or Ubuntu install "
                           "the package libqt6sql6-sqlite; on Windows reinstall Frontwise."}
            << QStringList{"ODBC"};
        // The same object is then changed and added again. QVariant::fromValue has already copied
        // its earlier state, so the first row keeps the SQLite case.
        plugin.plugin = ConnectionFailure::Plugin::Odbc;
        plugin.database = pellora;
        QTest::newRow("no ODBC plugin") << QVariant::fromValue(plugin)
                                        << QStringList{"Could not open the practice database "
                                                       "Pellora on FRONT\\SQLEXPRESS: ",
                                                       "ODBC support", "libqt6sql6-odbc"}
                                        << QStringList{"SQLite"};
        QTest::newRow("file named by the ODBC settings missing")
            << QVariant::fromValue(failure(Why::FileMissing, file))
            << QStringList{"Could not open the practice database file /x/practice.sqlite: the "
                           "file does not exist."}
            << QStringList();
        // NotOpened with `said` left empty is worded as "No reason was given."
        ConnectionFailure unsaid = failure(Why::NotOpened, file);
        QTest::newRow("the driver gave no reason")
            << QVariant::fromValue(unsaid)
            << QStringList{"Could not open the practice database file /x/practice.sqlite: No "
                           "reason was given."}
            << QStringList();
        // The driver's name is quoted along with the Preferences page. "switched on" belongs to
        // the encryption case, so it must be absent here.
        ConnectionFailure driver = failure(Why::DriverMissing, pellora);
        driver.driver = QStringLiteral("ODBC Driver 18 for SQL Server");
        QTest::newRow("driver not installed")
            << QVariant::fromValue(driver)
            << QStringList{"Could not connect to the practice database Pellora on "
                           "FRONT\\SQLEXPRESS: the ODBC driver \"ODBC Driver 18 for SQL Server\" "
                           "chosen in Email > Email Preferences > Practice Database is not "
                           "installed"}
            << QStringList{"switched on"};
        // `refused` serves two rows. With encryptionRequired set, the text quotes Database/Encrypt
        // and "switched on". With that flag cleared and certificateRefused set, only the
        // TrustServerCertificate advice may appear.
        ConnectionFailure refused = failure(Why::NotConnected, pellora);
        refused.said = QStringLiteral("Unable to connect to data source.");
        refused.encryptionRequired = true;
        QTest::newRow("encryption required, server off")
            << QVariant::fromValue(refused)
            << QStringList{"Could not connect to the practice database Pellora on "
                           "FRONT\\SQLEXPRESS: Unable to connect to data source. The settings "
                           "require an encrypted connection (Database/Encrypt)",
                           "switched on"}
            << QStringList{"TrustServerCertificate"};
        refused.encryptionRequired = false;
        refused.certificateRefused = true;
        QTest::newRow("certificate refused")
            << QVariant::fromValue(refused) << QStringList{"Database/TrustServerCertificate"}
            << QStringList{"switched on", "require an encrypted connection"};
        // `read` also serves two rows. With timedOutAfter at 7, the text says the table stayed
        // locked and quotes 7 seconds. At 0 the table name stays but the lock sentence must go, so
        // 0 words no timeout.
        ConnectionFailure read = failure(Why::NotRead, pellora);
        read.table = QStringLiteral("dbo.Stores");
        read.said = QStringLiteral("Query timeout expired.");
        read.timedOutAfter = 7;
        QTest::newRow("read timed out")
            << QVariant::fromValue(read)
            << QStringList{"Could not read the table dbo.Stores from the practice database "
                           "Pellora on FRONT\\SQLEXPRESS: Query timeout expired. The table "
                           "stayed locked",
                           "the 7 seconds a read may take"}
            << QStringList();
        read.timedOutAfter = 0;
        QTest::newRow("read failed") << QVariant::fromValue(read) << QStringList{"dbo.Stores"}
                                     << QStringList{"stayed locked"};

        // Sets only `why` and the copy's path, which the four copy rows share.
        const auto copyFailure = [](CopyFailure::Why why) {
            CopyFailure made;
            made.why = why;
            made.path = QStringLiteral("/c/lookup-copy.sqlite");
            return made;
        };
        // Both sizes are worded in MB: needed 12 becomes "about 12 MB" and free 3 becomes "3 MB
        // are free".
        CopyFailure room = copyFailure(CopyFailure::Why::NoRoom);
        room.neededMb = 12;
        room.freeMb = 3;
        QTest::newRow("copy: no room")
            << QVariant::fromValue(room)
            << QStringList{"The local copy of the look-up tables could not be saved in "
                           "/c/lookup-copy.sqlite: there is not enough room on its disk (it needs "
                           "about 12 MB, and 3 MB are free): the disk is full. Free some space"}
            << QStringList();
        // One past LocalCopy::kFormatVersion is worded as written by a newer Frontwise, quoting
        // that number, and "older" must not appear.
        CopyFailure newer = copyFailure(CopyFailure::Why::OtherFormat);
        newer.format = LocalCopy::kFormatVersion + 1;
        QTest::newRow("copy: newer format")
            << QVariant::fromValue(newer)
            << QStringList{"The local copy of the look-up tables (/c/lookup-copy.sqlite) cannot "
                           "be used: it was written by a newer Frontwise in format " +
                           QString::number(newer.format)}
            << QStringList{"older"};
        // `held` and `wanted` each pair a server with a database name. The wording names the held
        // one first ("Branch on FRONT"), then the wanted one.
        CopyFailure other = copyFailure(CopyFailure::Why::OtherDatabase);
        other.held = {QStringLiteral("FRONT"), QStringLiteral("Branch")};
        other.wanted = {QStringLiteral("FRONT"), QStringLiteral("Pellora")};
        QTest::newRow("copy: another database's")
            << QVariant::fromValue(other)
            << QStringList{"cannot be used: it holds the practice database Branch on FRONT, not "
                           "the practice database Pellora on FRONT."}
            << QStringList();
        // NotRemoved quotes `detail` after the path. Unlike the other copy rows, it must not say
        // "look-up tables".
        CopyFailure removed = copyFailure(CopyFailure::Why::NotRemoved);
        removed.detail = QStringLiteral("Permission denied");
        QTest::newRow("copy: not removed")
            << QVariant::fromValue(removed)
            << QStringList{"The local copy /c/lookup-copy.sqlite could not be removed: "
                           "Permission denied"}
            << QStringList{"look-up tables"};
    }

    void failuresAreWordedFromTheirValues()
    {
        QFETCH(QVariant, reason);
        QFETCH(QStringList, said);
        QFETCH(QStringList, notSaid);
        // The Outcome's own message is empty, so told must build its whole sentence from the
        // reason's value.
        const QString told = DatabaseTexts::told(Outcome::failure(QString()).withReason(reason));
        // Only fragments are checked, so wording outside them may change without failing a row.
        for (const QString& words : said)
            QVERIFY2(told.contains(words), qPrintable(told));
        for (const QString& words : notSaid)
            QVERIFY2(!told.contains(words), qPrintable(told));
    }
};

// The tests need no widgets, so they run under a QCoreApplication.
QTEST_GUILESS_MAIN(TestDeskTexts)
#include "tst_desk_texts.moc"
