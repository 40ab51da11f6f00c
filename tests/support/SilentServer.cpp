#include "SilentServer.h"

#include <QHostAddress>

SilentServer::SilentServer()
{
    if (m_server.listen(QHostAddress::LocalHost))
        // Connections wait in the system's queue, accepted by nobody and answered by nobody.
        m_server.pauseAccepting();
}

int SilentServer::closedPort()
{
    QTcpServer probe;
    if (!probe.listen(QHostAddress::LocalHost))
        return 0;
    return probe.serverPort();
}
