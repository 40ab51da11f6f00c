/*
 * Tests how AppSettings reads the settings file: defaults when keys are missing, every key when
 * present, how values are quoted and escaped, which section a key belongs to, and how a file that
 * cannot be read is reported and blocks the connection. loadFrom writes the given bytes over a
 * single file in a temporary folder and reads them back. Most tests only inspect the fields that
 * come back. unreadableFileIsAProblem also passes the result to Connection, to check that the
 * failure reaches the database open. readmeListsEverySetting compares the settings table,
 * Setting::all, against the README.
 */
#include "SupportFiles.h"
#include "database/Connection.h"
#include "settings/Settings.h"
#include "settings/SettingsFileFailure.h"
#include "text/DatabaseTexts.h"

#include <QFile>
#include <QMap>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

class TestSettings : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    // Each call truncates and rewrites the same Frontwise.ini, so no earlier test's keys linger.
    // The check on database.problem ends the whole run with qFatal rather than failing a single
    // test.
    AppSettings loadFrom(const QByteArray& ini)
    {
        const QString path = m_dir.filePath(QStringLiteral("Frontwise.ini"));
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
            qFatal("cannot write the settings file");
        file.write(ini);
        file.close();
        const AppSettings loaded = AppSettings::fromFile(path);
        if (!loaded.database.problem)
            qFatal("the settings file was not read: %s",
                   qPrintable(DatabaseTexts::told(loaded.database.problem)));
        return loaded;
    }

private slots:
    void emptyFileGivesTheDefaults()
    {
        // An empty file sets no key, so every field shows its default.
        const AppSettings s = loadFrom(QByteArray());
        QVERIFY(!s.database.hasServer());
        QCOMPARE(s.database.name, QStringLiteral("Pellora"));
        QCOMPARE(s.database.user, QStringLiteral("sa"));
        QVERIFY(s.database.password.isEmpty());
        QCOMPARE(s.database.odbcDriver, DatabaseSettings::defaultOdbcDriver());
        QCOMPARE(s.database.loginTimeoutSeconds, 15);
        QCOMPARE(s.database.queryTimeoutSeconds, 30);
        QCOMPARE(s.database.port, 0);
        QVERIFY(s.database.sqliteFile.isEmpty());
        QVERIFY(!s.mail.hasServer());
        QCOMPARE(s.mail.defaultPort, 25);
        QCOMPARE(s.mail.connectTimeoutSeconds, 15);
        QCOMPARE(s.mail.timeoutSeconds, 60);
        QCOMPARE(s.mail.security, MailSecurity::Auto);
    }

    // A default-made value and a file that says nothing agree: both take the settings table's
    // defaults.
    void defaultsAreTheTables()
    {
        // A default-constructed AppSettings has read nothing, so it must equal a file with no
        // keys, field by field.
        const AppSettings made;
        const AppSettings read = loadFrom(QByteArray());
        QCOMPARE(made.database.port, read.database.port);
        QCOMPARE(made.database.name, read.database.name);
        QCOMPARE(made.database.user, read.database.user);
        QCOMPARE(made.database.odbcDriver, read.database.odbcDriver);
        QCOMPARE(made.database.tdsVersion, read.database.tdsVersion);
        QCOMPARE(made.database.loginTimeoutSeconds, read.database.loginTimeoutSeconds);
        QCOMPARE(made.database.queryTimeoutSeconds, read.database.queryTimeoutSeconds);
        QCOMPARE(made.database.encrypt, read.database.encrypt);
        QCOMPARE(made.database.trustServerCertificate, read.database.trustServerCertificate);
        QCOMPARE(made.mail.security, read.mail.security);
        QCOMPARE(made.mail.connectTimeoutSeconds, read.mail.connectTimeoutSeconds);
        QCOMPARE(made.mail.timeoutSeconds, read.mail.timeoutSeconds);
    }

    // The README's settings list names every key of the table with its default, and no other.
    void readmeListsEverySetting()
    {
        // The README is found relative to the test's support files, two folders up.
        QFile readme(supportFile(QStringLiteral("../../README.md")));
        QVERIFY(readme.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(readme.readAll());
        // Matches README table rows of the form "| `Section/Key` | default |". It captures the key
        // and the cell that shows its default, one row per line, thanks to the multiline option.
        static const QRegularExpression row(QStringLiteral("^\\| `(\\w+/\\w+)` \\| ([^|]*) \\|"),
                                            QRegularExpression::MultilineOption);
        QMap<QString, QString> listed;
        for (auto match = row.globalMatch(text); match.hasNext();) {
            const QRegularExpressionMatch found = match.next();
            listed.insert(found.captured(1), found.captured(2).trimmed());
        }
        QStringList keys;
        for (const Setting::Definition& definition : Setting::all()) {
            const QString key = QLatin1String(definition.name);
            keys << key;
            QVERIFY2(listed.contains(key), qPrintable(key));
            const QString shown = listed.value(key);
            const QString value = QLatin1String(definition.defaultValue);
            // An empty default must be shown as a "*(" note. Any other default must begin the cell
            // in backticks. Only the ODBC driver's default may appear later in its cell.
            if (value.isEmpty())
                QVERIFY2(shown.startsWith(QStringLiteral("*(")), qPrintable(key + u' ' + shown));
            else
                QVERIFY2(shown.startsWith(u'`' + value + u'`') ||
                             (definition.key == Setting::DatabaseOdbcDriver &&
                              shown.contains(u'`' + value + u'`')),
                         qPrintable(key + u' ' + shown));
        }
        // QMap keys come back sorted, so sorting the table's keys makes this one comparison catch
        // a key missing from the README, an extra README row, and a duplicate in the table.
        keys.sort();
        QStringList inReadme = listed.keys();
        QCOMPARE(inReadme, keys);
    }

    void everyKeyIsRead()
    {
        // "p;w=d" must come back whole, which shows the value runs from the first '=' to the end
        // of the line, including ';' and later '='.
        const AppSettings s = loadFrom("[Database]\n"
                                       "Server=DESK\n"
                                       "Port=1433\n"
                                       "Name=Practice2\n"
                                       "User=frontdesk\n"
                                       "Password=p;w=d\n"
                                       "OdbcDriver=ODBC Driver 18 for SQL Server\n"
                                       "TdsVersion=7.4\n"
                                       "LoginTimeout=5\n"
                                       "QueryTimeout=4\n"
                                       "SqliteFile=/data/practice.sqlite\n"
                                       "CopyMaxAgeDays=7\n"
                                       "[Mail]\n"
                                       "Server=smtp.example.co.za:587\n"
                                       "Address=desk@example.co.za\n"
                                       "Password=mail pass\n"
                                       "CaFile=/etc/ssl/practice.pem\n"
                                       "ConnectTimeout=7\n"
                                       "Timeout=30\n"
                                       "Security=tls\n");
        QCOMPARE(s.database.server, QStringLiteral("DESK"));
        QCOMPARE(s.database.port, 1433);
        QCOMPARE(s.database.name, QStringLiteral("Practice2"));
        QCOMPARE(s.database.user, QStringLiteral("frontdesk"));
        QCOMPARE(s.database.password, QStringLiteral("p;w=d"));
        QCOMPARE(s.database.odbcDriver, QStringLiteral("ODBC Driver 18 for SQL Server"));
        QCOMPARE(s.database.tdsVersion, QStringLiteral("7.4"));
        QCOMPARE(s.database.loginTimeoutSeconds, 5);
        QCOMPARE(s.database.queryTimeoutSeconds, 4);
        QCOMPARE(s.database.sqliteFile, QStringLiteral("/data/practice.sqlite"));
        QCOMPARE(s.database.copyMaxAgeDays, 7);
        QCOMPARE(s.mail.server, QStringLiteral("smtp.example.co.za:587"));
        QCOMPARE(s.mail.address, QStringLiteral("desk@example.co.za"));
        QCOMPARE(s.mail.password, QStringLiteral("mail pass"));
        QCOMPARE(s.mail.caFile, QStringLiteral("/etc/ssl/practice.pem"));
        QCOMPARE(s.mail.connectTimeoutSeconds, 7);
        QCOMPARE(s.mail.timeoutSeconds, 30);
        QCOMPARE(s.mail.security, MailSecurity::Tls);
    }

    void readsMailSecurity_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<MailSecurity>("expected");
        QTest::newRow("auto") << QByteArray("auto") << MailSecurity::Auto;
        // Words are matched without regard to case, and an unknown word such as "ssl" falls back
        // to Auto.
        QTest::newRow("starttls, any case") << QByteArray("STARTTLS") << MailSecurity::StartTls;
        QTest::newRow("none") << QByteArray("none") << MailSecurity::None;
        QTest::newRow("unknown word") << QByteArray("ssl") << MailSecurity::Auto;
    }

    void readsMailSecurity()
    {
        QFETCH(QByteArray, value);
        QFETCH(MailSecurity, expected);
        QCOMPARE(loadFrom("[Mail]\nSecurity=" + value + "\n").mail.security, expected);
    }

    void namedInstanceKeepsItsBackslash_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::newRow("as everyone writes it") << QByteArray("Server=DESK\\SQLEXPRESS");
        // In the quoted form, the two backslashes written in the file become one. Unquoted values
        // keep a single backslash as it stands, with the surrounding spaces trimmed.
        QTest::newRow("quoted") << QByteArray("Server=\"DESK\\\\SQLEXPRESS\"");
        QTest::newRow("spaces around") << QByteArray("Server = DESK\\SQLEXPRESS ");
    }

    void namedInstanceKeepsItsBackslash()
    {
        QFETCH(QByteArray, line);
        // A mail server with a backslash comes first, so the test also shows the database value is
        // not taken from the other section.
        const AppSettings s = loadFrom("[Mail]\nServer=x\\y\n[Database]\n" + line + "\n");
        QCOMPARE(s.database.server, QStringLiteral("DESK\\SQLEXPRESS"));
    }

    void valuesAreTakenAsWritten_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<QString>("password");
        QTest::newRow("semicolon") << QByteArray("Password=a;b c") << "a;b c";
        QTest::newRow("backslash and hash") << QByteArray("Password=x\\n#1") << "x\\n#1";
        // The file holds "a;\\b" in quotes, and the escape turns the two backslashes into one,
        // giving a;\b.
        QTest::newRow("quoted uses escapes") << QByteArray("Password=\"a;\\\\b\"") << "a;\\b";
        QTest::newRow("non-ascii") << QByteArray("Password=Ωmega-é") << "Ωmega-é";
        // A line starting with ';' is a comment, so only the second Password line counts.
        QTest::newRow("comment line ignored") << QByteArray(";Password=no\nPassword=yes") << "yes";
    }

    void valuesAreTakenAsWritten()
    {
        QFETCH(QByteArray, line);
        QFETCH(QString, password);
        const AppSettings s = loadFrom("[Mail]\n" + line + "\n");
        QCOMPARE(s.mail.password, password);
    }

    // A section header followed by a comment, or one the reader cannot make out, must never
    // leave the keys below it filed under the section before: the mail screen would log in to
    // the mail server with the database password.
    void keysStayInTheirSection_data()
    {
        QTest::addColumn<QByteArray>("ini");
        QTest::addColumn<QString>("database");
        QTest::addColumn<QString>("mail");
        // Every row starts with a mail password, so a database key wrongly left in [Mail] would
        // show up as a changed mail password.
        const QByteArray mailFirst = "[Mail]\nPassword=mail-pw\n";
        QTest::newRow("header with ; comment")
            << mailFirst + "[Database] ; practice server login\nPassword=db-pw\n"
            << "db-pw"
            << "mail-pw";
        QTest::newRow("header with # comment")
            << mailFirst + "[Database]   # login\nPassword=db-pw\n"
            << "db-pw"
            << "mail-pw";
        QTest::newRow("header missing its ]") << mailFirst + "[Database\nPassword=db-pw\n"
                                              << "db-pw"
                                              << "mail-pw";
        QTest::newRow("header with text after ]") << mailFirst + "[Database] x\nPassword=db-pw\n"
                                                  << "db-pw"
                                                  << "mail-pw";
        QTest::newRow("spaced, lower-case header") << mailFirst + "[ database ]\nPassword=db-pw\n"
                                                   << "db-pw"
                                                   << "mail-pw";
        // Even with a comment after it, the [Mail] header must switch sections. Server goes to
        // mail, mail has no password, and the database password stays db-pw.
        QTest::newRow("header with comment, no key of its own")
            << QByteArray("[Database]\nPassword=db-pw\n[Mail] ; none yet\nServer=smtp\n") << "db-pw"
            << QString();
        // A line that is neither a header nor a key does not end the section it sits in.
        QTest::newRow("unplaceable line keeps the section")
            << mailFirst + "[Database]\nthis is not a setting\nPassword=db-pw\n"
            << "db-pw"
            << "mail-pw";
        // Keys under an unknown section belong to no section, so "other" must overwrite neither
        // password.
        QTest::newRow("unknown section in between")
            << QByteArray("[Database]\nPassword=db-pw\n[Other] ; c\nPassword=other\n") << "db-pw"
            << QString();
    }

    void keysStayInTheirSection()
    {
        QFETCH(QByteArray, ini);
        QFETCH(QString, database);
        QFETCH(QString, mail);
        const AppSettings s = loadFrom(ini);
        QCOMPARE(s.database.password, database);
        QCOMPARE(s.mail.password, mail);
    }

    void missingFileGivesTheDemo()
    {
        // A missing file is not a problem. It just leaves no server set, which is what leads to
        // the demo.
        const AppSettings loaded =
            AppSettings::fromFile(m_dir.filePath(QStringLiteral("none/Frontwise.ini")));
        QVERIFY(loaded.database.problem.ok());
        QVERIFY(!loaded.database.hasServer());
    }

    // A settings file that is there but cannot be read must not quietly open the demo: the
    // desk would take the demo's data for the practice's.
    void unreadableFileIsAProblem_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("reason");
        QTest::newRow("a folder") << "folder"
                                  << "it is a folder.";
        QTest::newRow("a named pipe") << "fifo"
                                      << "it is not an ordinary file.";
        QTest::newRow("NUL bytes") << "nul"
                                   << "it holds NUL bytes, so it is not text.";
        QTest::newRow("invalid UTF-8") << "latin1"
                                       << "it is not UTF-8 text.";
        QTest::newRow("binary garbage") << "binary"
                                        << "it holds NUL bytes, so it is not text.";
    }

    void unreadableFileIsAProblem()
    {
        QFETCH(QString, kind);
        QFETCH(QString, reason);
        // "nul.ini" would be the NUL device on Windows.
        const QString path = m_dir.filePath(kind + QStringLiteral("-settings.ini"));
        if (kind == QLatin1String("folder")) {
            QVERIFY(QDir().mkpath(path));
        } else if (kind == QLatin1String("fifo")) {
#ifdef Q_OS_UNIX
            QCOMPARE(::mkfifo(QFile::encodeName(path).constData(), 0600), 0);
#else
            QSKIP("Windows has no named pipe in the file system to stand for a settings file");
#endif
        } else {
            QByteArray bytes = "[Database]\nServer=DESK\n";
            if (kind == QLatin1String("nul"))
                bytes += QByteArray("Name=a\0b\n", 9);
            else if (kind == QLatin1String("latin1"))
                bytes += "Password=caf\xE9\n";
            else
                for (int i = 0; i < 512; ++i)
                    bytes += char((i * 37) % 256);
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            file.write(bytes);
        }
        const AppSettings loaded = AppSettings::fromFile(path);
        // The failure carries a SettingsFileFailure naming the file. The message shows that path
        // with native separators.
        QCOMPARE(loaded.database.problem.reason().value<SettingsFileFailure>().path, path);
        QCOMPARE(DatabaseTexts::told(loaded.database.problem),
                 QStringLiteral("The settings file %1 could not be read: %2")
                     .arg(QDir::toNativeSeparators(path), reason));

        // Opening with the failed settings must give the same words and the SettingsFile kind, and
        // must neither open a connection nor fall back to the demo.
        Connection connection;
        const Outcome opened = connection.open(loaded.database);
        QCOMPARE(DatabaseTexts::told(opened), DatabaseTexts::told(loaded.database.problem));
        QCOMPARE(opened.kind(), FailureKind::SettingsFile);
        QVERIFY(!connection.isOpen());
        QVERIFY(!connection.isDemo());
    }

    void encryptionSettings_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<QString>("encrypt");
        QTest::addColumn<bool>("trust");
        // An empty encrypt value leaves the choice to the driver. Known words come back in lower
        // case, trust accepts both "yes" and "true", and unknown words keep both defaults.
        QTest::newRow("not set: the driver's defaults") << QByteArray() << "" << false;
        QTest::newRow("strict") << QByteArray("Encrypt=Strict") << "strict" << false;
        QTest::newRow("no, trusting")
            << QByteArray("Encrypt=NO\nTrustServerCertificate=yes") << "no" << true;
        QTest::newRow("yes, trust spelled true")
            << QByteArray("Encrypt=yes\nTrustServerCertificate=true") << "yes" << true;
        QTest::newRow("unknown words keep the defaults")
            << QByteArray("Encrypt=maybe\nTrustServerCertificate=sure") << "" << false;
    }

    void encryptionSettings()
    {
        QFETCH(QByteArray, lines);
        QFETCH(QString, encrypt);
        QFETCH(bool, trust);
        const AppSettings s = loadFrom("[Database]\n" + lines + "\n");
        QCOMPARE(s.database.encrypt, encrypt);
        QCOMPARE(s.database.trustServerCertificate, trust);
    }

    void unusableNumbersFallBack_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::newRow("text") << QByteArray("soon");
        // Zero and negative values are refused just like non-numbers, so each time-out keeps its
        // default of 15, 30 or 60 seconds.
        QTest::newRow("zero") << QByteArray("0");
        QTest::newRow("negative") << QByteArray("-5");
    }

    void unusableNumbersFallBack()
    {
        QFETCH(QByteArray, value);
        const AppSettings s =
            loadFrom("[Database]\nLoginTimeout=" + value + "\nQueryTimeout=" + value +
                     "\n[Mail]\nTimeout=" + value + "\n");
        QCOMPARE(s.database.loginTimeoutSeconds, 15);
        QCOMPARE(s.database.queryTimeoutSeconds, 30);
        QCOMPARE(s.mail.timeoutSeconds, 60);
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
