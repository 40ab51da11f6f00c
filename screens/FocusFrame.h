#pragma once

#include <QString>

// The frame that shows which box or list has the keyboard: drawn in the palette's highlight
// colour, twice as thick as the plain frame, so it stands out on light and dark palettes alike.
namespace FocusFrame {

// The style sheet for a window and every screen inside it. The frame keeps its outer size when
// it thickens, so nothing moves as the focus goes from box to box.
QString styleSheet();

} // namespace FocusFrame
