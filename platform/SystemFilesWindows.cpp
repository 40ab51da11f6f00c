/*
 * Win32 calls behind SystemFiles. A new file is written under a random name beside the target,
 * flushed, and moved over it with MoveFileExW, whose write-through flag takes the place of Linux's
 * folder sync. Reads open the path itself rather than what a reparse point names, and accept only
 * a disk file with no reparse, folder or device attribute. Errors become a Reason and the system's
 * message through failed.
 */
#include "platform/SystemFiles.h"

#include <QDir>
#include <QRandomGenerator>
#include <windows.h>

namespace SystemFiles {

namespace {

// Sharing and lock violations count as NoPermission too. The detail is the system's message
// trimmed of its line break, or "error N" when FormatMessageW gives none.
Written failed(DWORD code)
{
    Written written;
    switch (code) {
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
        written.reason = Reason::DiskFull;
        break;
    case ERROR_WRITE_PROTECT:
        written.reason = Reason::ReadOnly;
        break;
    case ERROR_ACCESS_DENIED:
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
        written.reason = Reason::NoPermission;
        break;
    default:
        written.reason = Reason::Other;
    }
    wchar_t* text = nullptr;
    // With FORMAT_MESSAGE_ALLOCATE_BUFFER the system allocates the text and the argument is the
    // pointer's address, hence the cast; LocalFree releases it.
    FormatMessageW(FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                       FORMAT_MESSAGE_IGNORE_INSERTS,
                   nullptr, code, 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
    written.detail =
        text ? QString::fromWCharArray(text).trimmed() : QStringLiteral("error %1").arg(code);
    LocalFree(text);
    return written;
}

} // namespace

Written writeReplacing(const QString& target, const QByteArray& bytes, QFileDevice::Permissions)
{
    // Windows keeps a user's files private through the folder's access list, which a new file
    // inherits; there are no mode bits to narrow.
    const QString temporary =
        target + QStringLiteral(".%1.new").arg(QRandomGenerator::global()->generate(), 8, 16,
                                               QLatin1Char('0'));
    // The temporary name is target, a dot, eight zero-padded hex digits of a random number and
    // ".new", such as "x.conf.00a3f19c.new".
    const std::wstring temporaryName = QDir::toNativeSeparators(temporary).toStdWString();
    const std::wstring targetName = QDir::toNativeSeparators(target).toStdWString();
    // CREATE_NEW fails rather than reuse a file already bearing that name; share mode 0 keeps
    // others from opening it while it is written.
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
        // WriteFile takes a DWORD count, so writes go at most 1 MiB at a time: 2.5 MiB goes as 1,
        // 1 and 0.5 MiB.
        const DWORD chunk = DWORD(qMin<qsizetype>(bytes.size() - done, 1 << 20));
        if (!WriteFile(file, bytes.constData() + done, chunk, &wrote, nullptr) || wrote == 0)
            return abandon(GetLastError());
        done += wrote;
    }
    if (!FlushFileBuffers(file))
        return abandon(GetLastError());
    // The handle is gone whether or not CloseHandle succeeds, so only the file is deleted.
    if (!CloseHandle(file)) {
        const DWORD code = GetLastError();
        DeleteFileW(temporaryName.c_str());
        return failed(code);
    }
    // MOVEFILE_WRITE_THROUGH returns only once the move is on disk; REPLACE_EXISTING lets it take
    // an existing target's place.
    if (!MoveFileExW(temporaryName.c_str(), targetName.c_str(),
                     MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH)) {
        const DWORD code = GetLastError();
        DeleteFileW(temporaryName.c_str());
        return failed(code);
    }
    return {};
}

Written replace(const QString& built, const QString& target)
{
    const std::wstring from = QDir::toNativeSeparators(built).toStdWString();
    const std::wstring to = QDir::toNativeSeparators(target).toStdWString();
    // FlushFileBuffers needs a handle with write access, hence GENERIC_WRITE though nothing is
    // written.
    const HANDLE file = CreateFileW(from.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                                    FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE)
        return failed(GetLastError());
    const bool flushed = FlushFileBuffers(file);
    // The code is taken before CloseHandle, which may set it again.
    const DWORD flushCode = GetLastError();
    CloseHandle(file);
    if (!flushed)
        return failed(flushCode);
    if (!MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH))
        return failed(GetLastError());
    return {};
}

bool isOtherThanOrdinary(const QString& path)
{
    const std::wstring name = QDir::toNativeSeparators(path).toStdWString();
    const DWORD attributes = GetFileAttributesW(name.c_str());
    // A path whose attributes cannot be read, a missing one included, counts as ordinary; reparse
    // points include links and junctions.
    if (attributes == INVALID_FILE_ATTRIBUTES)
        return false;
    return (attributes &
            (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE)) != 0;
}

Read readOwned(const QString& path, qint64 limit)
{
    Read read;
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
    // GetFileType turns away pipes and character devices; a handle whose information cannot be had
    // also counts as not ordinary.
    if (GetFileType(file) != FILE_TYPE_DISK || !GetFileInformationByHandle(file, &information) ||
        (information.dwFileAttributes &
         (FILE_ATTRIBUTE_REPARSE_POINT | FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_DEVICE))) {
        CloseHandle(file);
        read.status = Read::NotOrdinary;
        return read;
    }
    read.status = Read::Done;
    char buffer[64 * 1024];
    // As on Linux, reading stops at limit bytes with status Done even if more remains; a ReadFile
    // of zero bytes is the end of the file.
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
    return read;
}

} // namespace SystemFiles
