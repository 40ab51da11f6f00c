#include "app/FrontwiseApplication.h"
#include "app/Program.h"
#include "app/SelfCheck.h"
#include "settings/Settings.h"

#include <QCommandLineParser>
#include <csignal>

int main(int argc, char* argv[])
{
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

    const Program program(AppSettings::load().settings);
    return FrontwiseApplication::exec();
}
