#pragma once

// How long the UI thread goes without turning its event loop, shared by the benchmarks of frames:
//     const Gap gap = longestGap([&] { store->loadAdminStudents(); }, [&] { return model->rowCount() > 0; });
//     state.counters["ui_ms"] = gap.uiMs;
#include <QtGlobal>

#include <algorithm>
#include <functional>

namespace brevanta::bench {

// One turn of the application's event loop as its exec() takes it: what is waiting, for at most `ms`,
// and the deletions asked for with deleteLater (which processEvents alone leaves for a loop to come).
void pump(int ms = 5);

// The processor time of the calling thread, in ns.
qint64 threadNsecs();

// The largest gaps between two ticks of a 1 ms timer, in ms: in the UI thread's processor time, and on
// the wall clock.
struct Gap
{
    double uiMs = 0;
    double wallMs = 0;

    void widen(const Gap &other)
    {
        uiMs = std::max(uiMs, other.uiMs);
        wallMs = std::max(wallMs, other.wallMs);
    }
};

// The largest gaps from `start` until `done` holds, and 300 ms more for what follows (layouts, paints,
// what the worker frees).
Gap longestGap(const std::function<void()> &start, const std::function<bool()> &done);

} // namespace brevanta::bench
