#pragma once

#include <QString>
#include <QtGlobal>

// Where the log goes on each system and the plain file calls it is written with: a descriptor,
// so that a crash handler can still write to it (CrashLog).
namespace LogOutput {

// The folder for the log when none is chosen: %LOCALAPPDATA%\Frontwise\logs on Windows, the
// XDG state folder's frontwise on Linux.
QString defaultFolder();

// Opens `path` for appending, made if missing, readable by its owner alone, not handed to a
// child process; -1 when it cannot be.
int openForAppending(const QString& path);
void close(int descriptor);
// False when not every byte could be written.
bool writeAll(int descriptor, const char* data, qint64 size);

} // namespace LogOutput
