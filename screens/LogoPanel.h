#pragma once

#include <QPixmap>
#include <QSize>

class QPalette;

// The buying groups' logos are drawn for a light page: dark lettering on nothing. On a dark
// palette each is set on a light rounded panel so that it stays readable.
namespace LogoPanel {

// `logo` as it is on a light palette; on a dark one, on its panel, no larger than `room`
// (device-independent pixels).
QPixmap readable(const QPixmap& logo, const QPalette& palette, const QSize& room);

// The palette's window is dark: light text on a dark ground.
bool isDark(const QPalette& palette);

} // namespace LogoPanel
