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
        // Never destroyed: at exit Qt's font cache is gone before a static application would go.
        auto *app = new QApplication(argc, argv);
        AppTheme::apply(*app);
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
            s.activeBooking = ActiveBookingSummary {.endDate = QStringLiteral("2024-06-30"),
                                                    .seatNumber = QStringLiteral("A-%1").arg(i % 300),
                                                    .planName = QStringLiteral("Monthly")};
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
    const ActiveBookingSummary booking = s.activeBooking.value_or(ActiveBookingSummary());
    row.tags
        = {{QStringLiteral("Valid till ") + booking.endDate.value_or(QString()), AppTheme::successColor()},
           {QStringLiteral("Seat: ") + booking.seatNumber.value_or(QString()), AppTheme::primary()}};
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

// The list's model and proxy over the 10,000 students.
struct Records
{
    RecordListModel model;
    RecordFilterProxy proxy;
    Records()
    {
        proxy.setSourceModel(&model);
        model.setRecords(students(), studentRow);
    }
};

// The bare pair over the same names, filtered as the list filters: a fixed text, ignoring case.
struct Bare
{
    QStringListModel model {names()};
    QSortFilterProxyModel proxy;
    Bare()
    {
        proxy.setFilterCaseSensitivity(Qt::CaseInsensitive);
        proxy.setSourceModel(&model);
    }
};

// One filter pass per iteration: the filter is set (timed) and cleared again (not timed). With a view,
// it is laid out after each pass, as a shown list would be.
template<typename Apply, typename Clear>
void timeFilter(benchmark::State &state, QAbstractItemModel &proxy, Apply apply, Clear clear,
                QAbstractItemView *view = nullptr)
{
    if (view) {
        view->setModel(&proxy);
        view->resize(1000, 700);
        view->show();
        view->doItemsLayout();
    }
    for (auto _ : state) {
        apply();
        // A proxy may build its mapping only when asked: the row count completes the pass.
        benchmark::DoNotOptimize(proxy.rowCount());
        if (view)
            view->doItemsLayout();
        state.PauseTiming();
        clear();
        proxy.rowCount();
        if (view)
            view->doItemsLayout();
        state.ResumeTiming();
    }
}

bool needsWidgets(benchmark::State &state)
{
    if (ensureWidgetApplication())
        return true;
    state.SkipWithError("needs a widget application: run with --benchmark_filter='RecordList|Bare'");
    return false;
}

void BM_RecordListFill(benchmark::State &state)
{
    ensureWidgetApplication();
    for (auto _ : state) {
        RecordListModel model;
        model.setRecords(students(), studentRow);
        benchmark::DoNotOptimize(model.rowCount());
    }
}
BENCHMARK(BM_RecordListFill)->Unit(benchmark::kMillisecond);

// A store notification that brings the same 10,000 records again, mapped again or (when the screen's
// mapper allows it) recognised as the list mapped last time.
void BM_RecordListReloadSame(benchmark::State &state)
{
    ensureWidgetApplication();
    Records r;
    const auto remap
        = state.range(0) ? RecordListModel::Remap::WhenListChanged : RecordListModel::Remap::Always;
    for (auto _ : state) {
        r.model.setRecords(students(), studentRow, remap);
        benchmark::DoNotOptimize(r.proxy.rowCount());
    }
}
BENCHMARK(BM_RecordListReloadSame)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The model's own share of a reload: the rows are mapped beforehand.
void BM_RecordListSetRowsSame(benchmark::State &state)
{
    ensureWidgetApplication();
    Records r;
    QList<RecordRow> rows;
    for (const StudentModel &s : students())
        rows.append(studentRow(s));
    for (auto _ : state) {
        r.model.setRows(rows);
        benchmark::DoNotOptimize(r.proxy.rowCount());
    }
}
BENCHMARK(BM_RecordListSetRowsSame)->Unit(benchmark::kMillisecond);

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

void BM_RecordListSearch(benchmark::State &state)
{
    ensureWidgetApplication();
    Records r;
    timeFilter(
        state, r.proxy, [&] { r.proxy.setSearchText(kSearch); }, [&] { r.proxy.setSearchText({}); });
    r.proxy.setSearchText(kSearch);
    state.counters["shown"] = r.proxy.rowCount();
}
BENCHMARK(BM_RecordListSearch)->Unit(benchmark::kMillisecond);

// Every fourth student is inactive: the chip leaves 2,500 scattered rows.
void BM_RecordListChip(benchmark::State &state)
{
    ensureWidgetApplication();
    Records r;
    timeFilter(
        state, r.proxy, [&] { r.proxy.setFilterKey(QStringLiteral("inactive")); },
        [&] { r.proxy.setFilterKey({}); });
}
BENCHMARK(BM_RecordListChip)->Unit(benchmark::kMillisecond);

void BM_BareProxySearch(benchmark::State &state)
{
    ensureWidgetApplication();
    Bare b;
    timeFilter(
        state, b.proxy, [&] { b.proxy.setFilterFixedString(kSearch); },
        [&] { b.proxy.setFilterFixedString({}); });
}
BENCHMARK(BM_BareProxySearch)->Unit(benchmark::kMillisecond);

void BM_RecordListSearchWithView(benchmark::State &state)
{
    if (!needsWidgets(state))
        return;
    Records r;
    RecordListView view;
    timeFilter(
        state, r.proxy, [&] { r.proxy.setSearchText(kSearch); }, [&] { r.proxy.setSearchText({}); }, &view);
}
BENCHMARK(BM_RecordListSearchWithView)->Unit(benchmark::kMillisecond);

void BM_RecordListChipWithView(benchmark::State &state)
{
    if (!needsWidgets(state))
        return;
    Records r;
    RecordListView view;
    timeFilter(
        state, r.proxy, [&] { r.proxy.setFilterKey(QStringLiteral("inactive")); },
        [&] { r.proxy.setFilterKey({}); }, &view);
}
BENCHMARK(BM_RecordListChipWithView)->Unit(benchmark::kMillisecond);

// A window drag that changes the list's width: all 10,000 rows are laid out again at the new width, as
// a row's height follows it. Two widths in turn, so each pass measures at a width other than the last.
void BM_RecordListWidthChangeWithView(benchmark::State &state)
{
    if (!needsWidgets(state))
        return;
    Records r;
    RecordListView view;
    view.setModel(&r.proxy);
    view.resize(1000, 700);
    view.show();
    view.doItemsLayout();
    int width = 1000;
    for (auto _ : state) {
        width = width == 1000 ? 990 : 1000;
        view.resize(width, 700);
        view.doItemsLayout();
    }
}
BENCHMARK(BM_RecordListWidthChangeWithView)->Unit(benchmark::kMillisecond);

void BM_BareListViewSearch(benchmark::State &state)
{
    if (!needsWidgets(state))
        return;
    Bare b;
    QListView view;
    timeFilter(
        state, b.proxy, [&] { b.proxy.setFilterFixedString(kSearch); },
        [&] { b.proxy.setFilterFixedString({}); }, &view);
}
BENCHMARK(BM_BareListViewSearch)->Unit(benchmark::kMillisecond);

} // namespace
