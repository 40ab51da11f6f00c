/*
 * An unhandled-exception filter writes one log line with the time, the exception code and its
 * address, then lets Windows go on handling the crash.
 */
#include "platform/CrashLine.h"
#include "platform/CrashLog.h"

#include <io.h>
#include <qt_windows.h>

using CrashLine::Line;

namespace {

void writeLine(int fd, const Line& line)
{
    (void)::_write(fd, line.text, unsigned(line.size));
}

LONG WINAPI crashed(EXCEPTION_POINTERS* exception)
{
    const int fd = CrashLine::descriptor();
    // With no log or no exception record, nothing is written.
    if (fd >= 0 && exception && exception->ExceptionRecord) {
        Line line;
        FILETIME now;
        ::GetSystemTimeAsFileTime(&now);
        // FILETIME counts 100-nanosecond ticks, split over two 32-bit halves joined here.
        const unsigned long long ticks =
            (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
        const unsigned long long unixTicks = ticks - 116444736000000000ULL;
        // Dividing by 10000000 gives whole seconds; dividing by 10000, modulo 1000, gives the
        // milliseconds.
        CrashLine::addTime(line, (long long)(unixTicks / 10000000ULL),
                           long(unixTicks / 10000 % 1000));
        line.add("the program crashed: exception 0x");
        // The code is printed in hex padded to 8 digits, and the address to 16.
        line.addNumber(exception->ExceptionRecord->ExceptionCode, 16, 8);
        line.add(" at address 0x");
        line.addNumber(
            reinterpret_cast<unsigned long long>(exception->ExceptionRecord->ExceptionAddress), 16,
            16);
        line.add("\n");
        writeLine(fd, line);
    }
    // Windows goes on as without the filter: error reporting, as CrashDumps set it up.
    return EXCEPTION_CONTINUE_SEARCH;
}

} // namespace

void CrashLog::install(const std::atomic_int* descriptor)
{
    // The descriptor pointer is stored before the filter is installed, so a crash just after
    // installing it still finds the log.
    CrashLine::keep(descriptor);
    ::SetUnhandledExceptionFilter(&crashed);
}
