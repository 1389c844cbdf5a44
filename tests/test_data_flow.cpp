// How the screens hear from the store: each tab's first showing sends each of its requests once; a
// notification updates a shown list in place (keyboard focus, current row and scroll position stay);
// screens that show lists they do not load fetch them once; a dialog shows the store's failure text.
#include "services/background_attendance_service.h"
#include "services/library_store.h"
#include "support/empty_lists.h"
#include "support/fake_platform.h"
#include "support/screen_host.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/panels/branch_settings_panel.h"
#include "views/admin_dashboard/students_tab.h"
#include "views/student_dashboard/receipts_tab.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/record_list.h"
#include "views/widgets/status_badge.h"

#include <QAbstractScrollArea>
#include <QJsonArray>
#include <QScrollArea>
#include <QScrollBar>
#include <QtTest>

#include <limits>

using namespace brevanta;
using namespace brevanta::testing;

Q_DECLARE_METATYPE(QStringList)

namespace {

QString requestName(const RecordedRequest &request)
{
    return request.method + QLatin1Char(' ') + request.path.mid(4); // below "/api"
}

// Every request the service received, by name, sorted so that the order of parallel loads is no matter.
QStringList receivedRequests(const FakeService &fake)
{
    QStringList names;
    for (const RecordedRequest &request : fake.requests())
        names << requestName(request);
    names.sort();
    return names;
}

// Waits until the frame's load and every request that followed it have ended.
bool settled(const DashboardFrame &frame, int tab, LibraryStore &store)
{
    if (!frame.isTabLoaded(tab) || seed(store).api()->requestsInFlight() > 0)
        return false;
    // What an answer started (a panel's own load) starts while the events are handled.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
    return seed(store).api()->requestsInFlight() == 0;
}

QJsonObject studentJson(int id, const QString &name)
{
    return QJsonObject {{"id", id},
                        {"name", name},
                        {"mobile", QStringLiteral("9%1").arg(id, 9, 10, QLatin1Char('0'))},
                        {"status", "active"}};
}

QJsonArray studentsJson(int count, const QString &renamed = {})
{
    QJsonArray students;
    for (int i = 1; i <= count; ++i)
        students.append(
            studentJson(i, i == 40 && !renamed.isEmpty() ? renamed : QStringLiteral("Student %1").arg(i)));
    return students;
}

QJsonObject seatJson(int id)
{
    return QJsonObject {{"id", id}, {"seat_number", QStringLiteral("A-%1").arg(id)}};
}

// The branch settings panel as the frame shows it: inside a scroll area filling `screen`.
BranchSettingsPanel *settingsPanelInScroll(QWidget *screen, LibraryStore *store)
{
    auto *scroll = new QScrollArea(screen);
    scroll->setWidgetResizable(true);
    auto *hostLayout = new QVBoxLayout(screen);
    hostLayout->addWidget(scroll);
    auto *panel = new BranchSettingsPanel(store);
    scroll->setWidget(panel);
    return panel;
}

} // namespace

class DataFlowTest : public QObject
{
    Q_OBJECT
private slots:
    // --- each tab built once, each load sent once ---

    void firstShowingSendsEachRequestOnce_data()
    {
        QTest::addColumn<bool>("admin");
        QTest::addColumn<int>("tab");
        QTest::addColumn<QStringList>("expected");
        const QStringList overviewLists {"GET /admin/shifts", "GET /admin/seats", "GET /admin/library-plans",
                                         "GET /admin/registration-requests"};
        const QStringList catalogue {"GET /admin/shifts", "GET /admin/seats", "GET /admin/library-plans"};
        const QStringList bookings {"GET /admin/bookings", "GET /admin/shift-requests"};
        const QStringList studentDashboard {"GET /student/dashboard", "POST /student/attendance/ping",
                                            "GET /student/attendance"};
        QTest::newRow("admin 0 Dashboard")
            << true << 0 << (QStringList {"GET /admin/dashboard"} + bookings + overviewLists);
        // The counts read the seats, bookings and students, which no other screen has loaded yet.
        QTest::newRow("admin 1 Library Settings")
            << true << 1
            << (QStringList {"GET /admin/branch/upi", "GET /admin/branch", "GET /admin/students"} + catalogue
                + bookings);
        // Six panels load their own data when they are built, besides the frame's load of the tab.
        QTest::newRow("admin 2 Library Photo Gallery")
            << true << 2 << QStringList {"GET /admin/gallery", "GET /admin/gallery"};
        QTest::newRow("admin 3 Student Ratings & Reviews")
            << true << 3 << QStringList {"GET /admin/ratings", "GET /admin/ratings"};
        QTest::newRow("admin 4 Staff Management")
            << true << 4 << QStringList {"GET /admin/staff", "GET /admin/staff"};
        QTest::newRow("admin 5 Students")
            << true << 5 << QStringList {"GET /admin/students", "GET /admin/registration-requests"};
        QTest::newRow("admin 6 Registration Requests")
            << true << 6
            << QStringList {"GET /admin/registration-requests", "GET /admin/registration-requests"};
        // Each attendance load loads the students first while the branch has none.
        QTest::newRow("admin 7 Attendance (WiFi)")
            << true << 7
            << QStringList {"GET /admin/students", "GET /admin/attendance", "GET /admin/students",
                            "GET /admin/attendance"};
        QTest::newRow("admin 8 Manage Seats") << true << 8 << catalogue;
        // The shift and plan panels read the raw lists, which their own loaders fetch besides the frame's.
        QTest::newRow("admin 9 Manage Shifts")
            << true << 9 << (catalogue + QStringList {"GET /admin/shifts"});
        QTest::newRow("admin 10 Library Plans")
            << true << 10 << (catalogue + QStringList {"GET /admin/library-plans", "GET /admin/shifts"});
        QTest::newRow("admin 11 Bookings") << true << 11 << bookings;
        QTest::newRow("admin 12 Payments & Approvals")
            << true << 12 << QStringList {"GET /admin/pending-recharges", "GET /admin/wallet-transactions"};
        QTest::newRow("admin 13 Finance & Reports") << true << 13 << QStringList {"GET /admin/expenses"};
        QTest::newRow("admin 14 Reports") << true << 14 << QStringList {"GET /admin/expenses"};
        QTest::newRow("admin 15 Notifications") << true << 15 << QStringList {"GET /admin/notices"};
        QTest::newRow("admin 16 Recycle Bin")
            << true << 16 << QStringList {"GET /admin/recycle-bin", "GET /admin/recycle-bin"};

        QTest::newRow("student 0 Dashboard") << false << 0 << studentDashboard;
        QTest::newRow("student 1 My Bookings") << false << 1 << QStringList {"GET /student/bookings"};
        QTest::newRow("student 2 My Reserved Seat")
            << false << 2 << QStringList {"GET /student/seats", "GET /student/plans"};
        // The receipts are the student's bookings, loaded once when no tab has loaded them yet.
        QTest::newRow("student 3 Receipts")
            << false << 3 << QStringList {"GET /student/wallet", "GET /student/bookings"};
        QTest::newRow("student 4 Attendance History")
            << false << 4 << QStringList {"GET /student/attendance"};
        QTest::newRow("student 5 Rate & Review") << false << 5 << QStringList {"GET /student/ratings"};
        QTest::newRow("student 6 Notifications")
            << false << 6 << (QStringList {"GET /student/notifications"} + studentDashboard);
        QTest::newRow("student 7 My Profile") << false << 7 << studentDashboard;
    }
    void firstShowingSendsEachRequestOnce()
    {
        QFETCH(bool, admin);
        QFETCH(int, tab);
        QFETCH(QStringList, expected);
        applyTheme();
        BackgroundAttendanceService::_resetInstance();
        StoreFixture f;
        FakePlatform platform;
        scriptEmptyLists(f.fake);
        seed(f.store).api()->token = QStringLiteral("token");
        seed(f.store).session().activeRole = admin ? QStringLiteral("admin") : QStringLiteral("student");
        // Replies are read at once, so whatever an answer starts has started when the next one is read.
        seed(f.store).api()->offThreadBytes = std::numeric_limits<qsizetype>::max();
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        std::unique_ptr<DashboardFrame> frame;
        if (admin)
            frame = std::make_unique<AdminDashboard>(f.store.get(), tab, [](int) {});
        else
            frame = std::make_unique<StudentDashboard>(f.store.get(), tab, [](int) {});
        layout->addWidget(frame.get());
        showWindow(&window, QSize(1280, 800));
        QPointer<DashboardTab> firstBuilt;
        QTRY_VERIFY_WITH_TIMEOUT(settled(*frame, tab, *f.store), 10000);
        firstBuilt = frame->currentTab();
        QVERIFY(firstBuilt);
        QStringList sorted = expected;
        sorted.sort();
        QCOMPARE(receivedRequests(f.fake), sorted);
        // Built once: the tab shown is the one built when the data arrived.
        QCOMPARE(frame->currentTab(), firstBuilt.data());
        layout->removeWidget(frame.get());
        frame.reset();
        BackgroundAttendanceService::_resetInstance();
    }

    // --- updates in place ---

    void aSilentRefreshKeepsFocusRowAndScrollOfTheStudentsList()
    {
        applyTheme();
        AdminStoreFixture f;
        FakePlatform platform;
        f.fake.clearScripts();
        scriptEmptyLists(f.fake, {"/admin/students"});
        f.fake.script("GET", "/admin/students",
                      FakeReply::json(200, QJsonObject {{"students", studentsJson(300)}}));
        f.fake.script("GET", "/admin/students",
                      FakeReply::json(200, QJsonObject {{"students", studentsJson(300, "Renamed Student")}}));
        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto dashboard = std::make_unique<AdminDashboard>(f.store.get(), 5, [](int) {});
        layout->addWidget(dashboard.get());
        showWindow(&window, QSize(1280, 800));
        window.activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(&window));
        QTRY_VERIFY(settled(*dashboard, 5, *f.store));
        auto *tab = qobject_cast<StudentsTab *>(dashboard->currentTab());
        QVERIFY(tab);
        RecordList *list = tab->findChild<RecordList *>(QStringLiteral("studentList"));
        QVERIFY(list);
        QTRY_COMPARE(list->model()->rowCount(), 300);
        QVERIFY(list->setCurrentKey(QStringLiteral("120")));
        list->view()->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(list->view()->hasFocus());
        // The cards stand in the page, so the page's scroll bar is the one that moves.
        QScrollBar *bar = nullptr;
        for (QWidget *w = list->parentWidget(); w && !bar; w = w->parentWidget())
            if (auto *area = qobject_cast<QAbstractScrollArea *>(w))
                bar = area->verticalScrollBar();
        QVERIFY(bar);
        QTRY_VERIFY(bar->maximum() > 0);
        bar->setValue(bar->maximum() / 2);
        const int scrolled = bar->value();
        QPointer<QWidget> view = list->view();
        QPointer<DashboardTab> shown = dashboard->currentTab();

        // The refresh of the home layout: silent, and one student is renamed meanwhile.
        f.store->silenceRefreshFailures(true);
        run(f.store->loadAdminStudents());
        f.store->silenceRefreshFailures(false);
        QCOMPARE(f.store->students().adminStudents.at(39).name, QString("Renamed Student"));
        // A list of this size is prepared on the worker: its rows change once that is done.
        QTRY_VERIFY(!list->model()->isPreparing());
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);

        QCOMPARE(dashboard->currentTab(), shown.data());
        QVERIFY(view);
        QCOMPARE(list->currentKey(), QString("120"));
        QVERIFY(view->hasFocus());
        QCOMPARE(bar->value(), scrolled);
        const QModelIndex renamed = list->model()->indexOfKey(QStringLiteral("40"));
        QCOMPARE(list->model()->row(renamed.row()).title, QString("Renamed Student"));
        saveScreenshot(&window, QStringLiteral("data_flow_students_after_refresh_1280"));
    }

    void branchRowsKeepTheirButtonsAcrossNotifications()
    {
        applyTheme();
        AdminStoreFixture f;
        FakePlatform platform;
        f.fake.clearScripts();
        scriptEmptyLists(f.fake, {"/admin/branch", "/admin/dashboard"});
        const QJsonObject north {{"id", 1}, {"name", "North"}, {"library_code", "NOR01"}};
        const QJsonObject south {{"id", 2}, {"name", "South"}, {"library_code", "SOU02"}};
        f.fake.script(
            "GET", "/admin/branch",
            FakeReply::json(200, QJsonObject {{"branch", north}, {"branches", QJsonArray {north, south}}}));
        ScreenHost host(QSize(1280, 900));
        auto *panel = settingsPanelInScroll(host.screen, f.store.get());
        QTRY_VERIFY(!panel->isLoadingProfile());
        QWidget *row = testing::findChild<QWidget>(panel, "branchRow2");
        QVERIFY(row);
        QPointer<QPushButton> switchButton = testing::findChild<QPushButton>(row, "switchBranchButton");
        QVERIFY(switchButton && switchButton->isVisibleTo(row));
        switchButton->setFocus(Qt::TabFocusReason);
        QTRY_VERIFY(switchButton->hasFocus());

        // The overview's data arrives with the second branch renamed.
        const QJsonObject renamed {{"id", 2}, {"name", "South Wing"}, {"library_code", "SOU02"}};
        f.fake.script("GET", "/admin/dashboard",
                      FakeReply::json(200, QJsonObject {{"branches", QJsonArray {north, renamed}}}));
        f.store->silenceRefreshFailures(true);
        run(f.store->loadAdminDashboard());
        f.store->silenceRefreshFailures(false);
        QVERIFY(switchButton);
        QVERIFY(switchButton->hasFocus());
        QCOMPARE(testing::findChild<QWidget>(panel, "branchRow2"), row);
        QCOMPARE(testing::findChild<ElidedLabel>(row, "branchRowName")->fullText(), QString("South Wing"));

        // The pressed button outlives its own click: the row it stands in only changes its state.
        f.fake.script("POST", "/admin/branch/switch/2",
                      FakeReply::json(200, QJsonObject {{"branch", renamed}}));
        switchButton->click();
        QTRY_VERIFY(testing::findChild<QWidget>(row, "activeBranchTag")->isVisibleTo(row));
        QVERIFY(switchButton);
        QVERIFY(!switchButton->isVisibleTo(row));
        saveScreenshot(&host.window, QStringLiteral("data_flow_branch_rows_1280"));
    }

    // --- lists a screen does not load itself ---

    void libraryCountsAreRightOnAFirstVisit()
    {
        applyTheme();
        AdminStoreFixture f;
        FakePlatform platform;
        f.fake.clearScripts();
        scriptEmptyLists(f.fake, {"/admin/seats", "/admin/bookings", "/admin/students"});
        QJsonArray seats;
        for (int i = 1; i <= 28; ++i)
            seats.append(seatJson(i));
        QJsonArray bookings;
        for (int i = 1; i <= 20; ++i)
            bookings.append(QJsonObject {{"id", i}, {"status", i <= 17 ? "active" : "expired"}});
        f.fake.script("GET", "/admin/seats", FakeReply::json(200, QJsonObject {{"seats", seats}}, 150));
        f.fake.script("GET", "/admin/bookings", FakeReply::json(200, QJsonObject {{"bookings", bookings}}));
        f.fake.script("GET", "/admin/students",
                      FakeReply::json(200, QJsonObject {{"students", studentsJson(26)}}));
        ScreenHost host(QSize(1280, 900));
        auto *panel = settingsPanelInScroll(host.screen, f.store.get());
        QTRY_VERIFY(!panel->isLoadingProfile());
        auto *seatCount = testing::findChild<QLabel>(panel, "seatCount");
        QVERIFY(seatCount);
        // Never a 0 for a branch whose seats are still on the way.
        QTRY_COMPARE(seatCount->text(), QString("28"));
        QCOMPARE(testing::findChild<QLabel>(panel, "activeBookingCount")->text(), QString("17"));
        QCOMPARE(testing::findChild<QLabel>(panel, "studentCount")->text(), QString("26"));
        QVERIFY(!testing::findChild<QWidget>(panel, "countsLoading")->isVisibleTo(panel));
        saveScreenshot(&host.window, QStringLiteral("data_flow_library_counts_1280"));
        // Loaded once in the session: a second visit loads none of them again.
        auto *again = new BranchSettingsPanel(f.store.get());
        QTRY_VERIFY(!again->isLoadingProfile());
        QCOMPARE(f.fake.requestsTo("GET", "/admin/seats").size(), 1);
        QCOMPARE(f.fake.requestsTo("GET", "/admin/students").size(), 1);
        QCOMPARE(f.fake.requestsTo("GET", "/admin/bookings").size(), 1);
        delete again;
    }

    void seatCountShowsLoadingMeanwhile()
    {
        applyTheme();
        AdminStoreFixture f;
        FakePlatform platform;
        f.fake.clearScripts();
        scriptEmptyLists(f.fake, {"/admin/seats"});
        f.fake.script("GET", "/admin/seats", FakeReply::silent());
        auto panel = std::make_unique<BranchSettingsPanel>(f.store.get());
        panel->resize(1280, 900);
        panel->show();
        QTRY_VERIFY(!panel->isLoadingProfile());
        auto *seatCount = testing::findChild<QLabel>(panel.get(), "seatCount");
        QTRY_VERIFY(f.store->hasLoaded(StoreList::AdminStudents));
        QCOMPARE(seatCount->text(), QString("…"));
        QVERIFY(testing::findChild<QWidget>(panel.get(), "countsLoading")->isVisibleTo(panel.get()));
        QCOMPARE(testing::findChild<QLabel>(panel.get(), "studentCount")->text(), QString("0"));
    }

    void receiptsFollowAVerifiedPayment()
    {
        applyTheme();
        BackgroundAttendanceService::_resetInstance();
        StoreFixture f;
        FakePlatform platform;
        seed(f.store).api()->token = QStringLiteral("token");
        const QJsonObject pendingBooking {
            {"id", 51}, {"status", "pending_approval"}, {"plan_price", 900}, {"seat_number", "A-4"}};
        const QJsonObject activeBooking {
            {"id", 51}, {"status", "active"}, {"plan_price", 900}, {"seat_number", "A-4"}};
        scriptEmptyLists(f.fake, {"/student/bookings", "/student/wallet", "/student/dashboard"});
        f.fake.script("GET", "/student/bookings",
                      FakeReply::json(200, QJsonObject {{"bookings", QJsonArray {pendingBooking}}}));
        f.fake.script("GET", "/student/bookings",
                      FakeReply::json(200, QJsonObject {{"bookings", QJsonArray {activeBooking}}}));
        f.fake.script(
            "GET", "/student/wallet",
            FakeReply::json(200, QJsonObject {{"wallet_balance", 0}, {"transactions", QJsonArray {}}}));
        const QJsonObject paid {{"id", 9}, {"amount", 900}, {"type", "credit"}, {"status", "confirmed"}};
        f.fake.script(
            "GET", "/student/wallet",
            FakeReply::json(200, QJsonObject {{"wallet_balance", 900}, {"transactions", QJsonArray {paid}}}));
        const QJsonObject student {{"id", 3}, {"name", "Asha"}};
        f.fake.script("GET", "/student/dashboard",
                      FakeReply::json(200,
                                      QJsonObject {{"student", student},
                                                   {"active_booking", pendingBooking},
                                                   {"pending_fees_total", 900}}));
        f.fake.script("GET", "/student/dashboard",
                      FakeReply::json(200,
                                      QJsonObject {{"student", student},
                                                   {"active_booking", activeBooking},
                                                   {"pending_fees_total", 0}}));
        f.fake.script("POST", "/student/razorpay/verify",
                      FakeReply::json(200, QJsonObject {{"success", true}}));
        run(f.store->loadStudentDashboard());

        QWidget window;
        auto *layout = new QVBoxLayout(&window);
        auto dashboard = std::make_unique<StudentDashboard>(f.store.get(), 3, [](int) {});
        layout->addWidget(dashboard.get());
        showWindow(&window, QSize(1280, 800));
        QTRY_VERIFY(settled(*dashboard, 3, *f.store));
        auto *tab = qobject_cast<ReceiptsTab *>(dashboard->currentTab());
        QVERIFY(tab);
        auto *count = testing::findChild<StatusBadge>(tab, "receiptsCount");
        QTRY_COMPARE(count->text(), QString("1 Receipt(s)"));
        QCOMPARE(testing::findChild<StatusBadge>(tab, "receiptStatus")->text(),
                 QString("Pending Admin Approval"));

        QCOMPARE(run(f.store->verifyRazorpayPayment("order_1", "pay_1", "sig_1", 9)).value,
                 std::optional<bool>(true));
        QTRY_COMPARE(testing::findChild<StatusBadge>(tab, "receiptStatus")->text(),
                     QString("Paid & Approved"));
        QTRY_COMPARE(f.store->studentData().walletTransactions.size(), 1);
        QCOMPARE(f.fake.requestsTo("GET", "/student/bookings").size(), 2);
        QCOMPARE(f.fake.requestsTo("GET", "/student/wallet").size(), 2);
        saveScreenshot(&window, QStringLiteral("data_flow_receipts_after_payment_1280"));
        layout->removeWidget(dashboard.get());
        dashboard.reset();
        BackgroundAttendanceService::_resetInstance();
    }
};

QTEST_MAIN(DataFlowTest)
#include "test_data_flow.moc"
