/*
 * Builds a read-only SQLite URI for a practice file. It picks the options from the file's first
 * 100 header bytes and from whether the -wal and -shm files exist.
 */
#include "database/SqliteFile.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>

namespace SqliteFile {

QString uri(const QString& path, bool* privateCopy)
{
    *privateCopy = false;
    QFile file(path);
    QByteArray header;
    // A file that cannot be read, or that is shorter than 100 bytes, counts as not WAL and gets
    // only mode=ro.
    if (file.open(QIODevice::ReadOnly))
        header = file.read(100);
    // Bytes 18 and 19 of the header are 2 in WAL mode.
    const bool wal = header.size() == 100 && header.startsWith("SQLite format 3") &&
                     header.at(18) == 2 && header.at(19) == 2;
    QString options = QStringLiteral("?mode=ro");
    if (wal) {
        const QFileInfo log(path + QStringLiteral("-wal"));
        const bool logHasChanges = log.exists() && log.size() > 0;
        if (!logHasChanges)
            options += QStringLiteral("&immutable=1");
        else if (!QFileInfo::exists(path + QStringLiteral("-shm")))
            *privateCopy = true;
    }
    // The absolute path becomes a fully encoded file URL, so characters such as spaces are escaped
    // before the options are added.
    return QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()).toString(QUrl::FullyEncoded) +
           options;
}

} // namespace SqliteFile
