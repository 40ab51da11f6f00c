/*
 * Supplies the translatable labels and phrases that the diagnostics text and the self-check line
 * put around their facts. Each static method returns one tr() string in the DiagnosticsTexts
 * context that Q_DECLARE_TR_FUNCTIONS sets up, and fills its %n markers from the arguments. Paths
 * pass through QDir::toNativeSeparators, so they show with the platform's separators. Some of the
 * self-check phrases begin with ", " and are made to follow demoFound's text in a single line.
 */
#include "text/DiagnosticsTexts.h"

#include <QDir>

QString DiagnosticsTexts::label(Label label)
{
    // Every label is listed and there is no default. Log and any value outside the enum both reach
    // the "Log" text after the switch.
    switch (label) {
    case Label::Heading:
        return tr("Frontwise diagnostics");
    case Label::Taken:
        return tr("Taken");
    case Label::Version:
        return tr("Version");
    case Label::Build:
        return tr("Build");
    case Label::Qt:
        return tr("Qt");
    case Label::System:
        return tr("System");
    case Label::Language:
        return tr("Language");
    case Label::DriversInstalled:
        return tr("ODBC drivers installed");
    case Label::DriverInUse:
        return tr("ODBC driver in use");
    case Label::PracticeDatabase:
        return tr("Practice database");
    case Label::SettingsFile:
        return tr("Settings file");
    case Label::Keychain:
        return tr("Keychain");
    case Label::KeychainAtStartup:
        return tr("Keychain at start-up");
    case Label::LocalCopy:
        return tr("Local copy");
    case Label::Log:
        break;
    }
    return tr("Log");
}

QString DiagnosticsTexts::keychainKind(SystemKeychain::Kind kind)
{
    // SecretService and any value outside the enum both fall through to the Secret Service wording
    // after the switch.
    switch (kind) {
    case SystemKeychain::Kind::CredentialManager:
        return tr("Windows Credential Manager");
    case SystemKeychain::Kind::SecretService:
        break;
    }
    return tr("Secret Service over D-Bus");
}

QString DiagnosticsTexts::debugBuild(bool debugChecks)
{
    return debugChecks ? tr("with debug checks") : tr("optimised");
}

QString DiagnosticsTexts::unknownCompiler()
{
    return tr("unknown compiler");
}

QString DiagnosticsTexts::builtWith(const QString& running, const QString& built)
{
    // Running version "A" with build version "B" gives "A (built with B)".
    return tr("%1 (built with %2)").arg(running, built);
}

QString DiagnosticsTexts::none()
{
    return tr("none");
}

QString DiagnosticsTexts::unknown(const QString& why)
{
    return tr("unknown (%1)").arg(why);
}

QString DiagnosticsTexts::noDatabase()
{
    return tr("none (started without the practice database)");
}

QString DiagnosticsTexts::notRead(const QString& why)
{
    // Starts with two spaces and a parenthesis so it can be appended after a value on the same
    // line.
    return tr("  (not read: %1)").arg(why);
}

QString DiagnosticsTexts::secretSet(bool set)
{
    // Only whether a secret is set is ever reported, never its value.
    return set ? tr("(set, not shown)") : tr("(empty)");
}

QString DiagnosticsTexts::byDefault(const QString& value)
{
    return tr("%1 (default)").arg(value);
}

QString DiagnosticsTexts::keychainService(const QString& kind, const QString& service)
{
    return tr("%1, passwords filed under \"%2\"").arg(kind, service);
}

QString DiagnosticsTexts::noCopyKept()
{
    return tr("none kept (no practice server configured)");
}

QString DiagnosticsTexts::copyFacts(const QString& path, const QDateTime& readAt, qint64 bytes)
{
    // The two-argument arg fills the path and the ISO-format read time; the next call fills %3
    // with the byte count.
    return tr("%1, read %2, %3 bytes")
        .arg(QDir::toNativeSeparators(path), readAt.toString(Qt::ISODate))
        .arg(bytes);
}

QString DiagnosticsTexts::lastLogLines(int count)
{
    return tr("Last %1 lines of the log:").arg(count);
}

QString DiagnosticsTexts::startupIncomplete()
{
    return tr("the start-up did not complete");
}

QString DiagnosticsTexts::demoNotOpened()
{
    return tr("the demo practice database did not open");
}

QString DiagnosticsTexts::mainWindowNotOpened()
{
    return tr("the main window did not open");
}

QString DiagnosticsTexts::noBuyingGroups()
{
    return tr("the store directory has no buying groups to show");
}

QString DiagnosticsTexts::noLogo(const QString& group)
{
    return tr("no logo for %1").arg(group);
}

QString DiagnosticsTexts::demoFound(const QString& database, int logos, int groups,
                                    const QString& imagery)
{
    // The chained args fill the markers in order. For example, 5 logos out of 6 groups gives "…
    // main window shown, 5 of 6 logos from …".
    return tr("demo database %1, main window shown, %2 of %3 logos from %4")
        .arg(QDir::toNativeSeparators(database))
        .arg(logos)
        .arg(groups)
        .arg(QDir::toNativeSeparators(imagery));
}

QString DiagnosticsTexts::claimsSwitchMissing()
{
    return tr("the claims-switch picture could not be shown (JPEG support: Qt's imageformats "
              "plugin)");
}

QString DiagnosticsTexts::claimsSwitchShown()
{
    // Begins with ", " so it can continue the findings already written on the same line.
    return tr(", claims-switch picture shown");
}

QString DiagnosticsTexts::guideWithoutPictures()
{
    return tr("the user guide shows no pictures");
}

QString DiagnosticsTexts::guidePictureUnread(const QString& picture)
{
    return tr("the user guide's picture %1 could not be read").arg(picture);
}

QString DiagnosticsTexts::guideFound(const QString& guide, qsizetype shown, qsizetype pictures)
{
    // Begins with ", " like claimsSwitchShown. With 3 pictures shown out of 4 it ends "with 3 of 4
    // pictures".
    return tr(", user guide %1 with %2 of %3 pictures")
        .arg(QDir::toNativeSeparators(guide))
        .arg(shown)
        .arg(pictures);
}

QString DiagnosticsTexts::selfCheckLine(const QString& version, bool passed, const QString& found)
{
    // passed picks between two complete tr strings, so each translation is a whole sentence. Both
    // take the version first and the findings second.
    return passed ? tr("Frontwise %1 self-check passed: %2").arg(version, found)
                  : tr("Frontwise %1 self-check failed: %2").arg(version, found);
}

QString DiagnosticsTexts::logProblem(const LogFile::Problem& problem)
{
    const QString path = QDir::toNativeSeparators(problem.path);
    // None and any value outside the enum give an empty string.
    switch (problem.why) {
    case LogFile::Problem::Why::None:
        break;
    case LogFile::Problem::Why::FolderNotMade:
        return tr("the folder %1 could not be made").arg(path);
    case LogFile::Problem::Why::NotOpened:
        return tr("the file %1 could not be opened for writing").arg(path);
    }
    return QString();
}
