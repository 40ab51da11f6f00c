#include "text/DatabaseTexts.h"

#include <QTest>

// What the desk is told to do after the practice database failed to load must fit the fault:
// restarting cannot mend a wrong setting, and the settings cannot mend a busy server.
class TestDeskTexts : public QObject
{
    Q_OBJECT

private slots:
    void adviceFitsTheFailure_data()
    {
        QTest::addColumn<FailureKind>("kind");
        QTest::addColumn<QString>("advice");
        const QString restart = QStringLiteral("then restart Frontwise, and when prompted, click "
                                               "\"Yes\".");
        QTest::newRow("unreadable settings file")
            << FailureKind::SettingsFile
            << "Ask whoever looks after this computer to repair or remove that settings file; " +
                   restart;
        QTest::newRow("wrong setting, unreachable server, refused login, missing table")
            << FailureKind::Settings
            << "Check the practice database settings (Email > Email Preferences > Practice "
               "Database) and press Test Connection; " +
                   restart;
        QTest::newRow("missing driver or plugin")
            << FailureKind::Installation
            << "Ask whoever looks after this computer to install what is named above; " + restart;
        QTest::newRow("locked, timed out or cut off")
            << FailureKind::Transient
            << "Please restart Frontwise to continue, and when prompted, click \"Yes\".";
        QTest::newRow("anything else")
            << FailureKind::Unspecified
            << "Please restart Frontwise to continue, and when prompted, click \"Yes\".";
    }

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
        QTest::addColumn<QString>("driverText");
        QTest::addColumn<QStringList>("codes");
        QTest::addColumn<QString>("said");
        QTest::newRow("FreeTDS, no server")
            << "[FreeTDS][SQL Server]Unable to connect: Adaptive Server is unavailable or does "
               "not exist\n[FreeTDS][SQL Server]Unable to connect to data source"
            << QStringList{"08001"} << "No practice server answered";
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
        QTest::newRow("anything else") << "[FreeTDS][SQL Server]Something odd (42)" << QStringList()
                                       << "The driver's own words are under Details";
    }

    void driverErrorsAreToldInTheDesksWords()
    {
        QFETCH(QString, driverText);
        QFETCH(QStringList, codes);
        QFETCH(QString, said);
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
        const QString told = DatabaseTexts::databaseFailure(failure, 30);
        QVERIFY2(told.startsWith(QStringLiteral("Could not connect to the practice database "
                                                "Pellora on FRONT\\SQLEXPRESS. ")),
                 qPrintable(told));
        QVERIFY2(told.contains(said), qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("[FreeTDS]")) &&
                     !told.contains(QLatin1String("[Microsoft]")) &&
                     !told.contains(QLatin1String("Adaptive Server")),
                 qPrintable(told));
        QVERIFY2(!told.contains(QLatin1String("[Database]")), qPrintable(told));
        if (fault != DriverErrors::Fault::TimedOut && fault != DriverErrors::Fault::ConnectionLost)
            QVERIFY2(told.contains(QLatin1String("Email > Email Preferences > Practice Database")),
                     qPrintable(told));
        // A failure the program words itself is told as it is.
        const Outcome own = Outcome::failure(QStringLiteral("Could not read: x."));
        QCOMPARE(DatabaseTexts::databaseFailure(own, 30), own.message());
    }
};

QTEST_GUILESS_MAIN(TestDeskTexts)
#include "tst_desk_texts.moc"
