// Start-up and the keychain: passwords the settings file lacks come from a real keychain (a
// GNOME keyring on a private bus) once the splash is up, and a keychain that hangs holds up
// neither the splash nor the start-up beyond its short limit.

#include "ProgramFixture.h"
#include "SecretService.h"
#include "app/StartupSequence.h"
#include "settings/PasswordStore.h"

#include <QLabel>
#include <QTemporaryDir>
#include <QTest>

class TestStartupKeychain : public QObject
{
    Q_OBJECT

    SecretService m_service;
    QTemporaryDir m_dir;

    QString settingsPath() const { return m_dir.filePath(QStringLiteral("Frontwise.ini")); }

    static AppSettings withMailServer()
    {
        AppSettings settings;
        settings.mail.server = QStringLiteral("mail.example.org");
        settings.mail.address = QStringLiteral("desk@example.org");
        return settings;
    }

    static QLabel* keychainProblem(const ProgramFixture& program)
    {
        return program.mainWindow().findChild<QLabel*>(QStringLiteral("lblKeychainProblem"));
    }

private slots:
    void initTestCase()
    {
        const QString missing = SecretService::missingReason();
        if (!missing.isEmpty())
            QSKIP(qPrintable(QStringLiteral("no Secret Service to test against: ") + missing));
        QVERIFY2(m_service.start(), qPrintable(m_service.errorString()));
    }

    void passwordsComeFromTheKeychain()
    {
        QVERIFY(
            PasswordStore().write(QStringLiteral("Mail/Password"), QStringLiteral("kept")).ok());
        const PasswordStore keychain;
        ProgramFixture program(withMailServer(), MessageBoxes::Answer::No, settingsPath(),
                               &keychain);
        QVERIFY(program.splash().isVisible());
        QTRY_COMPARE(program.program().mailSender().settings().password, QStringLiteral("kept"));
        QVERIFY(program.startUp());
        QVERIFY(keychainProblem(program)->isHidden());
    }

    // Last: the keyring is stopped.
    void aHungKeychainHoldsNothingUp()
    {
#ifdef Q_OS_WIN
        QSKIP("the Windows credential store cannot be made to hang: it is part of the system");
#endif
        QVERIFY2(m_service.pause(), qPrintable(m_service.errorString()));
        const PasswordStore keychain;
        ProgramFixture program(withMailServer(), MessageBoxes::Answer::Yes, settingsPath(),
                               &keychain);
        QVERIFY(program.splash().isVisible());
        const bool started = program.startUp();
        m_service.resume();
        QVERIFY(started);
        QVERIFY(program.featuresOn()); // the demo database needs no password
        QVERIFY(program.program().mailSender().settings().password.isEmpty());
        // Said once, where the desk looks, with what to do.
        QLabel* problem = keychainProblem(program);
        QTRY_VERIFY(problem->isVisible());
        QVERIFY2(problem->text().startsWith(QStringLiteral("No system keychain answered")),
                 qPrintable(problem->text()));
        QVERIFY2(problem->text().contains(QStringLiteral("Email > Email Preferences")),
                 qPrintable(problem->text()));
        QVERIFY(ProgramFixture::shown(MessageBoxes::Kind::Error).isEmpty());
    }
};

QTEST_MAIN(TestStartupKeychain)
#include "tst_startup_keychain.moc"
