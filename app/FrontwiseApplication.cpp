#include "app/FrontwiseApplication.h"

#include "FrontwiseVersion.h"

#include <QFont>
#include <QIcon>

FrontwiseApplication::FrontwiseApplication(int& argc, char** argv) : QApplication(argc, argv)
{
    setApplicationName(QStringLiteral("Frontwise"));
    setApplicationDisplayName(QStringLiteral("Frontwise"));
    setOrganizationName(QStringLiteral("Frontwise"));
    setApplicationVersion(QStringLiteral(FRONTWISE_VERSION));
    setWindowIcon(QIcon(QStringLiteral(":/artwork/Icon.png")));
    setFont(deskFont());
}

QFont FrontwiseApplication::deskFont()
{
    // The one font every text of the program is sized from; headings and the like are scaled
    // from it. 9 pt is the 12 px the screens were drawn for at 96 dpi, and grows with the
    // desktop's own text size. Where Segoe UI is not installed Qt picks a face by the style
    // hint, and without one Windows' choice is a serif face for the whole program.
    QFont font(QStringLiteral("Segoe UI"));
    font.setStyleHint(QFont::SansSerif);
    font.setPointSizeF(9);
    return font;
}
