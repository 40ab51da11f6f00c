#include "platform/SessionBus.h"

// Windows has no session bus to wait on: Qt and the keychain ask nothing of one there.
namespace SessionBus {

bool isSilent(const QByteArray&, std::chrono::milliseconds)
{
    return false;
}

bool avoidSilentBus(std::chrono::milliseconds)
{
    return false;
}

} // namespace SessionBus
