/*
 * Windows' log output through the C runtime: _wopen takes the path as UTF-16 with native
 * separators, opens in binary mode so no newline is translated, and keeps the descriptor from
 * child processes.
 */
#include "platform/LogOutput.h"

#include <QDir>
#include <QStandardPaths>
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>

namespace LogOutput {

QString defaultFolder()
{
    QString local = qEnvironmentVariable("LOCALAPPDATA");
    if (local.isEmpty())
        local = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return QDir(local).filePath(QStringLiteral("Frontwise/logs"));
}

int openForAppending(const QString& path)
{
    return ::_wopen(reinterpret_cast<const wchar_t*>(QDir::toNativeSeparators(path).utf16()),
                    _O_WRONLY | _O_CREAT | _O_APPEND | _O_BINARY | _O_NOINHERIT,
                    _S_IREAD | _S_IWRITE);
}

void close(int descriptor)
{
    ::_close(descriptor);
}

bool writeAll(int descriptor, const char* data, qint64 size)
{
    while (size > 0) {
        // _write takes an unsigned count and returns an int, so each call writes at most 1 MiB; a
        // short write carries on from where it stopped.
        const int done = ::_write(descriptor, data, unsigned(qMin<qint64>(size, 1 << 20)));
        if (done <= 0)
            return false;
        data += done;
        size -= done;
    }
    return true;
}

} // namespace LogOutput
