#include "FrontwiseVersion.h"
#include "app/FrontwiseApplication.h"
#include "app/Program.h"
#include "app/SelfCheck.h"
#include "core/BackgroundTask.h"
#include "core/LogFile.h"
#include "core/Logging.h"
#include "database/LocalCopy.h"
#include "platform/Console.h"
#include "platform/CrashDumps.h"
#include "platform/CrashLog.h"
#include "platform/SessionBus.h"
#include "platform/Sockets.h"
#include "settings/PasswordStore.h"
#include "settings/Settings.h"
#include "text/DatabaseTexts.h"
#include "text/DiagnosticsTexts.h"

#include <QCommandLineParser>
#include <QElapsedTimer>
#include <QScopeGuard>
#include <QSysInfo>
#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace {

const QCommandLineOption kSelfCheck(
    QStringLiteral("self-check"),
    QStringLiteral("Open the demo database, the main window, the logos and the claims-switch "
                   "picture without asking, print what was found and exit (0: all worked)."));

const QCommandLineOption kLogLevel(
    QStringLiteral("log-level"),
    QStringLiteral("The least severe events the log keeps: debug, info, warning or critical "
                   "(the setting Log/Level otherwise)."),
    QStringLiteral("level"));

void describe(QCommandLineParser& options)
{
    options.setApplicationDescription(QStringLiteral("Front desk companion"));
    options.addHelpOption();
    options.addVersionOption();
    options.addOption(kSelfCheck);
    options.addOption(kLogLevel);
}

// The command line's level over the setting's; a word neither knows is said in the log.
void chooseLevel(const QCommandLineParser& options, const AppSettings& settings)
{
    const QString asked = options.value(kLogLevel).trimmed().toLower();
    const bool known = Logging::levels().contains(asked);
    Logging::setLevel(known ? asked : settings.log.level);
    if (!asked.isEmpty() && !known) {
        qCWarning(logStartup, "--log-level %s is not one of %s; the level is %s",
                  qUtf8Printable(asked), qUtf8Printable(Logging::levels().join(u", ")),
                  qUtf8Printable(settings.log.level));
    }
}

} // namespace

int main(int argc, char* argv[])
{
    QElapsedTimer sinceStart;
    sinceStart.start();
    CrashDumps::keepMemoryOut();
    Sockets::ignoreBrokenPipes();
    // The options are read before the GUI application exists: --help and --version need no
    // display, and the self-check chooses its platform first. Options of Qt's own (-platform,
    // -style) are the GUI application's to take, so an unknown one is no error yet.
    QCommandLineParser early;
    describe(early);
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);
    early.parse(arguments);
    if (early.isSet(QStringLiteral("help")) || early.isSet(QStringLiteral("version"))) {
        Console::useParentConsole();
        const QCoreApplication core(argc, argv);
        QCoreApplication::setApplicationName(QStringLiteral("Frontwise"));
        QCoreApplication::setApplicationVersion(QStringLiteral(FRONTWISE_VERSION));
        const QString text = early.isSet(QStringLiteral("help"))
                                 ? early.helpText()
                                 : QStringLiteral("Frontwise " FRONTWISE_VERSION "\n");
        std::fputs(qPrintable(text), stdout);
        return std::fflush(stdout) == 0 ? 0 : 1;
    }
    if (early.isSet(kSelfCheck)) {
        Console::useParentConsole();
        if (Console::noDisplay())
            qputenv("QT_QPA_PLATFORM", "offscreen");
    }

    // Before the application object: Qt's own first calls to the bus come with it.
    SessionBus::avoidSilentBus(std::chrono::milliseconds(250));
    FrontwiseApplication app(argc, argv);
    QCommandLineParser options;
    describe(options);
    options.process(app);
    if (options.isSet(kSelfCheck))
        return runSelfCheck();

    // The file only: the keychain is asked once the splash is up, in the background.
    const QString settingsPath = AppSettings::defaultFilePath();
    const AppSettings settings = AppSettings::fromFile(settingsPath);
    LogFile log({LogFile::defaultFolder()});
    log.install();
    CrashLog::install(&log.descriptor());
    const auto forgetLog = qScopeGuard(&CrashLog::forget);
    chooseLevel(options, settings);
    if (!log.isOpen())
        qCWarning(logStartup, "no log file: %s",
                  qUtf8Printable(DiagnosticsTexts::logProblem(log.problem())));
    qCInfo(logStartup, "Frontwise %s starting (Qt %s, %s, %s); settings file %s", FRONTWISE_VERSION,
           qVersion(), qUtf8Printable(QSysInfo::prettyProductName()),
           qUtf8Printable(QSysInfo::buildAbi()), qUtf8Printable(settingsPath));
    if (!settings.database.problem)
        qCWarning(logSettings, "%s",
                  qUtf8Printable(DatabaseTexts::told(settings.database.problem)));
    const PasswordStore keychain;
    const Program program(settings, settingsPath, &keychain, LocalCopy::defaultFolder(),
                          CodeMemory::defaultFolder(), &log);
    qCInfo(logStartup, "main window and splash built %lld ms after start",
           static_cast<long long>(sinceStart.elapsed()));
    const int code = FrontwiseApplication::exec();
    qCInfo(logStartup, "quitting with exit code %d after %lld s", code,
           static_cast<long long>(sinceStart.elapsed() / 1000));
    // Work still waiting on a server, a keychain or a time-out is cancelled; what cannot be
    // cancelled (a read stuck in a driver, a message the server has not answered yet) must not
    // keep a program with no window alive, nor be torn down under its feet.
    BackgroundTask::cancelAll();
    if (!BackgroundTask::waitForAll(std::chrono::milliseconds(500))) {
        qCInfo(logStartup, "work still running was left behind");
        log.flush();
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
