#pragma once

#include "core/Result.h"
#include "database/PracticeTable.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>

// What the desk reads while the program starts: the splash's steps, the start-up question, and
// what it is told when the practice database or the keychain fails it, with the offer of the
// local copy.
class StartupTexts
{
    Q_DECLARE_TR_FUNCTIONS(StartupTexts)

public:
    // The splash's steps: before anything is asked, the question, each table as it is read,
    // the copy checked and read, and the end.
    static QString startingUp();
    static QString asking();
    static QString readingTable(PracticeTable table);
    static QString checkingCopy();
    static QString readingCopy();
    static QString templates();
    static QString completed();

    // Whether the practice database is wanted in this session.
    static QString question();
    // The settings file could not be read (`problem` names it and says why), with what to do.
    static QString unreadableSettings(const QString& problem);
    // The start-up read was given up on: connecting took longer than `seconds` (the login
    // time-out and the margin) ...
    static QString connectingGivenUp(const QString& database, int seconds);
    // ... or one table's read did (`limit` the query time-out, `margin` what the program adds).
    static QString readGivenUp(const QString& table, const QString& database, int limit,
                               int margin);
    // Saved passwords could not be read from the keychain (`problem` says why) and one is
    // needed.
    static QString keychainUnread(const QString& problem);

    // The local copy of the look-up tables, read at `readAt`, after the practice database could
    // not be opened (`failure` says why): the failure box's text with the offer, told the copy's
    // age when it is older than `maxAgeDays` ...
    static QString copyOffered(const QString& failure, const QDateTime& readAt, int maxAgeDays);
    // ... and the offer's buttons, "Use the copy from <date, time>" and the one that declines it.
    static QString useCopy(const QDateTime& readAt);
    static QString carryOnWithoutCopy();
    // The copy could not be used (`refusal` says why): the failure box's text.
    static QString copyRefused(const QString& failure, const QString& refusal);
    // The status bar line after a good start whose copy could not be saved.
    static QString copyNotSaved(const Outcome& written);
    // How many whole days ago a copy was read.
    static qint64 ageInDays(const QDateTime& readAt);
};
