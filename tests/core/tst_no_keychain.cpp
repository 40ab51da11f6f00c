/*
 * Checks PasswordStore when no session bus can be reached: initTestCase sets SecretService up with
 * no bus, skipping everything if that cannot be arranged. One test expects read, write and remove
 * each to report NoKeychain promptly, with a message that names the keychain. The other expects
 * save to write the settings file only when KeepInFile is passed. The temporary directory serves
 * both the bus setup and the settings file.
 */
#include "SecretService.h"
#include "settings/PasswordStore.h"
#include "settings/Settings.h"
#include "text/SettingsTexts.h"

#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// No session bus at all, as on a desk computer without a desktop keyring: every keychain call
// says so at once, and the settings file stands in.

class TestNoKeychain : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private slots:
    void initTestCase()
    {
        const QString impossible = SecretService::useNoBus(m_dir.path());
        if (!impossible.isEmpty())
            QSKIP(qPrintable(impossible));
    }

    void everyCallSaysThereIsNoKeychain()
    {
        // Well under the limit: a missing bus is known at once, not after a wait.
        const PasswordStore store(std::chrono::seconds(20));
        QElapsedTimer clock;
        clock.start();
        const PasswordStore::Reply replies[] = {
            store.read(QStringLiteral("Mail/Password")),
            store.write(QStringLiteral("Mail/Password"), QStringLiteral("secret")),
            store.remove(QStringLiteral("Mail/Password")),
        };
        // 10000 ms is half the store's 20-second limit, so replies that waited out the timeout
        // fail here.
        QVERIFY2(clock.elapsed() < 10000, qPrintable(QString::number(clock.elapsed())));
        for (const PasswordStore::Reply& reply : replies) {
            QCOMPARE(reply.status, PasswordStore::NoKeychain);
            const QString said = SettingsTexts::keychainProblem(reply.problem);
            QVERIFY2(said.contains(QLatin1String("keychain")), qPrintable(said));
            // The message must not echo the password that was written.
            QVERIFY(!said.contains(QLatin1String("secret")));
        }
    }

    void savingFallsBackToTheFileOnlyWhenAllowed()
    {
        const QString path = m_dir.filePath(QStringLiteral("Frontwise.ini"));
        const PasswordStore store;
        const PasswordStore::Reply asked =
            store.save(path, QStringLiteral("Database/Password"), QStringLiteral("pw;1"));
        QCOMPARE(asked.status, PasswordStore::NoKeychain);
        // Without KeepInFile a refused save leaves no file behind.
        QVERIFY(!QFile::exists(path));

        const PasswordStore::Reply kept =
            store.save(path, QStringLiteral("Database/Password"), QStringLiteral("pw;1"),
                       PasswordStore::KeepInFile);
        QCOMPARE(kept.status, PasswordStore::KeptInFile);
        // The kept password's file is readable and writable by its owner alone.
        QCOMPARE(QFile::permissions(path), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                               QFileDevice::ReadUser | QFileDevice::WriteUser);
        AppSettings settings = AppSettings::fromFile(path);
        // fillPasswords still reports the missing keychain, yet fills the password from the file.
        QVERIFY(!store.fillPasswords(settings).isNone());
        QCOMPARE(settings.database.password, QStringLiteral("pw;1"));
    }
};

QTEST_GUILESS_MAIN(TestNoKeychain)
#include "tst_no_keychain.moc"
