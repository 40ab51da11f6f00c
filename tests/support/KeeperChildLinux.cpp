#include "KeeperConnection.h"
#include "SupportFiles.h"

#include <csignal>
#include <sys/prctl.h>
#include <unistd.h>

namespace {
// The Python CMake chose for the tests (on Debian the system one).
const QString kPython = QStringLiteral(FRONTWISE_PYTHON);
constexpr int kStartMilliseconds = 30000;
} // namespace

bool startKeeperChild(QProcess& child, QString& error)
{
    if (kPython.isEmpty()) {
        error = QStringLiteral(FRONTWISE_NO_PYTHON);
        return false;
    }
    // Its messages, if any, are the test's.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    const pid_t parent = ::getpid();
    child.setChildProcessModifier([parent] {
        // The keeper removes its peer and ends when its input closes, as it does when the test
        // dies, or on SIGTERM: sent when the thread that started it ends, it still ends the
        // keeper should a process that outlives the test hold that input open.
        ::prctl(PR_SET_PDEATHSIG, SIGTERM);
        if (::getppid() != parent)
            ::_exit(126);
    });
    // -S: the keeper needs Python's standard library only, and starts sooner without the site
    // packages' start-up files.
    child.start(kPython, {QStringLiteral("-S"), supportFile(QStringLiteral("postgres_keeper.py")),
                          QStringLiteral("--stdio")});
    if (!child.waitForStarted(kStartMilliseconds)) {
        error = QStringLiteral("the keeper (%1 tests/support/postgres_keeper.py) did not start: %2")
                    .arg(kPython, child.errorString());
        return false;
    }
    return true;
}
