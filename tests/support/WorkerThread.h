#pragma once

#include "core/BackgroundTask.h"

#include <QThreadPool>
#include <chrono>
#include <future>
#include <memory>

// Work a test runs on another thread, as the program does: on one of BackgroundTask's threads,
// which do not end while the test runs. With MinGW a thread that ends after using Qt's regular
// expressions (which driver errors and plugin look-ups do) crashes as it ends.
namespace WorkerThread {

// Work under way there. Like the future of std::async, it waits for the work when it goes, so
// work that refers to a test's locals never outlives them.
template <typename Value> class Pending
{
public:
    Pending() = default;
    explicit Pending(std::future<Value> result) : m_result(std::move(result)) {}
    Pending(Pending&&) noexcept = default;
    Pending& operator=(Pending&& other) noexcept
    {
        waitForWork();
        m_result = std::move(other.m_result);
        return *this;
    }
    ~Pending() { waitForWork(); }

    bool ready() const
    {
        return m_result.wait_for(std::chrono::seconds(0)) == std::future_status::ready;
    }
    Value get() { return m_result.get(); }

private:
    void waitForWork()
    {
        if (m_result.valid())
            m_result.wait();
    }

    std::future<Value> m_result;
};

template <typename Work> auto start(Work work) -> Pending<decltype(work())>
{
    auto task = std::make_shared<std::packaged_task<decltype(work())()>>(std::move(work));
    Pending<decltype(work())> pending(task->get_future());
    BackgroundTask::threads().start([task] { (*task)(); });
    return pending;
}

// Runs the work there and waits for its result.
template <typename Work> auto run(Work work) -> decltype(work())
{
    return start(std::move(work)).get();
}

} // namespace WorkerThread
