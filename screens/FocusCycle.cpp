/*
 * Moves the keyboard focus around a list of widgets as one cycle. The focus holder is matched
 * directly, or else through the first widget in the list that contains it. From there each other
 * entry is tried once, forward or backward, wrapping at the ends.
 */
#include "screens/FocusCycle.h"

#include <QApplication>
#include <QWidget>

namespace FocusCycle {

bool moveFocus(const QList<QWidget*>& order, bool next)
{
    const QWidget* focus = QApplication::focusWidget();
    if (!focus || order.isEmpty())
        return false;
    qsizetype at = order.indexOf(focus);
    for (qsizetype i = 0; at < 0 && i < order.size(); ++i) {
        if (order.at(i)->isAncestorOf(focus))
            at = i;
    }
    if (at < 0)
        return false;
    const qsizetype count = order.size();
    for (qsizetype step = 1; step < count; ++step) {
        // Adding count before the second modulo keeps the index positive: going backward from 0
        // with count 4 gives ((0 - 1) % 4 + 4) % 4 = 3, where C++ alone gives -1.
        QWidget* candidate = order.at(((next ? at + step : at - step) % count + count) % count);
        if (candidate->isVisible() && candidate->isEnabled() &&
            (candidate->focusPolicy() & Qt::TabFocus)) {
            candidate->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    // Still true when no other widget qualifies: the focus was on one of them and stays there.
    return true;
}

} // namespace FocusCycle
