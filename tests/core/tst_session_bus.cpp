// A session bus that takes the connection and never answers is found in a moment, so that
// start-up does not wait on it; a missing bus, or one that answers, is left alone.

#include "platform/SessionBus.h"

#include <QTemporaryDir>
#include <QTest>
#include <atomic>
#include <thread>

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
#include <poll.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

namespace {

enum class Peer
{
    None,    // nothing at the address
    Silent,  // takes the connection, says nothing
    Answers, // answers the login's first words, as a bus does
};

#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
// A Unix socket at `path` that behaves as `peer`, until it goes.
class FakeBus
{
public:
    FakeBus(const QByteArray& path, Peer peer)
    {
        if (peer == Peer::None)
            return;
        m_fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        sockaddr_un where{};
        where.sun_family = AF_UNIX;
        qstrncpy(where.sun_path, path.constData(), sizeof(where.sun_path));
        if (::bind(m_fd, reinterpret_cast<sockaddr*>(&where), sizeof(where)) != 0 ||
            ::listen(m_fd, 4) != 0)
            return;
        if (peer == Peer::Answers) {
            m_thread = std::thread([this] {
                pollfd incoming{m_fd, POLLIN, 0};
                while (!m_stop && ::poll(&incoming, 1, 50) >= 0) {
                    if (!(incoming.revents & POLLIN))
                        continue;
                    const int client = ::accept(m_fd, nullptr, nullptr);
                    char hello[256];
                    if (::recv(client, hello, sizeof(hello), 0) > 0)
                        ::send(client, "REJECTED EXTERNAL\r\n", 19, MSG_NOSIGNAL);
                    ::close(client);
                }
            });
        }
    }
    ~FakeBus()
    {
        m_stop = true;
        if (m_thread.joinable())
            m_thread.join();
        if (m_fd >= 0)
            ::close(m_fd);
    }

private:
    int m_fd = -1;
    std::atomic_bool m_stop = false;
    std::thread m_thread;
};
#endif

} // namespace

Q_DECLARE_METATYPE(Peer)

class TestSessionBus : public QObject
{
    Q_OBJECT

private slots:
    void aSilentBusIsFound_data()
    {
        QTest::addColumn<Peer>("peer");
        QTest::addColumn<QByteArray>("address"); // %1: the socket's path
        QTest::addColumn<bool>("silent");
        QTest::newRow("silent") << Peer::Silent << QByteArray("unix:path=%1") << true;
        QTest::newRow("silent, after a GUID")
            << Peer::Silent << QByteArray("unix:guid=00ff,path=%1") << true;
        QTest::newRow("answers") << Peer::Answers << QByteArray("unix:path=%1") << false;
        QTest::newRow("no bus there") << Peer::None << QByteArray("unix:path=%1") << false;
        QTest::newRow("another kind of address")
            << Peer::Silent << QByteArray("tcp:host=127.0.0.1,port=1") << false;
    }

    void aSilentBusIsFound()
    {
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
        QFETCH(Peer, peer);
        QFETCH(QByteArray, address);
        QFETCH(bool, silent);
        const QTemporaryDir folder;
        const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("bus")));
        const FakeBus bus(path, peer);
        address.replace("%1", path);

        QCOMPARE(SessionBus::isSilent(address, std::chrono::milliseconds(200)), silent);

        if (silent) {
            // The environment then names a bus that fails at once.
            qputenv("DBUS_SESSION_BUS_ADDRESS", address);
            QVERIFY(SessionBus::avoidSilentBus(std::chrono::milliseconds(200)));
            const QByteArray now = qgetenv("DBUS_SESSION_BUS_ADDRESS");
            QVERIFY(now != address);
            QVERIFY(!SessionBus::isSilent(now, std::chrono::milliseconds(200)));
        }
#else
        QSKIP("the desktop's session bus is a Linux matter");
#endif
    }
};

QTEST_GUILESS_MAIN(TestSessionBus)
#include "tst_session_bus.moc"
