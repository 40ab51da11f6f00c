/*
 * Attaches to the parent's console only for the standard streams that go nowhere.
 */
#include "platform/Console.h"

#include <cstdio>
#include <qt_windows.h>

namespace Console {

void useParentConsole()
{
    const auto connected = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    };
    const bool out = connected(STD_OUTPUT_HANDLE);
    const bool err = connected(STD_ERROR_HANDLE);
    // Nothing changes when both streams are already connected, or when there is no parent console
    // to attach to.
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    // Only the unconnected stream is reopened on the console, so a redirected one keeps its file
    // or pipe.
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
}

bool noDisplay()
{
    return false;
}

} // namespace Console
