// The student's "My Reserved Seat" tab as a tab switch builds it, in a shown 1280 x 800 window over a
// branch of the demo's size (20 general and 8 premium seats, 6 plans): the guided booking of a student
// without a booking (0) and the status card of one with a booking (1). Each switch builds the tab,
// polishes it, lays it out and paints the window; the switch back is not timed. Beside it, the yardstick
// for a ratio within one run: the same window showing as many plain buttons in a grid, as many as the
// form has tiles and buttons, under the same style sheet.
// Run alone (--benchmark_filter='BookSeatTab'): it needs a widget application, which cannot be had once
// another benchmark has made a plain one.
#include "admin_lists.h"
#include "models/service_config.h"
#include "services/library_store.h"
#include "support/store_seed.h"
#include "views/student_dashboard/student_dashboard.h"

#include <QApplication>
#include <QGridLayout>
#include <QJsonObject>
#include <QPushButton>
#include <QVBoxLayout>

#include <benchmark/benchmark.h>

#include <memory>

using namespace brevanta;

namespace {

bool widgetApplication(benchmark::State &state)
{
    return bench::widgetApplication(state, "BookSeatTab");
}

QList<Seat> demoSeats()
{
    QList<Seat> seats;
    for (int n = 1; n <= 28; ++n) {
        const bool premium = n > 20;
        const QString status = n % 7 == 0 ? QStringLiteral("occupied")
            : n == 13                     ? QStringLiteral("maintenance")
                                          : QStringLiteral("available");
        seats.append(Seat::fromJson(QJsonObject {
            {"id", n},
            {"seat_number", premium ? QStringLiteral("P%1").arg(n - 20) : QStringLiteral("A%1").arg(n)},
            {"type", premium ? "premium" : "general"},
            {"status", status}}));
    }
    return seats;
}

QList<LibraryPlan> demoPlans()
{
    QList<LibraryPlan> plans;
    const struct
    {
        const char *name;
        double price;
        int duration;
        const char *seatType;
    } rows[] = {{"Monthly Full Day", 1200, 30, "general"}, {"Quarterly Full Day", 3300, 90, "general"},
                {"Monthly Morning", 700, 30, "general"},   {"Monthly Evening", 700, 30, "general"},
                {"Monthly AC Cabin", 1800, 30, "premium"}, {"Quarterly AC Cabin", 5000, 90, "premium"}};
    int id = 1;
    for (const auto &row : rows)
        plans.append(LibraryPlan::fromJson(QJsonObject {{"id", id++},
                                                        {"name", row.name},
                                                        {"price", row.price},
                                                        {"duration", row.duration},
                                                        {"seat_type", row.seatType}}));
    return plans;
}

// A student's dashboard on its home tab, its loaders doing nothing, in a shown window.
struct StudentScreen
{
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<QWidget> window;
    StudentDashboard *dashboard = nullptr;

    explicit StudentScreen(bool booked)
    {
        setBaseUrlSetting(QStringLiteral("http://127.0.0.1:9/api"));
        store = std::make_unique<LibraryStore>();
        seed(store).studentData().currentStudent
            = StudentModel::fromJson(QJsonObject {{"id", 7}, {"name", "Diya Patel"}});
        seed(store).studentData().seats = demoSeats();
        seed(store).studentData().plans = demoPlans();
        seed(store).studentData().paymentUpiId = QStringLiteral("library@upi");
        if (booked) {
            seed(store).studentData().activeBooking
                = Booking::fromJson(QJsonObject {{"id", 41},
                                                 {"seat_number", "A3"},
                                                 {"seat_type", "general"},
                                                 {"plan_name", "Monthly Full Day"},
                                                 {"plan_price", 1200},
                                                 {"start_date", "2024-03-01"},
                                                 {"end_date", "2024-03-31"},
                                                 {"status", "active"}});
        }
        QList<DashboardFrame::Loader> idle;
        for (int i = 0; i < StudentDashboard::tabTotal; ++i)
            idle.append([]() -> QCoro::Task<> { co_return; });
        window = std::make_unique<QWidget>();
        window->resize(1280, 800);
        dashboard = new StudentDashboard(
            store.get(), 3, [](int) {}, idle, window.get());
        dashboard->resize(window->size());
        window->show();
        settle();
        // Once before timing: what only the first showing of the run does (the drop-down's arrow images,
        // the card shadow, fonts) is not what a tab switch costs.
        show(2);
        dashboard->setSelectedIndex(3);
        settle();
    }
    void settle()
    {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
    // Shows a tab as the navigation would, and brings the window to its first frame of it. Not inlined,
    // so that a profiler can be told to count only this (valgrind --toggle-collect='*StudentScreen::show*').
    [[gnu::noinline]] void show(int tab)
    {
        dashboard->setSelectedIndex(tab);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window->repaint();
    }
};

void BM_BookSeatTab(benchmark::State &state)
{
    if (!widgetApplication(state))
        return;
    StudentScreen screen(state.range(0) != 0);
    for (auto _ : state) {
        screen.show(2);
        state.PauseTiming();
        // Away to the receipts, and the tab's widgets go.
        screen.dashboard->setSelectedIndex(3);
        screen.settle();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BookSeatTab)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_BookSeatTabBareButtons(benchmark::State &state)
{
    if (!widgetApplication(state))
        return;
    // 28 seats, the full-day shift, 6 plans, 4 payment modes and the confirm button.
    constexpr int buttons = 40;
    QWidget window;
    window.resize(1280, 800);
    auto *layout = new QVBoxLayout(&window);
    window.show();
    QCoreApplication::processEvents();
    for (auto _ : state) {
        auto *page = new QWidget(&window);
        auto *grid = new QGridLayout(page);
        for (int i = 0; i < buttons; ++i)
            grid->addWidget(new QPushButton(QStringLiteral("Seat %1").arg(i), page), i / 8, i % 8);
        layout->addWidget(page);
        page->show();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        window.repaint();
        state.PauseTiming();
        delete page;
        QCoreApplication::processEvents();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BookSeatTabBareButtons)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
