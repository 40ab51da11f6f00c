#include "app/Forms.h"
#include "app/FrontwiseApplication.h"
#include "settings/Settings.h"

int main(int argc, char* argv[])
{
    FrontwiseApplication app(argc, argv);
    CreateForms(AppSettings::load());
    const int status = FrontwiseApplication::exec();
    DestroyForms();
    return status;
}
