#include "core/AtomicFile.h"

#include "platform/SystemFiles.h"

#include <QFileInfo>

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

} // namespace

AtomicFile::Written AtomicFile::write(const QString& path, const QByteArray& bytes,
                                      QFileDevice::Permissions permissions, Links links)
{
    if (links == Links::Follow)
        return SystemFiles::writeReplacing(targetOf(path), bytes, permissions);
    // The rename below replaces the name itself and never writes through a link; the check
    // keeps a link or a pipe someone put in the file's place from being quietly swapped out.
    if (isOtherThanOrdinary(path))
        return {Reason::NotOrdinary, QString()};
    return SystemFiles::writeReplacing(path, bytes, permissions);
}

AtomicFile::Written AtomicFile::replaceWith(const QString& built, const QString& target)
{
    if (isOtherThanOrdinary(target))
        return {Reason::NotOrdinary, QString()};
    return SystemFiles::replace(built, target);
}

bool AtomicFile::isOtherThanOrdinary(const QString& path)
{
    return SystemFiles::isOtherThanOrdinary(path);
}

AtomicFile::Read AtomicFile::readOwned(const QString& path, qint64 limit)
{
    return SystemFiles::readOwned(path, limit);
}
