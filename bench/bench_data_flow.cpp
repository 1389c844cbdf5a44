// What one store operation costs the screens: the UI thread's CPU time and the widgets made and deleted
// while an administrator, signed in with 10,000 students and 20,000 bookings and the Students tab shown,
// (a) collects one fee (the overview's figures come back changed, the bookings unchanged) and (b) lets
// one silent refresh run in which nothing changed. Also the row models reset and the store's
// notifications meanwhile. With screens:0 the store runs alone: the difference is the screens' share.
// The service runs on a thread of its own, so its work is not counted.
// Run alone (--benchmark_filter=DataFlow): it needs a widget application.
#include "admin_lists.h"
#include "models/service_config.h"
#include "services/library_store.h"
#include "support/fake_service.h"
#include "support/store_seed.h"
#include "views/dashboard_frame.h"
#include "views/home_layout.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QChildEvent>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QThread>

#include <QCoroTask>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <limits>
#include <memory>
#include <vector>

namespace {
using brevanta::HomeLayout;
using brevanta::LibraryStore;
using brevanta::testing::FakeReply;
using brevanta::testing::FakeService;

constexpr int kStudentsTab = 5;
constexpr int kRounds = 12;

double threadCpuMs()
{
    timespec now {};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return double(now.tv_sec) * 1e3 + double(now.tv_nsec) / 1e6;
}

// Counts the widgets given a parent (made) and taken from one (deleted or moved out).
class WidgetCounter : public QObject
{
public:
    int made = 0;
    int gone = 0;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::ChildAdded || event->type() == QEvent::ChildRemoved) {
            auto *child = static_cast<QChildEvent *>(event)->child();
            if (child && child->isWidgetType())
                ++(event->type() == QEvent::ChildAdded ? made : gone);
        }
        return QObject::eventFilter(watched, event);
    }
};

QByteArray dashboardBody(int dueStudents)
{
    QJsonArray due;
    for (int i = 1; i <= dueStudents; ++i)
        due.append(QJsonObject {{"student_id", i},
                                {"student_name", QStringLiteral("Student %1").arg(i)},
                                {"mobile", QStringLiteral("9%1").arg(i, 9, 10, QLatin1Char('0'))},
                                {"seat_number", QStringLiteral("A-%1").arg(i)},
                                {"plan_name", "Monthly"},
                                {"pending_amount", 1200},
                                {"end_date", "2024-06-30"},
                                {"days_left", 3}});
    const QJsonObject stats {{"total_students", brevanta::bench::studentCount},
                             {"available_seats", 40},
                             {"total_seats", 300},
                             {"active_bookings", 16000},
                             {"pending_fees_total", 1200 * dueStudents}};
    const QJsonObject body {
        {"stats", stats}, {"students_with_pending_fees", due}, {"expiring_students", due}};
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

// An administrator signed in on a service with the large lists, on the Students tab of a shown window.
struct SignedInAdmin
{
    FakeService *service = new FakeService;
    QThread serviceThread;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<HomeLayout> layout;

    // `changingDashboard`: each dashboard reload after the first brings other figures than the one before.
    // Without `screens` the store runs alone, which tells the screens' share of the time apart.
    SignedInAdmin(bool changingDashboard, bool screens)
    {
        FakeService &fake = *service;
        const auto json
            = [](const QByteArray &body) { return FakeReply::raw(200, body, "application/json"); };
        fake.script("GET", "/admin/students", json(brevanta::bench::students()));
        fake.script("GET", "/admin/bookings", json(brevanta::bench::bookings()));
        fake.script("GET", "/admin/shift-requests", json(R"({"shift_requests":[]})"));
        fake.script("GET", "/admin/dashboard", json(dashboardBody(3)));
        if (changingDashboard) {
            // The setup's own loads take the first few; every later reload alternates.
            for (int i = 0; i < 4 + 2 * kRounds; ++i)
                fake.script("GET", "/admin/dashboard", json(dashboardBody(i % 2 ? 3 : 2)));
        }
        fake.script("GET", "/admin/staff", json(R"({"staff":[]})"));
        fake.script("GET", "/admin/shifts", json(R"({"shifts":[]})"));
        fake.script("GET", "/admin/seats", json(R"({"seats":[]})"));
        fake.script("GET", "/admin/library-plans", json(R"({"plans":[]})"));
        fake.script("GET", "/admin/pending-recharges", json(R"({"pending_recharges":[]})"));
        fake.script("GET", "/admin/wallet-transactions", json(R"({"transactions":[]})"));
        fake.script("GET", "/admin/notices", json(R"({"notices":[]})"));
        fake.script("GET", "/admin/registration-requests", json(R"({"registration_requests":[]})"));
        fake.script("GET", "/admin/branch/upi", json(R"({"upi_id":"lib@upi","payee_name":"Library"})"));
        fake.script("GET", "/admin/expenses", json(R"({"expenses":[]})"));
        fake.script("POST", "/admin/students/7/collect-fee", json(R"({"success":true})"));
        brevanta::setBaseUrlSetting(fake.baseUrl());
        service->moveToThread(&serviceThread);
        QObject::connect(&serviceThread, &QThread::finished, service, &QObject::deleteLater);
        serviceThread.start();

        store = std::make_unique<LibraryStore>();
        seed(store).api()->token = QStringLiteral("bench");
        brevanta::seed(store).session().activeRole = QStringLiteral("admin");
        if (screens) {
            layout = std::make_unique<HomeLayout>(store.get(), [] {});
            layout->resize(1280, 800);
            layout->show();
            layout->_onDashboardIndexChanged(kStudentsTab);
        }
        QCoro::waitFor(refresh(false));
        settle();
    }

    // The home layout's refresh, or its ten loaders when no layout is shown.
    QCoro::Task<> refresh(bool silent)
    {
        if (layout) {
            co_await layout->_handleRefresh(silent);
            co_return;
        }
        // All at once, as the layout starts them.
        store->silenceRefreshFailures(silent);
        std::vector<QCoro::Task<>> running;
        for (const HomeLayout::Loader &loader :
             HomeLayout::defaultRefreshLoaders(store.get(), store->session().activeRole))
            running.push_back(loader());
        for (auto &task : running)
            co_await task;
        store->silenceRefreshFailures(false);
    }
    ~SignedInAdmin()
    {
        layout.reset();
        store.reset();
        serviceThread.quit();
        serviceThread.wait();
    }

    void settle()
    {
        while (layout && layout->dashboard() && layout->dashboard()->isTabLoading())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
    }
};

template<typename Operation> void measure(benchmark::State &state, SignedInAdmin &admin, Operation operation)
{
    WidgetCounter counter;
    int resets = 0;
    if (admin.layout) {
        for (QAbstractItemModel *model : admin.layout->findChildren<QAbstractItemModel *>())
            QObject::connect(model, &QAbstractItemModel::modelReset, [&resets] { ++resets; });
    }
    int notifications = 0;
    QObject::connect(admin.store.get(), &LibraryStore::changed, [&notifications] { ++notifications; });
    // Where the store notifies by area: the notifications that concern the students list shown. Where
    // it has one notification for everything, every one reaches the list (the spy is not valid then).
    QSignalSpy students(admin.store.get(), SIGNAL(studentsChanged()));
    double cpuMs = 0;
    double leastMs = std::numeric_limits<double>::max();
    qApp->installEventFilter(&counter);
    for (auto _ : state) {
        const double before = threadCpuMs();
        operation();
        admin.settle();
        const double spent = threadCpuMs() - before;
        cpuMs += spent;
        leastMs = std::min(leastMs, spent);
    }
    qApp->removeEventFilter(&counter);
    const double rounds = double(state.iterations());
    // The least is the steadiest figure on a busy machine.
    state.counters["ui_cpu_ms"] = cpuMs / rounds;
    state.counters["ui_cpu_ms_least"] = leastMs;
    state.counters["notifications"] = double(notifications) / rounds;
    state.counters["students_tab_notified"]
        = (students.isValid() ? double(students.count()) : notifications) / rounds;
    state.counters["widgets_made"] = double(counter.made) / rounds;
    state.counters["widgets_gone"] = double(counter.gone) / rounds;
    state.counters["model_resets"] = double(resets) / rounds;
}

void BM_DataFlowFeeCollection(benchmark::State &state)
{
    if (!brevanta::bench::widgetApplication(state, "DataFlow"))
        return;
    SignedInAdmin admin(true, state.range(0) != 0);
    LibraryStore *store = admin.store.get();
    measure(state, admin, [store] {
        const brevanta::FeeCollection fee {.studentId = 7,
                                           .amount = 1200,
                                           .paymentMethod = QStringLiteral("cash"),
                                           .months = 1,
                                           .notes = std::nullopt};
        const auto outcome = QCoro::waitFor(store->collectFee(store->branchStamp(), fee));
        benchmark::DoNotOptimize(outcome);
    });
    if (store->students().adminStudents.size() != brevanta::bench::studentCount)
        state.SkipWithError("the students were not loaded");
}
BENCHMARK(BM_DataFlowFeeCollection)
    ->ArgName("screens")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

void BM_DataFlowSilentRefresh(benchmark::State &state)
{
    if (!brevanta::bench::widgetApplication(state, "DataFlow"))
        return;
    SignedInAdmin admin(false, state.range(0) != 0);
    measure(state, admin, [&admin] { QCoro::waitFor(admin.refresh(true)); });
    if (admin.store->bookings().adminBookings.size() != brevanta::bench::bookingCount)
        state.SkipWithError("the bookings were not loaded");
}
BENCHMARK(BM_DataFlowSilentRefresh)
    ->ArgName("screens")
    ->Arg(1)
    ->Arg(0)
    ->Iterations(kRounds)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
