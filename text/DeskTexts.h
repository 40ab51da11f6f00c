#pragma once

#include "core/Result.h"
#include "database/DriverErrors.h"

#include <QDateTime>
#include <QString>

// What the desk is told about the program's own state, in one place: the layers below report
// what happened (errors as values, with the kind of failure); the words for the person at the
// desk, with what they can do about it and where in the program, are put together here.
namespace DeskTexts {

// What the person at the desk can do after the practice database failed to load, to go with
// the failure's own message: fix the settings, have something installed, or simply try again.
QString loadAdvice(FailureKind kind);

// What a driver's fault means for the desk: what happened, and what to do about it, naming the
// Preferences page where a setting is to blame. `readSeconds` is how long a read may take.
QString driverFault(DriverErrors::Fault fault, int readSeconds);
// A failure of the practice database as the desk is told it: what failed (the failure's own
// first words), then what the driver's words (its details) mean; the driver's own words go
// under the box's Details. A failure without the driver's words is told as it is.
QString databaseFailure(const Outcome& failure, int readSeconds);

// The settings file could not be read (`problem` names it and says why), with what to do.
QString unreadableSettings(const QString& problem);
// The status bar line after a failed start-up, until the next start.
QString databaseNotOpened(const Outcome& failure);
// A practice feature was asked for while the practice database is off.
QString featuresOff(const Outcome& loadFailure);

// The start-up read was given up on: connecting took longer than `seconds` (the login time-out
// and the margin) ...
QString connectingGivenUp(const QString& database, int seconds);
// ... or one table's read did (`limit` the query time-out, `margin` what the program adds).
QString readGivenUp(const QString& table, const QString& database, int limit, int margin);
// Saved passwords could not be read from the keychain (`problem` says why) and one is needed.
QString keychainUnread(const QString& problem);

// The local copy of the look-up tables, read at `readAt`, after the practice database could not
// be opened (`failure` says why): the failure box's text with the offer, told the copy's age
// when it is older than `maxAgeDays` ...
QString copyOffered(const QString& failure, const QDateTime& readAt, int maxAgeDays);
// ... and the offer's buttons, "Use the copy from <date, time>" and the one that declines it.
QString useCopy(const QDateTime& readAt);
QString carryOnWithoutCopy();
// The splash while the copy is checked before it is offered, and once the desk chose it.
QString checkingCopy();
QString readingCopy();
// Stock Lookup, List of Suppliers or Query (`feature`) asked for while the look-ups show the
// local copy, which holds only the medical aids, codes and stores.
QString notInCopy(const QString& feature);
// Asked when Esc would close Send an Email over a letter typed and not sent.
QString putLetterAside();
// Asked when Esc would close Preferences over changes not saved.
QString dropPreferenceChanges();
// The copy could not be used (`refusal` says why): the failure box's text.
QString copyRefused(const QString& failure, const QString& refusal);
// The status bar line while the copy stands in for the practice database.
QString copyInUse(const QDateTime& readAt);
// The status bar line after a good start whose copy could not be saved.
QString copyNotSaved(const Outcome& written);
// How many whole days ago a copy was read.
qint64 ageInDays(const QDateTime& readAt);
// Asked before the program ends with work of the desk's still open: a letter typed in the
// compose screen and not sent, an e-mail on its way, a test message on its way, Preferences
// still saving (a new password not yet in the keychain or the file).
QString quitWithWorkOpen(bool unsentLetter, bool sending, bool testingMail,
                         bool savingPreferences = false);
// Asked when Send Email is chosen while the letter in it is typed and not sent.
QString newLetterOverUnsent();

// What "About Frontwise" says, for a person giving it to support: the program's version, the
// Qt and libcurl versions it runs on, the database in use (empty: none this session) and the
// settings file it reads.
QString about(const QString& database, const QString& settingsFile);

} // namespace DeskTexts
