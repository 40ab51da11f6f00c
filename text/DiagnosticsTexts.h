#pragma once

#include "core/LogFile.h"
#include "platform/SystemKeychain.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QString>
#include <QStringList>

// What Help > Copy Diagnostics puts on the clipboard for whoever looks after the computer, and
// what the installed program's self-check prints: the labels and phrases around the facts.
class DiagnosticsTexts
{
    Q_DECLARE_TR_FUNCTIONS(DiagnosticsTexts)

public:
    enum class Label
    {
        Heading,
        Taken,
        Version,
        Build,
        Qt,
        System,
        Language,
        DriversInstalled,
        DriverInUse,
        PracticeDatabase,
        SettingsFile,
        Keychain,
        KeychainAtStartup,
        LocalCopy,
        Log,
    };
    static QString label(Label label);

    static QString keychainKind(SystemKeychain::Kind kind);
    static QString debugBuild(bool debugChecks);
    static QString unknownCompiler();
    static QString builtWith(const QString& running, const QString& built);
    static QString none();
    static QString unknown(const QString& why);
    static QString noDatabase();
    static QString notRead(const QString& why);
    static QString secretSet(bool set);
    static QString byDefault(const QString& value);
    static QString keychainService(const QString& kind, const QString& service);
    static QString noCopyKept();
    static QString copyFacts(const QString& path, const QDateTime& readAt, qint64 bytes);
    static QString lastLogLines(int count);
    // Why the log file could not be made: "the folder ... could not be made".
    static QString logProblem(const LogFile::Problem& problem);

    // The self-check's findings and problems.
    static QString startupIncomplete();
    static QString demoNotOpened();
    static QString mainWindowNotOpened();
    static QString noBuyingGroups();
    static QString noLogo(const QString& group);
    static QString demoFound(const QString& database, int logos, int groups,
                             const QString& imagery);
    static QString claimsSwitchMissing();
    static QString claimsSwitchShown();
    static QString guideWithoutPictures();
    static QString guidePictureUnread(const QString& picture);
    static QString guideFound(const QString& guide, qsizetype shown, qsizetype pictures);
    static QString selfCheckLine(const QString& version, bool passed, const QString& found);
};
