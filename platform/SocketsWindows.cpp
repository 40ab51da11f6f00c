/*
 * No SIGPIPE exists to ignore; SD_BOTH cuts reading and writing alike.
 */
#include "platform/Sockets.h"

#include <winsock2.h>

void Sockets::ignoreBrokenPipes() {}

void Sockets::shutDown(curl_socket_t socket)
{
    ::shutdown(socket, SD_BOTH);
}
