#pragma once

#include <QString>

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

// The driver's own message (what went wrong: login failed, host not found, ...) as sentences,
// without the tags that name the software; `secret` never appears in it.
QString sentences(const QSqlError& error, const QString& secret);

} // namespace DriverErrors
