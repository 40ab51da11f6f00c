#include "app/FrontwiseApplication.h"

#include "FrontwiseVersion.h"
#include "dialogs/HandlerGuard.h"

#include <QFont>
#include <QIcon>

FrontwiseApplication::FrontwiseApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Frontwise"));
    setApplicationDisplayName(QStringLiteral("Frontwise"));
    setOrganizationName(QStringLiteral("Frontwise"));
    setApplicationVersion(QStringLiteral(FRONTWISE_VERSION));
    setWindowIcon(QIcon(QStringLiteral(":/artwork/Icon.png")));
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(12);
    setFont(font);
}

bool FrontwiseApplication::notify(QObject* receiver, QEvent* event)
{
    bool handled = false;
    HandlerGuard::run(nullptr, [&] { handled = QApplication::notify(receiver, event); });
    return handled;
}
