/*
 * Writes a last line to the program's log when the program crashes, then lets the crash go on as
 * it would have without it. install registers the handler (the fatal signals on Unix, the
 * unhandled-exception filter on Windows) and stores where the descriptor lives; forget clears
 * that, so later crashes write nothing. The descriptor's number is read only at crash time, so its
 * owner may change it without installing again. Unix adds a backtrace where execinfo.h exists;
 * Windows gives the exception code and address.
 */
#include "core/CrashLog.h"

#include <QtGlobal>
#include <cstring>

#if defined(Q_OS_WIN)
#include <io.h>
#include <qt_windows.h>
#elif defined(Q_OS_UNIX)
#include <csignal>
#include <ctime>
#include <unistd.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define FRONTWISE_HAVE_BACKTRACE 1
#endif
#endif

namespace {

// Holds the owner's atomic int rather than a copy of its value. A null pointer (after forget) or a
// negative number means nothing is written.
std::atomic<const std::atomic_int*> g_descriptor{nullptr};

// What follows runs inside a crash: no allocation, no locks, no stdio; only write() on a
// descriptor opened before.

struct Line
{
    // No terminator is kept: writeLine sends exactly size bytes. add and addNumber stop silently
    // at 255 characters and drop the rest.
    char text[256];
    size_t size = 0;

    void add(const char* s)
    {
        while (*s && size < sizeof(text) - 1)
            text[size++] = *s++;
    }
    // Digits come least significant first, are padded with zeros up to width, then are copied in
    // reverse. For example, 255 in base 16 with width 4 collects f, f, 0, 0 and appends 00ff.
    void addNumber(unsigned long long value, unsigned base = 10, int width = 0)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = "0123456789abcdef"[value % base];
            value /= base;
        } while (value > 0 && count < 24);
        while (count < width && count < 24)
            digits[count++] = '0';
        while (count > 0 && size < sizeof(text) - 1)
            text[size++] = digits[--count];
    }
};

// The time as every log line begins with it, in UTC, without the C library's time functions
// (which may take locks): days since the epoch to a civil date.
void addTime(Line& line, long long seconds, long milliseconds)
{
    // Worked for seconds 0: days becomes 719468, era 4, dayOfEra 135080, yearOfEra 369, dayOfYear
    // 306 and monthIndex 10. That gives day 1, month 1 and year 369 + 1600 + 1, so
    // 1970-01-01T00:00:00.000.
    long long days = seconds / 86400;
    const long long rest = seconds % 86400;
    days += 719468;
    const long long era = days / 146097;
    const long long dayOfEra = days - era * 146097;
    const long long yearOfEra =
        (dayOfEra - dayOfEra / 1460 + dayOfEra / 36524 - dayOfEra / 146096) / 365;
    const long long dayOfYear = dayOfEra - (365 * yearOfEra + yearOfEra / 4 - yearOfEra / 100);
    const long long monthIndex = (5 * dayOfYear + 2) / 153;
    const long long day = dayOfYear - (153 * monthIndex + 2) / 5 + 1;
    const long long month = monthIndex < 10 ? monthIndex + 3 : monthIndex - 9;
    const long long year = yearOfEra + era * 400 + (month <= 2 ? 1 : 0);
    line.addNumber((unsigned long long)year, 10, 4);
    line.add("-");
    line.addNumber((unsigned long long)month, 10, 2);
    line.add("-");
    line.addNumber((unsigned long long)day, 10, 2);
    line.add("T");
    line.addNumber((unsigned long long)(rest / 3600), 10, 2);
    line.add(":");
    line.addNumber((unsigned long long)(rest / 60 % 60), 10, 2);
    line.add(":");
    line.addNumber((unsigned long long)(rest % 60), 10, 2);
    line.add(".");
    line.addNumber((unsigned long long)milliseconds, 10, 3);
    line.add("Z critical frontwise.crash: ");
}

void writeLine(int fd, const Line& line)
{
#ifdef Q_OS_WIN
    (void)::_write(fd, line.text, unsigned(line.size));
#else
    const ssize_t written = ::write(fd, line.text, line.size);
    (void)written;
#endif
}

#if defined(Q_OS_UNIX)

const int kSignals[] = {SIGSEGV, SIGABRT, SIGBUS, SIGFPE, SIGILL};

const char* signalName(int number)
{
    switch (number) {
    case SIGSEGV:
        return "SIGSEGV";
    case SIGABRT:
        return "SIGABRT";
    case SIGBUS:
        return "SIGBUS";
    case SIGFPE:
        return "SIGFPE";
    case SIGILL:
        return "SIGILL";
    }
    return "signal";
}

void crashed(int number)
{
    const std::atomic_int* descriptor = g_descriptor.load();
    // Read once, so a change made while this handler writes cannot split its lines across two
    // descriptors.
    const int fd = descriptor ? descriptor->load() : -1;
    if (fd >= 0) {
        Line line;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        addTime(line, now.tv_sec, now.tv_nsec / 1000000);
        line.add("the program crashed: signal ");
        line.addNumber((unsigned long long)number);
        line.add(" (");
        line.add(signalName(number));
        line.add("); backtrace follows\n");
        writeLine(fd, line);
#ifdef FRONTWISE_HAVE_BACKTRACE
        void* frames[64];
        // backtrace_symbols_fd writes straight to the descriptor without allocating, unlike
        // backtrace_symbols; at most 64 frames are taken.
        const int count = ::backtrace(frames, 64);
        ::backtrace_symbols_fd(frames, count, fd);
#endif
        Line end;
        end.add("(end of backtrace)\n");
        writeLine(fd, end);
    }
    // The default action ends the process by this same signal, as if nothing had been here.
    ::signal(number, SIG_DFL);
    ::raise(number);
}

#elif defined(Q_OS_WIN)

LONG WINAPI crashed(EXCEPTION_POINTERS* exception)
{
    const std::atomic_int* descriptor = g_descriptor.load();
    const int fd = descriptor ? descriptor->load() : -1;
    if (fd >= 0 && exception && exception->ExceptionRecord) {
        Line line;
        FILETIME now;
        ::GetSystemTimeAsFileTime(&now);
        const unsigned long long ticks =
            (static_cast<unsigned long long>(now.dwHighDateTime) << 32) | now.dwLowDateTime;
        // FILETIME counts 100-nanosecond ticks, so 10,000,000 ticks make a second and 10,000 a
        // millisecond; modulo 1000 keeps the milliseconds within their second.
        const unsigned long long unixTicks = ticks - 116444736000000000ULL;
        addTime(line, (long long)(unixTicks / 10000000ULL), long(unixTicks / 10000 % 1000));
        line.add("the program crashed: exception 0x");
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

#endif

} // namespace

// The handlers stay registered and only stop writing; each crash still ends as it would without
// them.
void CrashLog::forget()
{
    g_descriptor.store(nullptr);
}

// Stored before any handler is registered, so the first crash the handler sees already finds it.
void CrashLog::install(const std::atomic_int* descriptor)
{
    g_descriptor.store(descriptor);
#if defined(Q_OS_UNIX)
#ifdef FRONTWISE_HAVE_BACKTRACE
    // The first backtrace() loads the unwinder, which allocates: done here, not in a crash.
    void* frame[1];
    (void)::backtrace(frame, 1);
#endif
    // A stack overflow leaves no stack to run the handler on: it gets one of its own.
    static char alternateStack[64 * 1024];
    // sigaltstack sets this stack for the calling thread only; being static, it needs no
    // allocation.
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &crashed;
    sigemptyset(&action.sa_mask);
    // SA_RESETHAND restores the default action as the handler is entered, so a crash inside it
    // ends the process instead of looping. Without SA_NODEFER the signal stays blocked during the
    // handler, so its closing raise takes effect once the handler returns.
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
#elif defined(Q_OS_WIN)
    ::SetUnhandledExceptionFilter(&crashed);
#endif
}
