#pragma once

#include <QByteArray>
#include <chrono>

// The desktop's session bus, as the program meets it before any window: Qt asks it on the
// interface thread, with no time limit of its own, for the screen reader's bridge and the
// window menu, and the keychain lives on it. A bus that takes the connection and never answers
// would keep the splash from appearing until the bus library gives up, many seconds later.
namespace SessionBus {

// True when the bus at `address` (a D-Bus address such as "unix:path=/run/user/1000/bus")
// takes a connection but does not answer the first words of a login within `limit`. A bus
// that is missing, refuses or answers is no such bus, nor is an address of another kind,
// which is left to the bus library.
bool isSilent(const QByteArray& address, std::chrono::milliseconds limit);

// When the session bus named in the environment is silent, the environment names a bus that
// fails at once instead, so that nothing waits on it; the keychain then says there is no
// session bus. True when it did so.
bool avoidSilentBus(std::chrono::milliseconds limit);

} // namespace SessionBus
