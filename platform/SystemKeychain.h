#pragma once

#include <QString>
#include <chrono>

// What differs in the system keychain the passwords are kept in (PasswordStore): the Secret
// Service on the session bus on Linux, the user's credential store on Windows.
namespace SystemKeychain {

enum class Kind
{
    SecretService,     // Linux: a service on the desktop's session bus
    CredentialManager, // Windows: the user's credential store
};
Kind kind();

enum class Presence
{
    Running,      // a keychain service runs or can be started (Windows: always)
    NoSessionBus, // there is no session bus to find one on
    BusSilent,    // the session bus did not answer within the time limit
    NoService,    // the session bus knows no keychain service
};
// Asked before the keychain library, which without a keychain only fails with a text of the
// moment: "no keychain here" is then told apart from a keychain that answered with an error.
Presence presence(std::chrono::milliseconds timeLimit);

// The name the keychain library is to file `key` under for `service`. The Secret Service keeps
// the service and the key apart; the Windows credential store has one name per credential, and
// the keychain library gives it the key alone, so "Mail/Password" would be any program's. There
// the name carries the program's own too.
QString entryKey(const QString& service, const QString& key);

} // namespace SystemKeychain
