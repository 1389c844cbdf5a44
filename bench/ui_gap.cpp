/*
 * Measures the longest stretch in which the calling thread's event loop does not turn: longestGap
 * starts a task and keeps the loop going with pump, while a 1 ms timer notes the wall and
 * processor time between ticks.
 */
#include "ui_gap.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <time.h>

namespace brevanta::bench {

void pump(int ms)
{
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, ms);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

qint64 threadNsecs()
{
    timespec t {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec;
}

Gap longestGap(const std::function<void()> &start, const std::function<bool()> &done)
{
    QElapsedTimer clock;
    qint64 lastWall = 0;
    qint64 lastUi = threadNsecs();
    qint64 longestWall = 0;
    qint64 longestUi = 0;
    const auto tick = [&] {
        const qint64 wall = clock.nsecsElapsed();
        const qint64 ui = threadNsecs();
        longestWall = std::max(longestWall, wall - lastWall);
        // Kept apart from the wall maximum, so the two results may come from different ticks.
        longestUi = std::max(longestUi, ui - lastUi);
        lastWall = wall;
        lastUi = ui;
    };
    QTimer ticker;
    ticker.setTimerType(Qt::PreciseTimer);
    ticker.setInterval(1);
    QObject::connect(&ticker, &QTimer::timeout, tick);
    clock.start();
    ticker.start();
    // Called with the timer already armed, so work done inside start itself counts towards the
    // first gap.
    start();
    while (!done())
        pump();
    QElapsedTimer settle;
    settle.start();
    while (settle.elapsed() < 300)
        pump();
    // Closes the last gap, which no further timeout will record.
    tick();
    return {double(longestUi) / 1e6, double(longestWall) / 1e6};
}

} // namespace brevanta::bench
