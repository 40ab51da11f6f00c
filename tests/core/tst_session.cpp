#include "FixtureDatabase.h"
#include "SilentServer.h"
#include "database/Connection.h"
#include "database/Session.h"
#include "database/Values.h"

#include <QRegularExpression>
#include <QTest>

namespace {

const QString kPassword = QStringLiteral("S3cret;Pa}ss");

QStringList typedRows()
{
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
QStringList shownValues(Table& table)
{
    QStringList shown;
    for (table.first(); !table.eof(); table.next()) {
        QStringList row;
        for (const QString& column : table.columns())
            row << Values::toText(table.fieldByName(column).value());
        shown << row.join(QLatin1Char('|'));
    }
    return shown;
}

} // namespace

class TestSession : public QObject
{
    Q_OBJECT

private slots:
    void demoDatabaseLoadsAllTablesInOrder()
    {
        Session session;
        QStringList progress;
        const Outcome opened =
            session.open(DatabaseSettings(), [&](const QString& text) { progress << text; });
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        QVERIFY(session.isDemo());
        QCOMPARE(progress,
                 QStringList({"Getting Pellora ICD-10 Codes", "Getting Pellora Stock Index",
                              "Getting Pellora Stock Suppliers", "Getting Pellora Stores",
                              "Getting Pellora Medical Aid Index"}));
        QVERIFY(session.table(Session::ICD)->rowCount() >= 300);
        QVERIFY(session.table(Session::Stock)->rowCount() > 0);
        QVERIFY(session.table(Session::Suppliers)->rowCount() > 0);
        QVERIFY(session.table(Session::MedicalAid)->rowCount() >= 40);
        QCOMPARE(session.table(Session::Stores)->name(), QStringLiteral("dbo.Stores"));

        // Stores of all three buying groups, some of them closed.
        Table& stores = *session.table(Session::Stores);
        QSet<QString> groups;
        int closed = 0;
        for (stores.first(); !stores.eof(); stores.next()) {
            groups << Values::toText(stores.fieldByName(QStringLiteral("BuyingGroup")).value());
            closed +=
                Values::equalsNumber(stores.fieldByName(QStringLiteral("IsActive")).value(), 0);
        }
        QCOMPARE(groups, QSet<QString>({"GW", "OV", "LT"}));
        QVERIFY(closed > 0);
    }

    void walkVisitsEveryRowInOrder()
    {
        FixtureDatabase db;
        QVERIFY(db.create(typedRows()));
        Session session;
        QVERIFY(session.open(db.settings().database).ok());
        Table& icd = *session.table(Session::ICD);
        QStringList seen;
        for (icd.first(); !icd.eof(); icd.next())
            seen << Values::toText(icd.fieldByName(QStringLiteral("ICDDescription")).value());
        QCOMPARE(seen, QStringList({"Myopia", ""}));
        // A second scan starts again from the first row.
        icd.first();
        QCOMPARE(icd.fieldByName(QStringLiteral("icdcode")).value().toString(), "H52.1");
    }

    void missingColumnIsAnError()
    {
        FixtureDatabase db;
        QVERIFY(db.create(typedRows()));
        Session session;
        QVERIFY(session.open(db.settings().database).ok());
        Table& stores = *session.table(Session::Stores);
        stores.first();
        const Result<QVariant> missing = stores.fieldByName(QStringLiteral("StoreAddress"));
        QVERIFY(!missing.ok());
        QCOMPARE(missing.message(), QStringLiteral("Field 'StoreAddress' not found"));
    }

    void missingTableIsAnErrorAndEarlierTablesStay()
    {
        QStringList schema = FixtureDatabase::standardSchema();
        schema.removeIf([](const QString& s) { return s.contains(QLatin1String("Stores")); });
        FixtureDatabase db;
        QVERIFY(db.create(schema, {}));
        Session session;
        QStringList progress;
        const Outcome opened =
            session.open(db.settings().database, [&](const QString& text) { progress << text; });
        QVERIFY(!opened.ok());
        QVERIFY2(opened.message().contains(QLatin1String("dbo.Stores")),
                 qPrintable(opened.message()));
        QCOMPARE(progress.last(), QStringLiteral("Getting Pellora Stores"));
        QVERIFY(session.table(Session::Suppliers) != nullptr);
        QVERIFY(session.table(Session::MedicalAid) == nullptr);
    }

    void sqliteFileMayKeepServerNames()
    {
        // Some copies name their tables as the server does, "dbo.Stores", in one piece.
        QStringList schema = FixtureDatabase::standardSchema();
        for (QString& statement : schema) {
            statement.replace(QRegularExpression(QStringLiteral("^CREATE TABLE (\\w+)")),
                              QStringLiteral("CREATE TABLE \"dbo.\\1\""));
        }
        FixtureDatabase db;
        QVERIFY(db.create(schema, {QStringLiteral("INSERT INTO \"dbo.Stores\" (StoreName) "
                                                  "VALUES ('Menlyn Eyecare')")}));
        Session session;
        const Outcome opened = session.open(db.settings().database);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        Table& stores = *session.table(Session::Stores);
        stores.first();
        QCOMPARE(stores.rowCount(), 1);
        QCOMPARE(stores.fieldByName(QStringLiteral("StoreName")).value().toString(),
                 QStringLiteral("Menlyn Eyecare"));
    }

    void missingFileIsAnError()
    {
        DatabaseSettings settings;
        settings.sqliteFile = QStringLiteral("/nonexistent/practice.sqlite");
        Session session;
        const Outcome opened = session.open(settings);
        QVERIFY(!opened.ok());
        QVERIFY2(opened.message().contains(QLatin1String("/nonexistent/practice.sqlite")),
                 qPrintable(opened.message()));
        QVERIFY(session.table(Session::ICD) == nullptr);
    }

    void readsThroughOdbcAsThroughSqlite()
    {
        // The same file read through Qt's ODBC driver (as a server would be) and its SQLite
        // driver: values come back typed differently, and must show the same.
        // Server columns have one type each, unlike SQLite's, so the file declares them.
        QStringList schema = FixtureDatabase::standardSchema();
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

        Session direct;
        QVERIFY(direct.open(db.settings().database).ok());

        DatabaseSettings odbc;
        odbc.server = QStringLiteral("localhost");
        odbc.odbcDriver = QStringLiteral("SQLite3");
        odbc.name = db.path();
        Session viaOdbc;
        const Outcome opened = viaOdbc.open(odbc);
        QVERIFY2(opened.ok(), qPrintable(opened.message()));
        QVERIFY(!viaOdbc.isDemo());

        for (Session::TableId id : {Session::ICD, Session::Stores}) {
            const QStringList expected = shownValues(*direct.table(id));
            QCOMPARE(shownValues(*viaOdbc.table(id)), expected);
        }
        Table& stores = *viaOdbc.table(Session::Stores);
        stores.first();
        QVERIFY(Values::equals(stores.fieldByName(QStringLiteral("BranchCode")).value(), "1042"));
        QVERIFY(Values::equalsNumber(stores.fieldByName(QStringLiteral("IsActive")).value(), 0));
        QCOMPARE(Values::toText(stores.fieldByName(QStringLiteral("StoreName")).value()),
                 QStringLiteral("Optique Élégance"));
    }

    void connectionStringQuotesValues_data()
    {
        QTest::addColumn<QString>("driver");
        QTest::addColumn<QString>("server");
        QTest::addColumn<int>("port");
        QTest::addColumn<QString>("expected");
        QTest::newRow("named instance")
            << "FreeTDS"
            << "DESK\\SQLEXPRESS" << 0
            << "DRIVER={FreeTDS};SERVER=DESK\\SQLEXPRESS;DATABASE=Pellora;UID=sa;"
               "PWD={S3cret;Pa}}ss};TDS_Version=7.3;ClientCharset=UTF-8;";
        QTest::newRow("port skips instance") << "FreeTDS"
                                             << "DESK\\SQLEXPRESS" << 1433
                                             << "DRIVER={FreeTDS};SERVER=DESK;PORT=1433;"
                                                "DATABASE=Pellora;UID=sa;PWD={S3cret;Pa}}ss};"
                                                "TDS_Version=7.3;ClientCharset=UTF-8;";
        QTest::newRow("microsoft driver port")
            << "ODBC Driver 18 for SQL Server"
            << "DESK\\SQLEXPRESS" << 1433
            << "DRIVER={ODBC Driver 18 for SQL Server};SERVER=DESK,1433;DATABASE=Pellora;"
               "UID=sa;PWD={S3cret;Pa}}ss};";
        QTest::newRow("other driver port")
            << "PostgreSQL Unicode"
            << "127.0.0.1" << 5432
            << "DRIVER={PostgreSQL Unicode};SERVER=127.0.0.1;PORT=5432;DATABASE=Pellora;UID=sa;"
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
        QCOMPARE(Connection::odbcConnectionString(settings), expected);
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
        SilentServer server;
        QVERIFY(server.isListening());
        DatabaseSettings settings;
        settings.server = QStringLiteral("127.0.0.1\\SQLEXPRESS");
        settings.port = silent ? server.port() : SilentServer::closedPort();
        settings.password = kPassword;
        settings.loginTimeoutSeconds = 2;
        Session session;
        const Outcome opened = session.open(settings);
        QVERIFY(!opened.ok());
        QVERIFY2(opened.message().contains(QLatin1String("127.0.0.1")),
                 qPrintable(opened.message()));
        QVERIFY(!opened.message().contains(kPassword));
        QVERIFY(!opened.message().contains(QLatin1String("Pa}")));
        // The driver's own tags are no help at the desk.
        QVERIFY2(!opened.message().contains(QLatin1String("[FreeTDS]")),
                 qPrintable(opened.message()));
        QVERIFY(session.table(Session::ICD) == nullptr);
    }
};

QTEST_GUILESS_MAIN(TestSession)
#include "tst_session.moc"
