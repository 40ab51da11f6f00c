#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces a file's contents all at once, or not at all. The bytes go to a new file beside the
// target; every write and the sync to disk are checked, and only when all of it is on disk does
// the new file take the target's place. On any failure the target is left byte for byte as it
// was and the new file is removed. A symbolic link stays a link: the file it points at is the
// one replaced.
//
//   const AtomicFile::Written written = AtomicFile::write(path, bytes, ownerOnly);
//   if (!written) ... written.reason tells whether the disk is full, the folder read-only, ...
class AtomicFile
{
public:
    enum class Reason
    {
        None,
        DiskFull,     // no space left (or the user's quota is used up)
        ReadOnly,     // the file system or the folder is mounted read-only
        NoPermission, // this user may not write there
        Other,        // see detail
    };
    struct Written
    {
        Reason reason = Reason::None;
        QString detail; // the system's own words, for the record
        explicit operator bool() const { return reason == Reason::None; }
    };

    // The new file gets `permissions` before a byte is written, so a secret in it is never
    // readable by others, not even for a moment.
    static Written write(const QString& path, const QByteArray& bytes,
                         QFileDevice::Permissions permissions);

    // What went wrong and what to do about it, for the person at the desk: "the disk is full:
    // free some space on it, then try again."
    static QString explanation(const Written& written);
};
