#include "screens/FocusFrame.h"

namespace FocusFrame {

QString styleSheet()
{
    // Buttons, choices and spin boxes keep the style's own focus look: a style sheet border
    // would take their native drawing with it.
    return QStringLiteral(
        "QLineEdit, QTextEdit, QPlainTextEdit, QAbstractItemView {"
        " border: 1px solid palette(mid); border-radius: 2px; padding: 1px; }"
        "QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractItemView:focus {"
        " border: 2px solid palette(highlight); padding: 0px; }");
}

} // namespace FocusFrame
