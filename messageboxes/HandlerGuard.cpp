#include "messageboxes/HandlerGuard.h"

namespace HandlerGuard {

void report(QWidget* parent, const QString& text)
{
    try {
        MessageBoxes::error(parent, text);
    } catch (...) {
        // Showing the box itself failed; there is nothing left to tell the user with.
    }
}

} // namespace HandlerGuard
