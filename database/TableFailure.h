#pragma once

#include "database/PracticeTable.h"

#include <QString>
#include <QtGlobal>

// Why a practice table could not be had, as a value (an Outcome's reason): text/ words it.
struct TableFailure
{
    enum class Why
    {
        NotLoaded, // the practice database is not open in this session
        NotInCopy, // the session shows the local copy, which does not hold this table
        NotOpen,   // the connection it would be read through is not open
        Missing,   // a look-up was made without its table
        NoSuchRow, // a row past the table's end was asked for
        NoColumn,  // the table lacks a column a rule reads (`column`)
    };
    Why why = Why::NotLoaded;
    PracticeTable table = PracticeTable::IcdCodes;
    // The table named as the database knows it ("dbo.Stores"); empty: named by its kind, as a
    // look-up's own table ("the store table").
    QString name = {};
    qsizetype row = -1;  // NoSuchRow: the row asked for, from 0
    QString column = {}; // NoColumn: as the rule names it
};
