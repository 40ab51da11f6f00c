#include "core/BackgroundTask.h"

#include <QDeadlineTimer>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QScopeGuard>
#include <QThread>
#include <QWaitCondition>
#include <vector>

namespace {

struct Running
{
    QMutex mutex;
    std::vector<std::weak_ptr<void>> tasks;
    int working = 0; // work started whose function has not returned yet
    QWaitCondition noneWorking;
};

Running& running()
{
    static Running* const all = new Running;
    return *all;
}

} // namespace

// Made once and never destroyed: a pool's destructor waits for every thread in it, and a
// thread stuck on a server that stopped answering would keep the program from ending.
QThreadPool& BackgroundTask::threads()
{
    static QThreadPool* const pool = [] {
        auto* made = new QThreadPool;
        // A thread each: tasks stuck on a dead server must not queue the next ones.
        made->setMaxThreadCount(256);
        // Its threads wait for work until the program ends instead of ending when idle. With
        // MinGW's emulated thread-local storage a thread that ends frees that storage before
        // the destructors of its thread_local objects run, and Qt keeps one for its regular
        // expressions, which a task uses (driver errors, folder filters when a driver plugin is
        // found): the thread crashed as it ended. Threads left at the program's end are not
        // ended one by one, so nothing runs those destructors.
        made->setExpiryTimeout(-1);
        return made;
    }();
    return *pool;
}

// One per thread that starts tasks, made on first use there and never destroyed: a relay
// that could go while steps are queued to it, or while the queue is being emptied at the end,
// would have to take the very lock that emptying holds.
QObject* BackgroundTask::relayFor(QObject* context)
{
    static QMutex mutex;
    static QHash<QThread*, QObject*>* const relays = new QHash<QThread*, QObject*>;
    QThread* const thread = context ? context->thread() : QThread::currentThread();
    const QMutexLocker lock(&mutex);
    QObject*& relay = (*relays)[thread];
    if (!relay) {
        relay = new QObject;
        relay->moveToThread(thread);
    }
    return relay;
}

BackgroundTask::State::State(QObject* context) : context(context), relay(relayFor(context)) {}

void BackgroundTask::start(const std::shared_ptr<State>& state, std::function<void()> body)
{
    {
        Running& all = running();
        const QMutexLocker lock(&all.mutex);
        std::erase_if(all.tasks, [](const std::weak_ptr<void>& task) { return task.expired(); });
        all.tasks.push_back(state);
        ++all.working;
    }
    threads().start([body = std::move(body)] {
        const auto done = qScopeGuard([] {
            Running& all = running();
            const QMutexLocker lock(&all.mutex);
            if (--all.working == 0)
                all.noneWorking.wakeAll();
        });
        body();
    });
}

void BackgroundTask::deliver(const std::shared_ptr<State>& state, std::function<void()> step)
{
    if (state->dropped)
        return;
    state->handedOver.fetch_add(1, std::memory_order_release);
    QMetaObject::invokeMethod(
        state->relay,
        [state, step = std::move(step)] {
            state->handedOver.load(std::memory_order_acquire);
            if (!state->dropped && state->context)
                step();
        },
        Qt::QueuedConnection);
}

void BackgroundTask::cancelAll()
{
    Running& all = running();
    const QMutexLocker lock(&all.mutex);
    for (const std::weak_ptr<void>& task : all.tasks) {
        if (const auto state = std::static_pointer_cast<State>(task.lock())) {
            state->cancelled = true;
            state->dropped = true;
        }
    }
}

bool BackgroundTask::waitForAll(std::chrono::milliseconds limit)
{
    // Counted here rather than asked of the pool: QThreadPool::waitForDone() also ends every
    // thread of the pool, which must not happen (see threads()).
    const QDeadlineTimer deadline(limit);
    Running& all = running();
    QMutexLocker lock(&all.mutex);
    while (all.working > 0) {
        if (!all.noneWorking.wait(&all.mutex, deadline))
            return all.working == 0;
    }
    return true;
}
