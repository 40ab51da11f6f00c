// A small program for tst_log_file: it sets up the log as main does (the file, the handler, the
// crash handler, the level), writes one message per level in every area it is told, and then
// crashes when asked, the way a fault in the program would.
//
//   log_helper FOLDER LEVEL [CRASH]
//
// CRASH: segv (a write through a null pointer), abort, or a signal raised by name (bus, fpe,
// ill); on Windows "segv" is an access violation.

#include "core/LogFile.h"
#include "core/Logging.h"
#include "platform/CrashDumps.h"
#include "platform/CrashLog.h"

#include <QCoreApplication>
#include <csignal>
#include <cstdlib>
#include <cstring>
#ifdef Q_OS_UNIX
#include <sys/mman.h>
#endif

namespace {

[[noreturn]] void crash(const char* how)
{
    if (std::strcmp(how, "segv") == 0) {
#ifdef Q_OS_UNIX
        // A page no one may touch: a real fault, which a null pointer would not be under the
        // undefined behaviour sanitizer (it stops the program first).
        void* page = ::mmap(nullptr, 4096, PROT_NONE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        *static_cast<volatile int*>(page) = 1;
#else
        volatile int* nowhere = nullptr;
        *nowhere = 1;
#endif
    } else if (std::strcmp(how, "abort") == 0) {
        std::abort();
    }
#ifdef SIGBUS
    else if (std::strcmp(how, "bus") == 0) {
        std::raise(SIGBUS);
    }
#endif
    else if (std::strcmp(how, "fpe") == 0) {
        std::raise(SIGFPE);
    } else if (std::strcmp(how, "ill") == 0) {
        std::raise(SIGILL);
    }
    std::_Exit(3);
}

} // namespace

int main(int argc, char* argv[])
{
    if (argc < 3)
        return 2;
    CrashDumps::keepMemoryOut();
    const QCoreApplication app(argc, argv);
    LogFile log({QString::fromLocal8Bit(argv[1])});
    log.install();
    CrashLog::install(&log.descriptor());
    Logging::setLevel(QString::fromLocal8Bit(argv[2]));
    qCDebug(logStartup, "the debug line");
    qCInfo(logStartup, "the info line");
    qCWarning(logStartup, "the warning line");
    qCCritical(logStartup, "the critical line");
    if (argc > 3) {
        // Everything before the crash is in the file, as it would be after a while at the desk.
        log.flush();
        crash(argv[3]);
    }
    return 0;
}
