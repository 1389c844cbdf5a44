// The students tab with 10,000 students, shown in a 1280 x 800 window: filling its list from the store
// (the cards mapped, the search keys made, the filter applied and the view laid out), then a search typed
// into its field (the filter applied, the proxy counted and the view laid out); beside a bare QListView
// over a QStringListModel of the same names behind a QSortFilterProxyModel with a fixed-string filter.
// Run alone (--benchmark_filter='StudentsTab|BareStudents'): they need a widget application, which cannot
// be had once another benchmark has made a plain one.
#include "admin_lists.h"
#include "models/service_config.h"
#include "services/library_store.h"
#include "support/store_seed.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/students_tab.h"
#include "views/widgets/record_list.h"

#include <QApplication>
#include <QJsonObject>
#include <QLineEdit>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <benchmark/benchmark.h>

#include <memory>

using namespace brevanta;

namespace {

constexpr int kStudents = 10'000;
const QString kSearch = QStringLiteral("student 12");

bool widgetApplication(benchmark::State &state)
{
    return bench::widgetApplication(state, "StudentsTab|BareStudents");
}

// A fresh list each call: the tab maps a list it has not seen.
QList<StudentModel> makeStudents()
{
    QList<StudentModel> result;
    result.reserve(kStudents);
    for (int i = 1; i <= kStudents; ++i) {
        StudentModel s;
        s.id = i;
        s.name = QStringLiteral("Student %1").arg(i);
        s.mobile = QStringLiteral("9%1").arg(i, 9, 10, QLatin1Char('0'));
        s.email = QStringLiteral("student%1@example.in").arg(i);
        s.studentCode = QStringLiteral("STU-%1").arg(i, 5, 10, QLatin1Char('0'));
        s.branchName = QStringLiteral("Central");
        s.walletBalance = (i % 50) * 10.5;
        s.status = i % 4 ? QStringLiteral("active") : QStringLiteral("inactive");
        s.activeBooking = ActiveBookingSummary {.endDate = QStringLiteral("2024-06-30"),
                                                .seatNumber = QStringLiteral("A-%1").arg(i % 300),
                                                .planName = QStringLiteral("Monthly")};
        result.append(s);
    }
    return result;
}

// The dashboard on the students tab, its loaders doing nothing, in a shown window.
struct StudentsScreen
{
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<AdminDashboard> dashboard;
    StudentsTab *tab = nullptr;
    QLineEdit *search = nullptr;

    StudentsScreen()
    {
        setBaseUrlSetting(QStringLiteral("http://127.0.0.1:9/api"));
        store = std::make_unique<LibraryStore>();
        QList<DashboardFrame::Loader> idle;
        for (int i = 0; i < AdminDashboard::tabTotal; ++i)
            idle.append([]() -> QCoro::Task<> { co_return; });
        dashboard = std::make_unique<AdminDashboard>(
            store.get(), 5, [](int) {}, idle);
        dashboard->resize(1280, 800);
        dashboard->show();
        QCoreApplication::processEvents();
        tab = qobject_cast<StudentsTab *>(dashboard->currentTab());
        search = tab->findChild<QLineEdit *>(QStringLiteral("studentSearch"));
    }
    void type(const QString &text)
    {
        search->setText(text);
        emit search->textEdited(text);
        benchmark::DoNotOptimize(tab->list()->shownCount());
        tab->list()->view()->doItemsLayout();
    }
};

void BM_StudentsTabFill(benchmark::State &state)
{
    if (!widgetApplication(state))
        return;
    StudentsScreen screen;
    for (auto _ : state) {
        state.PauseTiming();
        QList<StudentModel> students = makeStudents();
        state.ResumeTiming();
        brevanta::seed(screen.store).students().adminStudents = std::move(students);
        screen.tab->rebuild();
        // Long lists are mapped on the worker thread: the fill ends when their rows are in.
        while (screen.tab->list()->model()->isPreparing())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
        screen.tab->list()->view()->doItemsLayout();
        benchmark::DoNotOptimize(screen.tab->list()->shownCount());
    }
}
BENCHMARK(BM_StudentsTabFill)->Unit(benchmark::kMillisecond);

// One search per iteration, typed (timed) and cleared again (not timed).
void BM_StudentsTabSearch(benchmark::State &state)
{
    if (!widgetApplication(state))
        return;
    StudentsScreen screen;
    brevanta::seed(screen.store).students().adminStudents = makeStudents();
    screen.tab->rebuild();
    while (screen.tab->list()->model()->isPreparing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    for (auto _ : state) {
        screen.type(kSearch);
        state.PauseTiming();
        screen.type(QString());
        state.ResumeTiming();
    }
    screen.type(kSearch);
    state.counters["shown"] = screen.tab->list()->shownCount();
}
BENCHMARK(BM_StudentsTabSearch)->Unit(benchmark::kMillisecond);

// A status chosen with a search already typed: every fourth student is inactive.
void BM_StudentsTabSearchAndStatus(benchmark::State &state)
{
    if (!widgetApplication(state))
        return;
    StudentsScreen screen;
    brevanta::seed(screen.store).students().adminStudents = makeStudents();
    screen.tab->rebuild();
    while (screen.tab->list()->model()->isPreparing())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    screen.dashboard->_statusFilter = QStringLiteral("inactive");
    for (auto _ : state) {
        screen.type(QStringLiteral("student 1"));
        state.PauseTiming();
        screen.type(QString());
        state.ResumeTiming();
    }
}
BENCHMARK(BM_StudentsTabSearchAndStatus)->Unit(benchmark::kMillisecond);

struct BareList
{
    QStringListModel model;
    QSortFilterProxyModel proxy;
    QListView view;
    BareList()
    {
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSourceModel(&model);
        view.setModel(&proxy);
        view.resize(1280, 800);
        view.show();
    }
    static QStringList names(const QList<StudentModel> &students)
    {
        QStringList list;
        list.reserve(students.size());
        for (const StudentModel &s : students)
            list.append(s.name);
        return list;
    }
};

void BM_BareStudentsFill(benchmark::State &state)
{
    if (!widgetApplication(state))
        return;
    BareList bare;
    for (auto _ : state) {
        state.PauseTiming();
        const QStringList names = BareList::names(makeStudents());
        state.ResumeTiming();
        bare.model.setStringList(names);
        bare.view.doItemsLayout();
        benchmark::DoNotOptimize(bare.proxy.rowCount());
    }
}
BENCHMARK(BM_BareStudentsFill)->Unit(benchmark::kMillisecond);

void BM_BareStudentsSearch(benchmark::State &state)
{
    if (!widgetApplication(state))
        return;
    BareList bare;
    bare.model.setStringList(BareList::names(makeStudents()));
    for (auto _ : state) {
        bare.proxy.setFilterFixedString(kSearch);
        benchmark::DoNotOptimize(bare.proxy.rowCount());
        bare.view.doItemsLayout();
        state.PauseTiming();
        bare.proxy.setFilterFixedString({});
        bare.proxy.rowCount();
        bare.view.doItemsLayout();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_BareStudentsSearch)->Unit(benchmark::kMillisecond);

} // namespace
