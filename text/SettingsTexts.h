#pragma once

#include "settings/PasswordStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFileFailure.h"

#include <QCoreApplication>
#include <QString>
#include <QStringList>

// The desk's words about the settings as Preferences edits and saves them: its choices and
// notes, what it says while it works, and what it asks or tells when a password cannot go
// where it was meant to.
class SettingsTexts
{
    Q_DECLARE_TR_FUNCTIONS(SettingsTexts)

public:
    // The mail server's security choices, in the box's order: STARTTLS, SSL/TLS, none.
    static QStringList mailSecurityChoices();
    // What the security choices mean, in a line a desk can act on.
    static QString mailSecurityHelp();
    // Database/Encrypt's choices: the driver's own default, yes, no, strict.
    static QString encryptDriverDefault();
    static QString encryptYes();
    static QString encryptNo();
    static QString encryptStrict();
    // The file dialog for Mail/CaFile: its title and its filter.
    static QString caFileTitle();
    static QString caFileFilter();

    // The Practice Database page, while a practice file is read: which one, and that a server
    // entered replaces it from the next start ...
    static QString practiceFileInUse(const QString& file);
    // ... and asked before Save makes that so.
    static QString serverReplacesFile(const QString& file, const QString& server);

    // Beside the busy indicator.
    static QString connecting();
    static QString saving();

    // Why the settings file could not be read or saved: "The settings file <path> could not be
    // read: it is a folder."
    static QString settingsFileFailure(const SettingsFileFailure& failure);
    // Why the keychain (or the settings file in its place) did not take or give a password.
    static QString keychainProblem(const KeychainProblem& problem);

    // "the e-mail password", "the practice database password"
    static QString passwordName(Setting::Key key);
    // The keychain could not take a password (`problem` says why): asked whether the settings
    // file may keep it instead ...
    static QString keepInFileInstead(Setting::Key key, const KeychainProblem& problem);
    // ... or told that it was not saved at all.
    static QString passwordNotSaved(Setting::Key key, const KeychainProblem& problem);
};
