#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// The system's own calls under AtomicFile: how each system writes a new file, gets it onto the
// disk and puts it in another's place, and how it opens a file without following a link or
// waiting on a pipe. Each failure carries the system's own words.
namespace SystemFiles {

enum class Reason
{
    None,
    DiskFull,     // no space left (or the user's quota is used up)
    ReadOnly,     // the file system or the folder is mounted read-only
    NoPermission, // this user may not write there
    NotOrdinary,  // a link, a pipe or a folder stands in the file's place: refused
    Other,        // see detail
};
struct Written
{
    Reason reason = Reason::None;
    QString detail; // the system's own words, for the record
    explicit operator bool() const { return reason == Reason::None; }
};

// What readOwned found.
struct Read
{
    enum Status
    {
        Missing,
        Done,
        NotOrdinary,
        Failed,
    };
    Status status = Missing;
    QByteArray bytes;
    QString detail; // the system's own words, for the record
};

// Writes `bytes` to a new file beside `target` (with `permissions` before the first byte, where
// the system has mode bits), syncs it and renames it over `target`.
Written writeReplacing(const QString& target, const QByteArray& bytes,
                       QFileDevice::Permissions permissions);
// Syncs the finished file `built` and renames it over `target`, then syncs the folder.
Written replace(const QString& built, const QString& target);
bool isOtherThanOrdinary(const QString& path);
Read readOwned(const QString& path, qint64 limit);

} // namespace SystemFiles
