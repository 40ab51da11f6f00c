#pragma once

#include <QString>
#include <QStringList>

// Finds the read-only files that ship with the program (the demo database, the logos). In a
// build tree and on Windows they sit beside the program; a Linux package puts the program in
// /usr/bin and them in /usr/share/frontwise (or /usr/lib/frontwise). Every place that reads
// such a file asks here, so the layouts are known in one spot.
namespace DataFiles {

// The folders searched, in order, for a program kept in programFolder.
QStringList searchFolders(const QString& programFolder);

// The first existing file or folder called name in those folders; when there is none, the
// path beside the program, so an error names the place a build would have put it.
QString locate(const QString& name, const QString& programFolder);
// The same for the running program.
QString locate(const QString& name);

} // namespace DataFiles
