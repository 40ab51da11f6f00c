/*
 * Paints a logo meant for a light page onto a near-white rounded panel, at the logo's own pixel
 * size, when the palette's window is dark. It then shrinks the panel to fit the room the logo
 * alone was given.
 */
#include "screens/LogoPanel.h"

#include <QPainter>
#include <QPalette>

namespace LogoPanel {

bool isDark(const QPalette& palette)
{
    // Lightness runs from 0 to 255, so anything below the middle counts as dark.
    return palette.color(QPalette::Window).lightness() < 128;
}

QPixmap readable(const QPixmap& logo, const QPalette& palette, const QSize& room)
{
    if (logo.isNull() || !isDark(palette))
        return logo;
    const qreal ratio = logo.devicePixelRatio();
    const QSize own = logo.size(); // device pixels
    // A margin of 8% of the shorter side in device pixels, at least 4: a 200×100 logo gets 8, a
    // 40×30 one gets 4.
    const int margin = qMax(4, qRound(qMin(own.width(), own.height()) * 0.08));
    QPixmap panel(own + QSize(2 * margin, 2 * margin));
    panel.fill(Qt::transparent);
    {
        QPainter painter(&panel);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setPen(Qt::NoPen);
        // Near white, the page the logos were drawn for, whatever the palette's own colours.
        painter.setBrush(QColor(0xf6, 0xf6, 0xf3));
        painter.drawRoundedRect(QRectF(panel.rect()), margin, margin);
        QPixmap plain = logo;
        // At ratio 1 the logo lands pixel for pixel on the panel, which is itself in device
        // pixels.
        plain.setDevicePixelRatio(1);
        painter.drawPixmap(margin, margin, plain);
    }
    // The panel must fit where the logo alone fitted.
    const QSize limit = (room.isValid() && !room.isEmpty()) ? room * ratio : panel.size();
    if (panel.width() > limit.width() || panel.height() > limit.height())
        panel = panel.scaled(limit, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    panel.setDevicePixelRatio(ratio);
    return panel;
}

} // namespace LogoPanel
