/*
 * Checks how the admin and student dashboards choose, load, refresh and scroll their tabs. Many
 * tests build a dashboard with recording loaders in place of its own, so the calls list in the
 * shared log shows which tabs were loaded and in what order. Others let the dashboard load through
 * a store backed by a scripted fake service, or build a complete screen to look at scroll offsets.
 * Selected indexes go in through the constructor, setSelectedIndex, or the two jump methods, and
 * come back through a callback that fills a reported list. The log and store have to outlive the
 * frame, because its loads use them.
 */
#include "support/screen_catalogue.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "services/background_attendance_service.h"
#include "services/library_store.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/home_layout.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/widgets/pull_to_refresh_area.h"
#include "views/widgets/record_list_view.h"

#include <QCoro/QCoroTimer>
#include <QDate>
#include <QJsonArray>
#include <QLabel>
#include <QScrollBar>
#include <QtTest>

#include <chrono>
#include <memory>
#include <stdexcept>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Records which tab loaders ran, in order; each load can wait and can throw.
struct LoadLog
{
    // An index is appended when a load starts, and finished goes up once its wait is over, so the
    // two agree exactly when no load is still waiting. The default of -1 for throwingTab matches
    // no index, so nothing throws.
    QList<int> calls;
    int finished = 0;
    int delayMs = 0;
    int throwingTab = -1;
};

// With delayMs at 0 the coroutine never suspends and the whole load ends inside the call, which is
// why tests without a delay can check results straight away. The log is held as a bare pointer and
// is used again after the wait, so it must still exist then.
QCoro::Task<> recordLoad(LoadLog *log, int index)
{
    log->calls.append(index);
    if (log->delayMs > 0)
        co_await QCoro::sleepFor(std::chrono::milliseconds(log->delayMs));
    // Counted before the throw, so that a failing load also counts as finished and a wait for
    // finished to reach calls.size() can end.
    ++log->finished;
    if (index == log->throwingTab)
        throw std::runtime_error("escaped");
}

// Gives one loader for each index from 0 to count - 1. Each captures its own copy of i, so the
// logged number is the position of the loader that the frame picked.
QList<DashboardFrame::Loader> recordingLoaders(LoadLog *log, int count)
{
    QList<DashboardFrame::Loader> loaders;
    for (int i = 0; i < count; ++i)
        loaders.append([log, i]() { return recordLoad(log, i); });
    return loaders;
}

// The navigation label of the tab shown, from the tab's object name ("adminTab5", "studentTab2").
QString shownTitle(DashboardFrame *frame)
{
    // No current tab, a name without a number at its end, or a number outside the navigation items
    // all give an empty string, which then fails the comparison with the expected label.
    if (!frame->currentTab())
        return {};
    const QString name = frame->currentTab()->objectName();
    const bool admin = name.startsWith(QStringLiteral("adminTab"));
    bool ok = false;
    // The prefix "adminTab" has 8 characters and "studentTab" has 10, so "adminTab5" leaves "5"
    // and "studentTab2" leaves "2".
    const int index = name.mid(admin ? 8 : 10).toInt(&ok);
    const auto items = admin ? HomeLayout::adminItems() : HomeLayout::studentItems();
    return ok && index >= 0 && index < items.size() ? items.at(index).label : QString();
}

// Builds a dashboard on recording loaders and shows it in a window. The frame is declared last and
// therefore destroyed first, while the store, the log and the reported list that it refers to
// still exist. The destructor body runs before any of them goes, so the frame is also alive while
// waiting loads end.
template<typename Dashboard> struct FrameHarness
{
    StoreFixture f;
    LoadLog log;
    QList<int> reported;
    std::unique_ptr<Dashboard> frame;

    FrameHarness(int selectedIndex, int delayMs = 0, QSize size = QSize(1000, 700))
    {
        // The theme and the delay are set before the frame is built: the selected tab can start
        // loading during construction, and its loader reads delayMs at that moment.
        applyTheme();
        log.delayMs = delayMs;
        frame = std::make_unique<Dashboard>(
            f.store.get(), selectedIndex, [this](int index) { reported.append(index); },
            recordingLoaders(&log, Dashboard::tabTotal));
        showWindow(frame.get(), size);
    }
    ~FrameHarness()
    {
        // Loads still waiting write into the log; let them end first.
        QTRY_COMPARE_WITH_TIMEOUT(log.finished, log.calls.size(), 5000);
    }
    void shot(const QString &name)
    {
        // Delivers just the pending layout requests, so the picture has up-to-date geometry.
        // Running the event loop here instead could let a waiting load end and take the progress
        // indicator out of the shot.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        saveScreenshot(frame.get(), name);
    }
};

} // namespace

// QtTest runs the private slots as separate tests. A slot whose name ends in _data supplies the
// rows for the slot of the same name without that ending, which then runs once for each row.
class DashboardFramesTest : public QObject
{
    Q_OBJECT
private slots:
    // --- administrators ---

    void adminLoadsTheFirstTabWithProgress()
    {
        // The 600 ms wait keeps the load unfinished while the progress state is checked and
        // photographed.
        FrameHarness<AdminDashboard> h(5, 600);
        QCOMPARE(h.log.calls, QList<int> {5});
        QVERIFY(h.frame->isShowingProgress());
        QVERIFY(testing::findChild<QWidget>(h.frame.get(), "tabProgress"));
        h.shot(QStringLiteral("admin_dashboard_loading"));
        QTRY_VERIFY(h.frame->isTabLoaded(5));
        QVERIFY(!h.frame->isShowingProgress());
        QCOMPARE(shownTitle(h.frame.get()), QString("Students"));
        QVERIFY(h.reported.isEmpty());
        h.shot(QStringLiteral("admin_dashboard_students"));
    }

    // Each tab keeps its own scroll offset: a tab shown for the first time opens at its top, whatever the
    // tab before it was scrolled to, and one shown again where it was left.
    void eachTabKeepsItsOwnScrollOffset()
    {
        const std::unique_ptr<BuiltScreen> built
            = buildScreen(QStringLiteral("admin_dashboard"), QSize(360, 640));
        QVERIFY(built);
        auto *frame = built->window()->findChild<DashboardFrame *>();
        QVERIFY(frame);
        QScrollBar *bar = frame->refreshArea()->verticalScrollBar();
        // Selects a tab, waits for its load and then for the layout to settle, and gives back the
        // scroll value found. Reading the value earlier could catch an offset that the settling
        // content still changes.
        const auto show = [frame, bar](int index) {
            frame->setSelectedIndex(index);
            (void)QTest::qWaitFor(
                [frame, index]() { return frame->isTabLoaded(index) && !frame->isShowingProgress(); });
            waitUntilStill(frame->window());
            return bar->value();
        };
        show(0);
        QVERIFY2(bar->maximum() > 200, qPrintable(QString::number(bar->maximum())));
        // Stopping 40 short of the end gives an offset that is neither the top nor the bottom: a
        // maximum of 900 gives 860. A tab that merely jumped to its end would not pass.
        const int overview = bar->maximum() - 40;
        bar->setValue(overview);
        QCOMPARE(show(2), 0); // Library Photo Gallery, first shown
        QVERIFY2(bar->maximum() > 200, qPrintable(QString::number(bar->maximum())));
        bar->setValue(200);
        QCOMPARE(show(3), 0); // Student Ratings & Reviews
        // Tabs 0 and 2 are both revisited after other tabs were shown, and each expects its own
        // value. A single offset shared by the tabs would fail here, since the latest one set was
        // 200.
        QCOMPARE(show(0), overview);
        QCOMPARE(show(2), 200);
        saveScreenshot(built->window(), QStringLiteral("admin_gallery_scrolled_back_360"));
    }

    // A tab whose list scrolls under a fixed header keeps the list's offset as a page keeps its own; and
    // an offset belongs to the window's width it was taken at: at another width the tab opens at its top.
    void eachTabKeepsItsOffsetAtItsWidth_data()
    {
        // The rows cover both ways of scrolling: tab 0 moves the page's scroll bar, while tabs 7
        // and 8 are meant to scroll a list inside the tab.
        QTest::addColumn<int>("tab");
        QTest::newRow("Dashboard, a page") << 0;
        QTest::newRow("Attendance (WiFi), a list") << 7;
        QTest::newRow("Manage Seats, a list") << 8;
    }
    void eachTabKeepsItsOffsetAtItsWidth()
    {
        QFETCH(int, tab);
        // Sixty seats, and sixty students on the day's sheet, which the tab loads itself each time it is
        // shown.
        const auto manyRows = [](LibraryStore &store, FakeService &fake) {
            QList<Seat> seats;
            QList<StudentModel> students;
            QJsonArray sheet;
            for (int i = 1; i <= 60; ++i) {
                students.append(StudentModel::fromJson(
                    {{"id", i}, {"name", QStringLiteral("Student %1").arg(i)}, {"status", "active"}}));
                seats.append(Seat::fromJson(
                    {{"id", i}, {"seat_number", QStringLiteral("A%1").arg(i)}, {"status", "available"}}));
                sheet.append(QJsonObject {{"student_id", i},
                                          {"student_name", QStringLiteral("Student %1").arg(i)},
                                          {"status", "present"}});
            }
            seed(store).catalogue().adminSeats = seats;
            seed(store).students().adminStudents = students;
            fake.rescript("GET", "/admin/attendance",
                          FakeReply::json(200, QJsonObject {{"attendance", sheet}}));
        };
        const std::unique_ptr<BuiltScreen> built
            = buildScreen(QStringLiteral("admin_dashboard"), QSize(360, 640), Sample {}, manyRows);
        QVERIFY(built);
        auto *frame = built->window()->findChild<DashboardFrame *>();
        QVERIFY(frame);
        const auto show = [frame](int index) {
            frame->setSelectedIndex(index);
            (void)QTest::qWaitFor([frame, index]() {
                // The frame's own load has to end first; the sheet's indicator is looked up
                // afterwards in whichever tab is current. A tab without such an indicator counts
                // as ready at once.
                if (!frame->isTabLoaded(index) || frame->isShowingProgress())
                    return false;
                // The attendance sheet's own load.
                auto *sheetLoad
                    = frame->currentTab()->findChild<QWidget *>(QStringLiteral("attendanceProgress"));
                return !sheetLoad || !sheetLoad->isVisible();
            });
            waitUntilStill(frame->window());
        };
        // What scrolls the tab: the page, or the list in a tab that fills it.
        const auto bar = [frame]() {
            // Looked up again at each call, because the current tab changes between calls and a
            // scroll bar kept from an earlier tab would be the wrong one.
            auto *list = frame->currentTab()->findChild<RecordListView *>();
            return frame->currentTab()->fillsViewport() && list ? list->verticalScrollBar()
                                                                : frame->refreshArea()->verticalScrollBar();
        };
        // Any tab other than the tested one will do for leaving and coming back: tab 3 when
        // testing tab 0, otherwise tab 0.
        const int other = tab == 0 ? 3 : 0;
        show(tab);
        QVERIFY2(bar()->maximum() > 300, qPrintable(QString::number(bar()->maximum())));
        // Stays at least 40 short of the end and goes no further than 600. A maximum of 400 gives
        // 360 and a maximum of 900 gives 600; since the maximum is above 300, the offset is at
        // least 261.
        const int offset = std::min(bar()->maximum() - 40, 600);
        bar()->setValue(offset);
        show(other);
        show(tab);
        // Retried, because a scroll bar clamps its value to its maximum, so the offset can be
        // reached only once the content has its full height again.
        QTRY_COMPARE(bar()->value(), offset);
        saveScreenshot(built->window(), QStringLiteral("admin_tab%1_scrolled_back_360").arg(tab));

        show(other);
        // Resized while the other tab is shown, so the tested tab returns at width 480 with an
        // offset that was taken at 360.
        built->window()->resize(480, 640);
        show(tab);
        QCOMPARE(bar()->value(), 0);
        QTest::qWait(50); // nothing takes it down later, as the content settles
        QCOMPARE(bar()->value(), 0);
    }

    void adminClampsItsIndex_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("shown");
        // Indexes outside the range move to the nearest end: -4 becomes 0 and 40 becomes 16, the
        // last tab. The row with 16 itself shows that the last index is left as it is.
        QTest::newRow("below") << -4 << 0;
        QTest::newRow("above") << 40 << 16;
        QTest::newRow("last") << 16 << 16;
    }
    void adminClampsItsIndex()
    {
        QFETCH(int, selected);
        QFETCH(int, shown);
        FrameHarness<AdminDashboard> h(selected);
        QCOMPARE(h.frame->currentIndex(), shown);
        // The log holds the clamped index alone, so the clamping takes place before a loader is
        // picked.
        QCOMPARE(h.log.calls, QList<int> {shown});
    }

    void adminNavigationLoadsEachTabOnce()
    {
        FrameHarness<AdminDashboard> h(0);
        // Chosen in the navigation: loaded once, nothing reported back.
        h.frame->setSelectedIndex(8);
        QCOMPARE(h.frame->currentIndex(), 8);
        QCOMPARE(shownTitle(h.frame.get()), QString("Manage Seats"));
        h.frame->setSelectedIndex(9);
        h.frame->setSelectedIndex(10);
        h.frame->setSelectedIndex(8); // marked: no second load, no progress
        QVERIFY(!h.frame->isShowingProgress());
        QCOMPARE(h.log.calls, (QList<int> {0, 8, 9, 10}));
        QVERIFY(h.reported.isEmpty());
        // The same index again changes nothing.
        h.frame->setSelectedIndex(8);
        QCOMPARE(h.log.calls.size(), 4);
    }

    void adminLinkReportsTheIndex()
    {
        FrameHarness<AdminDashboard> h(0);
        // Unlike setSelectedIndex on this dashboard, a link followed from inside it also reports
        // the new index through the callback.
        h.frame->_navigateToTab(13);
        QCOMPARE(h.frame->currentIndex(), 13);
        QCOMPARE(h.reported, QList<int> {13});
        QCOMPARE(h.log.calls, (QList<int> {0, 13}));
        // The home layout hands the same index back: nothing more happens.
        h.frame->setSelectedIndex(13);
        QCOMPARE(h.reported.size(), 1);
        QCOMPARE(h.log.calls.size(), 2);
        // A link to the tab already shown loads nothing and reports nothing.
        h.frame->_navigateToTab(13);
        QCOMPARE(h.reported.size(), 1);
        QCOMPARE(h.log.calls.size(), 2);
        // Finance & Reports and Reports share a loader but not a mark.
        h.frame->_navigateToTab(14);
        QCOMPARE(h.log.calls, (QList<int> {0, 13, 14}));
    }

    void adminPullToRefreshReloadsTheShownTab()
    {
        FrameHarness<AdminDashboard> h(11, 100);
        QTRY_VERIFY(h.frame->isTabLoaded(11));
        // QPointer turns null when the tab object is destroyed, which is how the check further
        // down can tell that the old tab was replaced.
        QPointer<DashboardTab> before = h.frame->currentTab();
        // refresh() runs up to its first wait before it returns, so the progress and refreshing
        // states can be checked without turning the event loop. The 100 ms load keeps them up long
        // enough for the screenshot.
        auto refreshing = h.frame->refreshArea()->refresh();
        QVERIFY(h.frame->isShowingProgress());
        QVERIFY(h.frame->refreshArea()->isRefreshing());
        h.shot(QStringLiteral("admin_dashboard_refreshing"));
        QTRY_VERIFY(!h.frame->refreshArea()->isRefreshing());
        QCOMPARE(h.log.calls, (QList<int> {11, 11}));
        QVERIFY(h.frame->isTabLoaded(11));
        // The tab is built anew after the refresh.
        QTRY_VERIFY(!before);
        QCOMPARE(shownTitle(h.frame.get()), QString("Bookings"));
    }

    void adminEscapedFailureLeavesTheTabUnmarked()
    {
        // Built by hand because throwingTab has to be set before the frame exists, and the harness
        // creates its frame in its constructor. The log is declared before the frame so that it
        // outlives it.
        StoreFixture f;
        LoadLog log;
        log.throwingTab = 4;
        AdminDashboard frame(f.store.get(), 4, {}, recordingLoaders(&log, AdminDashboard::tabTotal));
        QVERIFY(!frame.isTabLoaded(4));
        QVERIFY(!frame.isShowingProgress());
        frame.setSelectedIndex(5);
        frame.setSelectedIndex(4);
        // The second 4 is the proof: a tab marked as loaded would not have run its loader again on
        // the way back from tab 5.
        QCOMPARE(log.calls, (QList<int> {4, 5, 4}));
    }

    void adminTabsLoadThroughTheStore()
    {
        applyTheme();
        StoreFixture f;
        // The token and role are in place before the dashboard is built, since its first requests
        // can go out during construction. No loaders are passed this time, so the dashboard uses
        // its own.
        seed(f.store).api()->token = QStringLiteral("token");
        seed(f.store).session().activeRole = QStringLiteral("admin");
        f.fake.script("GET", "/admin/bookings",
                      FakeReply::json(200, QJsonObject {{"bookings", QJsonArray {}}}));
        auto frame = std::make_unique<AdminDashboard>(f.store.get(), 11, [](int) {});
        const auto count = [&f](const QString &path) { return f.fake.requestsTo("GET", path).size(); };
        QTRY_VERIFY(frame->isTabLoaded(11));
        QCOMPARE(count("/admin/bookings"), 1);
        // Waited for separately, so the test does not depend on this request having gone out by
        // the time the tab is marked as loaded.
        QTRY_COMPARE(count("/admin/shift-requests"), 1);

        // Today's attendance sheet, with the date of the moment the load starts.
        frame->setSelectedIndex(7);
        QTRY_VERIFY(frame->isTabLoaded(7));
        const auto attendance = f.fake.lastRequest("GET", "/admin/attendance");
        QVERIFY(attendance);
        QCOMPARE(attendance->query.queryItemValue("date"), QDate::currentDate().toString("yyyy-MM-dd"));
        QVERIFY(!attendance->query.hasQueryItem("search"));

        // Back to a loaded tab: nothing is fetched; pull-to-refresh fetches it again.
        frame->setSelectedIndex(11);
        QCOMPARE(count("/admin/bookings"), 1);
        auto refreshing = frame->refreshArea()->refresh();
        QTRY_VERIFY(!frame->refreshArea()->isRefreshing());
        QCOMPARE(count("/admin/bookings"), 2);
        // The end of the refresh is not taken as the end of all loading, so the test waits for the
        // tab to be idle before the frame and the store are destroyed.
        QTRY_VERIFY(!frame->isTabLoading());
    }

    // --- students ---

    void studentClampsAndLoadsItsFirstTab_data()
    {
        QTest::addColumn<int>("selected");
        QTest::addColumn<int>("shown");
        QTest::newRow("below") << -3 << 0;
        QTest::newRow("above") << 12 << 7;
        QTest::newRow("inside") << 4 << 4;
    }
    void studentClampsAndLoadsItsFirstTab()
    {
        QFETCH(int, selected);
        QFETCH(int, shown);
        FrameHarness<StudentDashboard> h(selected, 600);
        QCOMPARE(h.frame->currentIndex(), shown);
        QCOMPARE(h.log.calls, QList<int> {shown});
        // The first frame already shows the progress indicator.
        QVERIFY(h.frame->isShowingProgress());
        QTRY_VERIFY(h.frame->isTabLoaded(shown));
        QVERIFY(!h.frame->isShowingProgress());
        h.shot(QStringLiteral("student_dashboard_tab%1").arg(shown));
    }

    void studentTabsLoadThroughTheStore()
    {
        applyTheme();
        // The service is a single shared instance. Resetting it first means that isRunning() below
        // can be true only through this dashboard, and the reset at the end keeps the ping from
        // running on into later tests.
        BackgroundAttendanceService::_resetInstance();
        StoreFixture f;
        seed(f.store).api()->token = QStringLiteral("token");
        auto frame = std::make_unique<StudentDashboard>(f.store.get(), 6, [](int) {});
        // The first student dashboard of the run starts the presence ping.
        QVERIFY(BackgroundAttendanceService::instance().isRunning());
        QTRY_VERIFY(frame->isTabLoaded(6));
        // The notifications first, then the whole dashboard.
        QStringList paths;
        for (const auto &request : f.fake.requests())
            paths << request.path;
        const qsizetype notifications = paths.indexOf("/api/student/notifications");
        const qsizetype dashboard = paths.indexOf("/api/student/dashboard");
        // indexOf gives -1 for a path that was not requested. A missing dashboard request fails as
        // well, since -1 is not greater than a notifications position of 0 or more.
        QVERIFY2(notifications >= 0 && dashboard > notifications, qPrintable(paths.join(", ")));
        // requestsTo takes the path without the "/api" that the recorded request paths carry.
        QCOMPARE(f.fake.requestsTo("GET", "/student/notifications").size(), 1);
        BackgroundAttendanceService::_resetInstance();
    }

    void studentNavigationReportsAndLoadsOnce()
    {
        FrameHarness<StudentDashboard> h(0);
        h.frame->setSelectedIndex(6);
        QCOMPARE(h.frame->currentIndex(), 6);
        QCOMPARE(shownTitle(h.frame.get()), QString("Notifications"));
        // On the student dashboard a selection from outside is reported too, which the admin one
        // does not do. The report is waited for, as it need not arrive within the call.
        QTRY_COMPARE(h.reported, QList<int> {6});
        h.frame->setSelectedIndex(6);
        h.frame->setSelectedIndex(0);
        h.frame->setSelectedIndex(6);
        // Four further selections add just one load: repeating 6 changes nothing, and 0 and 6 are
        // already marked when they are shown again.
        QCOMPARE(h.log.calls, (QList<int> {0, 6}));
        // An index beyond the last tab shows the last one.
        h.frame->setSelectedIndex(30);
        QCOMPARE(h.frame->currentIndex(), 7);
    }

    void studentJumpReportsAndLoads()
    {
        FrameHarness<StudentDashboard> h(0);
        h.frame->jumpToTab(2);
        QCOMPARE(h.frame->currentIndex(), 2);
        // The load is checked at once, but the report on the next line is waited for, so the
        // callback may come after jumpToTab has returned.
        QCOMPARE(h.log.calls, (QList<int> {0, 2}));
        QTRY_COMPARE(h.reported, QList<int> {2});
        // The home layout hands it back; a jump to the tab shown changes nothing.
        h.frame->setSelectedIndex(2);
        h.frame->jumpToTab(2);
        QTest::qWait(20); // nothing may be reported within this window
        QCOMPARE(h.reported, QList<int> {2});
        QCOMPARE(h.log.calls.size(), 2);
    }

    void studentPullToRefreshReloadsOnlyTheShownTab()
    {
        FrameHarness<StudentDashboard> h(3, 80);
        QTRY_VERIFY(h.frame->isTabLoaded(3));
        h.frame->setSelectedIndex(1);
        QTRY_VERIFY(h.frame->isTabLoaded(1));
        auto refreshing = h.frame->refreshArea()->refresh();
        QVERIFY(h.frame->isShowingProgress());
        QTRY_VERIFY(!h.frame->refreshArea()->isRefreshing());
        // Tabs 3 and 1 load once each when first shown, and the refresh adds the second 1. Going
        // back to tab 3 afterwards adds nothing, so the refresh left its mark alone.
        QCOMPARE(h.log.calls, (QList<int> {3, 1, 1}));
        h.frame->setSelectedIndex(3);
        QCOMPARE(h.log.calls.size(), 3);
    }

    void studentContentWidthCap_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columnWidth");
        // The two widths lie on either side of the cap, so the first row relies on maxContentWidth
        // being at least 900 and the second on its being below 1400.
        QTest::newRow("900 takes the full width") << 900 << 900;
        QTest::newRow("1400 is capped") << 1400 << StudentDashboard::maxContentWidth;
    }
    void studentContentWidthCap()
    {
        QFETCH(int, width);
        QFETCH(int, columnWidth);
        FrameHarness<StudentDashboard> h(0, 0, QSize(width, 600));
        QWidget *column = testing::findChild<QWidget>(h.frame.get(), "dashboardColumn");
        QVERIFY(column);
        QTRY_COMPARE(column->width(), columnWidth);
        // A capped column is centred in the viewport, whose width can be smaller than the window's
        // when a scroll bar takes room. With a viewport of 1400 and a cap of 1000, x would be 200.
        if (width > StudentDashboard::maxContentWidth)
            QCOMPARE(column->x(), (h.frame->refreshArea()->viewport()->width() - columnWidth) / 2);
        h.shot(QStringLiteral("student_dashboard_%1").arg(width));
    }
};

// Supplies main() with a QApplication, which the widgets need. The .moc include that follows is
// required because the Q_OBJECT class is declared in a .cpp file.
QTEST_MAIN(DashboardFramesTest)
#include "test_dashboard_frames.moc"
