#include "app/Forms.h"
#include "app/FrontwiseApplication.h"
#include "settings/Settings.h"

#include <csignal>

int main(int argc, char* argv[])
{
#ifdef SIGPIPE
    // A mail server that drops the connection mid-send must fail that send, not end the program.
    std::signal(SIGPIPE, SIG_IGN);
#endif
    FrontwiseApplication app(argc, argv);
    CreateForms(AppSettings::load().settings);
    const int status = FrontwiseApplication::exec();
    DestroyForms();
    return status;
}
