#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <type_traits>

// Work that may block (a server, a keychain, a big table) runs in a thread of its own and
// reports back on the thread of the object that started it, so the window never waits for it.
//
//   m_test = BackgroundTask::run(this,
//       [settings](const BackgroundTask::Control& control) {
//           return SmtpClient::send(settings, mail, &control.cancelFlag());
//       },
//       [this](const Outcome& sent) { ... });   // on this object's thread, if it is still there
//   m_test.cancel();   // the work sees control.cancelled(); its result still comes
//   m_test.drop();     // ... and is never delivered
//
// Nothing ever waits for a task that does not end: one stuck on a dead server holds a thread
// and nothing else. At the end of the program cancelAll() and waitForAll() give what is left a
// moment; what is still stuck after that is left behind with the process.
class BackgroundTask
{
    struct State;

public:
    // What the work sees of its task.
    class Control
    {
    public:
        explicit Control(std::shared_ptr<State> state) : m_state(std::move(state)) {}
        bool cancelled() const { return m_state->cancelled.load(); }
        // For code that polls a flag of its own kind (libcurl's progress callback).
        const std::atomic_bool& cancelFlag() const { return m_state->cancelled; }
        // Runs `step` on the starting object's thread, in order and ahead of the result; not
        // at all once the task is dropped or the object is gone.
        void post(std::function<void()> step) const { deliver(m_state, std::move(step)); }

    private:
        std::shared_ptr<State> m_state;
    };

    BackgroundTask() = default;

    template <typename Work, typename Done>
    static BackgroundTask run(QObject* context, Work work, Done done)
    {
        using Value = std::invoke_result_t<Work, const Control&>;
        BackgroundTask task(std::make_shared<State>(context));
        start(task.m_state, [state = task.m_state, work = std::move(work),
                             done = std::move(done)]() mutable {
            const Control control(state);
            auto value = std::make_shared<Value>(work(control));
            // The step holds the only reference: the value, which `done` may move from on
            // the context's thread, is destroyed there too (or here, when the step is
            // never run), never by this thread letting go of a last reference after it.
            deliver(state, [state, value = std::move(value), done = std::move(done)]() mutable {
                state->finished = true;
                done(*value);
            });
        });
        return task;
    }

    // Started, and its result neither delivered nor dropped.
    bool isRunning() const { return m_state && !m_state->finished && !m_state->dropped; }
    void cancel()
    {
        if (m_state)
            m_state->cancelled = true;
    }
    void drop()
    {
        if (!m_state)
            return;
        m_state->cancelled = true;
        m_state->dropped = true;
        m_state.reset();
    }

    // At the end of the program: every task still running is cancelled and dropped.
    static void cancelAll();
    // Waits at most `limit` for every task's work to end; false when some are still running,
    // stuck where cancelling cannot reach them.
    static bool waitForAll(std::chrono::milliseconds limit);

    // The threads the tasks run on. They never end while the program runs (see the .cpp), so
    // other work off the calling thread that waits for its own result (a test's) runs here too.
    static QThreadPool& threads();

private:
    struct State
    {
        explicit State(QObject* context);
        std::atomic_bool cancelled{false};
        std::atomic_bool dropped{false};
        std::atomic_bool finished{false};
        // Written by the worker before each step is queued, read on the context's thread
        // before it runs: Qt's queue orders the two already, but in a Qt not built for it
        // ThreadSanitizer cannot see that, and would take everything a step carries over for
        // a race.
        std::atomic_int handedOver{0};
        QPointer<QObject> context; // read on its own thread only
        // Lives on the context's thread for good: the steps are queued to it rather than to
        // the context, which may be gone by the time the work ends.
        QObject* relay;
    };

    explicit BackgroundTask(std::shared_ptr<State> state) : m_state(std::move(state)) {}
    static QObject* relayFor(QObject* context);
    static void start(const std::shared_ptr<State>& state, std::function<void()> body);
    static void deliver(const std::shared_ptr<State>& state, std::function<void()> step);

    std::shared_ptr<State> m_state;
};
