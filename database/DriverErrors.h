#pragma once

#include <QString>
#include <QStringList>

class QSqlError;

// What a driver's error says, read for the program: the kind of fault, and the driver's own
// message as plain sentences.
namespace DriverErrors {

// The driver manager could not load the driver the settings name.
bool isDriverMissing(const QSqlError& error);
// A read waited too long for a lock or for the server.
bool isTimeout(const QSqlError& error);
// The connection to the server broke during the read.
bool isConnectionLost(const QSqlError& error);

// What kind of fault a driver's message tells of, for the words the desk is given.
enum class Fault
{
    Other,
    ServerUnreachable, // no server answered at that name, address or port
    LoginRefused,      // the user name or password was refused
    DatabaseMissing,   // the server has no such database, or the login may not open it
    TableMissing,      // a table the program reads is not there
    DriverMissing,     // the driver the settings name is not installed
    TimedOut,          // the server, or a lock, kept the driver waiting too long
    ConnectionLost,    // the connection broke off
    Certificate,       // the server's certificate was not accepted
};

// The fault a driver's text (FreeTDS, Microsoft's ODBC drivers, unixODBC, SQLite, PostgreSQL)
// tells of; `codes` are its SQLSTATEs or SQLite's result code, where known.
Fault faultOf(const QString& driverText, const QStringList& codes = {});
Fault faultOf(const QSqlError& error);

// The driver's own words, whole, for a box's details: `secret` never appears in them.
QString ownWords(const QSqlError& error, const QString& secret);

// The driver's own message (what went wrong: login failed, host not found, ...) as sentences,
// without the tags that name the software; `secret` never appears in it. Empty when the driver
// gave no reason.
QString sentences(const QSqlError& error, const QString& secret);

} // namespace DriverErrors
