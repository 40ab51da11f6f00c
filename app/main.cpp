#include "FrontwiseVersion.h"
#include "app/ConsoleOutput.h"
#include "app/FrontwiseApplication.h"
#include "app/Program.h"
#include "app/SelfCheck.h"
#include "core/BackgroundTask.h"
#include "core/CrashDumps.h"
#include "database/LocalCopy.h"
#include "settings/PasswordStore.h"
#include "settings/SessionBus.h"
#include "settings/Settings.h"

#include <QCommandLineParser>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace {

const QCommandLineOption kSelfCheck(
    QStringLiteral("self-check"),
    QStringLiteral("Open the demo database, the main window, the logos and the claims-switch "
                   "picture without asking, print what was found and exit (0: all worked)."));

void describe(QCommandLineParser& options)
{
    options.setApplicationDescription(QStringLiteral("Front desk companion"));
    options.addHelpOption();
    options.addVersionOption();
    options.addOption(kSelfCheck);
}

// Without a display a GUI application cannot start; the self-check then runs offscreen.
bool noDisplay()
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN)
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
#else
    return false;
#endif
}

} // namespace

int main(int argc, char* argv[])
{
    CrashDumps::keepMemoryOut();
#ifdef SIGPIPE
    // A mail server that drops the connection mid-send must fail that send, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
#endif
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
        useParentConsole();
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
        useParentConsole();
        if (noDisplay())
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
    const PasswordStore keychain;
    const Program program(AppSettings::fromFile(settingsPath), settingsPath, &keychain,
                          LocalCopy::defaultFolder(), CodeMemory::defaultFolder());
    const int code = FrontwiseApplication::exec();
    // Work still waiting on a server, a keychain or a time-out is cancelled; what cannot be
    // cancelled (a read stuck in a driver, a message the server has not answered yet) must not
    // keep a program with no window alive, nor be torn down under its feet.
    BackgroundTask::cancelAll();
    if (!BackgroundTask::waitForAll(std::chrono::milliseconds(500))) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
