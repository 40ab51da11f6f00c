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
    case Reason::NotOrdinary:
        return explanation({Reason::Other, QStringLiteral("it is not an ordinary file")});
    case Reason::Other:
        break;
    }
    return QStringLiteral("%1. Try again; if it keeps failing, ask whoever looks after this "
                          "computer.")
        .arg(written.detail);
}
