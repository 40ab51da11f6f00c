#pragma once

#include "core/Result.h"
#include "database/PracticeData.h"
#include "platform/SystemFiles.h"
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
    // failure is a CopyFailure, with SQLite's own words under details(). `cancelled`,
    // when set, abandons the work (nothing is left behind).
    Outcome write(const PracticeData& data, const std::atomic_bool* cancelled = nullptr) const;
    // When the copy was read and its size, checked only as far as its own table; fails when
    // there is none or it is not a copy of this database.
    Result<Facts> facts() const;
    // The copy checked whole (a SQLite file, undamaged, in this format, of this database) and
    // its tables, as practice data marked as a copy. Fails with a CopyFailure otherwise.
    Result<PracticeData> read() const;
    Outcome remove() const;
    // Removes what a program that ended while writing its copy left in the folder: work
    // folders and half-written files older than this program's start. Writing and reading do
    // it first; it is done in a worker with them.
    void removeLeftovers() const;

    // The time as the desk reads it, in local time: "13 December 2026, 08:54".
    static QString shownTime(const QDateTime& time);

private:
    QString m_folder;
    Origin m_origin;
    bool m_server = false;
};

// Why the local copy could not be written, used or removed, as a value (an Outcome's reason):
// text/ words it.
struct CopyFailure
{
    enum class Why
    {
        // Writing it
        NotWanted,       // only tables read from a practice server are copied
        NoFolder,        // its folder could not be made
        NoRoom,          // the disk lacks room for it (`neededMb`, `freeMb`)
        NoScratchFolder, // no folder to build it in (`detail`)
        NoScratchFile,   // no file to build it in (`detail`)
        Ending,          // the program was ending
        NotWritten,      // SQLite failed (its words are the Outcome's details)
        NotPutInPlace,   // the file system failed (`written`)
                       // Using it
        NotOrdinary,   // a link, a pipe or a folder in its place
        None,          // there is none
        NotOpened,     // `detail`
        NotSqlite,     // not a SQLite file
        CutOff,        // shorter than its header says
        Damaged,       // `detail`
        NotOurs,       // not a copy this program wrote
        NoFormat,      // it does not say its format
        OtherFormat,   // `format`
        NoReadTime,    // it does not say when it was read
        ReadLater,     // `readAt` is still to come
        NoTable,       // `table` is missing
        OtherColumns,  // `table` lacks the columns it lists
        OtherDatabase, // it holds `held`, not `wanted`
                       // Removing it
        NotRemoved, // `detail`
    };
    Why why = Why::NotWritten;
    QString path;   // the copy's file, in this system's separators
    QString detail; // the system's or SQLite's own words
    QString table;
    qint64 neededMb = 0;
    qint64 freeMb = 0;
    int format = 0;
    QDateTime readAt;
    LocalCopy::Origin held;
    LocalCopy::Origin wanted;
    SystemFiles::Written written;
};
