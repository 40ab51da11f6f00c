#include "platform/CrashDumps.h"

#include <qt_windows.h>
#ifdef _MSC_VER
#include <werapi.h>
#else
// mingw-w64's werapi.h does not compile (it lacks HREPORT and its flags); the one call used is
// declared as the Windows SDK declares it, in kernel32.
extern "C" __declspec(dllimport) HRESULT WINAPI WerSetFlags(DWORD dwFlags);
constexpr DWORD WER_FAULT_REPORTING_FLAG_NOHEAP = 1;
#endif

void CrashDumps::keepMemoryOut()
{
    ::WerSetFlags(WER_FAULT_REPORTING_FLAG_NOHEAP);
    ::SetErrorMode(::GetErrorMode() | SEM_NOGPFAULTERRORBOX);
}
