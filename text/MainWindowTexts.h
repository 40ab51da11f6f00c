#pragma once

#include <QCoreApplication>
#include <QString>

// What the main window says: its title, its status-bar lines, the menu entries' names in its
// messages, the questions before a screen or the program closes over unsaved work, About and
// the help menu's boxes.
class MainWindowTexts
{
    Q_DECLARE_TR_FUNCTIONS(MainWindowTexts)

public:
    static QString title();
    static QString demoTitle();
    static QString copyTitle();
    // A look-up screen's title while it shows the local copy, and the mark added for it.
    static QString copyMark();
    static QString demoNotice();
    // A status-bar line's tooltip: its text, and the system's own words under it.
    static QString withDetails(const QString& text, const QString& details);

    // The practice features behind the gate that have no screen of their own here.
    static QString stockLookup();
    static QString listOfSuppliers();
    static QString query();

    // Asked when Esc would close Send an Email over a letter typed and not sent.
    static QString putLetterAside();
    // Asked when Esc would close Preferences over changes not saved.
    static QString dropPreferenceChanges();
    // Asked before the program ends with work of the desk's still open: a letter typed in the
    // compose screen and not sent, an e-mail on its way, a test message on its way, Preferences
    // still saving (a new password not yet in the keychain or the file).
    static QString quitWithWorkOpen(bool unsentLetter, bool sending, bool testingMail,
                                    bool savingPreferences = false);
    // Asked when Send Email is chosen while the letter in it is typed and not sent.
    static QString newLetterOverUnsent();

    // What "About Frontwise" says, for a person giving it to support: the program's version,
    // the Qt and libcurl versions it runs on, the database in use (empty: none this session)
    // and the settings file it reads.
    static QString about(const QString& database, const QString& settingsFile);
    static QString logFolder(const QString& folder);
    static QString openLogFolder();
    static QString logFolderNotOpened(const QString& folder);
    static QString noDiagnostics();
    static QString diagnosticsCopied();
};
