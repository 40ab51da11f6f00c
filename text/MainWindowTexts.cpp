/*
 * Builds the main window's wording, each phrase passed through tr() under the MainWindowTexts
 * context so a loaded translation can replace it. Most functions return one fixed phrase.
 * withDetails, quitWithWorkOpen and about assemble their text from parts chosen by their
 * arguments, and folder and file paths are shown with the platform's own separators. Nothing is
 * stored between calls, so they may be called in any order.
 */
#include "text/MainWindowTexts.h"

#include "FrontwiseVersion.h"

#include <QDir>
#include <QStringList>
#include <QtGlobal>
#include <curl/curl.h>

QString MainWindowTexts::title()
{
    return tr("Frontwise");
}

QString MainWindowTexts::demoTitle()
{
    // The program's name last, as the desktop would add it: so it is not added a second time.
    return tr("Demo practice database \u2014 Frontwise");
}

QString MainWindowTexts::copyTitle()
{
    return tr("Copy of the look-up tables \u2014 Frontwise");
}

// The leading space lets the mark be appended straight to a screen's title, so "Query" becomes
// "Query (copy)".
QString MainWindowTexts::copyMark()
{
    return tr(" (copy)");
}

QString MainWindowTexts::demoNotice()
{
    return tr("Demo practice database: the medical aids, codes and stores shown are made up, not "
              "the practice's own.");
}

// An empty details string returns text unchanged. Otherwise a blank line separates the text from
// the translated "Details:" line: text "Not sent" with details "timed out" gives "Not
// sent\n\nDetails: timed out".
QString MainWindowTexts::withDetails(const QString& text, const QString& details)
{
    return details.isEmpty() ? text
                             : text + QStringLiteral("\n\n") + tr("Details: %1").arg(details);
}

QString MainWindowTexts::stockLookup()
{
    return tr("Stock Lookup");
}

QString MainWindowTexts::listOfSuppliers()
{
    return tr("List of Suppliers");
}

QString MainWindowTexts::query()
{
    return tr("Query");
}

QString MainWindowTexts::putLetterAside()
{
    return tr("The e-mail in Send an Email has not been sent. Close the screen? What you typed "
              "stays there until you start a new e-mail. (No goes back to it.)");
}

QString MainWindowTexts::dropPreferenceChanges()
{
    return tr("Close Email Preferences without saving? What you changed will be lost. (No goes "
              "back to it, with everything kept.)");
}

QString MainWindowTexts::newLetterOverUnsent()
{
    return tr("The e-mail in Send an Email has not been sent. Start a new one? What you typed "
              "will be lost. (No goes back to it, with everything kept.)");
}

QString MainWindowTexts::quitWithWorkOpen(bool unsentLetter, bool sending, bool testingMail,
                                          bool savingPreferences)
{
    // Each piece of open work adds one sentence, the closing question is always last, and all of
    // them are joined with single spaces.
    QStringList open;
    // An e-mail being sent outranks the unsent-letter warning, so at most one of the two appears:
    // sending and unsentLetter both true give only the sending sentence.
    if (sending)
        open << tr("An e-mail is still being sent: quitting now stops it, and it may not "
                   "arrive.");
    else if (unsentLetter)
        open << tr("The e-mail in Send an Email has not been sent: what you typed will be lost.");
    if (testingMail)
        open << tr("The test message from Email Preferences is still being sent.");
    if (savingPreferences)
        open << tr("The preferences are still being saved: quitting now may lose what you "
                   "changed, a new password too.");
    // Always appended, so with every flag false the result is this question alone.
    open << tr("Quit Frontwise anyway? (No goes back, with everything kept.)");
    return open.join(QLatin1Char(' '));
}

QString MainWindowTexts::about(const QString& database, const QString& settingsFile)
{
    // Asks the libcurl that is loaded for its version data, as qVersion() does for Qt, so the
    // numbers are those the program actually runs on.
    const curl_version_info_data* curl = curl_version_info(CURLVERSION_NOW);
    // The lines are joined with newlines, and the empty QString after the description becomes a
    // blank line between it and the versions.
    return QStringList{
        tr("Frontwise %1").arg(QStringLiteral(FRONTWISE_VERSION)),
        tr("Front desk companion for an optometry practice"),
        QString(),
        tr("Qt %1, libcurl %2")
            .arg(QString::fromLatin1(qVersion()), QString::fromLatin1(curl->version)),
        tr("Database: %1")
            .arg(database.isEmpty() ? tr("none (started without the practice database)")
                                    : database),
        tr("Settings file: %1").arg(QDir::toNativeSeparators(settingsFile)),
    }
        .join(QLatin1Char('\n'));
}

QString MainWindowTexts::logFolder(const QString& folder)
{
    return tr("Log folder: %1").arg(QDir::toNativeSeparators(folder));
}

QString MainWindowTexts::openLogFolder()
{
    return tr("Open Log Folder");
}

// The path goes through toNativeSeparators here as in logFolder, so "C:/logs" reads "C:\logs" on
// Windows.
QString MainWindowTexts::logFolderNotOpened(const QString& folder)
{
    return tr("The log folder %1 could not be opened.").arg(QDir::toNativeSeparators(folder));
}

QString MainWindowTexts::noDiagnostics()
{
    return tr("There are no diagnostics to copy.");
}

QString MainWindowTexts::diagnosticsCopied()
{
    return tr("The diagnostics are on the clipboard: paste them into a mail to whoever looks "
              "after this computer. They hold no passwords.");
}
