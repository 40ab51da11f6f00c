#pragma once

#include "database/LocalCopy.h"

#include <QString>

class LogFile;
class PracticeData;

// What a support call starts with, as plain text the desk can paste into a mail: the
// program's version and build, Qt's, the system, the ODBC drivers installed and the one in
// use, the settings with every secret masked, the keychain, the local copy's time and size,
// and the last lines of the log. No password ever: a secret setting shows only whether it is
// set.
class Diagnostics
{
public:
    // `settingsPath`: the settings file as it is now (read again each time); `copy`: the local
    // copy for the database the program started with; `log`: none when the program keeps no
    // log; `data`: the practice data in use, which must outlive this.
    Diagnostics(QString settingsPath, LocalCopy copy, LogFile* log, const PracticeData* data,
                QString odbcDriver);

    // How many of the log's last lines the text carries.
    static constexpr int kLogLines = 200;

    QString text() const;
    // Where the log lives; empty without one.
    QString logFolder() const;
    // What the keychain said at start-up, when it could not be read.
    void setKeychainProblem(const QString& problem) { m_keychainProblem = problem; }

    // The settings file's keys from the settings table, a secret as "(set, not shown)" or
    // "(empty)". Exposed for tests.
    static QString settingsText(const QString& settingsPath);

private:
    QString m_settingsPath;
    LocalCopy m_copy;
    LogFile* m_log;
    const PracticeData* m_data;
    QString m_odbcDriver;
    QString m_keychainProblem;
};
