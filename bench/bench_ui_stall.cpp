// How long the UI thread stops while the administrator's students and bookings loaders run over
// loopback with 10,000 students and 20,000 bookings and the students tab is shown (so its rows are made
// and laid out): the largest gap between two ticks of a 1 ms timer, from the start of the loads until
// the tab shows every row. Each run builds several fresh dashboards (BREVANTA_STALL_DASHBOARDS, 5) and
// loads each of them BREVANTA_STALL_ITERATIONS times (10): the first load of each is the first fill of
// an empty list. Beside it, the same with replies read and rows made on the UI thread, and the gap a
// logout or a branch switch leaves with both lists loaded and shown. A window repaints only between such
// ticks; a frame lasts 16 ms. Each gap is measured twice: in the UI thread's own processor time (what
// the program spends, the goal's figure) and on the wall clock (which also holds the time a busy machine
// gives other processes). The logout and the switch run at that size and at five times it (50,000
// students, 100,000 bookings), each beside its floor: the longest gap of the same dashboard left idle
// for as long, which no teardown can go below.
// Run alone: --benchmark_filter=UiStall (it needs a widget application).
#include "admin_lists.h"
#include "large_branch_service.h"
#include "services/api_service.h"
#include "services/library_store.h"
#include "support/store_seed.h"
#include "ui_gap.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/students_tab.h"
#include "views/widgets/record_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <functional>
#include <limits>
#include <memory>

namespace {
using brevanta::AdminDashboard;
using brevanta::ApiService;
using brevanta::LibraryStore;
using brevanta::RecordList;
using brevanta::RecordListModel;
using brevanta::bench::Gap;
using brevanta::bench::longestGap;
using brevanta::bench::pump;

constexpr int studentsTabIndex = 5;
constexpr int bookingsTabIndex = 11;

int fromEnvironment(const char *name, int fallback)
{
    const int value = qEnvironmentVariableIntValue(name);
    return value > 0 ? value : fallback;
}

// Both loaders at once, as the home layout's refresh starts them.
QCoro::Task<void> loadBoth(LibraryStore *store)
{
    auto students = store->loadAdminStudents();
    auto bookings = store->loadAdminBookings();
    co_await std::move(students);
    co_await std::move(bookings);
}

// A signed-in administrator's dashboard, shown, its tabs loading nothing by themselves.
struct AdminScreen
{
    std::unique_ptr<LibraryStore> store = std::make_unique<LibraryStore>();
    std::unique_ptr<AdminDashboard> dashboard;
    int students = brevanta::bench::studentCount;
    int bookings = brevanta::bench::bookingCount;

    AdminScreen(bool offThread, int tab, int studentRows = brevanta::bench::studentCount,
                int bookingRows = brevanta::bench::bookingCount)
        : students(studentRows)
        , bookings(bookingRows)
    {
        seed(store).api()->token = QStringLiteral("bench");
        brevanta::seed(store).session().activeRole = QStringLiteral("admin");
        seed(store).api()->offThreadBytes
            = offThread ? ApiService::defaultOffThreadBytes : std::numeric_limits<qsizetype>::max();
        QList<brevanta::DashboardFrame::Loader> idle;
        for (int i = 0; i < AdminDashboard::tabTotal; ++i)
            idle.append([]() -> QCoro::Task<> { co_return; });
        dashboard = std::make_unique<AdminDashboard>(
            store.get(), tab, [](int) {}, idle);
        // As the home layout does: the dashboard rebuilds on every notification.
        QObject::connect(store.get(), &LibraryStore::changed, dashboard.get(), &AdminDashboard::rebuild);
        dashboard->resize(1280, 800);
        dashboard->show();
        QCoreApplication::processEvents();
        if (RecordList *shown = list(); shown && !offThread)
            shown->model()->offThreadRecords = std::numeric_limits<qsizetype>::max();
    }
    RecordList *list() const
    {
        return dashboard->currentTab() ? dashboard->currentTab()->findChild<RecordList *>() : nullptr;
    }
    bool settled() const
    {
        const RecordList *shown = list();
        return !shown || !shown->model()->isPreparing();
    }
    bool holdsBoth() const
    {
        return store->students().adminStudents.size() == students
            && store->bookings().adminBookings.size() == bookings;
    }
};

void BM_AdminLoadUiStall(benchmark::State &state)
{
    const bool offThread = state.range(0) != 0;
    if (!brevanta::bench::widgetApplication(state, "UiStall"))
        return;
    const brevanta::bench::LargeBranchService service;
    const int dashboards = fromEnvironment("BREVANTA_STALL_DASHBOARDS", 5);
    Gap worst;
    double firstFillWorstMs = 0;
    double sumMs = 0;
    int loads = 0;
    int over16 = 0;
    for (auto _ : state) {
        for (int d = 0; d < dashboards; ++d) {
            AdminScreen screen(offThread, studentsTabIndex);
            for (int i = 0; i < int(state.range(1)); ++i) {
                const Gap gap = longestGap([&] { QCoro::waitFor(loadBoth(screen.store.get())); },
                                           [&] { return screen.settled(); });
                worst.widen(gap);
                if (i == 0)
                    firstFillWorstMs = std::max(firstFillWorstMs, gap.uiMs);
                sumMs += gap.uiMs;
                ++loads;
                over16 += gap.uiMs > 16.0 ? 1 : 0;
            }
            RecordList *shown = screen.list();
            if (!screen.holdsBoth() || !shown || shown->model()->rowCount() != brevanta::bench::studentCount)
                state.SkipWithError(QStringLiteral("the loaders did not fill the store and the tab: %1 "
                                                   "students, %2 bookings, error %3")
                                        .arg(screen.store->students().adminStudents.size())
                                        .arg(screen.store->bookings().adminBookings.size())
                                        .arg(screen.store->errorMessage().value_or(QString()))
                                        .toUtf8()
                                        .constData());
        }
    }
    // In the UI thread's time, and the wall-clock gap beside it.
    state.counters["longest_stall_ms"] = worst.uiMs;
    state.counters["longest_wall_ms"] = worst.wallMs;
    state.counters["first_fill_longest_ms"] = firstFillWorstMs;
    state.counters["mean_longest_stall_ms"] = sumMs / std::max(1, loads);
    state.counters["loads_over_16ms"] = over16;
    state.counters["loads"] = loads;
    // Of a frame: at most 1 meets the goal.
    state.counters["longest_over_frame"] = worst.uiMs / 16.0;
}
BENCHMARK(BM_AdminLoadUiStall)
    ->ArgNames({"off_thread", "loads"})
    ->Args({1, fromEnvironment("BREVANTA_STALL_ITERATIONS", 10)})
    ->Args({0, 2})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A logout (the dashboard then goes, as the root view deletes the home screen) or a branch switch (the
// lists go out of date and empty) with both lists loaded and both tabs shown once, `students` students
// and twice as many bookings.
void BM_AdminTeardownUiStall(benchmark::State &state)
{
    const bool logout = state.range(0) == 0;
    const int students = int(state.range(1));
    const int bookings = 2 * students;
    if (!brevanta::bench::widgetApplication(state, "UiStall"))
        return;
    const brevanta::bench::LargeBranchService service(students, bookings);
    Gap worst;
    Gap floor;
    for (auto _ : state) {
        AdminScreen screen(true, studentsTabIndex, students, bookings);
        QCoro::waitFor(loadBoth(screen.store.get()));
        while (!screen.settled())
            pump();
        screen.dashboard->setSelectedIndex(bookingsTabIndex);
        QElapsedTimer shown;
        shown.start();
        while (!screen.list() || screen.list()->model()->rowCount() != bookings || shown.elapsed() < 300) {
            pump();
            if (shown.elapsed() > 60'000)
                break;
        }
        if (!screen.holdsBoth() || !screen.list() || screen.list()->model()->rowCount() != bookings) {
            state.SkipWithError("the lists were not loaded and shown");
            break;
        }
        // The floor: the dashboard left idle, once what the shown tab still finishes is done (a few ms
        // in the first idle window at 100,000 rows).
        longestGap([] {}, [] { return true; });
        floor.widen(longestGap([] {}, [] { return true; }));
        const Gap gap = longestGap(
            [&] {
                if (logout) {
                    screen.store->logout();
                    screen.dashboard.release()->deleteLater();
                } else {
                    brevanta::Branch north;
                    north.id = 2;
                    auto switching = screen.store->switchAdminBranch(north);
                    // The switch's request is awaited in the event loop the gap is measured over.
                    QCoro::waitFor(std::move(switching));
                }
            },
            [] { return true; });
        worst.widen(gap);
        if (!logout && !screen.store->students().adminStudents.isEmpty())
            state.SkipWithError("the switch did not empty the branch's lists");
    }
    state.counters["longest_stall_ms"] = worst.uiMs;
    state.counters["longest_wall_ms"] = worst.wallMs;
    state.counters["longest_over_frame"] = worst.uiMs / 16.0;
    state.counters["floor_stall_ms"] = floor.uiMs;
    state.counters["floor_wall_ms"] = floor.wallMs;
}
BENCHMARK(BM_AdminTeardownUiStall)
    ->ArgNames({"branch_switch", "students"})
    ->Args({0, brevanta::bench::studentCount})
    ->Args({1, brevanta::bench::studentCount})
    ->Args({0, 5 * brevanta::bench::studentCount})
    ->Args({1, 5 * brevanta::bench::studentCount})
    ->Iterations(fromEnvironment("BREVANTA_TEARDOWN_ITERATIONS", 3))
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
