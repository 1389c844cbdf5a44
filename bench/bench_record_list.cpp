// The long-list building block with 10,000 students: filling its model from the records, a search text
// and a status chip applied through its proxy, and the same with a list view laid out after each filter;
// beside a bare QStringListModel and QSortFilterProxyModel (and a bare QListView) over the same names.
// Run alone (--benchmark_filter='RecordList|Bare') for the view figures: they need a widget application,
// which cannot be had once another benchmark has made a plain one.
#include "models/account.h"
#include "theme/app_theme.h"
#include "views/widgets/record_list_model.h"
#include "views/widgets/record_list_view.h"

#include <QApplication>
#include <QJsonObject>
#include <QListView>
#include <QSortFilterProxyModel>
#include <QStringListModel>

#include <benchmark/benchmark.h>

using namespace brevanta;

namespace {

constexpr int kStudents = 10'000;

bool ensureWidgetApplication()
{
    if (!QCoreApplication::instance()) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        static int argc = 1;
        static char name[] = "brevanta_bench";
        static char *argv[] = {name, nullptr};
        static QApplication app(argc, argv);
        AppTheme::apply(app);
    }
    return qobject_cast<QApplication *>(QCoreApplication::instance()) != nullptr;
}

const QList<StudentModel> &students()
{
    static const QList<StudentModel> list = [] {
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
            s.activeBooking = QJsonObject {{"seat_number", QStringLiteral("A-%1").arg(i % 300)},
                                           {"plan_name", "Monthly"},
                                           {"end_date", "2024-06-30"}};
            result.append(s);
        }
        return result;
    }();
    return list;
}

// What a students screen maps each record to.
RecordRow studentRow(const StudentModel &s)
{
    RecordRow row;
    row.key = QString::number(s.id);
    row.title = s.name;
    const bool inactive = s.status == QLatin1String("inactive");
    const QColor status = inactive ? AppTheme::errorColor() : AppTheme::successColor();
    row.badges = {{s.status.toUpper(), status}};
    row.avatarText = s.name.left(1).toUpper();
    if (s.email && !s.email->isEmpty())
        row.subtitles.append(RecordLine(*s.email, QStringLiteral("mail")));
    row.subtitles.append(
        RecordLine(QStringLiteral("Mobile: ") + s.mobile + QStringLiteral(" • ") + *s.branchName,
                   QStringLiteral("phone")));
    const QJsonObject booking = s.activeBooking.value_or(QJsonObject());
    row.tags
        = {{QStringLiteral("Valid till ") + booking.value("end_date").toString(), AppTheme::successColor()},
           {QStringLiteral("Seat: ") + booking.value("seat_number").toString(), AppTheme::primary()}};
    row.trailingText = QStringLiteral("₹") + QString::number(s.walletBalance, 'f', 2);
    row.actions = {{QStringLiteral("edit"),
                    {},
                    QStringLiteral("edit"),
                    QStringLiteral("Edit Student Details"),
                    AppTheme::warning(),
                    RecordAction::Style::Icon},
                   {QStringLiteral("delete"),
                    {},
                    QStringLiteral("delete"),
                    QStringLiteral("Delete Student"),
                    AppTheme::errorColor(),
                    RecordAction::Style::Icon}};
    row.searchText = s.name + QLatin1Char('\n') + s.mobile;
    row.filterKey = s.status;
    return row;
}

QStringList names()
{
    QStringList list;
    list.reserve(kStudents);
    for (const StudentModel &s : students())
        list.append(s.name);
    return list;
}

const QString kSearch = QStringLiteral("student 12");

void BM_RecordListFill(benchmark::State &state)
{
    ensureWidgetApplication();
    const QList<StudentModel> &records = students();
    for (auto _ : state) {
        RecordListModel model;
        model.setRecords(records, studentRow);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_RecordListFill)->Unit(benchmark::kMillisecond);

// A store notification that brings the same 10,000 records again.
void BM_RecordListReloadSame(benchmark::State &state)
{
    ensureWidgetApplication();
    RecordListModel model;
    RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    model.setRecords(students(), studentRow);
    for (auto _ : state) {
        model.setRecords(students(), studentRow);
        benchmark::DoNotOptimize(proxy.rowCount());
    }
}
BENCHMARK(BM_RecordListReloadSame)->Unit(benchmark::kMillisecond);

void BM_BareStringListFill(benchmark::State &state)
{
    ensureWidgetApplication();
    for (auto _ : state) {
        QStringListModel model;
        model.setStringList(names());
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_BareStringListFill)->Unit(benchmark::kMillisecond);

// One filter pass per iteration: the filter is set (timed) and cleared again (not timed).
template<typename Apply, typename Clear> void timeFilter(benchmark::State &state, Apply apply, Clear clear)
{
    for (auto _ : state) {
        apply();
        state.PauseTiming();
        clear();
        state.ResumeTiming();
    }
}

void BM_RecordListSearch(benchmark::State &state)
{
    ensureWidgetApplication();
    RecordListModel model;
    RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    model.setRecords(students(), studentRow);
    timeFilter(
        state, [&] { proxy.setSearchText(kSearch); }, [&] { proxy.setSearchText({}); });
    state.counters["shown"] = [&] {
        proxy.setSearchText(kSearch);
        return proxy.rowCount();
    }();
}
BENCHMARK(BM_RecordListSearch)->Unit(benchmark::kMillisecond);

void BM_RecordListChip(benchmark::State &state)
{
    ensureWidgetApplication();
    RecordListModel model;
    RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    model.setRecords(students(), studentRow);
    timeFilter(
        state, [&] { proxy.setFilterKey(QStringLiteral("inactive")); }, [&] { proxy.setFilterKey({}); });
}
BENCHMARK(BM_RecordListChip)->Unit(benchmark::kMillisecond);

void BM_BareProxySearch(benchmark::State &state)
{
    ensureWidgetApplication();
    QStringListModel model(names());
    QSortFilterProxyModel proxy;
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setSourceModel(&model);
    timeFilter(
        state, [&] { proxy.setFilterFixedString(kSearch); }, [&] { proxy.setFilterFixedString({}); });
}
BENCHMARK(BM_BareProxySearch)->Unit(benchmark::kMillisecond);

// With a list view of 1000 by 700 over the proxy, laid out after each filter as the screen would be.
void BM_RecordListSearchWithView(benchmark::State &state)
{
    if (!ensureWidgetApplication()) {
        state.SkipWithError("needs a widget application: run with --benchmark_filter='RecordList|Bare'");
        return;
    }
    RecordListModel model;
    RecordFilterProxy proxy;
    proxy.setSourceModel(&model);
    model.setRecords(students(), studentRow);
    RecordListView view;
    view.setModel(&proxy);
    view.resize(1000, 700);
    view.show();
    view.doItemsLayout();
    timeFilter(
        state,
        [&] {
            proxy.setSearchText(kSearch);
            view.doItemsLayout();
        },
        [&] {
            proxy.setSearchText({});
            view.doItemsLayout();
        });
}
BENCHMARK(BM_RecordListSearchWithView)->Unit(benchmark::kMillisecond);

void BM_BareListViewSearch(benchmark::State &state)
{
    if (!ensureWidgetApplication()) {
        state.SkipWithError("needs a widget application: run with --benchmark_filter='RecordList|Bare'");
        return;
    }
    QStringListModel model(names());
    QSortFilterProxyModel proxy;
    proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
    proxy.setSourceModel(&model);
    QListView view;
    view.setModel(&proxy);
    view.resize(1000, 700);
    view.show();
    view.doItemsLayout();
    timeFilter(
        state,
        [&] {
            proxy.setFilterFixedString(kSearch);
            view.doItemsLayout();
        },
        [&] {
            proxy.setFilterFixedString({});
            view.doItemsLayout();
        });
}
BENCHMARK(BM_BareListViewSearch)->Unit(benchmark::kMillisecond);

} // namespace
