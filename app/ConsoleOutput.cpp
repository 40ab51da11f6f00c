/*
 * On Windows, when started from a console, sends stdout and stderr to the parent's console unless
 * they already go to a file or pipe.
 */
#include "app/ConsoleOutput.h"

#include <QtGlobal>
#ifdef Q_OS_WIN
#include <cstdio>
#include <qt_windows.h>
#endif

void useParentConsole()
{
#ifdef Q_OS_WIN
    const auto connected = [](DWORD which) {
        const HANDLE handle = GetStdHandle(which);
        return handle != nullptr && handle != INVALID_HANDLE_VALUE;
    };
    const bool out = connected(STD_OUTPUT_HANDLE);
    const bool err = connected(STD_ERROR_HANDLE);
    // Nothing is reopened when both streams already have somewhere to go, or when there is no
    // parent console to attach to.
    if ((out && err) || !AttachConsole(ATTACH_PARENT_PROCESS))
        return;
    if (!out)
        std::freopen("CONOUT$", "w", stdout);
    if (!err)
        std::freopen("CONOUT$", "w", stderr);
#endif
}
