#include "platform/SystemKeychain.h"

namespace SystemKeychain {

Kind kind()
{
    return Kind::CredentialManager;
}

Presence presence(std::chrono::milliseconds)
{
    return Presence::Running; // the user's credential store is always there
}

QString entryKey(const QString& service, const QString& key)
{
    return service + QLatin1Char('/') + key;
}

} // namespace SystemKeychain
