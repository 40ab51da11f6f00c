/*
 * Supplies the wording seen during start-up: the splash's step labels, the opening question, and
 * the messages shown when the practice database or the keychain fails, with the offer of the local
 * copy. The fixed labels are single tr() calls. The failure messages take the caller's already
 * worded failure text and add advice after a blank line or a space. copyOffered also works out the
 * copy's age in days to decide whether to warn that it is old.
 */
#include "text/StartupTexts.h"

#include "database/LocalCopy.h"
#include "text/DatabaseTexts.h"
#include "text/LocalCopyTexts.h"

QString StartupTexts::startingUp()
{
    return tr("Starting Up");
}

QString StartupTexts::asking()
{
    return tr("Pellora Advanced Features");
}

// MedicalAids breaks out of the switch so that it shares the final return with any value not
// listed, and that return gives the medical aid label.
QString StartupTexts::readingTable(PracticeTable table)
{
    switch (table) {
    case PracticeTable::IcdCodes:
        return tr("Getting Pellora ICD-10 Codes");
    case PracticeTable::Stock:
        return tr("Getting Pellora Stock Index");
    case PracticeTable::Suppliers:
        return tr("Getting Pellora Stock Suppliers");
    case PracticeTable::Stores:
        return tr("Getting Pellora Stores");
    case PracticeTable::MedicalAids:
        break;
    }
    return tr("Getting Pellora Medical Aid Index");
}

QString StartupTexts::checkingCopy()
{
    return tr("Checking the local copy of the look-up tables");
}

QString StartupTexts::readingCopy()
{
    return tr("Reading the local copy of the look-up tables");
}

QString StartupTexts::templates()
{
    return tr("Templates");
}

QString StartupTexts::completed()
{
    return tr("Completed");
}

QString StartupTexts::question()
{
    return tr("Would you like to utilise advanced features in your current session?");
}

QString StartupTexts::unreadableSettings(const QString& problem)
{
    // The caller's problem text comes first, then a blank line and the advice DatabaseTexts gives
    // for a settings-file failure.
    return problem + QStringLiteral("\n\n") + DatabaseTexts::loadAdvice(FailureKind::SettingsFile);
}

QString StartupTexts::connectingGivenUp(const QString& database, int seconds)
{
    // seconds is shown exactly as given. The text explains it as the login time-out plus a little
    // more, but this function adds nothing itself.
    return tr("Could not connect to %1: it did not answer within %2 seconds (the login time-out "
              "on the Practice Database page of Email > Email Preferences, and a little more). "
              "Check that the practice server is switched on and can be reached from this "
              "computer.")
        .arg(database)
        .arg(seconds);
}

QString StartupTexts::readGivenUp(const QString& table, const QString& database, int limit,
                                  int margin)
{
    // table and database fill %1 and %2 in one pass, so a name containing "%3" is not replaced.
    // The numbers follow in order: limit 30 and margin 5 show 35, 30 and 5.
    return tr("Could not read the table %1 from %2: the server did not answer within %3 "
              "seconds, the %4 seconds a read may take (the QueryTimeout setting) and %5 more. "
              "The server may be overloaded or stopped, or the network between here and the "
              "server may be down.")
        .arg(table, database)
        .arg(limit + margin)
        .arg(limit)
        .arg(margin);
}

QString StartupTexts::keychainUnread(const QString& problem)
{
    return problem + QLatin1Char(' ') +
           tr("Saved passwords could not be read, so the practice database and e-mail go "
              "without them. Open Email > Email Preferences and save the passwords again.");
}

qint64 StartupTexts::ageInDays(const QDateTime& readAt)
{
    // Whole days come from integer division of the seconds between readAt and the current UTC
    // time, so a copy read 47 hours ago is 1 day old.
    return readAt.secsTo(QDateTime::currentDateTimeUtc()) / (24 * 60 * 60);
}

QString StartupTexts::copyOffered(const QString& failure, const QDateTime& readAt, int maxAgeDays)
{
    QString text = failure + QStringLiteral("\n\n") +
                   tr("This computer keeps a copy of the medical aids, ICD-10 codes and stores "
                      "as they were read from the practice database on %1. Frontwise can show "
                      "them from the copy until the next start: it is not updated, and the other "
                      "practice features stay off.")
                       .arg(LocalCopy::shownTime(readAt));
    const qint64 age = ageInDays(readAt);
    // The test is strictly greater: with maxAgeDays 30, a copy 30 days old gets no warning and one
    // 31 days old does.
    if (age > maxAgeDays) {
        text +=
            QLatin1Char(' ') + tr("The copy is %1 old: whatever changed since then is not in it.")
                                   .arg(LocalCopyTexts::ageInWords(age));
    }
    return text;
}

QString StartupTexts::useCopy(const QDateTime& readAt)
{
    return tr("Use the copy from %1").arg(LocalCopy::shownTime(readAt));
}

QString StartupTexts::carryOnWithoutCopy()
{
    return tr("Carry on without it");
}

QString StartupTexts::copyRefused(const QString& failure, const QString& refusal)
{
    // The failure comes first, then a blank line, the refusal, one space and the closing sentence.
    return failure + QStringLiteral("\n\n") + refusal + QLatin1Char(' ') +
           tr("Frontwise carries on without it; the next start that reads the practice database "
              "saves a new copy.");
}

QString StartupTexts::copyNotSaved(const Outcome& written)
{
    // DatabaseTexts::told words the failed write's Outcome, followed by a space and the note that
    // the look-ups still work.
    return DatabaseTexts::told(written) + QLatin1Char(' ') +
           tr("The look-ups work as usual; the copy kept before, if any, is left as it was.");
}
