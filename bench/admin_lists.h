#pragma once

// The administrator's two largest lists as the service sends them, shared by the benchmarks.
#include <QByteArray>

namespace benchmark {
class State;
}

namespace brevanta::bench {

constexpr int studentCount = 10'000;
constexpr int bookingCount = 20'000;

// The benchmark library owns main; the Qt objects need an application object all the same.
void ensureApplication();
// A widget application (offscreen unless QT_QPA_PLATFORM says otherwise), themed. It cannot be had once
// another benchmark has made a plain one: such benchmarks are run on their own (each says its filter),
// and skip with that advice otherwise.
bool widgetApplication(benchmark::State &state, const char *filter);

// What the kernel says of this process's memory, in KiB.
struct MemoryStatus
{
    qint64 peakKiB = 0; // VmHWM
    qint64 residentKiB = 0; // VmRSS
};
MemoryStatus readMemory();
// Lets the peak start again from the present resident size (Linux 4.0 and later; ignored elsewhere).
void resetPeak();

// {"students":[...]} with studentCount rows and {"bookings":[...]} with bookingCount rows, made once.
const QByteArray &students();
const QByteArray &bookings();

} // namespace brevanta::bench
