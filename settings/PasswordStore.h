#pragma once

#include "core/Result.h"

#include <QString>
#include <chrono>

struct AppSettings;

// Why the keychain did not take or give a password, as a value: text/SettingsTexts words it.
// Never holds a password.
struct KeychainProblem
{
    enum class Why
    {
        None,
        // No keychain answered:
        NoSessionBus, // there is no session bus
        BusSilent,    // the session bus did not answer
        NoService,    // no keychain service runs on the session bus
        NoBackend,    // the keychain library found none to use (`detail`: its words)
        NoAnswer,     // none within `seconds`
        // The keychain answered with an error (locked, refused, ...): `detail`, its words.
        Refused,
        // The settings file could not take the password in the keychain's place (`file` says
        // why) ...
        FileNotChanged,
        // ... or, once the keychain took it, give up its old one (`file` says why).
        OldInFile,
    };
    Why why = Why::None;
    QString detail = {};
    double seconds = 0;
    Outcome file = Outcome::success();

    bool isNone() const { return why == Why::None; }
};

// Passwords in the system keychain (the Secret Service on Linux), one per secret settings key
// (Setting::secrets(): "Database/Password" and "Mail/Password"). Each call blocks until the
// keychain answers, at most the time limit, so call it off the GUI thread; any thread may call, and
// the keychain's own work runs in one thread kept for it. Nothing is thrown: every call answers
// with a Reply.
//
//   PasswordStore::Reply saved = PasswordStore().save(settingsPath, "Mail/Password", typed);
//   if (saved.status == PasswordStore::NoKeychain)   // offer to keep it in the file instead
//       saved = PasswordStore().save(settingsPath, "Mail/Password", typed, KeepInFile);
class PasswordStore
{
public:
    enum Status
    {
        Done,       // read: password holds it; write/remove/save: it is done
        NotFound,   // read: the keychain has no password for the key
        NoKeychain, // no keychain service answered (none running, no session bus, time-out)
        Failed,     // the keychain answered with an error (locked, refused, ...); see problem
        KeptInFile, // save: with no keychain, the password went into the settings file
    };
    struct Reply
    {
        Status status = Failed;
        QString password;        // read only
        KeychainProblem problem; // why, for NoKeychain and Failed
        bool ok() const { return status == Done || status == KeptInFile; }
    };
    enum FileFallback
    {
        KeychainOnly, // without a keychain, answer NoKeychain and change nothing
        KeepInFile,   // without a keychain, keep the password in the settings file (0600)
    };

    explicit PasswordStore(std::chrono::milliseconds timeLimit = std::chrono::seconds(5));

    Reply read(const QString& key) const;
    Reply write(const QString& key, const QString& password) const;
    // Done also when there was nothing to remove.
    Reply remove(const QString& key) const;

    // Saves the password typed for `key`: into the keychain, and then out of the settings file
    // at `settingsPath`, so only the keychain holds it. Without a keychain, or with one that
    // refuses (locked), it either answers as the keychain did or, when allowed, writes it into
    // the file. An empty password removes it from both.
    Reply save(const QString& settingsPath, const QString& key, const QString& password,
               FileFallback fallback = KeychainOnly) const;

    // Puts each password the keychain holds into the settings where the file has none; a
    // password in the file is the newer one and stays. Returns why the keychain could not be
    // asked (none when it could).
    KeychainProblem fillPasswords(AppSettings& settings) const;

    // The name the passwords are filed under in the keychain.
    static QString service();

private:
    Reply saveOnce(const QString& settingsPath, const QString& key, const QString& password,
                   FileFallback fallback) const;
    std::chrono::milliseconds m_timeLimit;
};
