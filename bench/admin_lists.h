#pragma once

// The administrator's two largest lists as the service sends them, shared by the benchmarks.
#include <QByteArray>

namespace brevanta::bench {

constexpr int studentCount = 10'000;
constexpr int bookingCount = 20'000;

// The benchmark library owns main; the Qt objects need an application object all the same.
void ensureApplication();

// {"students":[...]} with studentCount rows and {"bookings":[...]} with bookingCount rows, made once.
const QByteArray &students();
const QByteArray &bookings();

} // namespace brevanta::bench
