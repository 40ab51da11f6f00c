/*
 * Produces the Preferences wording about settings and passwords, each phrase translated through
 * tr(). settingsFileFailure and keychainProblem each switch on a Why value and fit the reason into
 * a shared sentence frame. keepInFileInstead and passwordNotSaved combine keychainProblem with
 * passwordName. keychainProblem passes the settings-file cases on to DatabaseTexts::told.
 */
#include "text/SettingsTexts.h"

#include "text/DatabaseTexts.h"
#include "text/FileTexts.h"

#include <QDir>

// Kept in the box's order as the header gives it: index 0 STARTTLS, 1 SSL/TLS, 2 None.
QStringList SettingsTexts::mailSecurityChoices()
{
    return {tr("STARTTLS"), tr("SSL/TLS"), tr("None")};
}

QString SettingsTexts::mailSecurityHelp()
{
    return tr("As the provider says; most use STARTTLS, port 587.");
}

QString SettingsTexts::encryptDriverDefault()
{
    return tr("The driver's default");
}

QString SettingsTexts::encryptYes()
{
    return tr("Yes");
}

QString SettingsTexts::encryptNo()
{
    return tr("No (an old server without encryption)");
}

QString SettingsTexts::encryptStrict()
{
    return tr("Strict (TDS 8)");
}

QString SettingsTexts::caFileTitle()
{
    return tr("The mail server's certificate file");
}

QString SettingsTexts::caFileFilter()
{
    return tr("Certificates (*.pem *.crt *.cer);;All files (*)");
}

QString SettingsTexts::practiceFileInUse(const QString& file)
{
    return tr("In use now: the practice database file %1. A server entered above takes its "
              "place from the next start.")
        .arg(file);
}

// The two-argument arg fills %1 and %2 in one pass, so a file path that itself contains "%2" is
// not substituted a second time.
QString SettingsTexts::serverReplacesFile(const QString& file, const QString& server)
{
    return tr("Frontwise now reads the practice database file %1. With the server %2 saved, it "
              "reads that server instead from the next start, and no longer the file. Save?")
        .arg(file, server);
}

QString SettingsTexts::connecting()
{
    return tr("Connecting to the practice database ...");
}

QString SettingsTexts::saving()
{
    return tr("Saving ...");
}

// Any key other than MailPassword gets the database password's name, so no key is left without
// wording.
QString SettingsTexts::passwordName(Setting::Key key)
{
    return key == Setting::MailPassword ? tr("the e-mail password")
                                        : tr("the practice database password");
}

// The keychain's reason comes first, then the question about the settings file, joined by one
// space.
QString SettingsTexts::keepInFileInstead(Setting::Key key, const KeychainProblem& problem)
{
    return keychainProblem(problem) + u' ' +
           tr("Keep %1 in the settings file instead? Only your user can read that file.")
               .arg(passwordName(key));
}

// Both parts are filled in one pass, for example "Could not save the e-mail password: The system
// keychain refused: " followed by the keychain's detail.
QString SettingsTexts::passwordNotSaved(Setting::Key key, const KeychainProblem& problem)
{
    return tr("Could not save %1: %2").arg(passwordName(key), keychainProblem(problem));
}

QString SettingsTexts::settingsFileFailure(const SettingsFileFailure& failure)
{
    using Why = SettingsFileFailure::Why;
    // Converted once, so every branch shows the path in the same native form.
    const QString path = QDir::toNativeSeparators(failure.path);
    // notRead and notSaved keep the path and the verb in one place. Only Busy, BadKey and
    // LineBreak word their whole sentence themselves.
    const auto notRead = [&](const QString& reason) {
        return tr("The settings file %1 could not be read: %2").arg(path, reason);
    };
    const auto notSaved = [&](const QString& reason) {
        return tr("The settings file %1 could not be saved: %2").arg(path, reason);
    };
    switch (failure.why) {
    case Why::Folder:
        return notRead(tr("it is a folder."));
    case Why::NotOrdinary:
        return notRead(tr("it is not an ordinary file."));
    case Why::TooLarge:
        return notRead(tr("it is too large to be a settings file."));
    case Why::NotOpened:
        // For NotOpened and ReadFailed, failure.detail is placed inside the parentheses.
        return notRead(tr("it could not be opened (%1).").arg(failure.detail));
    case Why::ReadFailed:
        return notRead(tr("reading it failed (%1).").arg(failure.detail));
    case Why::NulBytes:
        return notRead(tr("it holds NUL bytes, so it is not text."));
    case Why::NotUtf8:
        return notRead(tr("it is not UTF-8 text."));
    case Why::Busy:
        return tr("The settings file %1 could not be saved: another program was saving it and "
                  "did not finish in time. The file was left as it was; try again.")
            .arg(path);
    case Why::FolderNotMade:
        return notSaved(tr("its folder could not be made."));
    case Why::NotWritten:
        // FileTexts::writeFailure words the failed write from failure.written, and the added
        // sentence says the old file is unchanged.
        return notSaved(FileTexts::writeFailure(failure.written) + u' ' +
                        tr("The file was left as it was."));
    case Why::BadKey:
        // BadKey and LineBreak name the setting from failure.key, not the file's path.
        return tr("\"%1\" is not a setting's name.").arg(failure.key);
    case Why::LineBreak:
        return tr("The setting %1 cannot hold a line break.").arg(failure.key);
    }
    // Reached only for a why value outside the listed cases: failure.detail alone then becomes the
    // read reason.
    return notRead(failure.detail);
}

QString SettingsTexts::keychainProblem(const KeychainProblem& problem)
{
    using Why = KeychainProblem::Why;
    // Every case where no keychain answered uses this frame, and the cases differ only in the
    // words inside the parentheses.
    const auto noKeychain = [](const QString& detail) {
        return tr("No system keychain answered (%1).").arg(detail);
    };
    switch (problem.why) {
    case Why::None:
        // No problem gives an empty string rather than a sentence.
        return QString();
    case Why::NoSessionBus:
        return noKeychain(tr("there is no session bus"));
    case Why::BusSilent:
        return noKeychain(tr("the session bus did not answer"));
    case Why::NoService:
        return noKeychain(tr("no keychain service runs on the session bus"));
    case Why::NoBackend:
        return noKeychain(problem.detail);
    case Why::NoAnswer:
        // With seconds 5 this reads "No system keychain answered (no answer within 5 seconds)."
        return noKeychain(tr("no answer within %1 seconds").arg(problem.seconds));
    case Why::Refused:
        return tr("The system keychain refused: %1").arg(problem.detail);
    case Why::FileNotChanged:
        // These two cases are about the settings file standing in for the keychain, so
        // DatabaseTexts::told words problem.file.
        return DatabaseTexts::told(problem.file);
    case Why::OldInFile:
        return DatabaseTexts::told(problem.file) + u' ' +
               tr("The new password is in the system keychain, but the settings file still "
                  "holds the old one, which is used while it is there.");
    }
    // Reached only for a why value outside the listed cases.
    return QString();
}
