/*
 * Builds the desk's message texts as QStrings. loadAdvice turns a failure kind into what the user
 * should do next, and each message about a failed load ends with it, so the advice always fits the
 * failure. The other texts put names, numbers and version strings into fixed wording.
 */
#include "app/DeskTexts.h"

#include "FrontwiseVersion.h"

#include <QDir>
#include <QStringList>
#include <QtGlobal>
#include <curl/curl.h>

namespace DeskTexts {

namespace {

// The shared ending of the three kinds of advice where someone must act first. It starts in lower
// case because it follows a semicolon.
const QString kThenRestart =
    QStringLiteral("then restart Frontwise, and when prompted, click \"Yes\".");
const QString kPracticeDatabasePage =
    QStringLiteral("Email > Email Preferences > Practice Database");

} // namespace

QString loadAdvice(FailureKind kind)
{
    switch (kind) {
    case FailureKind::SettingsFile:
        // Preferences will not save over a file it cannot read, so someone has to mend it.
        return QStringLiteral("Ask whoever looks after this computer to repair or remove the "
                              "settings file named above; ") +
               kThenRestart;
    case FailureKind::Settings:
        return QStringLiteral("Check the practice database settings (%1) and press Test "
                              "Connection; ")
                   .arg(kPracticeDatabasePage) +
               kThenRestart;
    case FailureKind::Installation:
        return QStringLiteral("Ask whoever looks after this computer to install what is "
                              "named above; ") +
               kThenRestart;
    // Transient and Unspecified leave the switch and get the plain restart advice below, and so
    // does any kind not listed here.
    case FailureKind::Transient:
    case FailureKind::Unspecified:
        break;
    }
    return QStringLiteral("Please restart Frontwise to continue, and when prompted, click "
                          "\"Yes\".");
}

QString unreadableSettings(const QString& problem)
{
    // The blank line keeps the reason apart from the advice.
    return problem + QStringLiteral("\n\n") + loadAdvice(FailureKind::SettingsFile);
}

QString databaseNotOpened(const Outcome& failure)
{
    return QStringLiteral("The practice database could not be opened, so the look-ups are off "
                          "until the next start. ") +
           loadAdvice(failure.kind());
}

QString featuresOff(const Outcome& loadFailure)
{
    // A failed Outcome tests false and gets advice that fits its kind. On success the database was
    // never asked for, so restarting and answering Yes is all it takes.
    if (!loadFailure) {
        // Restarting and answering Yes cannot mend a wrong setting or a missing driver.
        return QStringLiteral("This function requires Advanced Pellora Features to be enabled, "
                              "but the practice database could not be opened at start-up. ") +
               loadAdvice(loadFailure.kind());
    }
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

QString readGivenUp(const QString& table, const QString& database, int limit, int margin)
{
    // The two-argument arg fills %1 and %2 together, then %3 to %5 in order. With limit 30 and
    // margin 5 the text reads "within 35 seconds, the 30 seconds a read may take ... and 5 more".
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
    return problem + QStringLiteral(" Saved passwords could not be read, so the practice "
                                    "database and e-mail go without them. Open Email > Email "
                                    "Preferences and save the passwords again.");
}

QString quitWithWorkOpen(bool unsentLetter, bool sending, bool testingMail)
{
    QStringList open;
    // A letter that is being sent is reported only as being sent, never also as unsent. With
    // unsentLetter and testingMail true, two sentences come before the closing question, all
    // joined by single spaces.
    if (sending)
        open << QStringLiteral("An e-mail is still being sent: quitting now stops it, and it may "
                               "not arrive.");
    else if (unsentLetter)
        open << QStringLiteral("The e-mail in Send an Email has not been sent: what you typed "
                               "will be lost.");
    if (testingMail)
        open << QStringLiteral("The test message from Email Preferences is still being sent.");
    open << QStringLiteral("Quit Frontwise anyway? (No goes back, with everything kept.)");
    return open.join(QLatin1Char(' '));
}

QString about(const QString& database, const QString& settingsFile)
{
    // This is the libcurl version loaded at run time, not the one the program was compiled
    // against.
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    // The empty entry becomes a blank line between the program's description and the versions. An
    // empty database name reads as "none".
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
