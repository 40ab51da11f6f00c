#pragma once

// How the program meets the place it was started from, before any window.
namespace Console {

// The Windows program is a GUI program: it has no console of its own, so what --help,
// --version and --self-check print would go nowhere. Started from a console (cmd, PowerShell)
// it writes there instead; output already sent elsewhere (a file, a pipe) stays where it goes.
// On Linux a program keeps the terminal it was started from, and this does nothing.
void useParentConsole();

// True when no window system can be reached (Linux with neither X11 nor Wayland named, and no
// Qt platform chosen): a GUI application could not start, so the self-check runs offscreen.
// Windows always has its desktop.
bool noDisplay();

} // namespace Console
