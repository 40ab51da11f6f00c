/*
 * Builds the support text by asking each part of the program for its state at the moment text() is
 * called. The parts covered are the build, the run-time system, the ODBC drivers, the database in
 * use, the settings file (read again from disk), the keychain, the local copy and the end of the
 * log. Sections are separated by blank lines, and each entry is written as "label: value" by one
 * helper.
 */
#include "app/Diagnostics.h"

#include "FrontwiseVersion.h"
#include "core/LogFile.h"
#include "database/OdbcDrivers.h"
#include "database/PracticeData.h"
#include "platform/SystemKeychain.h"
#include "settings/IniFile.h"
#include "settings/PasswordStore.h"
#include "settings/SettingKeys.h"
#include "settings/SettingsFile.h"
#include "text/DatabaseTexts.h"
#include "text/DiagnosticsTexts.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

namespace {

using Label = DiagnosticsTexts::Label;

// The compiler is chosen by the preprocessor. Clang is tested before GCC because clang also
// defines __GNUC__.
QString compiler()
{
#if defined(__clang__)
    return QStringLiteral("clang " __clang_version__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC " __VERSION__);
#elif defined(_MSC_VER)
    return QStringLiteral("MSVC %1").arg(_MSC_VER);
#else
    return DiagnosticsTexts::unknownCompiler();
#endif
}

// NDEBUG marks a release build, so debugBuild is told false.
QString buildType()
{
#ifdef NDEBUG
    return DiagnosticsTexts::debugBuild(false);
#else
    return DiagnosticsTexts::debugBuild(true);
#endif
}

} // namespace

Diagnostics::Diagnostics(QString settingsPath, LocalCopy copy, LogFile* log,
                         const PracticeData* data, QString odbcDriver)
    : m_settingsPath(std::move(settingsPath)), m_copy(std::move(copy)), m_log(log), m_data(data),
      m_odbcDriver(std::move(odbcDriver))
{}

QString Diagnostics::logFolder() const
{
    // Without a log this is empty, and the About box then offers no folder to open.
    return m_log ? m_log->folder() : QString();
}

// The file is read afresh on every call, so the text shows what is on disk now, not what was
// loaded at start-up.
QString Diagnostics::settingsText(const QString& settingsPath)
{
    const Result<IniFile> file = SettingsFile::read(settingsPath);
    // When the file cannot be read, one line saying why replaces every key.
    if (!file)
        return DiagnosticsTexts::notRead(DatabaseTexts::told(file)) + u'\n';
    QString text;
    // The settings table is walked, not the file. Every known setting appears in table order even
    // when it is missing from the file, and keys the table does not know are left out.
    for (const Setting::Definition& setting : Setting::all()) {
        const QString key = QLatin1String(setting.name);
        const std::optional<QString> value = file.value().value(key);
        QString shown;
        // A secret shows only whether it has a value, and an empty value counts as unset. A
        // missing plain setting shows its default, marked as such.
        if (setting.secret)
            shown = DiagnosticsTexts::secretSet(value && !value->isEmpty());
        else if (!value)
            shown = DiagnosticsTexts::byDefault(QLatin1String(setting.defaultValue));
        else
            shown = *value;
        text += QStringLiteral("  %1 = %2\n").arg(key, shown);
    }
    return text;
}

QString Diagnostics::text() const
{
    QString text;
    const auto line = [&text](Label label, const QString& value) {
        text += DiagnosticsTexts::label(label) + QStringLiteral(": ") + value + u'\n';
    };
    text += DiagnosticsTexts::label(Label::Heading) + u'\n';
    // Local time in ISO form.
    line(Label::Taken, QDateTime::currentDateTime().toString(Qt::ISODate));
    line(Label::Version, QStringLiteral(FRONTWISE_VERSION));
    line(Label::Build,
         QStringLiteral("%1, %2, %3").arg(QSysInfo::buildAbi(), compiler(), buildType()));
    // The Qt version running now is set beside the one the program was built with, so a mismatch
    // shows.
    line(Label::Qt,
         DiagnosticsTexts::builtWith(QLatin1String(qVersion()), QStringLiteral(QT_VERSION_STR)));
    line(Label::System, QStringLiteral("%1; kernel %2 %3; %4")
                            .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                                 QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture()));
    line(Label::Language, QLocale().name());

    text += u'\n';
    // If the list cannot be read, the entry says why. An empty list reads as "none".
    const Result<QStringList> drivers = OdbcDrivers::installed();
    line(Label::DriversInstalled,
         drivers ? (drivers.value().isEmpty() ? DiagnosticsTexts::none()
                                              : drivers.value().join(QStringLiteral("; ")))
                 : DiagnosticsTexts::unknown(DatabaseTexts::told(drivers)));
    // A driver counts as in use only for data loaded from the server: not the demo, not the local
    // copy, and only while a copy is being kept.
    const bool onServer =
        m_data && m_data->isLoaded() && !m_data->isDemo() && !m_data->isCopy() && m_copy.isKept();
    line(Label::DriverInUse, onServer ? m_odbcDriver : DiagnosticsTexts::none());
    // A loaded database is named even when it is the demo or the copy.
    line(Label::PracticeDatabase, m_data && m_data->isLoaded()
                                      ? DatabaseTexts::named(m_data->which())
                                      : DiagnosticsTexts::noDatabase());

    text += u'\n';
    line(Label::SettingsFile, QDir::toNativeSeparators(m_settingsPath));
    text += settingsText(m_settingsPath);

    text += u'\n';
    line(Label::Keychain,
         DiagnosticsTexts::keychainService(DiagnosticsTexts::keychainKind(SystemKeychain::kind()),
                                           PasswordStore::service()));
    // This line appears only after setKeychainProblem has been given a problem.
    if (!m_keychainProblem.isEmpty())
        line(Label::KeychainAtStartup, m_keychainProblem);

    if (!m_copy.isKept()) {
        line(Label::LocalCopy, DiagnosticsTexts::noCopyKept());
    } else {
        // If the copy's facts cannot be read, the entry shows its path and the reason.
        const Result<LocalCopy::Facts> facts = m_copy.facts();
        line(Label::LocalCopy, facts ? DiagnosticsTexts::copyFacts(
                                           m_copy.path(), facts.value().readAt, facts.value().bytes)
                                     : QDir::toNativeSeparators(m_copy.path()) +
                                           QStringLiteral(": ") + DatabaseTexts::told(facts));
    }

    text += u'\n';
    // Without a log the text ends here, with no log lines.
    if (!m_log) {
        line(Label::Log, DiagnosticsTexts::none());
        return text;
    }
    // A log that could not be opened shows its path followed by the problem in parentheses.
    line(Label::Log, QDir::toNativeSeparators(m_log->path()) +
                         (m_log->isOpen() ? QString()
                                          : QStringLiteral(" (%1)").arg(
                                                DiagnosticsTexts::logProblem(m_log->problem()))));
    // A heading, then the last kLogLines (200) lines the log returns, one per line.
    text += DiagnosticsTexts::lastLogLines(kLogLines) + u'\n';
    const QStringList lines = m_log->lastLines(kLogLines);
    for (const QString& logLine : lines)
        text += logLine + u'\n';
    return text;
}
