/*
 * Turns a program folder into three tidied candidate data folders: the folder itself, then share
 * and lib folders one level up. It returns the first candidate that holds the requested name, and
 * the one-argument locate does this for the running program.
 */
#include "core/DataFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace DataFiles {

QStringList searchFolders(const QString& programFolder)
{
    const QDir program(programFolder);
    return {
        QDir::cleanPath(program.path()),
        QDir::cleanPath(program.filePath(QStringLiteral("../share/frontwise"))),
        QDir::cleanPath(program.filePath(QStringLiteral("../lib/frontwise"))),
    };
}

QString locate(const QString& name, const QString& programFolder)
{
    const QStringList folders = searchFolders(programFolder);
    for (const QString& folder : folders) {
        const QString candidate = QDir(folder).filePath(name);
        if (QFileInfo::exists(candidate))
            return candidate;
    }
    // Nothing found: the path in the program's own folder, the first entry of the list.
    return QDir(folders.first()).filePath(name);
}

QString locate(const QString& name)
{
    return locate(name, QCoreApplication::applicationDirPath());
}

} // namespace DataFiles
