/*
 * Linux side of the system keychain: it names the Secret Service as the kind of store, asks the
 * session bus whether any of four known secret-service or KWallet names is running or could be
 * started, and uses a key unchanged as its entry name.
 */
#include "platform/SystemKeychain.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QStringList>

namespace SystemKeychain {

Kind kind()
{
    return Kind::SecretService;
}

Presence presence(std::chrono::milliseconds timeLimit)
{
    const QDBusConnection bus = QDBusConnection::sessionBus();
    if (!bus.isConnected())
        return Presence::NoSessionBus;
    static const QStringList services = {
        QStringLiteral("org.freedesktop.secrets"),
        QStringLiteral("org.kde.kwalletd6"),
        QStringLiteral("org.kde.kwalletd5"),
        QStringLiteral("org.kde.kwalletd"),
    };
    // Names already owned on the bus are checked first, then names the bus could start on demand;
    // a match in either list counts as Running.
    for (const char* method : {"ListNames", "ListActivatableNames"}) {
        const QDBusMessage reply =
            bus.call(QDBusMessage::createMethodCall(QStringLiteral("org.freedesktop.DBus"),
                                                    QStringLiteral("/org/freedesktop/DBus"),
                                                    QStringLiteral("org.freedesktop.DBus"),
                                                    QLatin1String(method)),
                     QDBus::Block, int(timeLimit.count()));
        // An error reply, including one that misses timeLimit, ends the check at once as
        // BusSilent, without trying the second list.
        if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty())
            return Presence::BusSilent;
        const QStringList names = reply.arguments().constFirst().toStringList();
        for (const QString& service : services) {
            if (names.contains(service))
                return Presence::Running;
        }
    }
    return Presence::NoService;
}

QString entryKey(const QString&, const QString& key)
{
    return key;
}

} // namespace SystemKeychain
