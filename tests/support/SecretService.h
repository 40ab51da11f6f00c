#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

// A private session bus with a GNOME keyring on it, unlocked with a test password: the
// Secret Service the program's keychain calls reach on a desktop. Home, data and runtime
// folders are a temporary folder, so the user's own keyring is never touched. start() points
// this process's DBUS_SESSION_BUS_ADDRESS at the private bus, so call it before anything talks
// to D-Bus. Both daemons are children that die with the test. On Windows the keychain is the
// system's credential store: there is nothing to start.
class SecretService
{
public:
    SecretService();
    ~SecretService();
    SecretService(const SecretService&) = delete;
    SecretService& operator=(const SecretService&) = delete;

    // Why this machine cannot run the service; empty when it can.
    static QString missingReason();

    bool start();
    QString errorString() const { return m_error; }

    // Locks the login keyring, as a desktop does after a while or on a locked screen. It stays
    // locked for the rest of the test: unlocking again needs someone at a prompt.
    bool lock();

    // Stops the keyring where it stands (SIGSTOP), as a keychain that hangs: calls reach it and
    // are never answered. resume() lets it go on.
    bool pause();
    void resume();

    // Points D-Bus at a bus that does not exist: no keychain can answer. Where the keychain
    // cannot be taken away (Windows), says why, and the caller skips.
    [[nodiscard]] static QString useNoBus(const QString& folder);

private:
    void prepare(QProcess& process) const;
    bool waitForService();

    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_keyring;
    QString m_address;
    QString m_error;
};
