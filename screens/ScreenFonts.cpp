#include "screens/ScreenFonts.h"

#include <QApplication>
#include <QFontInfo>

namespace ScreenFonts {

QFont scaled(qreal factor, bool bold)
{
    QFont font = QApplication::font();
    // QFontInfo knows the size in points also when the font was given in pixels.
    font.setPointSizeF(QFontInfo(font).pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

QFont heading()
{
    // 22 px beside text of 12 px, as the screens were drawn.
    return scaled(22.0 / 12.0, true);
}

} // namespace ScreenFonts
