/*
 * Non-dumpable also keeps the process from writing a core file.
 */
#include "platform/CrashDumps.h"

#include <sys/prctl.h>

void CrashDumps::keepMemoryOut()
{
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
}
