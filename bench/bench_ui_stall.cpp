// How long the UI thread stops while the administrator's students and bookings loaders run over
// loopback with 10,000 students and 20,000 bookings: the largest gap between two ticks of a 1 ms
// timer, with large replies read on the worker thread (the program's way) and, beside it, read on the
// UI thread. A window repaints only between such ticks; a frame lasts 16 ms.
#include "admin_lists.h"
#include "models/service_config.h"
#include "services/api_service.h"
#include "services/library_store.h"
#include "support/fake_service.h"

#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>

namespace {
using brevanta::ApiService;
using brevanta::LibraryStore;
using brevanta::testing::FakeReply;
using brevanta::testing::FakeService;

// Both loaders at once, as the home layout's refresh starts them.
QCoro::Task<void> loadBoth(LibraryStore *store)
{
    auto students = store->loadAdminStudents();
    auto bookings = store->loadAdminBookings();
    co_await std::move(students);
    co_await std::move(bookings);
}

void BM_AdminLoadUiStall(benchmark::State &state)
{
    const bool offThread = state.range(0) != 0;
    brevanta::bench::ensureApplication();
    // The service runs on a thread of its own: writing its 16 MB of replies is no work of the client's.
    auto *service = new FakeService;
    FakeService &fake = *service;
    fake.script("GET", "/admin/students",
                FakeReply::raw(200, brevanta::bench::students(), "application/json"));
    fake.script("GET", "/admin/bookings",
                FakeReply::raw(200, brevanta::bench::bookings(), "application/json"));
    fake.script("GET", "/admin/shift-requests",
                FakeReply::raw(200, R"({"shift_requests":[]})", "application/json"));
    brevanta::setBaseUrlSetting(fake.baseUrl());
    QThread serviceThread;
    service->moveToThread(&serviceThread);
    QObject::connect(&serviceThread, &QThread::finished, service, &QObject::deleteLater);
    serviceThread.start();
    LibraryStore store;
    store.api->token = QStringLiteral("bench");
    store.api->offThreadBytes
        = offThread ? ApiService::defaultOffThreadBytes : std::numeric_limits<qsizetype>::max();

    double worstMs = 0;
    double sumMs = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        qint64 last = 0;
        qint64 longest = 0;
        QTimer ticker;
        ticker.setTimerType(Qt::PreciseTimer);
        ticker.setInterval(1);
        QObject::connect(&ticker, &QTimer::timeout, [&] {
            const qint64 now = clock.nsecsElapsed();
            longest = std::max(longest, now - last);
            last = now;
        });
        clock.start();
        ticker.start();
        QCoro::waitFor(loadBoth(&store));
        longest = std::max(longest, clock.nsecsElapsed() - last);
        ticker.stop();
        const double ms = double(longest) / 1e6;
        worstMs = std::max(worstMs, ms);
        sumMs += ms;
    }
    if (store.adminStudents.size() != brevanta::bench::studentCount
        || store.adminBookings.size() != brevanta::bench::bookingCount)
        state.SkipWithError("the loaders did not fill the store");
    serviceThread.quit();
    serviceThread.wait();
    state.counters["longest_stall_ms"] = worstMs;
    state.counters["mean_longest_stall_ms"] = sumMs / double(state.iterations());
}
BENCHMARK(BM_AdminLoadUiStall)
    ->ArgName("off_thread")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
