/*
 * Runs the overview tab of the admin dashboard against a scripted fake service and checks the
 * widgets it produces. Data reaches the tab in two ways: a few tests let the store load it from
 * scripted HTTP replies, while most write it straight into the store with seed() and then call
 * host.rebuild() before reading the widgets. Widgets are found by object name, so those names are
 * part of what the tests depend on. Tests that press buttons follow the click through to the
 * request sent, the message shown and the rows left. The snack bar history is shared by the whole
 * process and is emptied before each test.
 */
#include "support/admin_dashboard_host.h"
#include "support/store_seed.h"
#include "views/admin_dashboard/admin_decisions.h"

#include "models/models.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/overview_cards.h"
#include "views/admin_dashboard/overview_tab.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/fit_label.h"
#include "views/widgets/metric_tile.h"
#include "views/widgets/record_table.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/tile_grid.h"

#include <QHeaderView>
#include <QJsonArray>
#include <QLabel>
#include <QPushButton>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Builds a seat as the service sends it. The occupant key is left out for a null string but kept
// for an empty one: seatJson(1, "3", "occupied") has no current_occupant, while passing "" sends
// the key with an empty value. Both forms are used below.
QJsonObject seatJson(int id, const QString &number, const QString &status, const QString &occupant = {})
{
    QJsonObject seat {{"id", id}, {"seat_number", number}, {"status", status}};
    if (!occupant.isNull())
        seat.insert("current_occupant", occupant);
    return seat;
}

// The student id is derived from the request id, so request 5 belongs to student 45 and two
// requests with different ids never share a student. The seats and the shift are the same for all
// requests, so tests tell rows apart by name or id.
QJsonObject shiftRequestJson(int id, const QString &name, const QString &status = QStringLiteral("pending"))
{
    return {{"id", id},
            {"student_id", 40 + id},
            {"student_name", name},
            {"old_seat_number", "A1"},
            {"new_seat_number", "B2"},
            {"requested_shift", "Morning"},
            {"status", status}};
}

// Collects the rows a user would see inside the card. Visibility is taken relative to the card, so
// the result does not depend on whether the window or the card itself is shown; a row that is
// hidden, or sits in a hidden container within the card, is left out.
QList<QWidget *> visibleRows(QWidget *card, const QString &rowName)
{
    QList<QWidget *> rows;
    for (QWidget *row : card->findChildren<QWidget *>(rowName)) {
        if (row->isVisibleTo(card))
            rows << row;
    }
    return rows;
}

// Gives null when the root is null, when the name is absent, or when the named widget is not a T,
// so a wrong type looks the same as a missing widget. The search goes through all levels below the
// root. Many callers use the result directly, so a renamed widget ends the run with a crash
// instead of a failed check.
template<typename T = QWidget> T *childOf(QWidget *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}

} // namespace

// Qt Test runs the private slots as tests, except init() and the slots ending in _data. A slot
// named X_data fills the table for X, which then runs once per row, and QFETCH reads columns by
// name and type, so both must match the addColumn call.
class AdminOverviewTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this before each test and before each data row. Without it a message left by
    // an earlier row would break the checks that expect exactly one message, or none, in the
    // history.
    void init() { SnackBar::clearHistory(); }

    // The tab's own load brings counters, announcements, fee lists, bookings and change requests.
    void firstShowingLoadsTheOverview()
    {
        // The replies are handed to the host's constructor because this test watches the first
        // load; scripting them after the host exists could be too late for the requests it sends.
        const auto script = [](FakeService &fake) {
            fake.clearScripts();
            QJsonArray bookings;
            // Six bookings are sent, one more than the table shows, so the row count further down
            // proves the limit.
            for (int i = 1; i <= 6; ++i)
                bookings.append(QJsonObject {
                    {"id", i}, {"student_name", QStringLiteral("Student %1").arg(i)}, {"status", "active"}});
            fake.script("GET", "/admin/bookings", FakeReply::json(200, QJsonObject {{"bookings", bookings}}));
            fake.script(
                "GET", "/admin/shift-requests",
                FakeReply::json(200,
                                QJsonObject {{"shift_requests", QJsonArray {shiftRequestJson(3, "Meera")}}}));
            // One reply feeds three parts of the page: the counters, the announcement line and the
            // pending fees card.
            fake.script(
                "GET", "/admin/dashboard",
                FakeReply::json(200,
                                QJsonObject {
                                    {"stats",
                                     QJsonObject {{"total_students", 42},
                                                  {"available_seats", 10},
                                                  {"total_seats", 50},
                                                  {"active_bookings", 38},
                                                  {"pending_fees_total", 12500.5}}},
                                    {"announcements",
                                     QJsonArray {QJsonObject {{"message", "Closed Sunday"}},
                                                 QJsonObject {{"message", "Wi-Fi upgraded"}}}},
                                    {"students_with_pending_fees",
                                     QJsonArray {QJsonObject {{"student_name", "Asha"}, {"student_id", 7}}}},
                                }));
        };
        AdminDashboardHost host(0, QSize(1280, 900), AdminDashboardHost::Loading::Store, script);
        // Both conditions are needed before reading widgets: the tab must count as loaded and the
        // progress display must be gone.
        QTRY_VERIFY(host.dashboard->isTabLoaded(0) && !host.dashboard->isShowingProgress());
        host.settle();
        QWidget *tab = host.tab();
        QVERIFY(qobject_cast<OverviewTab *>(tab));

        QCOMPARE(childOf<MetricTile>(tab, "totalStudentsCounter")->value(), QString("42"));
        // Two figures share this tile, available seats before total seats.
        QCOMPARE(childOf<MetricTile>(tab, "availableSeatsCounter")->value(), QString("10 / 50"));
        QCOMPARE(childOf<MetricTile>(tab, "activeBookingsCounter")->value(), QString("38"));
        // The amount is always given two decimals and no thousands separator, so 12500.5 becomes
        // ₹12500.50.
        QCOMPARE(childOf<MetricTile>(tab, "pendingFeesCounter")->value(), QString("₹12500.50"));
        QCOMPARE(childOf<QLabel>(tab, "announcementsText")->text(),
                 QString("*** Closed Sunday   ***   Wi-Fi upgraded ***"));
        QVERIFY(childOf(tab, "announcementsBanner")->isVisibleTo(tab));
        // Rows are counted by visibility, so a hidden row with the same object name would not
        // disturb the result.
        QCOMPARE(visibleRows(childOf(tab, "pendingFeesCard"), "pendingFeeRow").size(), 1);
        QCOMPARE(visibleRows(childOf(tab, "shiftRequestsCard"), "shiftRequestRow").size(), 1);
        auto *table = childOf<RecordTable>(tab, "recentBookingsTable");
        QCOMPARE(table->model()->rowCount(), 5);
        // Seats and registrations come only from other loaders.
        QVERIFY(childOf(tab, "seatMapEmpty")->isVisibleTo(tab));
        // Shows that an empty list brings up the card's placeholder after a load too, not just
        // before one.
        QVERIFY(childOf(tab, "registrationsEmpty")->isVisibleTo(tab));
        host.shot(tab, "admin_overview_loaded_1280");
    }

    // A student added, deleted, restored or approved changes the count: the overview on screen loads
    // its figures again.
    void studentChangesReloadTheCounts_data()
    {
        // The column selects which store call the test makes; any value other than add, delete or
        // restore falls through to the approval branch.
        QTest::addColumn<QString>("change");
        QTest::newRow("add student") << "add";
        QTest::newRow("delete student") << "delete";
        QTest::newRow("restore student") << "restore";
        QTest::newRow("approve registration") << "approve";
    }
    void studentChangesReloadTheCounts()
    {
        QFETCH(QString, change);
        // Builds a dashboard reply in which just the student count is set, which is the one figure
        // this test looks at.
        const auto stats = [](int students) {
            return FakeReply::json(200, QJsonObject {{"stats", QJsonObject {{"total_students", students}}}});
        };
        AdminDashboardHost host(
            0, QSize(1280, 900), AdminDashboardHost::Loading::Store,
            [&stats](FakeService &fake) { fake.rescript("GET", "/admin/dashboard", stats(26)); });
        QTRY_VERIFY(host.dashboard->isTabLoaded(0) && !host.dashboard->isShowingProgress());
        // The tile is looked up once and read again after the reload, so the test relies on a
        // reload updating the existing tile. If the tab replaced its tiles, this pointer would
        // dangle.
        auto *counter = childOf<MetricTile>(host.tab(), "totalStudentsCounter");
        // The old count has to be on screen before the reply is changed. Otherwise the first load
        // could pick up 27 itself and the last check would pass without any reload.
        QTRY_COMPARE(counter->value(), QString("26"));

        // The new count must be in place before the change is made, since the reload it causes may
        // ask for the figures straight away.
        host.f.fake.rescript("GET", "/admin/dashboard", stats(27));
        // One body serves all four endpoints; the row decides which of them is called, and the
        // other replies stay unused.
        const QJsonObject ok {{"success", true}, {"student", studentJson(60, "Zed", "9876500044")}};
        host.f.fake.rescript("POST", "/admin/students", FakeReply::json(200, ok));
        host.f.fake.rescript("DELETE", "/admin/students/60", FakeReply::json(200, ok));
        host.f.fake.rescript("POST", "/admin/recycle-bin/restore-student/60", FakeReply::json(200, ok));
        host.f.fake.rescript("PATCH", "/admin/registration-requests/60/approve", FakeReply::json(200, ok));
        LibraryStore &store = *host.store();
        // The stamp is taken from the store right before the call, so the change is made for the
        // branch that is current at that moment.
        const BranchStamp stamp = store.branchStamp();
        ActionOutcome outcome;
        if (change == "add")
            outcome = run(store.adminRegisterStudent(stamp, {.name = "Zed", .mobile = "9876500044"}))
                          .value.value();
        else if (change == "delete")
            outcome = run(store.deleteStudent(stamp, 60)).value.value();
        else if (change == "restore")
            outcome = run(store.restoreStudentFromRecycleBin(stamp, 60)).value.value();
        else
            outcome = run(store.approveRegistrationRequest(stamp, 60)).value.value();
        // A failed change stops the test here with the store's own text. Without this check it
        // would show up later as a counter stuck at 26, which says nothing about the cause.
        QVERIFY2(outcome, qPrintable(outcome.failureText.value_or(QString())));
        // Nothing in the test asks for a reload, so the count can reach 27 only if the change
        // itself triggers one. The check retries because that reply arrives through the event
        // loop.
        QTRY_COMPARE(counter->value(), QString("27"));
    }

    void countersShowTheStats_data()
    {
        // The expected texts are listed in the order students, seats, bookings, fees. The test
        // reads the tiles in that same order, so the two lists must be changed together.
        QTest::addColumn<QJsonObject>("stats");
        QTest::addColumn<QStringList>("shown");
        QTest::newRow("empty") << QJsonObject {} << QStringList {"0", "0 / 0", "0", "₹0.00"};
        // The seat figure arrives as text here and the others as numbers; both must be shown
        // alike, so "3" and 12 give "3 / 12".
        QTest::newRow("as sent") << QJsonObject {{"total_students", 7},
                                                 {"available_seats", "3"},
                                                 {"total_seats", 12},
                                                 {"active_bookings", 9},
                                                 {"pending_fees_total", 1500}}
                                 << QStringList {"7", "3 / 12", "9", "₹1500.00"};
        // A numeric string is accepted as an amount: "99.5" gives ₹99.50, and the keys that are
        // absent fall back to zero.
        QTest::newRow("total as text")
            << QJsonObject {{"pending_fees_total", "99.5"}} << QStringList {"0", "0 / 0", "0", "₹99.50"};
        // Text that is no number and an explicit JSON null both end as zero, so a bad figure never
        // leaves a tile blank.
        QTest::newRow("total not a number")
            << QJsonObject {{"pending_fees_total", "n/a"}, {"total_students", QJsonValue()}}
            << QStringList {"0", "0 / 0", "0", "₹0.00"};
    }
    void countersShowTheStats()
    {
        QFETCH(QJsonObject, stats);
        QFETCH(QStringList, shown);
        AdminDashboardHost host(0);
        seed(host.store()).overview().dashboardStats = stats;
        // Seeding writes to the store's state directly, so the tab has to be rebuilt before its
        // tiles are read.
        host.rebuild();
        QStringList values;
        for (const char *name :
             {"totalStudentsCounter", "availableSeatsCounter", "activeBookingsCounter", "pendingFeesCounter"})
            values << childOf<MetricTile>(host.tab(), name)->value();
        // Comparing whole lists checks four tiles at once; a failure names the index of the first
        // value that differs, which maps back to the order of the names above.
        QCOMPARE(values, shown);
    }

    void announcementsJoinNonEmptyMessages_data()
    {
        QTest::addColumn<QJsonArray>("announcements");
        QTest::addColumn<QString>("line");
        QTest::newRow("none") << QJsonArray {} << QString();
        // Covers the three ways a message can be missing: an empty string, no key at all and a
        // JSON null. With nothing left to show the line must be empty, not a pair of bare
        // asterisks.
        QTest::newRow("all empty or missing") << QJsonArray {QJsonObject {{"message", ""}}, QJsonObject {},
                                                             QJsonObject {{"message", QJsonValue()}}}
                                              << QString();
        QTest::newRow("one") << QJsonArray {QJsonObject {{"message", "Exam week"}}}
                             << QString("*** Exam week ***");
        // The empty message in the middle must not leave a second separator behind. The tags in
        // the last one are expected to come through letter by letter.
        QTest::newRow("two, an empty one between")
            << QJsonArray {QJsonObject {{"message", "A"}}, QJsonObject {{"message", ""}},
                           QJsonObject {{"message", "<b>B</b>"}}}
            << QString("*** A   ***   <b>B</b> ***");
    }
    void announcementsJoinNonEmptyMessages()
    {
        QFETCH(QJsonArray, announcements);
        QFETCH(QString, line);
        AdminDashboardHost host(0);
        for (const QJsonValue &a : announcements)
            seed(host.store()).overview().announcements.append(a);
        host.rebuild();
        auto *banner = childOf(host.tab(), "announcementsBanner");
        auto *text = childOf<QLabel>(host.tab(), "announcementsText");
        // The banner's visibility is derived from the expected line: an empty line means a hidden
        // banner, anything else a visible one.
        QCOMPARE(banner->isVisibleTo(host.tab()), !line.isEmpty());
        QCOMPARE(text->text(), line);
        // Service text is never read as markup.
        QCOMPARE(text->textFormat(), Qt::PlainText);
    }

    void linksOpenTheirTabs_data()
    {
        // The numbers are positions in the dashboard's tab order, so inserting or moving a tab
        // means updating this table. Several controls share a target: tab 8 is reached from the
        // seat counter, the layout shortcut and the manage button.
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("tab");
        QTest::newRow("Total Students") << "totalStudentsCounter" << 5;
        QTest::newRow("Available Seats") << "availableSeatsCounter" << 8;
        QTest::newRow("Active Bookings") << "activeBookingsCounter" << 11;
        QTest::newRow("Pending Fees") << "pendingFeesCounter" << 12;
        QTest::newRow("Verify Payments") << "verifyPaymentsShortcut" << 12;
        QTest::newRow("Attendance Log") << "attendanceShortcut" << 7;
        QTest::newRow("Seat Layout") << "seatLayoutShortcut" << 8;
        QTest::newRow("Branch & Wi-Fi") << "branchShortcut" << 1;
        QTest::newRow("Manage Seats") << "manageSeatsButton" << 8;
        QTest::newRow("View All") << "viewAllBookings" << 11;
    }
    void linksOpenTheirTabs()
    {
        QFETCH(QString, control);
        QFETCH(int, tab);
        AdminDashboardHost host(0);
        // The lookup asks for QAbstractButton, so it works for counters, shortcuts and plain
        // buttons alike, and it fails if a counter stops being a button.
        auto *button = childOf<QAbstractButton>(host.tab(), control);
        QVERIFY2(button, qPrintable(control));
        click(button);
        QCOMPARE(host.dashboard->currentIndex(), tab);
        // Comparing the whole list checks the number of reports as well as the target: a click
        // that announced the tab twice, or passed through another tab first, would fail.
        QCOMPARE(host.reported, QList<int> {tab});
    }

    void countersFollowTheWidth_data()
    {
        // The rows sit on both sides of each switch: 359/360, 479/480, 599/600 and 899/900. The
        // columns change once, from 2 to 4 at 600, while the aspect changes at all four points and
        // does not simply grow with the width: it drops from 1.1 to 0.95 at 360.
        QTest::addColumn<int>("width");
        QTest::addColumn<int>("columns");
        QTest::addColumn<double>("aspect");
        QTest::newRow("359") << 359 << 2 << 1.1;
        QTest::newRow("360") << 360 << 2 << 0.95;
        QTest::newRow("479") << 479 << 2 << 0.95;
        QTest::newRow("480") << 480 << 2 << 1.05;
        QTest::newRow("599") << 599 << 2 << 1.05;
        QTest::newRow("600") << 600 << 4 << 1.15;
        QTest::newRow("899") << 899 << 4 << 1.15;
        QTest::newRow("900") << 900 << 4 << 1.35;
    }
    void countersFollowTheWidth()
    {
        QFETCH(int, width);
        QFETCH(int, columns);
        QFETCH(double, aspect);
        // The shape is a plain function of the width, so no dashboard or window is needed to test
        // it.
        const CounterShape shape = counterShapeFor(width);
        QCOMPARE(shape.columns, columns);
        QCOMPARE(shape.aspect, aspect);
    }

    // The seat map and the registrations card stand side by side from 900 inside the page padding.
    void mapAndRegistrationsSwitchAt900()
    {
        AdminDashboardHost host(0, QSize(1200, 900));
        auto *box = childOf<ResponsiveBox>(host.tab(), "mapAndRegistrations");
        auto *counters = childOf<TileGrid>(host.tab(), "overviewCounters");
        // Bring the width inside the padding to exactly 900, then to 899.
        host.resize(QSize(host.window.width() - (box->width() - 900), 900));
        // Confirms the arithmetic above before the layout is judged. The window is narrowed by the
        // excess of the box: a box of 1100 in a window of 1200 would need 1200 - 200 = 1000. This
        // holds as long as the space around the box stays the same during the resize.
        QCOMPARE(box->width(), 900);
        QVERIFY(!box->isCompact());
        QCOMPARE(counters->shape().columns, 4);
        host.shot(&host.window, "admin_overview_side_by_side_900");
        // One pixel less on the window must take exactly one pixel from the box, which puts it
        // just below the switch.
        host.resize(QSize(host.window.width() - 1, 900));
        QCOMPARE(box->width(), 899);
        QVERIFY(box->isCompact());
    }

    void narrowPagePadding()
    {
        // The two widths lie well apart on either side of the padding change, so the test fixes
        // the margins of 12 and 24 but not the width at which they swap.
        AdminDashboardHost host(0, QSize(360, 640));
        auto *tab = host.tab();
        QCOMPARE(tab->layout()->contentsMargins().left(), 12);
        host.resize(QSize(700, 640));
        QCOMPARE(tab->layout()->contentsMargins().left(), 24);
    }

    void seatMapColoursAndLimit_data()
    {
        // The colour is chosen by precedence: maintenance first, then occupied, either by status
        // or by a named occupant, and otherwise free. The rows below cover each step and the
        // inputs that might confuse them.
        QTest::addColumn<QJsonObject>("seat");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QColor>("color");
        const QColor green = AppTheme::successColor();
        const QColor red = AppTheme::errorColor();
        const QColor orange = AppTheme::warning();
        QTest::newRow("active") << seatJson(1, "12", "active") << "Seat 12" << green;
        // The service may send a number that already carries a prefix. "Seat #7" is reduced to
        // "Seat 7" instead of becoming "Seat Seat #7".
        QTest::newRow("label with prefix") << seatJson(1, "Seat #7", "active") << "Seat 7" << green;
        QTest::newRow("no number") << seatJson(1, "", "active") << "Seat N/A" << green;
        QTest::newRow("occupied status") << seatJson(1, "3", "occupied") << "Seat 3" << red;
        QTest::newRow("booked by a student") << seatJson(1, "4", "active", "Ravi") << "Seat 4" << red;
        // An occupant made of spaces counts as nobody, so the seat stays green.
        QTest::newRow("blank occupant") << seatJson(1, "5", "active", "  ") << "Seat 5" << green;
        QTest::newRow("maintenance") << seatJson(1, "6", "maintenance") << "Seat 6" << orange;
        // Maintenance wins over a named occupant, so this chip is orange and not red.
        QTest::newRow("maintenance though booked")
            << seatJson(1, "6", "maintenance", "Ravi") << "Seat 6" << orange;
        // The status is compared with its exact case: "Maintenance" does not match "maintenance"
        // and the seat is drawn as free.
        QTest::newRow("status in capitals") << seatJson(1, "8", "Maintenance") << "Seat 8" << green;
    }
    void seatMapColoursAndLimit()
    {
        QFETCH(QJsonObject, seat);
        QFETCH(QString, text);
        QFETCH(QColor, color);
        AdminDashboardHost host(0);
        // The seat under test goes in first, so it is the first chip and survives the cut to 30.
        // Appending it after the filler seats would make it the one that is dropped.
        seed(host.store()).catalogue().adminSeats = {Seat::fromJson(seat)};
        for (int i = 0; i < 30; ++i)
            seed(host.store()).catalogue().adminSeats
                << Seat::fromJson(seatJson(100 + i, QString::number(100 + i), "active"));
        host.rebuild();
        const auto chips = childOf(host.tab(), "seatMapChips")->findChildren<StatusBadge *>("seatChip");
        QCOMPARE(chips.size(), 30); // 31 seats, the first 30 shown
        QCOMPARE(chips.first()->text(), text);
        QCOMPARE(chips.first()->color(), color);
        QVERIFY(!childOf(host.tab(), "seatMapEmpty")->isVisibleTo(host.tab()));
    }

    void transferLineFallbacks_data()
    {
        QTest::addColumn<QJsonObject>("request");
        QTest::addColumn<QString>("line");
        // Each part of the line falls back on its own. A seat is shown by number, else by "#" and
        // its id, else by the word Current or Requested; a missing shift becomes "Selected Shift".
        QTest::newRow("numbers and shift") << QJsonObject {{"old_seat_number", "A1"},
                                                           {"new_seat_number", "B2"},
                                                           {"requested_shift", "Evening"}}
                                           << "Transfer: Seat A1 ➔ Seat B2 (Evening)";
        QTest::newRow("nothing") << QJsonObject {}
                                 << "Transfer: Seat Current ➔ Seat Requested (Selected Shift)";
        QTest::newRow("ids only") << QJsonObject {{"old_seat_id", 4}, {"new_seat_id", 9}}
                                  << "Transfer: Seat #4 ➔ Seat #9 (Selected Shift)";
    }
    void transferLineFallbacks()
    {
        QFETCH(QJsonObject, request);
        QFETCH(QString, line);
        QCOMPARE(transferLine(SeatShiftRequest::fromJson(request)), line);
    }

    void changeRequestCardShowsPendingOnly()
    {
        AdminDashboardHost host(0);
        auto *card = childOf(host.tab(), "shiftRequestsCard");
        // Without requests the whole card is hidden, unlike the registrations card, which stays
        // and shows a placeholder. The card pointer is used again after rebuild(), so a rebuild
        // must keep the card and refresh its contents.
        QVERIFY(!card->isVisibleTo(host.tab()));
        // The three requests test the filter: "Pending" counts in spite of its capital, "approved"
        // is dropped, and a request without a status is treated as pending. That leaves two rows.
        seed(host.store()).bookings().pendingShiftRequests = {
            SeatShiftRequest::fromJson(shiftRequestJson(1, "Meera", "Pending")),
            SeatShiftRequest::fromJson(shiftRequestJson(2, "Kabir", "approved")),
            SeatShiftRequest::fromJson(QJsonObject {{"id", 3}, {"student_id", 77}}),
        };
        host.rebuild();
        QVERIFY(card->isVisibleTo(host.tab()));
        QCOMPARE(childOf<StatusBadge>(card, "shiftRequestsCount")->text(), QString("2 Pending"));
        const auto rows = visibleRows(card, "shiftRequestRow");
        QCOMPARE(rows.size(), 2);
        QCOMPARE(childOf<ElidedLabel>(rows.at(0), "requestStudent")->fullText(), QString("Meera"));
        // A request without a name is labelled by its student id, 77, and not by its own id, 3.
        QCOMPARE(childOf<ElidedLabel>(rows.at(1), "requestStudent")->fullText(), QString("Student #77"));
        host.shot(card, "admin_overview_change_requests_1280");
    }

    void changeRequestDecisions_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("snack");
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("rowsAfter");
        // A rejection that succeeds is reported as a warning, not as a success. After either
        // successful decision the row goes; after a failure it stays so that the decision can be
        // tried again.
        QTest::newRow("approved") << "approveRequest" << 200 << "/admin/shift-requests/5/approve"
                                  << "Seat shift request approved!" << int(SnackKind::Success) << 0;
        QTest::newRow("rejected") << "rejectRequest" << 200 << "/admin/shift-requests/5/reject"
                                  << "Seat shift request rejected." << int(SnackKind::Warning) << 0;
        QTest::newRow("approval failed") << "approveRequest" << 500 << "/admin/shift-requests/5/approve"
                                         << "Approval failed." << int(SnackKind::Failure) << 1;
        QTest::newRow("rejection failed") << "rejectRequest" << 422 << "/admin/shift-requests/5/reject"
                                          << "Rejection failed." << int(SnackKind::Failure) << 1;
    }
    void changeRequestDecisions()
    {
        QFETCH(QString, button);
        QFETCH(int, status);
        QFETCH(QString, path);
        QFETCH(QString, snack);
        QFETCH(int, kind);
        QFETCH(int, rowsAfter);
        AdminDashboardHost host(0);
        // The message is sent with the successful replies as well, which lets the test show that
        // it reaches the error bar only when the status is a failure.
        host.f.fake.script("POST", path,
                           FakeReply::json(status, QJsonObject {{"message", "Seat already taken"}}));
        seed(host.store()).bookings().pendingShiftRequests
            = {SeatShiftRequest::fromJson(shiftRequestJson(5, "Meera"))};
        host.rebuild();
        auto *card = childOf(host.tab(), "shiftRequestsCard");
        click(childOf<QPushButton>(card, button));
        // The reply comes through the event loop, so the test waits for the message before it
        // looks at the request, the error bar or the rows.
        QTRY_COMPARE(SnackBar::history().size(), 1);
        // The home layout's bar took the store's text; the card shows its own fallback.
        QCOMPARE(SnackBar::last()->text, snack);
        QCOMPARE(int(SnackBar::last()->kind), kind);
        QCOMPARE(host.f.fake.requestsTo("POST", path).size(), 1);
        // The path alone carries the decision and the id; nothing is expected in the body.
        QVERIFY(host.f.fake.requestsTo("POST", path).first().body.isEmpty());
        QCOMPARE(host.errorBar, status == 200 ? QStringList() : QStringList {"Seat already taken"});
        host.settle();
        QCOMPARE(visibleRows(card, "shiftRequestRow").size(), rowsAfter);
        // The seeded request is the only one, so once it is decided the card disappears together
        // with its last row.
        QCOMPARE(card->isVisibleTo(host.tab()), rowsAfter > 0);
    }

    // A decision runs once however often it is clicked; only its own row waits for it.
    void decisionButtonsWaitForTheirOwnRow()
    {
        AdminDashboardHost host(0);
        // The third argument holds the reply back. The button states below can be checked only
        // while the decision is still running; an immediate reply could end it first.
        host.f.fake.script("POST", "/admin/shift-requests/5/approve",
                           FakeReply::json(200, QJsonObject {}, 300));
        seed(host.store()).bookings().pendingShiftRequests
            = {SeatShiftRequest::fromJson(shiftRequestJson(5, "Meera")),
               SeatShiftRequest::fromJson(shiftRequestJson(6, "Kabir"))};
        host.rebuild();
        const auto rows = visibleRows(childOf(host.tab(), "shiftRequestsCard"), "shiftRequestRow");
        auto *approve = childOf<BusyButton>(rows.at(0), "approveRequest");
        auto *reject = childOf<BusyButton>(rows.at(0), "rejectRequest");
        // A double click, a further click and a click on the opposite button all arrive before the
        // reply. Together they must lead to one approval and no rejection.
        QTest::mouseDClick(approve, Qt::LeftButton);
        click(approve);
        click(reject);
        // The pressed button shows the busy state; its neighbour is merely disabled, which keeps
        // the two decisions for one request from overlapping.
        QVERIFY(approve->isBusy() && !approve->isEnabled());
        QVERIFY(!reject->isEnabled());
        QVERIFY(childOf<QPushButton>(rows.at(1), "approveRequest")->isEnabled());
        QVERIFY(childOf<QPushButton>(rows.at(1), "rejectRequest")->isEnabled());
        host.shot(childOf(host.tab(), "shiftRequestsCard"), "admin_overview_change_request_running_1280");
        // Requests are counted after the decision has finished, so one that was queued behind the
        // first would have had time to appear.
        QTRY_COMPARE(SnackBar::history().size(), 1);
        QCOMPARE(host.f.fake.requestsTo("POST", "/admin/shift-requests/5/approve").size(), 1);
        QVERIFY(host.f.fake.requestsTo("POST", "/admin/shift-requests/5/reject").isEmpty());
    }

    void registrationsCardShowsTheFirstThree()
    {
        AdminDashboardHost host(0);
        auto *card = childOf(host.tab(), "registrationsCard");
        QVERIFY(childOf(card, "registrationsEmpty")->isVisibleTo(card));
        QCOMPARE(childOf<QLabel>(card, "registrationsEmpty")->text(), QString("No pending requests"));
        // Four entries are seeded to test the limit of three, and the fourth, Dev, is the one left
        // out. The second is marked approved and still gets a row: this card does not filter by
        // status as the change request card does.
        seed(host.store()).students().registrationRequests = {
            QJsonObject {{"id", 1}, {"name", "Asha"}, {"mobile", "9000000001"}, {"status", "pending"}},
            QJsonObject {{"id", 2}, {"status", "approved"}},
            QJsonObject {{"id", 3}, {"name", "<i>Kabir</i>"}, {"mobile", "9000000003"}},
            QJsonObject {{"id", 4}, {"name", "Dev"}},
        };
        host.rebuild();
        QVERIFY(!childOf(card, "registrationsEmpty")->isVisibleTo(card));
        const auto rows = visibleRows(card, "registrationRow");
        QCOMPARE(rows.size(), 3);
        QCOMPARE(childOf<ElidedLabel>(rows.at(0), "registrationName")->fullText(), QString("Asha"));
        QCOMPARE(childOf<ElidedLabel>(rows.at(0), "registrationMobile")->fullText(), QString("9000000001"));
        // The second entry has neither a name nor a mobile number. The name gets a placeholder,
        // while the line for the number is hidden instead of being left blank.
        QCOMPARE(childOf<ElidedLabel>(rows.at(1), "registrationName")->fullText(), QString("Unknown"));
        QVERIFY(!childOf(rows.at(1), "registrationMobile")->isVisibleTo(rows.at(1)));
        // The tags must stay part of the name. fullText() is compared because the text drawn may
        // be shortened to fit the row.
        QCOMPARE(childOf<ElidedLabel>(rows.at(2), "registrationName")->fullText(), QString("<i>Kabir</i>"));
        QCOMPARE(childOf<ElidedLabel>(rows.at(2), "registrationName")->textFormat(), Qt::PlainText);
        host.shot(card, "admin_overview_registrations_1280");
    }

    void registrationDecisionsSendAndStaySilent_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("path");
        QTest::newRow("approve") << "approveRegistration" << 200 << "/admin/registration-requests/2/approve";
        QTest::newRow("reject") << "rejectRegistration" << 200 << "/admin/registration-requests/2/reject";
        QTest::newRow("approve failing")
            << "approveRegistration" << 500 << "/admin/registration-requests/2/approve";
    }
    void registrationDecisionsSendAndStaySilent()
    {
        QFETCH(QString, button);
        QFETCH(int, status);
        QFETCH(QString, path);
        AdminDashboardHost host(0);
        // The delay keeps the decision open for the second click and for the checks on the
        // disabled buttons.
        host.f.fake.script("PATCH", path, FakeReply::json(status, QJsonObject {}, 200));
        // The reloaded list is empty although two requests are seeded. Removing just the decided
        // one would leave Asha, so an empty list later on proves that the store fetched the list
        // again.
        host.f.fake.script("GET", "/admin/registration-requests",
                           FakeReply::json(200, QJsonObject {{"registration_requests", QJsonArray {}}}));
        seed(host.store()).students().registrationRequests
            = {QJsonObject {{"id", 1}, {"name", "Asha"}}, QJsonObject {{"id", 2}, {"name", "Kabir"}}};
        host.rebuild();
        auto *card = childOf(host.tab(), "registrationsCard");
        const auto rows = visibleRows(card, "registrationRow");
        auto *pressed = childOf<BusyButton>(rows.at(1), button);
        // The second row is used so that the id in the path, 2, must come from the row pressed and
        // not from the first entry.
        click(pressed);
        click(pressed);
        QVERIFY(!childOf<QPushButton>(rows.at(1), "approveRegistration")->isEnabled());
        QVERIFY(!childOf<QPushButton>(rows.at(1), "rejectRegistration")->isEnabled());
        QVERIFY(childOf<QPushButton>(rows.at(0), "approveRegistration")->isEnabled());
        // The key joins the kind of decision and the request id. While it is held, the buttons of
        // that row stay disabled; waiting for its release marks the end of the request, whether it
        // succeeded or not.
        QTRY_VERIFY(!host.dashboard->decisions()->isDeciding("registration:2"));
        QCOMPARE(host.f.fake.requestsTo("PATCH", path).size(), 1);
        // Registration decisions leave no snack bar message in either case; a failure is reported
        // through the error bar alone.
        QVERIFY(SnackBar::history().isEmpty());
        host.settle();
        if (status == 200) {
            // The list is fetched by a separate request after the decision, so its arrival has to
            // be waited for as well.
            QTRY_VERIFY(host.store()->students().registrationRequests.isEmpty());
            QVERIFY(childOf(card, "registrationsEmpty")->isVisibleTo(card));
        } else {
            // The scripted failure has an empty body, so the text comes from the store's own
            // fallback.
            QCOMPARE(host.errorBar, QStringList {"Failed to approve request."});
            QCOMPARE(visibleRows(card, "registrationRow").size(), 2);
            // The rows are looked up afresh, because those collected before the decision may have
            // been replaced by the refresh. The button must be usable again for another try.
            QVERIFY(childOf<QPushButton>(visibleRows(card, "registrationRow").at(1), button)->isEnabled());
        }
    }

    void recentBookingsTable()
    {
        AdminDashboardHost host(0);
        auto *card = childOf(host.tab(), "recentBookingsCard");
        auto *table = childOf<RecordTable>(card, "recentBookingsTable");
        QVERIFY(childOf(card, "recentBookingsEmpty")->isVisibleTo(card));
        QCOMPARE(childOf<QLabel>(card, "recentBookingsEmpty")->text(), QString("No recent bookings found."));
        QVERIFY(!table->isVisibleTo(card));
        // The order matters: the expected colours below follow it row by row. The sixth status,
        // expired, lies beyond the limit of five and must not appear.
        const QStringList statuses {"completed", "cancelled", "pending", "active", "Completed", "expired"};
        for (int i = 0; i < statuses.size(); ++i) {
            QJsonObject b {{"id", i + 1},
                           {"status", statuses.at(i)},
                           {"start_date", "2025-03-01"},
                           {"end_date", "2025-03-31"}};
            // The three inserts are one statement joined by commas, so all of them depend on the
            // condition. Turning a comma into a semicolon would give every booking these values
            // and break the fallback checks on the second row.
            if (i == 0)
                b.insert("student_name", "Asha"), b.insert("seat_number", "Seat 4"),
                    b.insert("plan_name", "Monthly");
            seed(host.store()).bookings().adminBookings << Booking::fromJson(b);
        }
        host.rebuild();
        QVERIFY(table->isVisibleTo(card));
        QCOMPARE(table->model()->rowCount(), 5);
        QCOMPARE(table->model()->headerData(0, Qt::Horizontal).toString(), QString("STUDENT"));
        // Cells are read from the model, so the checks cover the text, weight, badge and colour
        // given to a cell without depending on how it is painted.
        const auto cell = [&](int row, int column) { return table->model()->cell(row, column); };
        QCOMPARE(cell(0, 0).text, QString("Asha"));
        QVERIFY(cell(0, 0).bold);
        QCOMPARE(cell(0, 1).text, QString("Seat 4")); // unchanged, not through formatSeatName
        QCOMPARE(cell(0, 2).text, QString("Monthly"));
        QCOMPARE(cell(0, 3).text, QString("2025-03-01"));
        QCOMPARE(cell(0, 4).text, QString("2025-03-31"));
        // The second booking has no name, seat or plan. The student falls back to "Unknown" and
        // the other two to "N/A".
        QCOMPARE(cell(1, 0).text, QString("Unknown"));
        QCOMPARE(cell(1, 1).text, QString("N/A"));
        QCOMPARE(cell(1, 2).text, QString("N/A"));
        // Expected in row order for completed, cancelled, pending, active and "Completed". The
        // last is green and not blue: the colour is chosen by the exact case of the status, and a
        // status that matches none gets the default.
        const QList<QColor> colours {AppTheme::standardBlue(), AppTheme::errorColor(), AppTheme::warning(),
                                     AppTheme::successColor(), AppTheme::successColor()};
        for (int row = 0; row < 5; ++row) {
            // The badge is put in capitals for display only. Rows 0 and 4 therefore both read
            // COMPLETED while their colours differ.
            QCOMPARE(cell(row, 5).text, statuses.at(row).toUpper());
            QVERIFY(cell(row, 5).badge);
            QCOMPARE(cell(row, 5).color, colours.at(row));
        }
        // A short table takes the height of its rows instead of scrolling.
        QCOMPARE(table->view()->verticalScrollBarPolicy(), Qt::ScrollBarAlwaysOff);
        // The viewport must hold five rows of the default height: at 40 pixels a row, that would
        // be at least 200. With the scroll bar switched off, a lower table would hide rows with no
        // way to reach them.
        QVERIFY(table->view()->viewport()->height()
                >= 5 * table->view()->verticalHeader()->defaultSectionSize());
    }

    void overviewScreenshots_data()
    {
        // The three sizes give the page its different layouts, and the width checks at the end run
        // for each of them.
        QTest::addColumn<QSize>("size");
        QTest::newRow("compact") << QSize(360, 640);
        QTest::newRow("medium") << QSize(800, 700);
        QTest::newRow("wide") << QSize(1280, 900);
    }
    void overviewScreenshots()
    {
        QFETCH(QSize, size);
        AdminDashboardHost host(0, size);
        LibraryStore *store = host.store();
        seed(store).overview().dashboardStats = QJsonObject {{"total_students", 128},
                                                             {"available_seats", 14},
                                                             {"total_seats", 80},
                                                             {"active_bookings", 66},
                                                             {"pending_fees_total", 48250}};
        seed(store).overview().announcements
            = {QJsonObject {{"message", "Library closed on Sunday for maintenance"}},
               QJsonObject {{"message", "New Wi-Fi password at the desk"}}};
        // The two records are built differently on purpose of coverage: one has student_name and
        // plan_price, the other name and pending_amount, with days_left below zero in one and
        // exactly zero in the other.
        seed(store).overview().studentsWithPendingFees = {QJsonObject {{"student_name", "Asha Verma"},
                                                                       {"mobile", "9876543210"},
                                                                       {"student_code", "LIB-014"},
                                                                       {"seat_number", "12"},
                                                                       {"plan_name", "Monthly Full Day"},
                                                                       {"plan_price", 1200},
                                                                       {"end_date", "2025-03-04"},
                                                                       {"days_left", -3},
                                                                       {"student_id", 14}},
                                                          QJsonObject {{"name", "Kabir Singh"},
                                                                       {"seat_number", "Seat 3"},
                                                                       {"pending_amount", 800},
                                                                       {"end_date", "2025-03-07"},
                                                                       {"days_left", 0},
                                                                       {"student_id", 15}}};
        seed(store).bookings().pendingShiftRequests
            = {SeatShiftRequest::fromJson(shiftRequestJson(5, "Meera Nair"))};
        // Mixes the chip colours. Seats 7, 14 and 21 are in maintenance and multiples of 3 are
        // taken by Ravi; seat 21 is both and comes out as maintenance. The other seats get an
        // empty occupant, which is sent but counts as nobody.
        for (int i = 1; i <= 24; ++i)
            seed(store).catalogue().adminSeats << Seat::fromJson(seatJson(
                i, QString::number(i), i % 7 == 0 ? "maintenance" : "active", i % 3 == 0 ? "Ravi" : ""));
        seed(store).students().registrationRequests
            = {QJsonObject {{"id", 1}, {"name", "Asha Verma"}, {"mobile", "9000000001"}},
               QJsonObject {{"id", 2}, {"name", "Dev Patel"}, {"mobile", "9000000002"}}};
        seed(store).bookings().adminBookings
            = {Booking::fromJson(QJsonObject {{"id", 1},
                                              {"student_name", "Asha Verma"},
                                              {"seat_number", "12"},
                                              {"plan_name", "Monthly"},
                                              {"start_date", "2025-02-04"},
                                              {"end_date", "2025-03-04"},
                                              {"status", "active"}}),
               Booking::fromJson(QJsonObject {{"id", 2},
                                              {"student_name", "Kabir Singh"},
                                              {"seat_number", "3"},
                                              {"plan_name", "Evening"},
                                              {"start_date", "2025-01-07"},
                                              {"end_date", "2025-02-07"},
                                              {"status", "completed"}})};
        host.rebuild();
        // The width goes into the picture names, so the three rows write separate files, such as
        // admin_overview_full_360.
        const QString width = QString::number(size.width());
        host.shot(host.tab(), "admin_overview_full_" + width);
        host.shot(&host.window, "admin_overview_window_" + width);
        // Nothing is wider than the page, nor the page than the window.
        QVERIFY(host.tab()->width() <= host.dashboard->width());
        // The object name is passed as the failure text, since the loop alone would not tell which
        // card is too wide. right() is x + width - 1, so a card at 12 that is 336 wide ends at
        // 347.
        for (QWidget *card : host.tab()->findChildren<Card *>())
            QVERIFY2(card->geometry().right() <= host.tab()->width(), qPrintable(card->objectName()));
        // A counter's value is never cut: it is drawn smaller when the card is narrow.
        auto *fees = childOf<MetricTile>(host.tab(), "pendingFeesCounter");
        // Guards the check that follows: an empty value has no width and would fit into any label.
        QVERIFY(QFontMetrics(fees->valueLabel()->font()).horizontalAdvance(fees->value()) > 0);
        // The label keeps its nominal font and reports the size it draws at separately, so the
        // measurement needs a copy of the font set to that drawn size. Measuring with font() alone
        // would use the unshrunk size.
        QFont shown = fees->valueLabel()->font();
        shown.setPixelSize(fees->valueLabel()->shownPixelSize());
        QVERIFY(QFontMetrics(shown).horizontalAdvance(fees->value()) <= fees->valueLabel()->width());
    }
};

// Supplies main(), which creates the application object that widgets need and runs the test class.
// The class is declared in a source file, so its generated meta-object code has to be included
// after it; without that the build fails at link time.
QTEST_MAIN(AdminOverviewTest)
#include "test_admin_overview.moc"
