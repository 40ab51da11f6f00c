#include "database/Connection.h"
#include "text/DatabaseTexts.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTest>

// A copy of the program without Qt's SQLite or ODBC plugin says so, rather than blaming the
// settings, the practice server or an ODBC driver. Its own program: once a plugin has been
// loaded it cannot be made to vanish again.
class TestSqlPlugins : public QObject
{
    Q_OBJECT

    QStringList m_libraryPaths;
    QTemporaryDir m_noPlugins;

private slots:
    void initTestCase()
    {
        QVERIFY(m_noPlugins.isValid());
        m_libraryPaths = QCoreApplication::libraryPaths();
        QCoreApplication::setLibraryPaths({m_noPlugins.path()});
    }

    void cleanupTestCase() { QCoreApplication::setLibraryPaths(m_libraryPaths); }

    void missingPluginHasItsOwnMessage_data()
    {
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("support");
        QTest::addColumn<QString>("package");
        QTest::newRow("SQLite (demo database)") << ""
                                                << "SQLite support"
                                                << "libqt6sql6-sqlite";
        QTest::newRow("ODBC (practice server)") << "DESK\\SQLEXPRESS"
                                                << "ODBC support"
                                                << "libqt6sql6-odbc";
    }

    void missingPluginHasItsOwnMessage()
    {
        QFETCH(QString, server);
        QFETCH(QString, support);
        QFETCH(QString, package);
        DatabaseSettings settings;
        settings.server = server;
        Connection connection;
        const Outcome opened = connection.open(settings);
        QVERIFY(!opened.ok());
        const QString message = DatabaseTexts::told(opened);
        QVERIFY2(message.contains(support), qPrintable(message));
        QVERIFY2(message.contains(package), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("ODBC driver")), qPrintable(message));
        QVERIFY2(!message.contains(QLatin1String("does not exist")), qPrintable(message));
    }
};

QTEST_GUILESS_MAIN(TestSqlPlugins)
#include "tst_sql_plugins.moc"
