#pragma once

#include <QString>

// What "About Frontwise" says, for a person giving it to support: the program's version (set
// once, as the build's project version), the Qt and libcurl versions it runs on, the database
// in use and the settings file it reads.
namespace AboutText {

// The program's version, e.g. "0.1.117" (see cmake/Version.cmake).
QString programVersion();
// `database` names the database in use (PracticeData::description()), or is empty when this
// session has none.
QString text(const QString& database, const QString& settingsFile);

} // namespace AboutText
