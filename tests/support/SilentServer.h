#pragma once

#include <QTcpServer>

// A loopback port that accepts connections and never says a word: the system completes the
// handshake for the listening socket, and nobody ever reads or writes. Closed on destruction.
class SilentServer
{
public:
    SilentServer();

    bool isListening() const { return m_server.isListening(); }
    int port() const { return m_server.serverPort(); }

    // A loopback port with nothing listening on it (free at the time of asking).
    static int closedPort();

private:
    QTcpServer m_server;
};
