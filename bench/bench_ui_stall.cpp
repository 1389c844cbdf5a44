// How long the UI thread stops while the administrator's students and bookings loaders run over
// loopback with 10,000 students and 20,000 bookings and the students tab is shown (so its rows are made
// and laid out): the largest gap between two ticks of a 1 ms timer, from the start of the loads until
// the tab shows every row. Beside it, the same with replies read and rows made on the UI thread. A
// window repaints only between such ticks; a frame lasts 16 ms.
// Run alone: --benchmark_filter=UiStall (it needs a widget application).
#include "admin_lists.h"
#include "models/service_config.h"
#include "services/api_service.h"
#include "services/library_store.h"
#include "support/fake_service.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/students_tab.h"
#include "views/widgets/record_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <limits>
#include <memory>

namespace {
using brevanta::AdminDashboard;
using brevanta::ApiService;
using brevanta::LibraryStore;
using brevanta::RecordListModel;
using brevanta::StudentsTab;
using brevanta::testing::FakeReply;
using brevanta::testing::FakeService;

constexpr int studentsTabIndex = 5;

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
    if (!brevanta::bench::widgetApplication(state, "UiStall"))
        return;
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

    auto store = std::make_unique<LibraryStore>();
    store->api()->token = QStringLiteral("bench");
    store->api()->offThreadBytes
        = offThread ? ApiService::defaultOffThreadBytes : std::numeric_limits<qsizetype>::max();
    QList<brevanta::DashboardFrame::Loader> idle;
    for (int i = 0; i < AdminDashboard::tabTotal; ++i)
        idle.append([]() -> QCoro::Task<> { co_return; });
    auto dashboard = std::make_unique<AdminDashboard>(
        store.get(), studentsTabIndex, [](int) {}, idle);
    // As the home layout does: the dashboard rebuilds on every notification.
    QObject::connect(store.get(), &LibraryStore::changed, dashboard.get(), &AdminDashboard::rebuild);
    dashboard->resize(1280, 800);
    dashboard->show();
    QCoreApplication::processEvents();
    auto *tab = qobject_cast<StudentsTab *>(dashboard->currentTab());
    if (!tab) {
        state.SkipWithError("the students tab is not shown");
        return;
    }
    RecordListModel *model = tab->list()->model();
    model->offThreadRecords
        = offThread ? RecordListModel::defaultOffThreadRecords : std::numeric_limits<qsizetype>::max();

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
        QCoro::waitFor(loadBoth(store.get()));
        // Then until the rows are in and laid out, and what the worker frees is gone.
        QElapsedTimer settle;
        settle.start();
        while (model->isPreparing() || settle.elapsed() < 300)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        longest = std::max(longest, clock.nsecsElapsed() - last);
        ticker.stop();
        const double ms = double(longest) / 1e6;
        worstMs = std::max(worstMs, ms);
        sumMs += ms;
    }
    if (store->students().adminStudents.size() != brevanta::bench::studentCount
        || store->bookings().adminBookings.size() != brevanta::bench::bookingCount
        || model->rowCount() != brevanta::bench::studentCount)
        state.SkipWithError(QStringLiteral("the loaders did not fill the store and the tab: %1 students, %2 "
                                           "bookings, %3 rows, error %4")
                                .arg(store->students().adminStudents.size())
                                .arg(store->bookings().adminBookings.size())
                                .arg(model->rowCount())
                                .arg(store->errorMessage().value_or(QString()))
                                .toUtf8()
                                .constData());
    dashboard.reset();
    store.reset();
    serviceThread.quit();
    serviceThread.wait();
    state.counters["longest_stall_ms"] = worstMs;
    state.counters["mean_longest_stall_ms"] = sumMs / double(state.iterations());
}
BENCHMARK(BM_AdminLoadUiStall)
    ->ArgName("off_thread")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(qEnvironmentVariableIntValue("BREVANTA_STALL_ITERATIONS") > 0
                     ? qEnvironmentVariableIntValue("BREVANTA_STALL_ITERATIONS")
                     : 10)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
