// The memory of the program signed in as the administrator with 10,000 students and 20,000 bookings
// loaded over loopback and both tabs shown: the resident size (VmRSS) and its peak (VmHWM) of the whole
// process, as a user's system monitor shows them, and the resident size once malloc has handed back
// what it keeps free; all three include the reply bodies the benchmark itself holds for the fake
// service (bench_bodies_MiB). One iteration in a fresh process.
// Run alone: --benchmark_filter=AdminScreenMemory (it needs a widget application).
#include "admin_lists.h"
#include "large_branch_service.h"
#include "services/library_store.h"
#include "support/store_seed.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/widgets/record_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <malloc.h>

#include <memory>

namespace {
using brevanta::AdminDashboard;
using brevanta::LibraryStore;
using brevanta::RecordList;

constexpr int studentsTabIndex = 5;
constexpr int bookingsTabIndex = 11;

// Runs the event loop until `done` or 20 s have passed, and a little longer for what follows (layouts,
// paints, memory the worker frees).
template<typename Done> void settle(Done done)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < 20'000)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
    clock.restart();
    while (clock.elapsed() < 300)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 10);
}

RecordList *shownList(AdminDashboard *dashboard, const char *name)
{
    return dashboard->currentTab() ? dashboard->currentTab()->findChild<RecordList *>(QLatin1String(name))
                                   : nullptr;
}

void BM_AdminScreenMemory(benchmark::State &state)
{
    if (!brevanta::bench::widgetApplication(state, "AdminScreenMemory"))
        return;
    const brevanta::bench::LargeBranchService service;

    for (auto _ : state) {
        malloc_trim(0);
        const auto before = brevanta::bench::readMemory();
        brevanta::bench::resetPeak();
        auto store = std::make_unique<LibraryStore>();
        seed(store).api()->token = QStringLiteral("bench");
        brevanta::seed(store).session().activeRole = QStringLiteral("admin");
        QList<brevanta::DashboardFrame::Loader> loaders;
        for (int i = 0; i < AdminDashboard::tabTotal; ++i)
            loaders.append([]() -> QCoro::Task<> { co_return; });
        LibraryStore *s = store.get();
        loaders[studentsTabIndex] = [s]() { return s->loadAdminStudents(); };
        loaders[bookingsTabIndex] = [s]() { return s->loadAdminBookings(); };
        auto dashboard = std::make_unique<AdminDashboard>(
            store.get(), studentsTabIndex, [](int) {}, loaders);
        // As the home layout does: the dashboard rebuilds on every notification.
        QObject::connect(store.get(), &LibraryStore::changed, dashboard.get(), &AdminDashboard::rebuild);
        dashboard->resize(1280, 800);
        dashboard->show();
        settle([&] {
            RecordList *list = shownList(dashboard.get(), "studentList");
            return list && list->model()->rowCount() == brevanta::bench::studentCount;
        });
        dashboard->setSelectedIndex(bookingsTabIndex);
        settle([&] {
            RecordList *list = shownList(dashboard.get(), "bookingList");
            return list && list->model()->rowCount() == brevanta::bench::bookingCount;
        });
        const auto shown = brevanta::bench::readMemory();
        malloc_trim(0);
        const auto trimmed = brevanta::bench::readMemory();
        if (store->students().adminStudents.size() != brevanta::bench::studentCount
            || store->bookings().adminBookings.size() != brevanta::bench::bookingCount)
            state.SkipWithError("the loaders did not fill the store");
        state.counters["rss_start_MiB"] = double(before.residentKiB) / 1024;
        state.counters["rss_MiB"] = double(shown.residentKiB) / 1024;
        state.counters["peak_MiB"] = double(shown.peakKiB) / 1024;
        state.counters["rss_trimmed_MiB"] = double(trimmed.residentKiB) / 1024;
        // The bodies the fake service serves: the benchmark holds them, the program does not.
        state.counters["bench_bodies_MiB"]
            = double(brevanta::bench::students().capacity() + brevanta::bench::bookings().capacity())
            / (1024 * 1024);
        dashboard.reset();
        store.reset();
    }
}
BENCHMARK(BM_AdminScreenMemory)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
