#include "platform/CrashLine.h"
#include "platform/CrashLog.h"

#include <csignal>
#include <cstring>
#include <ctime>
#include <unistd.h>
#if __has_include(<execinfo.h>)
#include <execinfo.h>
#define FRONTWISE_HAVE_BACKTRACE 1
#endif

using CrashLine::Line;

namespace {

void writeLine(int fd, const Line& line)
{
    const ssize_t written = ::write(fd, line.text, line.size);
    (void)written;
}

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
    const int fd = CrashLine::descriptor();
    if (fd >= 0) {
        Line line;
        timespec now{};
        ::clock_gettime(CLOCK_REALTIME, &now);
        CrashLine::addTime(line, now.tv_sec, now.tv_nsec / 1000000);
        line.add("the program crashed: signal ");
        line.addNumber((unsigned long long)number);
        line.add(" (");
        line.add(signalName(number));
        line.add("); backtrace follows\n");
        writeLine(fd, line);
#ifdef FRONTWISE_HAVE_BACKTRACE
        void* frames[64];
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

} // namespace

void CrashLog::install(const std::atomic_int* descriptor)
{
    CrashLine::keep(descriptor);
#ifdef FRONTWISE_HAVE_BACKTRACE
    // The first backtrace() loads the unwinder, which allocates: done here, not in a crash.
    void* frame[1];
    (void)::backtrace(frame, 1);
#endif
    // A stack overflow leaves no stack to run the handler on: it gets one of its own.
    static char alternateStack[64 * 1024];
    stack_t stack{};
    stack.ss_sp = alternateStack;
    stack.ss_size = sizeof(alternateStack);
    ::sigaltstack(&stack, nullptr);
    struct sigaction action;
    std::memset(&action, 0, sizeof(action));
    action.sa_handler = &crashed;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_ONSTACK | SA_RESETHAND;
    for (const int number : kSignals)
        ::sigaction(number, &action, nullptr);
}
