#include "platform/LogOutput.h"

#include <QDir>
#include <QFile>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace LogOutput {

QString defaultFolder()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // XDG_STATE_HOME counts only when absolute; a relative one is ignored, as XDG asks.
    if (state.isEmpty() || QDir::isRelativePath(state))
        state = QDir::home().filePath(QStringLiteral(".local/state"));
    return QDir(state).filePath(QStringLiteral("frontwise"));
}

int openForAppending(const QString& path)
{
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0600);
    // A file made by an older copy, or with a wider umask, becomes the owner's alone too.
    if (fd >= 0)
        ::fchmod(fd, 0600);
    return fd;
}

void close(int descriptor)
{
    ::close(descriptor);
}

bool writeAll(int descriptor, const char* data, qint64 size)
{
    while (size > 0) {
        const ssize_t done = ::write(descriptor, data, size_t(size));
        if (done <= 0)
            return false;
        data += done;
        size -= done;
    }
    return true;
}

} // namespace LogOutput
