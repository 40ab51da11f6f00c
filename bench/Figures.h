#pragma once

#include <QElapsedTimer>
#include <QList>
#include <algorithm>
#include <functional>

// A figure from several rounds: the median, and the spread as the lowest and highest round. A
// shared machine slows some rounds and not others, so one round says little on its own.
struct Figure
{
    double median = 0;
    double low = 0;
    double high = 0;

    Figure() = default;
    // A figure measured once (a size, or what can only happen once).
    Figure(double once) : median(once), low(once), high(once) {}
    explicit Figure(QList<double> rounds)
    {
        if (rounds.isEmpty())
            return;
        std::sort(rounds.begin(), rounds.end());
        median = rounds.at(rounds.size() / 2);
        low = rounds.first();
        high = rounds.last();
    }
    operator double() const { return median; }
};

inline double timeMs(const std::function<void()>& run)
{
    QElapsedTimer timer;
    timer.start();
    run();
    return timer.nsecsElapsed() / 1e6;
}

// At least five rounds, whatever is asked.
inline Figure roundsMs(int rounds, const std::function<void()>& run)
{
    QList<double> times;
    for (int i = 0; i < std::max(rounds, 5); ++i)
        times << timeMs(run);
    return Figure(times);
}
