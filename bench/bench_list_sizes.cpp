// What a list's first fill and its reload cost the UI thread at each size: the students tab of a shown
// dashboard, given 500 to 10,000 students through the store (no network), 1,999 and 2,000 on either side
// of where a fixed row count used to choose the thread; 10 rows show what a list of no cost leaves (the
// tab's rebuild and its paint). The figure is the longest stretch the UI thread worked between two ticks
// of a 1 ms timer, from the store's notification until the tab holds every row and 300 ms more (layouts,
// paints): in the thread's own processor time (ui_ms, the goal's figure) and on the wall clock (wall_ms),
// beside the floor a frame allows (floor_ms); the median of the runs, and the worst (ui_worst_ms).
// Run alone: --benchmark_filter=ListSize (it needs a widget application).
#include "admin_lists.h"
#include "models/service_config.h"
#include "services/api_service.h"
#include "services/library_store.h"
#include "support/store_seed.h"
#include "ui_gap.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/widgets/record_list.h"

#include <QCoreApplication>
#include <QElapsedTimer>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <functional>
#include <memory>

namespace {

using namespace brevanta;

constexpr double frameFloorMs = 4.0;

// The first `count` students of the benchmarks' branch, each a record of its own (as a load makes
// them); `round` changes every tenth one's wallet, as a reload would.
QList<StudentModel> makeStudents(int count, int round)
{
    QList<StudentModel> result = ApiService::_listShape<StudentModel>(
        {200, bench::students()}, {QStringLiteral("students")}, QStringLiteral("Failed."));
    result.resize(count);
    for (int i = 9; i < count; i += 10)
        result[i].walletBalance += round;
    return result;
}

// A signed-in administrator's dashboard on the students tab in a shown 1280 x 800 window, following
// the store's notifications as the home layout makes it; its tabs load nothing by themselves.
struct StudentsScreen
{
    std::unique_ptr<LibraryStore> store = std::make_unique<LibraryStore>();
    std::unique_ptr<AdminDashboard> dashboard;

    StudentsScreen()
    {
        seed(store).api()->token = QStringLiteral("bench");
        seed(store).session().activeRole = QStringLiteral("admin");
        QList<DashboardFrame::Loader> idle;
        for (int i = 0; i < AdminDashboard::tabTotal; ++i)
            idle.append([]() -> QCoro::Task<> { co_return; });
        dashboard = std::make_unique<AdminDashboard>(
            store.get(), 5, [](int) {}, idle);
        QObject::connect(store.get(), &LibraryStore::changed, dashboard.get(), &AdminDashboard::rebuild);
        dashboard->resize(1280, 800);
        dashboard->show();
        settle(300);
    }
    RecordListModel *model() const { return dashboard->currentTab()->findChild<RecordList *>()->model(); }
    static void settle(int ms)
    {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < ms)
            bench::pump();
    }
    // Hands the store `students`; the gap lasts until the tab holds them, and 300 ms more.
    bench::Gap show(QList<StudentModel> students)
    {
        const qsizetype count = students.size();
        return bench::longestGap(
            [&] {
                seed(store).students().adminStudents = std::move(students);
                seed(store).notify();
            },
            [&] { return model()->rowCount() == count && !model()->isPreparing(); });
    }
};

void BM_ListSizeUiCost(benchmark::State &state)
{
    const int count = int(state.range(0));
    const bool reload = state.range(1) != 0;
    if (!bench::widgetApplication(state, "ListSize"))
        return;
    setBaseUrlSetting(QStringLiteral("http://127.0.0.1:9/api"));
    QList<double> ui;
    QList<double> wall;
    int round = 0;
    std::unique_ptr<StudentsScreen> screen;
    for (auto _ : state) {
        state.PauseTiming();
        if (!reload || !screen) {
            screen = std::make_unique<StudentsScreen>();
            if (reload)
                screen->show(makeStudents(count, ++round));
        }
        QList<StudentModel> students = makeStudents(count, ++round);
        // The store's loaders free the list they replace on the worker; here it goes untimed.
        const QList<StudentModel> replaced = screen->store->students().adminStudents;
        state.ResumeTiming();
        const bench::Gap gap = screen->show(std::move(students));
        ui.append(gap.uiMs);
        wall.append(gap.wallMs);
    }
    screen.reset();
    if (ui.isEmpty())
        return;
    const auto median = [](QList<double> values) {
        std::sort(values.begin(), values.end());
        return values.at(values.size() / 2);
    };
    state.counters["ui_ms"] = median(ui);
    state.counters["wall_ms"] = median(wall);
    state.counters["ui_worst_ms"] = *std::max_element(ui.cbegin(), ui.cend());
    state.counters["floor_ms"] = frameFloorMs;
}
BENCHMARK(BM_ListSizeUiCost)
    ->ArgNames({"rows", "reload"})
    ->ArgsProduct({{10, 500, 1000, 1999, 2000, 10000}, {0, 1}})
    ->Iterations(9)
    ->Unit(benchmark::kMillisecond);

} // namespace
