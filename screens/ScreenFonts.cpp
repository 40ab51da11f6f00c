#include "screens/ScreenFonts.h"

#include <QApplication>
#include <QFontInfo>

namespace ScreenFonts {

QFont scaled(qreal factor, bool bold)
{
    QFont font = QApplication::font();
    // QFontInfo knows the size in points also when the font was given in pixels; without a
    // font it can match (offscreen under Wine) it knows none, and the font's own size is used.
    qreal points = QFontInfo(font).pointSizeF();
    if (points <= 0)
        points = font.pointSizeF();
    if (points > 0)
        font.setPointSizeF(points * factor);
    font.setBold(bold);
    return font;
}

QFont heading()
{
    // 22 px beside text of 12 px, as the screens were drawn.
    return scaled(22.0 / 12.0, true);
}

} // namespace ScreenFonts
