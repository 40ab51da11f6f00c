#include "app/FrontwiseApplication.h"
#include "app/Program.h"
#include "app/SelfCheck.h"
#include "core/BackgroundTask.h"
#include "core/CrashDumps.h"
#include "settings/PasswordStore.h"
#include "settings/Settings.h"

#include <QCommandLineParser>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>

int main(int argc, char* argv[])
{
    CrashDumps::keepMemoryOut();
#ifdef SIGPIPE
    // A mail server that drops the connection mid-send must fail that send, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    FrontwiseApplication app(argc, argv);

    QCommandLineParser options;
    options.setApplicationDescription(QStringLiteral("Front desk companion"));
    options.addHelpOption();
    options.addVersionOption();
    const QCommandLineOption selfCheck(
        QStringLiteral("self-check"),
        QStringLiteral("Open the demo database, the main window and the logos without asking, "
                       "print what was found and exit (0: all worked)."));
    options.addOption(selfCheck);
    options.process(app);
    if (options.isSet(selfCheck))
        return runSelfCheck();

    // The file only: the keychain is asked once the splash is up, in the background.
    const QString settingsPath = AppSettings::defaultFilePath();
    const PasswordStore keychain;
    const Program program(AppSettings::fromFile(settingsPath), settingsPath, &keychain);
    const int code = FrontwiseApplication::exec();
    // Work still waiting on a server, a keychain or a time-out is cancelled; what cannot be
    // cancelled (a read stuck in a driver, a message the server has not answered yet) must not
    // keep a program with no window alive, nor be torn down under its feet.
    if (!BackgroundTask::settle(std::chrono::milliseconds(500))) {
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
