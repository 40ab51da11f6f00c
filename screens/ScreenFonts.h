#pragma once

#include <QFont>

// The fonts of the screens, all sized from the application font.
namespace ScreenFonts {

// The application font scaled by `factor`: text that is to stand out, or back, keeps its
// proportion to the rest of the screen whatever size the application font is.
QFont scaled(qreal factor, bool bold = false);
// The bold heading at the top of a screen.
QFont heading();

} // namespace ScreenFonts
