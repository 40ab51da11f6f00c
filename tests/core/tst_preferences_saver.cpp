// Saving Preferences against a real Secret Service (a GNOME keyring on a private session bus,
// started here) and a settings file of the test's own.

#include "SecretService.h"
#include "settings/PasswordStore.h"
#include "settings/PreferencesSaver.h"
#include "settings/SettingsFile.h"
#include "text/DatabaseTexts.h"
#include "text/SettingsTexts.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <optional>

// Saves preferences through PreferencesSaver against a real keyring, started by SecretService, and
// a settings file in a temporary folder, then checks both the file's bytes and the keychain's
// entries. Each test writes the file, builds a saver from it, edits PreferenceValues taken from
// saver.saved(), and waits through awaited for the report of save or keepInFile. init clears every
// secret key and the file before each test, so no test sees another's passwords. After a good save
// the saver stays in saving state until finish, and only then does saved() give the new values.
class TestPreferencesSaver : public QObject
{
    Q_OBJECT

    SecretService m_service;
    QTemporaryDir m_dir;

    // All tests share this one file, which init removes again before each test.
    QString path() const { return m_dir.filePath(QStringLiteral("Frontwise.ini")); }
    void writeFile(const QByteArray& bytes)
    {
        QFile file(path());
        // QVERIFY and QCOMPARE return from this helper only; the calling test goes on after a
        // failure here.
        QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(file.write(bytes), bytes.size());
    }
    QByteArray fileBytes() const
    {
        QFile file(path());
        // A missing or unopenable file gives a text that no test writes, so a comparison with it
        // fails with a readable difference.
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("(missing)");
    }
    static QString inKeychain(Setting::Key key)
    {
        // A fresh PasswordStore reads the entry stored under the setting's name; any status other
        // than Done gives "(none)", which the tests expect for entries never written.
        const PasswordStore::Reply reply = PasswordStore().read(Setting::name(key));
        return reply.status == PasswordStore::Done ? reply.password : QStringLiteral("(none)");
    }
    // The settings as the program starts with them: the file's, then the keychain's passwords.
    AppSettings started() const
    {
        // The file is read first, and the keychain then fills in the secret settings, the same
        // order the program starts in.
        AppSettings settings = AppSettings::fromFile(path());
        PasswordStore().fillPasswords(settings);
        return settings;
    }
    // Runs one step of saving and waits for its report.
    template <typename Step> static PreferencesSaver::Report awaited(Step step)
    {
        // report stays empty until the step calls the callback it was given, which may happen at
        // once or later from the event loop.
        std::optional<PreferencesSaver::Report> report;
        step([&](const PreferencesSaver::Report& done) { report = done; });
        // qWaitFor runs the event loop, so keychain replies that arrive later are delivered; after
        // 30000 ms qFatal ends the whole run, not just this test.
        if (!QTest::qWaitFor([&] { return report.has_value(); }, 30000))
            qFatal("no report within 30 s");
        return *report;
    }

private slots:
    void initTestCase()
    {
        // A non-empty reason skips every test of the class, since a QSKIP in initTestCase skips
        // them all.
        const QString missing = SecretService::missingReason();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no Secret Service to test against: ") + missing));
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
    }

    void init()
    {
        // Each secret setting is removed, and every removal has to report Done; then the file
        // goes, so each test starts with neither.
        for (const Setting::Key key : Setting::secrets())
            QCOMPARE(PasswordStore().remove(Setting::name(key)).status, PasswordStore::Done);
        QFile::remove(path());
    }

    void savesWhatChangedAndMovesThePasswordToTheKeychain()
    {
        // The file holds a comment line, a password kept in the file and a section the saver does
        // not touch; only the host and the password are changed.
        writeFile("; desk\n[Mail]\nServer=old.example.org\nPassword=old;1\n[Other]\nKept=yes\n");
        PreferencesSaver saver(path(), started());
        PreferenceValues values = PreferenceValues::fromSettings(saver.saved());
        values.mailHost = QStringLiteral("new.example.org");
        values.mailPassword = QStringLiteral("new;2");

        const PreferencesSaver::Report report =
            awaited([&](auto done) { saver.save(values, done); });
        QVERIFY2(report.file.ok(), qPrintable(report.file.message()));
        QCOMPARE(report.notSaved.size(), 0);
        QVERIFY(saver.isSaving()); // until the screen has shown it all
        // Server and security go together; the file's password leaves it; the rest stays.
        QCOMPARE(fileBytes(), QByteArray("; desk\n[Mail]\nServer=new.example.org:25\n"
                                         "Security=starttls\n[Other]\nKept=yes\n"));
        // The typed password is now in the keychain, and the database password, never set, is
        // absent from it.
        QCOMPARE(inKeychain(Setting::MailPassword), QStringLiteral("new;2"));
        QCOMPARE(inKeychain(Setting::DatabasePassword), QStringLiteral("(none)"));

        // Only after finish does saved() give the server as written to the file, port included,
        // and the password from the keychain.
        saver.finish();
        QVERIFY(!saver.isSaving());
        QCOMPARE(saver.saved().mail.password, QStringLiteral("new;2"));
        QCOMPARE(saver.saved().mail.server, QStringLiteral("new.example.org:25"));
    }

    void aFileItCannotReadIsLeftAsItWas()
    {
        // The explicit length 18 keeps the NUL byte in the array; the char-pointer constructor
        // alone would stop at it.
        const QByteArray unreadable("[Mail]\nServer=a\0b\n", 18);
        writeFile(unreadable);
        // Default AppSettings rather than started(), so nothing from the file or the keychain is
        // loaded.
        PreferencesSaver saver(path(), AppSettings());
        PreferenceValues values = PreferenceValues::fromSettings(saver.saved());
        values.mailHost = QStringLiteral("new.example.org");
        values.mailPassword = QStringLiteral("typed;3");

        const PreferencesSaver::Report report =
            awaited([&](auto done) { saver.save(values, done); });
        // The failed report names the file by its native path and never includes the typed
        // password.
        QVERIFY(!report.file.ok());
        const QString said = DatabaseTexts::told(report.file);
        QVERIFY2(said.contains(QDir::toNativeSeparators(path())), qPrintable(said));
        QVERIFY(!said.contains(QLatin1String("typed;3")));
        // With the file failed, saving ends at once without finish; neither the file nor the
        // keychain changed, and saved() keeps its empty password.
        QVERIFY(!saver.isSaving());
        QCOMPARE(fileBytes(), unreadable);
        QCOMPARE(inKeychain(Setting::MailPassword), QStringLiteral("(none)"));
        QCOMPARE(saver.saved().mail.password, QString());
    }

    // Last: the keyring cannot be unlocked again without someone at a prompt.
    void aLockedKeychainLeavesTheFileAsTheWayOut()
    {
#ifdef Q_OS_WIN
        QSKIP("the Windows credential store has no lock a program can close");
#endif
        writeFile("[Mail]\nServer=mail.example.org\n");
        // With the keyring locked, the keychain write of the save is refused while the file write
        // still goes through.
        QVERIFY2(m_service.lock(), qPrintable(m_service.errorString()));
        PreferencesSaver saver(path(), started(), nullptr, std::chrono::seconds(2));
        PreferenceValues values = PreferenceValues::fromSettings(saver.saved());
        values.mailPassword = QStringLiteral("new; pw 4");

        const PreferencesSaver::Report refused =
            awaited([&](auto done) { saver.save(values, done); });
        QVERIFY2(refused.file.ok(), qPrintable(refused.file.message()));
        QCOMPARE(refused.notSaved.size(), 1);
        // There is exactly one problem, for the mail password, and it may be kept in the file; its
        // text contains no part of the password.
        const PreferencesSaver::PasswordProblem problem = refused.notSaved.constFirst();
        QCOMPARE(problem.key, Setting::MailPassword);
        QVERIFY(problem.canKeepInFile);
        QVERIFY(!problem.problem.isNone());
        QVERIFY(!SettingsTexts::keychainProblem(problem.problem).contains(QLatin1String("pw 4")));
        // The refused password does not go into the file by itself; only keepInFile puts it there.
        QVERIFY(!fileBytes().contains("Password"));
        QCOMPARE(saver.saved().mail.password, QString()); // not in use until it is kept

        const PreferencesSaver::Report kept =
            awaited([&](auto done) { saver.keepInFile({Setting::MailPassword}, done); });
        QVERIFY2(kept.file.ok(), qPrintable(kept.file.message()));
        QCOMPARE(kept.notSaved.size(), 0);
        QCOMPARE(fileBytes(), QByteArray("[Mail]\nServer=mail.example.org\nPassword=new; pw 4\n"));
        // The file now holding a password must be neither readable nor writable by group or
        // others.
        QCOMPARE(QFile::permissions(path()) &
                     (QFile::ReadGroup | QFile::ReadOther | QFile::WriteGroup | QFile::WriteOther),
                 QFile::Permissions());
        saver.finish();
        QCOMPARE(saver.saved().mail.password, QStringLiteral("new; pw 4"));
    }
};

// QTEST_GUILESS_MAIN provides a QCoreApplication, whose event loop qWaitFor runs.
QTEST_GUILESS_MAIN(TestPreferencesSaver)
#include "tst_preferences_saver.moc"
