#include "platform/SessionBus.h"

#include <QList>
#include <QtGlobal>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace SessionBus {

namespace {

// The first answer of one Unix socket: true when it connects and then says nothing in time.
bool socketIsSilent(const QByteArray& path, bool abstract, std::chrono::milliseconds limit)
{
    sockaddr_un where{};
    where.sun_family = AF_UNIX;
    const qsizetype offset = abstract ? 1 : 0;
    if (path.isEmpty() || path.size() + offset >= qsizetype(sizeof(where.sun_path)))
        return false;
    std::memcpy(where.sun_path + offset, path.constData(), size_t(path.size()));
    const socklen_t length = socklen_t(offsetof(sockaddr_un, sun_path) + offset +
                                       (abstract ? path.size() : path.size() + 1));
    const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0)
        return false;
    bool silent = false;
    if (::connect(fd, reinterpret_cast<const sockaddr*>(&where), length) == 0) {
        // The login's first words: a null byte, then a request the bus must answer with OK or
        // REJECTED.
        const QByteArray hello = QByteArray(1, '\0') + "AUTH EXTERNAL " +
                                 QByteArray::number(::getuid()).toHex() + "\r\n";
        if (::send(fd, hello.constData(), size_t(hello.size()), MSG_NOSIGNAL) == hello.size()) {
            pollfd answer{fd, POLLIN, 0};
            int ready = 0;
            do {
                ready = ::poll(&answer, 1, int(limit.count()));
            } while (ready < 0 && errno == EINTR);
            silent = ready == 0;
        }
    }
    ::close(fd);
    return silent;
}

} // namespace

bool isSilent(const QByteArray& address, std::chrono::milliseconds limit)
{
    // The library tries the addresses in turn; the first Unix socket is the one met first.
    for (const QByteArray& entry : address.split(';')) {
        if (!entry.startsWith("unix:"))
            continue;
        for (const QByteArray& pair : entry.mid(5).split(',')) {
            if (pair.startsWith("path="))
                return socketIsSilent(QByteArray::fromPercentEncoding(pair.mid(5)), false, limit);
            if (pair.startsWith("abstract="))
                return socketIsSilent(QByteArray::fromPercentEncoding(pair.mid(9)), true, limit);
        }
        return false;
    }
    return false;
}

bool avoidSilentBus(std::chrono::milliseconds limit)
{
    const QByteArray address = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    if (address.isEmpty() || !isSilent(address, limit))
        return false;
    // A path that cannot be a socket: the bus library fails at once.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/dev/null/no-session-bus");
    return true;
}

} // namespace SessionBus
