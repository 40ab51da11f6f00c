#include "Wine.h"
#include "database/OdbcDrivers.h"

#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The ODBC drivers the driver manager knows, as the Preferences screen offers them.

class TestOdbcDrivers : public QObject
{
    Q_OBJECT

    // The driver names odbcinst, the driver manager's own tool, lists.
    static QStringList odbcinstDrivers()
    {
        QProcess odbcinst;
        odbcinst.start(QStringLiteral("odbcinst"), {QStringLiteral("-q"), QStringLiteral("-d")});
        if (!odbcinst.waitForFinished(20000) || odbcinst.exitCode() != 0)
            return {QStringLiteral("odbcinst failed: ") + odbcinst.errorString()};
        QStringList names;
        for (const QString& line : QString::fromUtf8(odbcinst.readAllStandardOutput())
                                       .split(QLatin1Char('\n'), Qt::SkipEmptyParts))
            names << line.trimmed().mid(1).chopped(1); // "[name]"
        return names;
    }

    // The driver names Windows' driver manager lists: the values of this registry key.
    static QStringList registryDrivers()
    {
        const QSettings key(
            QStringLiteral("HKEY_LOCAL_MACHINE\\SOFTWARE\\ODBC\\ODBCINST.INI\\ODBC Drivers"),
            QSettings::NativeFormat);
        QStringList names = key.childKeys();
        names.sort();
        return names;
    }

private slots:
    void listsWhatTheDriverManagerKnows()
    {
#ifdef Q_OS_WIN
        const Result<QStringList> listed = OdbcDrivers::installed();
        QVERIFY2(listed.ok(), qPrintable(listed.message()));
        QStringList names = listed.value();
        names.sort();
        if (runningUnderWine()) {
            QVERIFY2(!names.isEmpty(), "Wine's ODBC lists none of the host's drivers");
            QSKIP("under Wine the drivers listed are the Linux host's (unixODBC), which Wine's "
                  "registry does not hold");
        }
        QCOMPARE(names, registryDrivers());
        return;
#endif
        if (QStandardPaths::findExecutable(QStringLiteral("odbcinst")).isEmpty())
            QSKIP("unixODBC's odbcinst is not installed (package unixodbc)");
        const Result<QStringList> drivers = OdbcDrivers::installed();
        QVERIFY2(drivers.ok(), qPrintable(drivers.message()));
        QCOMPARE(drivers.value(), odbcinstDrivers());
        // The drivers this program is used and tested with (see scripts/install-deps.sh).
        for (const char* name : {"FreeTDS", "PostgreSQL Unicode", "SQLite3"})
            QVERIFY2(drivers.value().contains(QLatin1String(name)), name);
    }

    // Another driver list, from a configuration of our own: names with spaces and non-ASCII
    // come through whole, in the file's order. The driver manager reads its configuration once
    // per process, so this runs in a fresh copy of this test program pointed at the file.
    void readsTheConfiguredList()
    {
#ifdef Q_OS_WIN
        QSKIP("a driver list of one's own (ODBCSYSINI) is unixODBC's; Windows keeps its drivers "
              "in the registry");
#endif
        const QString configured = qEnvironmentVariable("ODBCSYSINI");
        if (!configured.isEmpty()) {
            const Result<QStringList> drivers = OdbcDrivers::installed();
            QVERIFY2(drivers.ok(), qPrintable(drivers.message()));
            QCOMPARE(drivers.value(),
                     (QStringList{QStringLiteral("ODBC Driver 18 for SQL Server"),
                                  QStringLiteral("Zeta"), QStringLiteral("Ωmega ODBC")}));
            return;
        }
        QTemporaryDir dir;
        QFile ini(dir.filePath(QStringLiteral("odbcinst.ini")));
        QVERIFY(ini.open(QIODevice::WriteOnly));
        ini.write("[ODBC Driver 18 for SQL Server]\nDriver=/nonexistent/libmsodbcsql.so\n\n"
                  "[Zeta]\nDriver=/nonexistent/libzeta.so\n\n"
                  "[Ωmega ODBC]\nDriver=/nonexistent/libomega.so\n");
        ini.close();
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("ODBCSYSINI"), dir.path());
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(),
                    {QStringLiteral("readsTheConfiguredList")});
        QVERIFY(child.waitForFinished(60000));
        QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
                 child.readAll().constData());
    }
};

QTEST_GUILESS_MAIN(TestOdbcDrivers)
#include "tst_odbc_drivers.moc"
