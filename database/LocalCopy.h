#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"
#include "settings/Settings.h"

#include <QDateTime>
#include <QString>
#include <atomic>

// A local, read-only copy of the tables the screens show (medical aids, ICD-10 codes, stores),
// for the days the practice server cannot be reached. It is a SQLite file in the user's data
// folder, one per server and database, readable by the user only and replaced whole: the
// practice tables under their own names, with their columns and values (each column's value
// type kept, NULLs kept), and a small table that says when they were read, from which server
// and database, and in which format. It is kept only for a practice database on a server: the
// demo and a SQLite practice file are on this computer already.
//
// Writing and reading open a SQLite connection of their own in the calling thread (run them in
// a worker); nothing here ever touches the practice database.
class LocalCopy
{
public:
    // Raised whenever what the file holds, or how, changes: a copy in another format is
    // refused rather than misread.
    static constexpr int kFormatVersion = 1;

    // Which practice database a copy was read from.
    struct Origin
    {
        QString server; // as the settings name it, with ",port" when a port is set
        QString database;

        bool operator==(const Origin& other) const; // without regard to case, as servers do
        // "the practice database Pellora on FRONTDESK\SQLEXPRESS"
        QString described() const;
    };
    static Origin originOf(const DatabaseSettings& settings);

    // What Preferences shows of a copy.
    struct Facts
    {
        QDateTime readAt; // UTC
        qint64 bytes = 0;
    };

    // Keeps no copy.
    LocalCopy() = default;
    // The copy of the database `settings` open, kept in `folder` (empty: none is kept).
    LocalCopy(QString folder, const DatabaseSettings& settings);

    // The user's data folder, where the program keeps its copies.
    static QString defaultFolder();
    // Whether a copy can stand in after a start-up that failed with `kind`: the server could
    // not be reached, refused the login or did not answer in time. Not after a missing driver
    // or an unreadable settings file, which a copy would only hide.
    static bool canStandIn(FailureKind kind);

    // Whether copies are kept for this database at all.
    bool isKept() const;
    // Whether `data`, just read, is to be copied: the practice database itself, on a server.
    bool wanted(const PracticeData& data) const;
    QString path() const;
    bool exists() const;
    const Origin& origin() const { return m_origin; }

    // Writes the copy of `data` and puts it in place of the last one at once, or leaves that
    // one as it was. The disk needs room for the new copy and a margin, checked first; every
    // failure says what to do in the desk's words, with SQLite's own under details(). `cancelled`,
    // when set, abandons the work (nothing is left behind).
    Outcome write(const PracticeData& data, const std::atomic_bool* cancelled = nullptr) const;
    // When the copy was read and its size, checked only as far as its own table; fails when
    // there is none or it is not a copy of this database.
    Result<Facts> facts() const;
    // The copy checked whole (a SQLite file, undamaged, in this format, of this database) and
    // its tables, as practice data marked as a copy. Fails, saying why, otherwise.
    Result<PracticeData> read() const;
    Outcome remove() const;
    // Removes what a program that ended while writing its copy left in the folder: work
    // folders and half-written files older than this program's start. Writing and reading do
    // it first; it is done in a worker with them.
    void removeLeftovers() const;

    // The time as the desk reads it, in local time: "13 December 2026, 08:54".
    static QString shownTime(const QDateTime& time);
    // An age as the desk says it: "1 day", "41 days", "about 3 months", "about 2 years".
    static QString ageInWords(qint64 days);

private:
    QString m_folder;
    Origin m_origin;
    bool m_server = false;
};
