/*
 * POSIX calls behind SystemFiles. New contents go to an mkostemp file beside the target, are
 * synced, then renamed over the target in one step, and the folder is synced after. replace does
 * the last steps for a file built elsewhere. Reads open without following a link or blocking, and
 * refuse anything but a regular file. Every failure passes through failed, which turns errno into
 * a Reason and the strerror text.
 */
#include "platform/SystemFiles.h"

#include <QFile>
#include <QFileInfo>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace SystemFiles {

namespace {

// Sorts an errno into the caller's categories; EDQUOT is tested only where the system defines it.
// The detail is the locale's strerror text whatever the category.
Written failed(int code)
{
    Written written;
    switch (code) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        written.reason = Reason::DiskFull;
        break;
    case EROFS:
        written.reason = Reason::ReadOnly;
        break;
    case EACCES:
    case EPERM:
        written.reason = Reason::NoPermission;
        break;
    default:
        written.reason = Reason::Other;
    }
    written.detail = QString::fromLocal8Bit(std::strerror(code));
    return written;
}

// Each flag in the table sets its mode bit: ReadOwner|WriteOwner|ReadGroup gives 0640. Flags
// outside the table add nothing.
mode_t modeOf(QFileDevice::Permissions permissions)
{
    mode_t mode = 0;
    const std::pair<QFileDevice::Permission, mode_t> bits[] = {
        {QFileDevice::ReadOwner, S_IRUSR},  {QFileDevice::WriteOwner, S_IWUSR},
        {QFileDevice::ExeOwner, S_IXUSR},   {QFileDevice::ReadGroup, S_IRGRP},
        {QFileDevice::WriteGroup, S_IWGRP}, {QFileDevice::ExeGroup, S_IXGRP},
        {QFileDevice::ReadOther, S_IROTH},  {QFileDevice::WriteOther, S_IWOTH},
        {QFileDevice::ExeOther, S_IXOTH},
    };
    for (const auto& [permission, bit] : bits) {
        if (permissions.testFlag(permission))
            mode |= bit;
    }
    return mode;
}

// A rename is on disk once its folder is; a folder that cannot be synced (some network file
// systems) still has the new file in place.
void syncFolderOf(const QString& target)
{
    const int folder =
        ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
}

} // namespace

Written writeReplacing(const QString& target, const QByteArray& bytes,
                       QFileDevice::Permissions permissions)
{
    // mkostemp replaces the six X's in place, so temporary becomes the real name to unlink or
    // rename; lying beside target keeps the rename on one file system.
    QByteArray temporary = QFile::encodeName(target) + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    const auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failed(code);
    };
    // mkostemp makes the file 0600; the requested mode is set before any byte is written.
    if (::fchmod(fd, modeOf(permissions)) != 0)
        return abandon(errno);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        // An interrupted write is retried; a write of zero bytes makes no progress and is reported
        // as a full disk.
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return abandon(wrote < 0 ? errno : ENOSPC);
        done += wrote;
    }
    // Some file systems only find out at the sync that the blocks cannot be had.
    if (::fsync(fd) != 0)
        return abandon(errno);
    // The descriptor is gone whether or not close succeeds, so only the temporary file is removed.
    if (::close(fd) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return failed(code);
    }
    if (::rename(temporary.constData(), QFile::encodeName(target).constData()) != 0) {
        const int code = errno;
        ::unlink(temporary.constData());
        return failed(code);
    }
    syncFolderOf(target);
    return {};
}

Written replace(const QString& built, const QString& target)
{
    const QByteArray from = QFile::encodeName(built);
    // O_NOFOLLOW refuses a link in built's place with ELOOP, which failed files under Other.
    const int fd = ::open(from.constData(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    // Some file systems only find out at the sync that the blocks cannot be had.
    if (::fsync(fd) != 0) {
        const int code = errno;
        ::close(fd);
        return failed(code);
    }
    ::close(fd);
    if (::rename(from.constData(), QFile::encodeName(target).constData()) != 0)
        return failed(errno);
    syncFolderOf(target);
    return {};
}

bool isOtherThanOrdinary(const QString& path)
{
    struct stat status
    {
    };
    // lstat looks at a link itself, so a symlink counts as not ordinary; a path that cannot be
    // examined, a missing one included, counts as ordinary.
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return !S_ISREG(status.st_mode);
}

Read readOwned(const QString& path, qint64 limit)
{
    Read read;
    // Not blocking: a pipe put in the file's place would otherwise wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        // A missing file, or a missing folder on the way, is no error: the status stays Missing
        // with no detail.
        if (code == ENOENT || code == ENOTDIR)
            return read;
        read.status = code == ELOOP ? Read::NotOrdinary : Read::Failed;
        read.detail = failed(code).detail;
        return read;
    }
    struct stat status
    {
    };
    // fstat checks the file that was actually opened, not the path a second time.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        read.status = Read::NotOrdinary;
        return read;
    }
    read.status = Read::Done;
    char buffer[64 * 1024];
    // Reading stops at limit bytes even when the file is longer, still with status Done: limit
    // 100,000 reads 65,536 and then 34,464.
    while (read.bytes.size() < limit) {
        const ssize_t got =
            ::read(fd, buffer, size_t(qMin<qint64>(sizeof buffer, limit - read.bytes.size())));
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0) {
            read.status = Read::Failed;
            read.detail = failed(errno).detail;
            break;
        }
        if (got == 0)
            break;
        read.bytes.append(buffer, got);
    }
    ::close(fd);
    return read;
}

} // namespace SystemFiles
