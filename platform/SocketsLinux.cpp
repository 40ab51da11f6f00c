/*
 * SIGPIPE is ignored process-wide; writes to a dropped peer then fail with EPIPE.
 */
#include "platform/Sockets.h"

#include <csignal>
#include <sys/socket.h>

void Sockets::ignoreBrokenPipes()
{
    std::signal(SIGPIPE, SIG_IGN);
}

void Sockets::shutDown(curl_socket_t socket)
{
    ::shutdown(socket, SHUT_RDWR);
}
