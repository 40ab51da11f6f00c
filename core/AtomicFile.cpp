#include "core/AtomicFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifdef Q_OS_WIN
#include <QRandomGenerator>
#include <windows.h>
#else
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace {

// A link is followed to the file it names, so that replacing the file keeps the link.
QString targetOf(const QString& path)
{
    QString target = path;
    for (int hops = 0; hops < 32; ++hops) {
        const QFileInfo info(target);
        if (!info.isSymLink())
            break;
        target = info.symLinkTarget();
    }
    return target;
}

#ifdef Q_OS_WIN

AtomicFile::Written failed(DWORD code)
{
    AtomicFile::Written written;
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        written.reason = AtomicFile::Reason::DiskFull;
        break;
    case ERROR_WRITE_PROTECT:
        written.reason = AtomicFile::Reason::ReadOnly;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        written.reason = AtomicFile::Reason::NoPermission;
        break;
    default:
        written.reason = AtomicFile::Reason::Other;
    }
    wchar_t* text = nullptr;
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    written.detail =
        text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return written;
}

AtomicFile::Written writeReplacing(const QString& target, const QByteArray& bytes,
                                   QFileDevice::Permissions)
{
    // Windows keeps a user's files private through the folder's access list, which a new file
    // inherits; there are no mode bits to narrow.
    const QString temporary =
        target + QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate(), 8, 16,
                                               QLatin1Char('0'));
    const std::wstring temporaryName = QDir::toNativeSeparators(temporary).toStdWString();
    const std::wstring targetName = QDir::toNativeSeparators(target).toStdWString();
    const HANDLE file = CreateFileW(temporaryName.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failed(GetLastError());
    const auto abandon = [&](DWORD code) {
        CloseHandle(file);
        DeleteFileW(temporaryName.c_str());
        return failed(code);
    };
    qsizetype done = 0;
    while (done < bytes.size()) {
        DWORD wrote = 0;
        const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size() - done, 1 << 20));
        if (!WriteFile(file, bytes.constData() + done, chunk, &wrote, nullptr) || wrote == 0)
            return abandon(GetLastError());
        done += wrote;
    }
    if (!FlushFileBuffers(file))
        return abandon(GetLastError());
    if (!CloseHandle(file)) {
        const DWORD code = GetLastError();
        DeleteFileW(temporaryName.c_str());
        return failed(code);
    }
    if (!MoveFileExW(temporaryName.c_str(), targetName.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        DeleteFileW(temporaryName.c_str());
        return failed(code);
    }
    return {};
}

#else

AtomicFile::Written failed(int code)
{
    AtomicFile::Written written;
    switch (code) {
    case ENOSPC:
#ifdef EDQUOT
    case EDQUOT:
#endif
        written.reason = AtomicFile::Reason::DiskFull;
        break;
    case EROFS:
        written.reason = AtomicFile::Reason::ReadOnly;
        break;
    case EACCES:
    case EPERM:
        written.reason = AtomicFile::Reason::NoPermission;
        break;
    default:
        written.reason = AtomicFile::Reason::Other;
    }
    written.detail = QString::fromLocal8Bit(std::strerror(code));
    return written;
}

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

AtomicFile::Written writeReplacing(const QString& target, const QByteArray& bytes,
                                   QFileDevice::Permissions permissions)
{
    QByteArray temporary = QFile::encodeName(target) + ".XXXXXX";
    const int fd = mkostemp(temporary.data(), O_CLOEXEC);
    if (fd < 0)
        return failed(errno);
    const auto abandon = [&](int code) {
        ::close(fd);
        ::unlink(temporary.constData());
        return failed(code);
    };
    if (::fchmod(fd, modeOf(permissions)) != 0)
        return abandon(errno);
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t wrote = ::write(fd, bytes.constData() + done, size_t(bytes.size() - done));
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0)
            return abandon(wrote < 0 ? errno : ENOSPC);
        done += wrote;
    }
    // Some file systems only find out at the sync that the blocks cannot be had.
    if (::fsync(fd) != 0)
        return abandon(errno);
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
    // The rename itself is on disk once the folder is; a folder that cannot be synced (some
    // network file systems) still has the new file in place.
    const int folder =
        ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
    return {};
}

#endif

} // namespace

AtomicFile::Written AtomicFile::write(const QString& path, const QByteArray& bytes,
                                      QFileDevice::Permissions permissions, Links links)
{
    if (links == Links::Follow)
        return writeReplacing(targetOf(path), bytes, permissions);
    // The rename below replaces the name itself and never writes through a link; the check
    // keeps a link or a pipe someone put in the file's place from being quietly swapped out.
    if (isOtherThanOrdinary(path))
        return {Reason::Other, QStringLiteral("it is not an ordinary file")};
    return writeReplacing(path, bytes, permissions);
}

AtomicFile::Written AtomicFile::replaceWith(const QString& built, const QString& target)
{
    if (isOtherThanOrdinary(target))
        return {Reason::Other, QStringLiteral("it is not an ordinary file")};
#ifdef Q_OS_WIN
    const std::wstring from = QDir::toNativeSeparators(built).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    const HANDLE file = CreateFileW(from.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failed(GetLastError());
    const bool flushed = FlushFileBuffers(file);
    const DWORD flushCode = GetLastError();
    CloseHandle(file);
    if (!flushed)
        return failed(flushCode);
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failed(GetLastError());
#else
    const QByteArray from = QFile::encodeName(built);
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
    const int folder =
        ::open(QFile::encodeName(QFileInfo(target).absolutePath()).constData(), O_RDONLY);
    if (folder >= 0) {
        ::fsync(folder);
        ::close(folder);
    }
#endif
    return {};
}

bool AtomicFile::isOtherThanOrdinary(const QString& path)
{
#ifdef Q_OS_WIN
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return (attributes &
            (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0;
#else
    struct stat status
    {
    };
    if (::lstat(QFile::encodeName(path).constData(), &status) != 0)
        return false;
    return !S_ISREG(status.st_mode);
#endif
}

AtomicFile::Read AtomicFile::readOwned(const QString& path, qint64 limit)
{
    Read read;
#ifdef Q_OS_WIN
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    // Opening a reparse point itself, not what it names, to see what it is.
    const HANDLE file = CreateFileW(name.c_str(), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE,
                                    nullptr, OPEN_EXISTING, FILE_FLAG_OPEN_REPARSE_POINT, nullptr);
    if (file == INVALID_HANDLE_VALUE) {
        const DWORD code = GetLastError();
        if (code == ERROR_FILE_NOT_FOUND || code == ERROR_PATH_NOT_FOUND)
            return read;
        read.status = Read::Failed;
        read.detail = failed(code).detail;
        return read;
    }
    BY_HANDLE_FILE_INFORMATION information{};
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        CloseHandle(file);
        read.status = Read::NotOrdinary;
        return read;
    }
    read.status = Read::Done;
    char buffer[64 * 1024];
    while (read.bytes.size() < limit) {
        DWORD got = 0;
        const DWORD want = DWORD(qMin<qint64>(sizeof buffer, limit - read.bytes.size()));
        if (!ReadFile(file, buffer, want, &got, nullptr)) {
            read.status = Read::Failed;
            read.detail = failed(GetLastError()).detail;
            break;
        }
        if (got == 0)
            break;
        read.bytes.append(buffer, got);
    }
    CloseHandle(file);
#else
    // Not blocking: a pipe put in the file's place would otherwise wait for a writer for ever.
    const int fd = ::open(QFile::encodeName(path).constData(),
                          O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        const int code = errno;
        if (code == ENOENT || code == ENOTDIR)
            return read;
        read.status = code == ELOOP ? Read::NotOrdinary : Read::Failed;
        read.detail = failed(code).detail;
        return read;
    }
    struct stat status
    {
    };
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        read.status = Read::NotOrdinary;
        return read;
    }
    read.status = Read::Done;
    char buffer[64 * 1024];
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
#endif
    return read;
}

QString AtomicFile::explanation(const Written& written)
{
    switch (written.reason) {
    case Reason::None:
        return QString();
    case Reason::DiskFull:
        return QStringLiteral("the disk is full. Free some space on it (or ask whoever looks after "
                              "this computer), then try again.");
    case Reason::ReadOnly:
        return QStringLiteral("its folder is on a disk that can only be read. Ask whoever looks "
                              "after this computer to make it writable, then try again.");
    case Reason::NoPermission:
        return QStringLiteral("you may not write in its folder (%1). Ask whoever looks after this "
                              "computer for write access to it, then try again.")
            .arg(written.detail);
    case Reason::Other:
        break;
    }
    return QStringLiteral("%1. Try again; if it keeps failing, ask whoever looks after this "
                          "computer.")
        .arg(written.detail);
}
