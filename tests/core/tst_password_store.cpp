#include "SecretService.h"
#include "WorkerThread.h"
#include "settings/PasswordStore.h"
#include "settings/Settings.h"
#include "settings/SettingsFile.h"
#include "text/SettingsTexts.h"

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Passwords in a real Secret Service: a GNOME keyring on a private session bus, started here.

class TestPasswordStore : public QObject
{
    Q_OBJECT

    SecretService m_service;
    QTemporaryDir m_dir;
    PasswordStore m_store;

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("Frontwise.ini")); }

    void writeSettings(const QByteArray& bytes)
    {
        QFile file(settingsPath());
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    }

    QByteArray settingsBytes()
    {
        QFile file(settingsPath());
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }

private slots:
    void initTestCase()
    {
        const QString missing = SecretService::missingReason();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no Secret Service to test against: ") + missing));
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
    }

    void init()
    {
        for (const QString& key :
             {QStringLiteral("Database/Password"), QStringLiteral("Mail/Password")})
            QCOMPARE(m_store.remove(key).status, PasswordStore::Done);
        QFile::remove(settingsPath());
    }

    void passwordsComeBackAsWritten_data()
    {
        QTest::addColumn<QString>("password");
        QTest::newRow("plain") << "secret";
        QTest::newRow("punctuation") << "p;w=d}\\\"#";
        QTest::newRow("spaces at the ends") << "  spaced  ";
        QTest::newRow("non-ascii") << "Ωmega-é";
    }

    void passwordsComeBackAsWritten()
    {
        QFETCH(QString, password);
        const PasswordStore::Reply written =
            m_store.write(QStringLiteral("Mail/Password"), password);
        QVERIFY2(written.ok(), qPrintable(SettingsTexts::keychainProblem(written.problem)));
        const PasswordStore::Reply read = m_store.read(QStringLiteral("Mail/Password"));
        QCOMPARE(read.status, PasswordStore::Done);
        QCOMPARE(read.password, password);
        // Each key has its own password.
        QCOMPARE(m_store.read(QStringLiteral("Database/Password")).status, PasswordStore::NotFound);

        QCOMPARE(m_store.remove(QStringLiteral("Mail/Password")).status, PasswordStore::Done);
        QCOMPARE(m_store.read(QStringLiteral("Mail/Password")).status, PasswordStore::NotFound);
    }

    // Passwords are filed under the running program's name, so a test program (or any other
    // program) never reads, overwrites or removes the desk's: on Windows all of them share the
    // user's one credential store.
    void eachProgramHasItsOwnPasswords()
    {
        const QString ownName = QCoreApplication::applicationName();
        const QString key = QStringLiteral("Mail/Password");
        QVERIFY(m_store.write(key, QStringLiteral("this test's")).ok());

        QCoreApplication::setApplicationName(ownName + QStringLiteral("-another-program"));
        const PasswordStore::Reply other = m_store.read(key);
        const PasswordStore::Reply otherRemoved = m_store.remove(key);
        QCoreApplication::setApplicationName(ownName);
        QCOMPARE(other.status, PasswordStore::NotFound);
        QCOMPARE(otherRemoved.status, PasswordStore::Done);
        QCOMPARE(m_store.read(key).password, QStringLiteral("this test's"));
    }

    // Start-up reads on the main thread, Preferences saves from worker threads: the keychain
    // answers each of them, in any order.
    void anyThreadMayAsk()
    {
        const auto inWorker = [](auto call) { return WorkerThread::run(call); };
        const QString key = QStringLiteral("Mail/Password");
        QCOMPARE(m_store.read(key).status, PasswordStore::NotFound);
        QCOMPARE(inWorker([&] { return m_store.write(key, QStringLiteral("one")); }).status,
                 PasswordStore::Done);
        QCOMPARE(m_store.read(key).password, QStringLiteral("one"));
        QCOMPARE(inWorker([&] { return m_store.write(key, QStringLiteral("two")); }).status,
                 PasswordStore::Done);
        QCOMPARE(inWorker([&] { return m_store.read(key); }).password, QStringLiteral("two"));
        QCOMPARE(m_store.read(key).password, QStringLiteral("two"));
    }

    void savingMovesThePasswordOutOfTheFile()
    {
        writeSettings("; desk settings\n[Mail]\nServer=smtp:587\nPassword=old\n\n[Database]\n"
                      "Server=DESK\n");
        const PasswordStore::Reply saved =
            m_store.save(settingsPath(), QStringLiteral("Mail/Password"), QStringLiteral("new;1"));
        QVERIFY2(saved.status == PasswordStore::Done,
                 qPrintable(SettingsTexts::keychainProblem(saved.problem)));
        QCOMPARE(m_store.read(QStringLiteral("Mail/Password")).password, QStringLiteral("new;1"));
        QCOMPARE(
            settingsBytes(),
            QByteArray("; desk settings\n[Mail]\nServer=smtp:587\n\n[Database]\nServer=DESK\n"));

        // An empty password takes it out of the keychain as well.
        QCOMPARE(m_store.save(settingsPath(), QStringLiteral("Mail/Password"), QString()).status,
                 PasswordStore::Done);
        QCOMPARE(m_store.read(QStringLiteral("Mail/Password")).status, PasswordStore::NotFound);
    }

    // The newest saved password is the one used: a password kept in the file because the
    // keychain could not take it wins over the older one the keychain still holds, and saving
    // into the keychain takes the file's copy out again.
    void newestSavedPasswordIsUsed()
    {
        const QString key = QStringLiteral("Database/Password");
        const auto used = [&] {
            AppSettings settings = AppSettings::fromFile(settingsPath());
            const KeychainProblem problem = m_store.fillPasswords(settings);
            return problem.isNone() ? settings.database.password
                                    : SettingsTexts::keychainProblem(problem);
        };
        writeSettings("[Database]\nServer=DESK\n");
        QCOMPARE(used(), QString());
        QCOMPARE(m_store.save(settingsPath(), key, QStringLiteral("P1")).status,
                 PasswordStore::Done);
        QCOMPARE(used(), QStringLiteral("P1"));
        // What a save does while no keychain answers and the desk keeps it in the file.
        QVERIFY(SettingsFile::change(settingsPath(), {SettingsFile::set(key, "P2")}).ok());
        QCOMPARE(used(), QStringLiteral("P2"));
        QCOMPARE(m_store.save(settingsPath(), key, QStringLiteral("P3")).status,
                 PasswordStore::Done);
        QCOMPARE(settingsBytes(), QByteArray("[Database]\nServer=DESK\n"));
        QCOMPARE(used(), QStringLiteral("P3"));
    }

    // Last: the keyring cannot be unlocked again without someone at a prompt.
    void aLockedKeychainOffersTheFile()
    {
        const QString key = QStringLiteral("Mail/Password");
#ifdef Q_OS_WIN
        QSKIP("the Windows credential store has no lock a program can close");
#endif
        QCOMPARE(m_store.save(settingsPath(), key, QStringLiteral("old")).status,
                 PasswordStore::Done);
        QVERIFY2(m_service.lock(), qPrintable(m_service.errorString()));
        const PasswordStore quick(std::chrono::seconds(2));
        const PasswordStore::Reply refused = quick.save(settingsPath(), key, QStringLiteral("new"));
        QVERIFY2(!refused.ok(), qPrintable(SettingsTexts::keychainProblem(refused.problem)));
        QVERIFY(!refused.problem.isNone());
        QCOMPARE(quick.save(settingsPath(), key, QStringLiteral("new"), PasswordStore::KeepInFile)
                     .status,
                 PasswordStore::KeptInFile);
        AppSettings settings = AppSettings::fromFile(settingsPath());
        quick.fillPasswords(settings);
        QCOMPARE(settings.mail.password, QStringLiteral("new"));
    }
};

QTEST_GUILESS_MAIN(TestPasswordStore)
#include "tst_password_store.moc"
