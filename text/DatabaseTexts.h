#pragma once

#include "core/Result.h"
#include "database/ConnectionFailure.h"
#include "database/DriverErrors.h"
#include "database/TableFailure.h"
#include "settings/Settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// What the desk is told about the practice database: which one, why it could not be opened and
// what to do about it, with the page of the Preferences where a setting is to blame. The layers
// below report what happened (errors as values, with the kind of failure and the driver's own
// words); the words for the person at the desk are put together here.
class DatabaseTexts
{
    Q_DECLARE_TR_FUNCTIONS(DatabaseTexts)

public:
    // Which practice database the settings name, for a message: "the practice database Pellora
    // on FRONT\SQLEXPRESS", "the practice database file ...", "the demo practice database".
    // Never the password.
    static QString databaseNamed(const DatabaseSettings& settings);
    static QString serverDatabase(const QString& name, const QString& server);
    static QString databaseFile(const QString& path);
    static QString demoDatabase();
    // Which practice database a session reads, as the program found it.
    static QString named(const DatabaseName& database);
    // "Could not open <which database>: <why>."
    static QString couldNotOpen(const QString& database, const QString& why);
    // What Test Connection says when the settings work.
    static QString connected(const DatabaseName& database);
    // What every failure on a database that is not there says of it: "the practice database is
    // not open".
    static QString notOpen();

    // A failure as the desk is told it: a reason the core gave as a value, in words; a failure
    // already in words, as it is.
    static QString told(const Outcome& failure);
    template <typename T> static QString told(const Result<T>& failure)
    {
        return told(failure.outcome());
    }
    // Why a practice table could not be had.
    static QString tableFailure(const TableFailure& failure);
    // Why the practice database could not be opened, or a table not read from it.
    static QString connectionFailure(const ConnectionFailure& failure);
    // What to do after the server could not be reached: a certificate the driver refused has
    // its own advice.
    static QString connectAdvice(bool certificateRefused);
    // Why the ODBC drivers could not be listed.
    static QString driverListFailure(const DriverListFailure& failure);
    // What the desk calls a practice table: "medical aid", "ICD-10 code".
    static QString tableKind(PracticeTable table);

    // What the person at the desk can do after the practice database failed to load, to go
    // with the failure's own message: fix the settings, have something installed, or simply
    // try again.
    static QString loadAdvice(FailureKind kind);
    // What a driver's fault means for the desk: what happened, and what to do about it, naming
    // the Preferences page where a setting is to blame. `readSeconds` is how long a read may
    // take.
    static QString driverFault(DriverErrors::Fault fault, int readSeconds);
    // A failure of the practice database as the desk is told it: what failed (the failure's
    // own first words), then what the driver's words (its details) mean; the driver's own words
    // go under the box's Details. A failure without the driver's words is told as it is.
    static QString databaseFailure(const Outcome& failure, int readSeconds);

    // The status bar line after a failed start-up, until the next start.
    static QString databaseNotOpened(const Outcome& failure);
    // A practice feature was asked for while the practice database is off.
    static QString featuresOff(const Outcome& loadFailure);
    // Stock Lookup, List of Suppliers or Query (`feature`) asked for while the look-ups show the
    // local copy, which holds only the medical aids, codes and stores.
    static QString notInCopy(const QString& feature);
    // The status bar line while the copy stands in for the practice database.
    static QString copyInUse(const QDateTime& readAt);
};
