/*
 * Linux has nothing to attach; noDisplay() reads only three environment variables.
 */
#include "platform/Console.h"

#include <QtGlobal>

namespace Console {

void useParentConsole() {}

bool noDisplay()
{
    return qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") &&
           qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

} // namespace Console
