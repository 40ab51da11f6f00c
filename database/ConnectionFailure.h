#pragma once

#include <QDateTime>
#include <QString>
#include <utility>

// Which practice database a session reads, as a value: text/ names it for the desk. Never holds
// a password.
struct DatabaseName
{
    enum class Kind
    {
        Demo,   // the demo database that ships beside the program
        File,   // a SQLite practice file, opened directly or through an ODBC driver
        Server, // a practice database on a server
        Copy,   // the local copy of a server's database
    };
    Kind kind = Kind::Demo;
    QString name;     // File: its path, in this system's separators; Server, Copy: the database
    QString server;   // Server, Copy: as the settings name it
    QDateTime readAt; // Copy: when its tables were read from the server

    static DatabaseName demo() { return {}; }
    static DatabaseName file(QString path) { return {Kind::File, std::move(path), {}, {}}; }
    static DatabaseName onServer(QString name, QString server)
    {
        return {Kind::Server, std::move(name), std::move(server), {}};
    }
};

// Why the practice database could not be opened, or a table not read from it, as a value (an
// Outcome's reason): text/ words it. The driver's own words, whole, go with it as the
// Outcome's details.
struct ConnectionFailure
{
    enum class Why
    {
        PluginMissing,     // Qt's SQLite or ODBC plugin is not installed (`plugin`)
        FileMissing,       // the SQLite file is not there (`path`, when it is not the name)
        ChangesUnreadable, // the file's changes beside it (`path`) could not be copied
        NotOpened,         // SQLite would not open the file (`said`)
        DriverMissing,     // the ODBC driver the settings name (`driver`) is not installed
        NotConnected,      // no connection to the server (`said`, `encryptionRequired`, ...)
        NotRead,           // the table `table` could not be read (`said`, `timedOutAfter`)
    };
    enum class Plugin
    {
        Sqlite,
        Odbc,
    };
    Why why = Why::NotOpened;
    DatabaseName database;
    Plugin plugin = Plugin::Sqlite;
    QString path;
    QString driver;
    QString table; // "dbo.Stores"
    // The driver's message as sentences, without its tags and never with the password; empty
    // when it gave none.
    QString said;
    // NotConnected: the settings had FreeTDS require encryption, which an old server may not
    // offer; the driver refused the server's certificate.
    bool encryptionRequired = false;
    bool certificateRefused = false;
    // NotRead: the read waited this many seconds (its limit) for a lock or the server; 0 when
    // it failed otherwise.
    int timedOutAfter = 0;
};

// Why the ODBC drivers on this computer could not be listed.
struct DriverListFailure
{
    enum class Why
    {
        NoDriverManager, // the driver manager could not be started
        ListingFailed,   // it could not list its drivers
    };
    Why why = Why::ListingFailed;
};
