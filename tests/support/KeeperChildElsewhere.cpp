#include "KeeperConnection.h"

// A Windows test cannot wait for a Linux program it starts, nor talk to it: its keeper is the
// one on the host that the Windows test command starts.
bool startKeeperChild(QProcess&, QString& error)
{
    error.clear();
    return false;
}
