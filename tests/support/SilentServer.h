#pragma once

// A loopback port that accepts connections and never says a word: the kernel completes the
// handshake on the listening socket, and nobody ever reads or writes. Closed on destruction.
class SilentServer
{
public:
    SilentServer();
    ~SilentServer();
    SilentServer(const SilentServer&) = delete;
    SilentServer& operator=(const SilentServer&) = delete;

    bool isListening() const { return m_port > 0; }
    int port() const { return m_port; }

    // A loopback port with nothing listening on it (free at the time of asking).
    static int closedPort();

private:
    int m_socket = -1;
    int m_port = 0;
};
