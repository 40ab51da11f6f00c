#pragma once

// The Windows program is a GUI program: it has no console of its own, so what --help,
// --version and --self-check print would go nowhere. Started from a console (cmd, PowerShell)
// it writes there instead; output already sent elsewhere (a file, a pipe) stays where it goes.
// Elsewhere this does nothing.
void useParentConsole();
