#pragma once

#include <curl/curl.h>

// The few socket calls made beside libcurl, which has the sockets themselves.
namespace Sockets {

// A peer that drops a connection mid-write (a mail server) must fail that write, not end the
// program, as SIGPIPE would on Linux. Windows has no such signal. Called once, early in main.
void ignoreBrokenPipes();

// Cuts a connection both ways at once: a read or write waiting on it returns.
void shutDown(curl_socket_t socket);

} // namespace Sockets
