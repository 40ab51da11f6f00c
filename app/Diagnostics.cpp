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

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QSysInfo>

namespace {

QString tr(const char* text)
{
    return QCoreApplication::translate("Diagnostics", text);
}

QString keychainKind()
{
    switch (SystemKeychain::kind()) {
    case SystemKeychain::Kind::CredentialManager:
        return tr("Windows Credential Manager");
    case SystemKeychain::Kind::SecretService:
        break;
    }
    return tr("Secret Service over D-Bus");
}

QString compiler()
{
#if defined(__clang__)
    return QStringLiteral("clang " __clang_version__);
#elif defined(__GNUC__)
    return QStringLiteral("GCC " __VERSION__);
#elif defined(_MSC_VER)
    return QStringLiteral("MSVC %1").arg(_MSC_VER);
#else
    return QStringLiteral("unknown compiler");
#endif
}

QString buildType()
{
#ifdef NDEBUG
    return QStringLiteral("optimised");
#else
    return QStringLiteral("with debug checks");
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
    return m_log ? m_log->folder() : QString();
}

QString Diagnostics::settingsText(const QString& settingsPath)
{
    const Result<IniFile> file = SettingsFile::read(settingsPath);
    if (!file)
        return tr("  (not read: %1)").arg(file.message()) + u'\n';
    QString text;
    for (const Setting::Definition& setting : Setting::all()) {
        const QString key = QLatin1String(setting.name);
        const std::optional<QString> value = file.value().value(key);
        QString shown;
        if (setting.secret)
            shown = value && !value->isEmpty() ? tr("(set, not shown)") : tr("(empty)");
        else if (!value)
            shown = tr("%1 (default)").arg(QLatin1String(setting.defaultValue));
        else
            shown = *value;
        text += QStringLiteral("  %1 = %2\n").arg(key, shown);
    }
    return text;
}

QString Diagnostics::text() const
{
    QString text;
    const auto line = [&text](const QString& label, const QString& value) {
        text += label + QStringLiteral(": ") + value + u'\n';
    };
    text += tr("Frontwise diagnostics") + u'\n';
    line(tr("Taken"), QDateTime::currentDateTime().toString(Qt::ISODate));
    line(tr("Version"), QStringLiteral(FRONTWISE_VERSION));
    line(tr("Build"),
         QStringLiteral("%1, %2, %3").arg(QSysInfo::buildAbi(), compiler(), buildType()));
    line(tr("Qt"),
         tr("%1 (built with %2)").arg(QLatin1String(qVersion()), QStringLiteral(QT_VERSION_STR)));
    line(tr("System"), QStringLiteral("%1; kernel %2 %3; %4")
                           .arg(QSysInfo::prettyProductName(), QSysInfo::kernelType(),
                                QSysInfo::kernelVersion(), QSysInfo::currentCpuArchitecture()));
    line(tr("Language"), QLocale().name());

    text += u'\n';
    const Result<QStringList> drivers = OdbcDrivers::installed();
    line(tr("ODBC drivers installed"),
         drivers
             ? (drivers.value().isEmpty() ? tr("none") : drivers.value().join(QStringLiteral("; ")))
             : tr("unknown (%1)").arg(drivers.message()));
    const bool onServer =
        m_data && m_data->isLoaded() && !m_data->isDemo() && !m_data->isCopy() && m_copy.isKept();
    line(tr("ODBC driver in use"), onServer ? m_odbcDriver : tr("none"));
    line(tr("Practice database"), m_data && m_data->isLoaded()
                                      ? m_data->description()
                                      : tr("none (started without the practice database)"));

    text += u'\n';
    line(tr("Settings file"), QDir::toNativeSeparators(m_settingsPath));
    text += settingsText(m_settingsPath);

    text += u'\n';
    line(tr("Keychain"),
         tr("%1, passwords filed under \"%2\"").arg(keychainKind(), PasswordStore::service()));
    if (!m_keychainProblem.isEmpty())
        line(tr("Keychain at start-up"), m_keychainProblem);

    if (!m_copy.isKept()) {
        line(tr("Local copy"), tr("none kept (no practice server configured)"));
    } else {
        const Result<LocalCopy::Facts> facts = m_copy.facts();
        line(tr("Local copy"),
             facts ? tr("%1, read %2, %3 bytes")
                         .arg(QDir::toNativeSeparators(m_copy.path()),
                              facts.value().readAt.toString(Qt::ISODate))
                         .arg(facts.value().bytes)
                   : tr("%1: %2").arg(QDir::toNativeSeparators(m_copy.path()), facts.message()));
    }

    text += u'\n';
    if (!m_log) {
        line(tr("Log"), tr("none"));
        return text;
    }
    line(tr("Log"), QDir::toNativeSeparators(m_log->path()) +
                        (m_log->isOpen() ? QString() : tr(" (%1)").arg(m_log->problem())));
    text += tr("Last %1 lines of the log:").arg(kLogLines) + u'\n';
    const QStringList lines = m_log->lastLines(kLogLines);
    for (const QString& logLine : lines)
        text += logLine + u'\n';
    return text;
}
