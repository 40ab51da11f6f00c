/*
 * Builds the English sentences the desk sees about the practice database, the settings file, saved
 * passwords, the local copy of the look-up tables, work left open and the About box. A failure
 * arrives as an Outcome with a kind, a message and the driver's details. databaseFailure keeps the
 * message's leading clause and passes the details to DriverErrors::faultOf, and the Fault it
 * returns picks one of driverFault's fixed explanations. databaseNotOpened and featuresOff add the
 * loadAdvice chosen by the FailureKind, while the local-copy texts show the read time through
 * LocalCopy::shownTime and judge its age with ageInDays. Six texts go through
 * QCoreApplication::translate under the "DeskTexts" context; the rest are fixed literals, and no
 * function keeps state.
 */
#include "text/DeskTexts.h"

#include "FrontwiseVersion.h"
#include "database/LocalCopy.h"

#include <QCoreApplication>
#include <QDir>
#include <QStringList>
#include <QtGlobal>
#include <curl/curl.h>

namespace DeskTexts {

namespace {

// Shared ending for three of loadAdvice's branches; it starts in lower case because it always
// follows a semicolon.
const QString kThenRestart =
    QStringLiteral("then restart Frontwise, and when prompted, click \"Yes\".");
// The Preferences path, put into loadAdvice's Settings text and into the driverFault texts that
// blame a setting.
const QString kPracticeDatabasePage =
    QStringLiteral("Email > Email Preferences > Practice Database");

// The settings file's own problem names the file and says why; the advice after it refers to
// "that settings file", wherever the two are shown.
QString namedFile(const Outcome& failure)
{
    // For any other kind this gives an empty string, so callers can concatenate it
    // unconditionally; the trailing space keeps the file's message apart from the advice after it.
    return failure.kind() == FailureKind::SettingsFile ? failure.message() + QLatin1Char(' ')
                                                       : QString();
}

} // namespace

// Every kind is listed and there is no default, so a compiler's switch warnings can point to a
// newly added kind. Transient, Unspecified and any value outside the enum reach the plain restart
// request after the switch.
QString loadAdvice(FailureKind kind)
{
    switch (kind) {
    case FailureKind::SettingsFile:
        // Preferences will not save over a file it cannot read, so someone has to mend it.
        return QStringLiteral("Ask whoever looks after this computer to repair or remove that "
                              "settings file; ") +
               kThenRestart;
    case FailureKind::Settings:
        // With the page filled in this reads "Check the practice database settings (Email > Email
        // Preferences > Practice Database) and press Test Connection; then restart …".
        return QStringLiteral("Check the practice database settings (%1) and press Test "
                              "Connection; ")
                   .arg(kPracticeDatabasePage) +
               kThenRestart;
    case FailureKind::Installation:
        return QStringLiteral("Ask whoever looks after this computer to install what is "
                              "named above; ") +
               kThenRestart;
    case FailureKind::Transient:
    case FailureKind::Unspecified:
        break;
    }
    return QStringLiteral("Please restart Frontwise to continue, and when prompted, click "
                          "\"Yes\".");
}

// Only the TimedOut text uses readSeconds. Fault::Other, and any value not listed, falls through
// to the general text at the end.
QString driverFault(DriverErrors::Fault fault, int readSeconds)
{
    using DriverErrors::Fault;
    const QString page = kPracticeDatabasePage;
    switch (fault) {
    case Fault::ServerUnreachable:
        return QStringLiteral("No practice server answered: it may be switched off, its name in "
                              "the settings may be wrong, or the network may be down. Check that "
                              "the practice server is on and this computer is on the network, "
                              "then check the server name in %1 and press Test Connection.")
            .arg(page);
    case Fault::LoginRefused:
        return QStringLiteral("The server refused the login: the user name or the password is "
                              "wrong. Check User and Password in %1 and press Test Connection.")
            .arg(page);
    case Fault::DatabaseMissing:
        return QStringLiteral("The server has no practice database of that name, or the login "
                              "may not open it. Check Database (and User) in %1 and press Test "
                              "Connection.")
            .arg(page);
    case Fault::TableMissing:
        return QStringLiteral("The practice database lacks a table Frontwise reads, or the login "
                              "may not read it: the settings may name another database. Check "
                              "Database in %1; if it is right, call the practice system's "
                              "support.")
            .arg(page);
    case Fault::DriverMissing:
        return QStringLiteral("The ODBC driver chosen for the practice database is not installed "
                              "on this computer. Choose an installed one in %1, or ask whoever "
                              "looks after this computer to install it.")
            .arg(page);
    // readSeconds is shown as given, so with 30 it reads "for longer than the 30 seconds a read
    // may take".
    case Fault::TimedOut:
        return QStringLiteral("The table stayed locked by another program, or the server did not "
                              "answer, for longer than the %1 seconds a read may take (the "
                              "QueryTimeout setting). Try again in a minute; if it keeps "
                              "happening, the server or the network is overloaded.")
            .arg(readSeconds);
    // A broken connection is not blamed on a setting, so this text names no page and takes no
    // argument.
    case Fault::ConnectionLost:
        return QStringLiteral("The connection to the practice server broke off. Check the "
                              "network, then try again.");
    case Fault::Certificate:
        return QStringLiteral("The server's certificate was not accepted. For a server whose "
                              "certificate it made itself, tick \"Trust the server's own "
                              "certificate\" in %1 (or, for an old server without encryption, "
                              "set Encryption to No) and press Test Connection.")
            .arg(page);
    case Fault::Other:
        break;
    }
    // Used when the fault could not be narrowed down. It sends the reader to the driver's own
    // words under Details and to the settings page.
    return QStringLiteral("The driver's own words are under Details. Check the settings in %1 "
                          "and press Test Connection; if that does not help, give the details "
                          "to whoever looks after this computer.")
        .arg(page);
}

// Joins the message's leading clause with the meaning of the driver's details. For example, "Could
// not connect to the practice database D on S: login failed" with details that faultOf maps to
// LoginRefused becomes "Could not connect to the practice database D on S. The server refused the
// login: …".
QString databaseFailure(const Outcome& failure, int readSeconds)
{
    const QString message = failure.message();
    // Without details there is nothing for faultOf to classify, so the message is returned whole.
    if (failure.details().isEmpty())
        return message;
    // The failure's own first words say what failed where: "Could not connect to the practice
    // database Pellora on FRONT\SQLEXPRESS"; the driver's sentences after them give way.
    const qsizetype colon = message.indexOf(QLatin1String(": "));
    const QString what = colon > 0 ? message.left(colon) : message;
    return what + QStringLiteral(". ") +
           driverFault(DriverErrors::faultOf(failure.details()), readSeconds);
}

QString unreadableSettings(const QString& problem)
{
    // The blank line puts the advice in its own paragraph below the named problem.
    return problem + QStringLiteral("\n\n") + loadAdvice(FailureKind::SettingsFile);
}

QString databaseNotOpened(const Outcome& failure)
{
    // namedFile adds the settings file's own message only for a SettingsFile failure, so "that
    // settings file" in the advice always follows a sentence that names it.
    return QStringLiteral("The practice database could not be opened, so the look-ups are off "
                          "until the next start. ") +
           namedFile(failure) + loadAdvice(failure.kind());
}

QString featuresOff(const Outcome& loadFailure)
{
    // This branch runs when the Outcome tests false. It explains that the start-up open failed and
    // adds the advice chosen by the failure's kind.
    if (!loadFailure) {
        // Restarting and answering Yes cannot mend a wrong setting or a missing driver.
        return QStringLiteral("This function requires Advanced Pellora Features to be enabled, "
                              "but the practice database could not be opened at start-up. ") +
               namedFile(loadFailure) + loadAdvice(loadFailure.kind());
    }
    // The database was not shown to have failed, so only the restart request is given.
    return QStringLiteral("This function requires Advanced Pellora Features to be enabled. "
                          "Please restart Frontwise to continue, and when prompted, click "
                          "\"Yes\".");
}

QString connectingGivenUp(const QString& database, int seconds)
{
    return QStringLiteral("Could not connect to %1: it did not answer within %2 seconds (the "
                          "login time-out on the Practice Database page of Email > Email "
                          "Preferences, and a little more). Check that the practice server is "
                          "switched on and can be reached from this computer.")
        .arg(database)
        .arg(seconds);
}

// The two-argument arg fills %1 and %2 in one pass; the chained calls then fill %3, %4 and %5.
// With limit 30 and margin 15 the text reads "within 45 seconds, the 30 seconds a read may take …
// and 15 more".
QString readGivenUp(const QString& table, const QString& database, int limit, int margin)
{
    return QStringLiteral("Could not read the table %1 from %2: the server did not answer "
                          "within %3 seconds, the %4 seconds a read may take (the QueryTimeout "
                          "setting) and %5 more. The server may be overloaded or stopped, or the "
                          "network between here and the server may be down.")
        .arg(table, database)
        .arg(limit + margin)
        .arg(limit)
        .arg(margin);
}

QString keychainUnread(const QString& problem)
{
    // A single space joins the problem to this fixed advice.
    return problem + QStringLiteral(" Saved passwords could not be read, so the practice "
                                    "database and e-mail go without them. Open Email > Email "
                                    "Preferences and save the passwords again.");
}

qint64 ageInDays(const QDateTime& readAt)
{
    // secsTo counts from readAt to the current UTC time, and integer division truncates toward
    // zero. So 47 hours gives 1 day, a readAt 10 hours in the future gives 0, and an invalid
    // QDateTime gives 0 because secsTo returns 0 for it.
    return readAt.secsTo(QDateTime::currentDateTimeUtc()) / (24 * 60 * 60);
}

QString copyOffered(const QString& failure, const QDateTime& readAt, int maxAgeDays)
{
    // The blank line separates the failure from the offer. The read time is formatted the same way
    // as in useCopy's button, so the text and the button show the same time.
    QString text =
        failure + QStringLiteral("\n\nThis computer keeps a copy of the medical aids, ICD-10 "
                                 "codes and stores as they were read from the practice database "
                                 "on %1. Frontwise can show them from the copy until the next "
                                 "start: it is not updated, and the other practice features "
                                 "stay off.")
                      .arg(LocalCopy::shownTime(readAt));
    const qint64 age = ageInDays(readAt);
    // The comparison is strict: with maxAgeDays 30, a 30-day-old copy gets no warning and a
    // 31-day-old one does, with its age put into words by LocalCopy::ageInWords.
    if (age > maxAgeDays) {
        text += QStringLiteral(" The copy is %1 old: whatever changed since then is not in it.")
                    .arg(LocalCopy::ageInWords(age));
    }
    return text;
}

QString useCopy(const QDateTime& readAt)
{
    return QStringLiteral("Use the copy from %1").arg(LocalCopy::shownTime(readAt));
}

QString carryOnWithoutCopy()
{
    // The source text is the translation key in the "DeskTexts" context, and it is returned
    // unchanged when no translation is loaded.
    return QCoreApplication::translate("DeskTexts", "Carry on without it");
}

QString checkingCopy()
{
    return QCoreApplication::translate("DeskTexts",
                                       "Checking the local copy of the look-up tables");
}

QString readingCopy()
{
    return QCoreApplication::translate("DeskTexts", "Reading the local copy of the look-up tables");
}

QString notInCopy(const QString& feature)
{
    // QString::arg replaces every occurrence of the lowest marker, so the single arg call fills
    // both %1 places with the feature's name.
    return QCoreApplication::translate(
               "DeskTexts",
               "%1 is not in the local copy: while the practice database cannot be reached, "
               "Frontwise shows only the medical aids, ICD-10 codes and stores from the copy. "
               "Restart Frontwise when the practice database can be reached again to use %1.")
        .arg(feature);
}

QString putLetterAside()
{
    return QCoreApplication::translate(
        "DeskTexts", "The e-mail in Send an Email has not been sent. Close the screen? What you "
                     "typed stays there until you start a new e-mail. (No goes back to it.)");
}

QString dropPreferenceChanges()
{
    return QCoreApplication::translate(
        "DeskTexts", "Close Email Preferences without saving? What you changed will be lost. "
                     "(No goes back to it, with everything kept.)");
}

QString copyRefused(const QString& failure, const QString& refusal)
{
    // The result has three parts: the failure, a blank line, then the refusal followed by the
    // fixed ending, which is joined to it by a space.
    return failure + QStringLiteral("\n\n") + refusal +
           QStringLiteral(" Frontwise carries on without it; the next start that reads the "
                          "practice database saves a new copy.");
}

QString copyInUse(const QDateTime& readAt)
{
    return QStringLiteral("The practice database could not be reached: the medical aids, codes "
                          "and stores shown are the copy from %1, which may be out of date. "
                          "Restart Frontwise to try the practice database again.")
        .arg(LocalCopy::shownTime(readAt));
}

QString copyNotSaved(const Outcome& written)
{
    // The writer's message comes first and is followed by this reassurance after a single space.
    return written.message() +
           QStringLiteral(" The look-ups work as usual; the copy kept before, if any, is left "
                          "as it was.");
}

QString newLetterOverUnsent()
{
    return QStringLiteral("The e-mail in Send an Email has not been sent. Start a new one? What "
                          "you typed will be lost. (No goes back to it, with everything kept.)");
}

QString quitWithWorkOpen(bool unsentLetter, bool sending, bool testingMail, bool savingPreferences)
{
    // The sentences are collected in a fixed order and joined with spaces. If every flag is false,
    // only the closing question remains.
    QStringList open;
    // When sending is true, the unsent-letter sentence is left out even if unsentLetter is also
    // true, so at most one sentence speaks of the letter.
    if (sending)
        open << QStringLiteral("An e-mail is still being sent: quitting now stops it, and it may "
                               "not arrive.");
    else if (unsentLetter)
        open << QStringLiteral("The e-mail in Send an Email has not been sent: what you typed "
                               "will be lost.");
    if (testingMail)
        open << QStringLiteral("The test message from Email Preferences is still being sent.");
    if (savingPreferences)
        open << QStringLiteral("The preferences are still being saved: quitting now may lose "
                               "what you changed, a new password too.");
    // Always appended last, so the result always ends in the question the Yes/No answer refers to.
    open << QStringLiteral("Quit Frontwise anyway? (No goes back, with everything kept.)");
    return open.join(QLatin1Char(' '));
}

QString about(const QString& database, const QString& settingsFile)
{
    // libcurl returns a pointer to its own static version data. Together with qVersion, this
    // reports the library versions loaded at run time rather than those the program was built
    // against.
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    // The empty QString becomes a blank line between the program's name and the version lines. An
    // empty database name is replaced by the "none" wording, and the settings path is shown with
    // the platform's separators.
    return QStringList{
        QStringLiteral("Frontwise %1").arg(QStringLiteral(FRONTWISE_VERSION)),
        QStringLiteral("Front desk companion for an optometry practice"),
        QString(),
        QStringLiteral("Qt %1, libcurl %2")
            .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(curl->version)),
        QStringLiteral("Database: %1")
            .arg(database.isEmpty() ? QStringLiteral("none (started without the practice database)")
                                    : database),
        QStringLiteral("Settings file: %1").arg(QDir::toNativeSeparators(settingsFile)),
    }
        .join(QLatin1Char('\n'));
}

} // namespace DeskTexts
