#pragma once

#include "platform/SystemFiles.h"

#include <QByteArray>
#include <QFileDevice>
#include <QString>

// Replaces a file's contents all at once, or not at all. The bytes go to a new file beside the
// target; every write and the sync to disk are checked, and only when all of it is on disk does
// the new file take the target's place. On any failure the target is left byte for byte as it
// was and the new file is removed. By default a symbolic link stays a link: the file it points
// at is the one replaced (a settings file may live elsewhere). Files the program owns are
// written with Links::Refuse: a link, a pipe or anything else not an ordinary file in the
// target's place is refused, and never written through.
//
//   const AtomicFile::Written written = AtomicFile::write(path, bytes, ownerOnly);
//   if (!written) ... written.reason tells whether the disk is full, the folder read-only, ...
class AtomicFile
{
public:
    using Reason = SystemFiles::Reason;
    using Written = SystemFiles::Written;

    enum class Links
    {
        Follow,
        Refuse,
    };

    // The new file gets `permissions` before a byte is written, so a secret in it is never
    // readable by others, not even for a moment.
    static Written write(const QString& path, const QByteArray& bytes,
                         QFileDevice::Permissions permissions, Links links = Links::Follow);

    // Puts the finished file `built` (on the same disk) in `target`'s place at once: synced to
    // disk first, renamed over the target, the folder synced after. `built` is gone after a
    // success and left for the caller after a failure. A target that is there as anything but
    // an ordinary file is refused.
    static Written replaceWith(const QString& built, const QString& target);

    // A file the program owns, read without following a link and without waiting on a pipe or
    // a device: anything but an ordinary file is refused. At most `limit` bytes are read.
    using Read = SystemFiles::Read;
    static Read readOwned(const QString& path, qint64 limit);
    // Whether `path` is there as something other than an ordinary file (a link, a pipe, a
    // folder), looked at without following a link.
    static bool isOtherThanOrdinary(const QString& path);
};
