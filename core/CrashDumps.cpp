/*
 * Keeps memory out of crash dumps: Linux marks the process not dumpable; Windows reports leave out
 * the heap and show no crash dialog.
 */
#include "core/CrashDumps.h"

#include <QtGlobal>

#if defined(Q_OS_LINUX)
#include <sys/prctl.h>
#elif defined(Q_OS_WIN)
#include <werapi.h>
#include <windows.h>
#endif

void CrashDumps::keepMemoryOut()
{
#if defined(Q_OS_LINUX)
    ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0);
#elif defined(Q_OS_WIN)
    ::WerSetFlags(WER_FAULT_REPORTING_FLAG_NOHEAP);
    ::SetErrorMode(::GetErrorMode() | SEM_NOGPFAULTERRORBOX);
#endif
}
