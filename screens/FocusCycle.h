#pragma once

#include <QList>

class QWidget;

namespace FocusCycle {

// Moves the keyboard focus from the widget holding it (or holding a part of it) to the next, or
// previous, widget of `order` that is shown, enabled and reached by Tab, wrapping around at the
// ends: a screen's tab order as one cycle. False when the focus is on none of them.
bool moveFocus(const QList<QWidget*>& order, bool next);

} // namespace FocusCycle
