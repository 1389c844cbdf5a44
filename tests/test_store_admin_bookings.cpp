/*
 * Checks the store's admin calls for bookings, seats, shifts, plans and shift requests against a
 * fake service, without any user interface. A test signs in, fills the store's lists and scripts
 * the replies, runs a call to its end, and then compares the lists, the error message, the number
 * of notifications and the requests sent. The plain actions are described once in a table, which
 * is run for success and again for failure. The remaining tests cover what the table can't
 * express: partly failed loads, lists edited in place and a logout while requests are running.
 * Replies must be scripted before the call that uses them.
 */
#include "services/library_store.h"
#include "support/store_action_cases.h"
#include "support/store_seed.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {
// The order is that in which the store asks: shifts, then seats, then plans. The test on partial
// failures relies on the same order.
const QStringList assets {"GET /admin/shifts", "GET /admin/seats", "GET /admin/library-plans"};
// Bookings come before shift requests, so a failure of the first keeps the second from being asked
// for.
const QStringList bookingLists {"GET /admin/bookings", "GET /admin/shift-requests"};

// Builds rows that are just large enough to be recognised: idRows({1, 2}) gives the ids 1 and 2
// with the names "row 1" and "row 2".
QJsonArray idRows(std::initializer_list<int> ids)
{
    QJsonArray rows;
    for (int id : ids)
        rows.append(QJsonObject {{"id", id}, {"name", QStringLiteral("row %1").arg(id)}});
    return rows;
}

// A case gives the name, the request expected with its method, path and body, the reply, and the
// GET requests that follow the action. The last entry makes the call. A new store action is
// covered for success and failure by adding one entry here. The requests that follow are part of
// the contract: deleting a booking, for instance, is followed by none.
QList<ActionCase> actionCases()
{
    // The seat calls whose reply carries a record share this one; the id 3 matches the seat that
    // the cases address.
    const QJsonObject seat {{"seat", QJsonObject {{"id", 3}}}};
    return {
        {"add booking",
         "POST",
         "/admin/bookings",
         QJsonObject {{"student_id", 7}, {"seat_id", 3}, {"plan_id", 2}},
         200,
         QJsonObject {{"booking", QJsonObject {{"id", 11}}}},
         bookingLists,
         {},
         [](LibraryStore &s) {
             // Creating a booking sends the plan as "plan_id", while updating one sends
             // "library_plan_id". The field is planId in both calls, so the difference lies in the
             // store alone.
             return s.adminAddBooking(s.branchStamp(), {.studentId = 7, .seatId = 3, .planId = 2});
         }},
        {"update booking",
         "PUT",
         "/admin/bookings/11",
         QJsonObject {{"seat_id", 3},
                      {"library_plan_id", 2},
                      {"start_date", "2024-05-01"},
                      {"end_date", "2024-05-31"},
                      {"status", "active"}},
         200,
         {},
         bookingLists,
         {},
         [](LibraryStore &s) {
             // The booking's id goes into the path and not into the body. The dates are passed and
             // sent as text in year-month-day form.
             return s.adminUpdateBooking(s.branchStamp(), 11,
                                         {.seatId = 3,
                                          .planId = 2,
                                          .startDate = "2024-05-01",
                                          .endDate = "2024-05-31",
                                          .status = "active"});
         }},
        {"cancel booking",
         "POST",
         "/admin/bookings/11/cancel",
         QJsonObject {{"refund", true}},
         200,
         {},
         bookingLists,
         {},
         [](LibraryStore &s) { return s.adminCancelBooking(s.branchStamp(), 11, true); }},
        {"delete booking",
         "DELETE",
         "/admin/bookings/11",
         {},
         200,
         {},
         {},
         {},
         [](LibraryStore &s) { return s.adminDeleteBooking(s.branchStamp(), 11); }},
        {"approve shift request",
         "POST",
         "/admin/shift-requests/8/approve",
         {},
         200,
         {},
         bookingLists,
         {},
         [](LibraryStore &s) { return s.approveShiftRequest(s.branchStamp(), 8); }},
        {"reject shift request",
         "POST",
         "/admin/shift-requests/8/reject",
         {},
         200,
         {},
         bookingLists,
         {},
         [](LibraryStore &s) { return s.rejectShiftRequest(s.branchStamp(), 8); }},
        {"add seat",
         "POST",
         "/admin/seats",
         QJsonObject {{"seat_number", "A-3"},
                      {"branch_id", 1},
                      {"floor", QJsonValue::Null},
                      {"section", "Quiet"},
                      {"type", "premium"},
                      {"allowed_gender", "female"},
                      {"status", "active"}},
         200,
         seat,
         assets,
         {},
         [](LibraryStore &s) {
             // The missing floor is sent as an explicit null and not left out. The branch comes
             // from the second argument, and the store adds the status "active" by itself, since
             // the fields given here contain none.
             return s.addSeat(s.branchStamp(), 1,
                              {.seatNumber = "A-3",
                               .floor = std::nullopt,
                               .section = QString("Quiet"),
                               .type = QString("premium"),
                               .allowedGender = QString("female")});
         }},
        {"update seat",
         "PUT",
         "/admin/seats/3",
         QJsonObject {{"seat_number", "A-3"},
                      {"floor", "2"},
                      {"section", QJsonValue::Null},
                      {"type", "general"},
                      {"allowed_gender", "male"},
                      {"status", "maintenance"}},
         200,
         seat,
         assets,
         {},
         [](LibraryStore &s) {
             // An update takes the status as its own argument and sends no "branch_id". Here the
             // section is the empty one and becomes null, so the two seat cases together cover
             // null for both optional fields.
             return s.updateSeat(s.branchStamp(), 3,
                                 {.seatNumber = "A-3",
                                  .floor = QString("2"),
                                  .section = std::nullopt,
                                  .type = QString("general"),
                                  .allowedGender = QString("male")},
                                 "maintenance");
         }},
        {"seat status",
         "PATCH",
         "/admin/seats/3/status",
         QJsonObject {{"status", "inactive"}},
         200,
         seat,
         assets,
         {},
         [](LibraryStore &s) { return s.updateSeatStatus(s.branchStamp(), 3, "inactive"); }},
        {"delete seat",
         "DELETE",
         "/admin/seats/3",
         {},
         200,
         {},
         assets,
         {},
         [](LibraryStore &s) { return s.deleteSeat(s.branchStamp(), 3); }},
        {"create shift",
         "POST",
         "/admin/shifts",
         QJsonObject {{"name", "Morning"}, {"start_time", "06:00"}, {"end_time", "12:00"}},
         201,
         {},
         QStringList {"GET /admin/shifts"} + assets,
         {},
         [](LibraryStore &s) {
             // The shifts are asked for twice after this: once for the raw list that the panel
             // shows, then again as the first of the three asset lists. No status is sent for a
             // new shift.
             return s.createShift(s.branchStamp(),
                                  {.name = "Morning", .startTime = "06:00", .endTime = "12:00"});
         }},
        {"update shift",
         "PUT",
         "/admin/shifts/2",
         QJsonObject {
             {"name", "Morning"}, {"start_time", "06:30"}, {"end_time", "12:00"}, {"status", "inactive"}},
         200,
         QJsonObject {{"shift", QJsonObject {{"id", 2}}}},
         QStringList {"GET /admin/shifts"} + assets,
         {},
         [](LibraryStore &s) {
             // Differs from creating in the path and in the status, which is passed separately and
             // is sent along with the three fields.
             return s.updateShift(s.branchStamp(), 2,
                                  {.name = "Morning", .startTime = "06:30", .endTime = "12:00"}, "inactive");
         }},
        {"delete shift",
         "DELETE",
         "/admin/shifts/2",
         {},
         200,
         {},
         QStringList {"GET /admin/shifts"} + assets,
         {},
         [](LibraryStore &s) { return s.deleteShift(s.branchStamp(), 2); }},
        {"create plan",
         "POST",
         "/admin/library-plans",
         QJsonObject {{"name", "Monthly"},
                      {"shift_id", 2},
                      {"seat_type", "premium"},
                      {"price", 1200},
                      {"duration", 30},
                      {"grace_period", 3}},
         201,
         {},
         QStringList {"GET /admin/library-plans"} + assets,
         {},
         [](LibraryStore &s) {
             // Designated initialisers have to follow the order in which the struct declares its
             // fields, so shiftId comes last here although "shift_id" is second in the expected
             // body.
             return s.createLibraryPlan(s.branchStamp(),
                                        {.name = "Monthly",
                                         .seatType = "premium",
                                         .price = 1200,
                                         .duration = 30,
                                         .gracePeriod = 3,
                                         .shiftId = 2});
         }},
        {"update plan",
         "PUT",
         "/admin/library-plans/4",
         QJsonObject {{"name", "Monthly"},
                      {"shift_id", QJsonValue::Null},
                      {"seat_type", "general"},
                      {"price", 999.5},
                      {"duration", 31},
                      {"grace_period", 2},
                      {"status", "inactive"}},
         200,
         {},
         QStringList {"GET /admin/library-plans"} + assets,
         {},
         [](LibraryStore &s) {
             // A plan without a shift sends "shift_id" as null. The price of 999.5 checks that a
             // fraction is not rounded on its way to the service.
             return s.updateLibraryPlan(s.branchStamp(), 4,
                                        {.name = "Monthly",
                                         .seatType = "general",
                                         .price = 999.5,
                                         .duration = 31,
                                         .gracePeriod = 2,
                                         .shiftId = std::nullopt},
                                        "inactive");
         }},
        {"delete plan",
         "DELETE",
         "/admin/library-plans/4",
         {},
         200,
         {},
         assets,
         "Failed to delete library plan.",
         [](LibraryStore &s) { return s.deleteLibraryPlan(s.branchStamp(), 4); }},
    };
}
} // namespace

// The tests written out below use a StoreFixture of their own, so lists, counters and scripted
// replies don't pass from one to the next. The table of actions is the one member they share.
class StoreAdminBookingsTest : public QObject
{
    Q_OBJECT
private slots:
    // --- loaders ---

    void assetsAndBookingsLoad()
    {
        StoreFixture f;
        f.signIn();
        // Scripted once but asked for twice in this test, first by loadAdminAssets() and later by
        // loadShifts(). Both calls see the two rows.
        f.fake.script("GET", "/admin/shifts", FakeReply::json(200, QJsonObject {{"shifts", idRows({1, 2})}}));
        f.fake.script("GET", "/admin/seats", FakeReply::json(200, QJsonObject {{"seats", idRows({3})}}));
        // The plans come under "library_plans" here. The typed loader reads them from this key as
        // well as from "plans", which the tests further down use.
        f.fake.script("GET", "/admin/library-plans",
                      FakeReply::json(200, QJsonObject {{"library_plans", idRows({4})}}));
        f.fake.script("GET", "/admin/bookings",
                      FakeReply::json(200, QJsonObject {{"bookings", idRows({11, 12})}}));
        f.fake.script("GET", "/admin/shift-requests",
                      FakeReply::json(200, QJsonObject {{"shift_requests", idRows({8})}}));
        run(f.store->loadAdminAssets());
        // Three requests but one notification: a load tells its listeners once, after its last
        // list has arrived.
        QCOMPARE(f.notifications, 1);
        run(f.store->loadAdminBookings());
        QCOMPARE(f.notifications, 2);
        QCOMPARE(f.store->catalogue().adminShifts.size(), 2);
        QCOMPARE(f.store->catalogue().adminSeats.first().id, 3);
        QCOMPARE(f.store->catalogue().adminPlans.first().id, 4);
        QCOMPARE(f.store->bookings().adminBookings.size(), 2);
        QCOMPARE(f.store->bookings().pendingShiftRequests.first().id, 8);
        QVERIFY(!f.store->errorMessage());

        // These two fill the raw lists, which keep the JSON objects as they came, whereas the
        // admin lists hold typed records. That is why the name is read by its key below.
        run(f.store->loadShifts());
        run(f.store->loadLibraryPlans());
        QCOMPARE(f.store->catalogue().shiftList.size(), 2);
        QCOMPARE(f.store->catalogue().shiftList.first().value("name").toString(), QString("row 1"));
        QVERIFY(f.store->catalogue().libraryPlanList.isEmpty()); // the raw plan list reads "plans" only
        // Each of the four loads has notified once, including the last one, which found no rows
        // under the key it reads.
        QCOMPARE(f.notifications, 4);
    }

    // The rows let each position of both loads fail once: first, middle and last of the assets,
    // first and last of the bookings. The expected text names the list that failed.
    void partialFailuresKeepWhatArrived_data()
    {
        QTest::addColumn<QString>("failing");
        QTest::addColumn<QString>("shown");
        QTest::newRow("seats") << "/admin/seats"
                               << "Failed to load seats.";
        QTest::newRow("plans") << "/admin/library-plans"
                               << "Failed to load plans.";
        QTest::newRow("shift requests") << "/admin/shift-requests"
                                        << "Failed to load shift requests.";
        QTest::newRow("shifts") << "/admin/shifts"
                                << "Failed to load shifts.";
        QTest::newRow("bookings") << "/admin/bookings"
                                  << "Failed to load bookings.";
    }
    void partialFailuresKeepWhatArrived()
    {
        QFETCH(QString, failing);
        QFETCH(QString, shown);
        StoreFixture f;
        f.signIn();
        // The old rows have the ids 90 to 94 and the replies use 1, so the first id of a list
        // tells whether it was replaced or kept.
        seed(f.store).catalogue().adminShifts = {Shift::fromJson(QJsonObject {{"id", 90}})};
        seed(f.store).catalogue().adminSeats = {Seat::fromJson(QJsonObject {{"id", 91}})};
        seed(f.store).catalogue().adminPlans = {LibraryPlan::fromJson(QJsonObject {{"id", 92}})};
        seed(f.store).bookings().adminBookings = {Booking::fromJson(QJsonObject {{"id", 93}})};
        seed(f.store).bookings().pendingShiftRequests
            = {SeatShiftRequest::fromJson(QJsonObject {{"id", 94}})};
        const QStringList order {"/admin/shifts", "/admin/seats", "/admin/library-plans"};
        const QStringList bookingOrder {"/admin/bookings", "/admin/shift-requests"};
        for (const auto &path : order + bookingOrder) {
            // The key is taken from the path: mid(7) cuts off "/admin/", so
            // "/admin/shift-requests" becomes "shift-requests" and then "shift_requests". The
            // plans are the exception and are sent as "plans", the other key that the typed loader
            // accepts.
            const QString key = path == "/admin/library-plans" ? "plans" : path.mid(7).replace('-', '_');
            // The failing reply has an empty body, so the error shown must be the store's own text
            // and not a message from the service.
            f.fake.script("GET", path,
                          path == failing ? FakeReply::json(500, QJsonObject {})
                                          : FakeReply::json(200, QJsonObject {{key, idRows({1})}}));
        }
        // The failing path decides which of the two loads runs. The other one stays untouched
        // although its replies are scripted too.
        run(order.contains(failing) ? f.store->loadAdminAssets() : f.store->loadAdminBookings());
        // A load that fails part of the way does not notify, even if it has already replaced some
        // of the lists.
        QCOMPARE(f.notifications, 0);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>(shown));

        // Lists before the failing one are replaced, the rest keep their old rows.
        const auto &paths = order.contains(failing) ? order : bookingOrder;
        // With "/admin/seats" failing this is 1: the shifts at index 0 now have the id 1, while
        // seats and plans keep 91 and 92. Two requests were sent, which is 1 + 1.
        const int failedAt = paths.indexOf(failing);
        const QList<int> firstIds = order.contains(failing)
            ? QList<int> {f.store->catalogue().adminShifts.first().id,
                          f.store->catalogue().adminSeats.first().id,
                          f.store->catalogue().adminPlans.first().id}
            : QList<int> {f.store->bookings().adminBookings.first().id,
                          f.store->bookings().pendingShiftRequests.first().id};
        // These are the ids seeded at the start, in the same order as the paths, so that one index
        // serves both lists.
        const QList<int> oldIds = order.contains(failing) ? QList<int> {90, 91, 92} : QList<int> {93, 94};
        for (int i = 0; i < paths.size(); ++i)
            QCOMPARE(firstIds.at(i), i < failedAt ? 1 : oldIds.at(i));
        // Nothing after the failure is asked for.
        QCOMPARE(f.fake.requests().size(), failedAt + 1);
    }

    // A refused load must not empty a raw list, or the panel would lose its rows through a passing
    // error. The error message is the only thing that changes, and no notification is sent.
    void rawListsKeepTheirRowsOnFailure()
    {
        StoreFixture f;
        f.signIn();
        seed(f.store).catalogue().shiftList = {QJsonObject {{"id", 1}}};
        seed(f.store).catalogue().libraryPlanList = {QJsonObject {{"id", 2}}};
        f.fake.script("GET", "/admin/shifts", FakeReply::json(403, QJsonObject {}));
        f.fake.script("GET", "/admin/library-plans", FakeReply::json(403, QJsonObject {}));
        run(f.store->loadShifts());
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load shifts."));
        // The raw loader has its own wording, "library plans", while the typed loader reports the
        // same path as "plans". The two texts are therefore not interchangeable in a test.
        run(f.store->loadLibraryPlans());
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load library plans."));
        QCOMPARE(f.store->catalogue().shiftList.size(), 1);
        QCOMPARE(f.store->catalogue().libraryPlanList.size(), 1);
        QCOMPARE(f.notifications, 0);
    }

    // --- actions ---

    void actionSucceeds_data() { m_actions.addRows(); }
    // The "_data" slot adds a row for each case, and "row" is the position of the case in the
    // table. The check itself is done by the table.
    void actionSucceeds()
    {
        QFETCH(int, row);
        m_actions.checkSuccess(row);
    }

    void actionFails_data() { m_actions.addRows(); }
    // Runs the same cases again with the service refusing the action, so an entry in the table is
    // tested both ways without further code.
    void actionFails()
    {
        QFETCH(int, row);
        m_actions.checkFailure(row);
    }

    void deleteBookingEditsTheListOnlyOnSuccess()
    {
        StoreFixture f;
        f.signIn();
        // The id 11 appears twice, before and after 12. Removing it has to take out both rows and
        // not stop at the first.
        seed(f.store).bookings().adminBookings
            = {Booking::fromJson(QJsonObject {{"id", 11}}), Booking::fromJson(QJsonObject {{"id", 12}}),
               Booking::fromJson(QJsonObject {{"id", 11}})};
        f.fake.script("DELETE", "/admin/bookings/11",
                      FakeReply::json(409, QJsonObject {{"message", "Has payments"}}));
        // run() hands back an optional result, so the first value names the field and the second
        // opens the optional. A refused deletion ends with false and not with an empty result.
        QVERIFY(!run(f.store->adminDeleteBooking(f.store->branchStamp(), 11)).value.value());
        QCOMPARE(f.store->bookings().adminBookings.size(), 3);

        f.fake.script("DELETE", "/admin/bookings/11", FakeReply::json(200, QJsonObject {}));
        QVERIFY(run(f.store->adminDeleteBooking(f.store->branchStamp(), 11)).value.value());
        // Three rows minus two with the id 11 leaves one. No list is loaded after this action, so
        // the change can only come from editing the list in place.
        QCOMPARE(f.store->bookings().adminBookings.size(), 1);
        QCOMPARE(f.store->bookings().adminBookings.first().id, 12);
    }

    void decidedShiftRequestStaysRemovedWhenTheReloadFails()
    {
        StoreFixture f;
        f.signIn();
        // Two requests are waiting, so the test can tell removing the decided one from emptying
        // the whole list.
        seed(f.store).bookings().pendingShiftRequests = {SeatShiftRequest::fromJson(QJsonObject {{"id", 8}}),
                                                         SeatShiftRequest::fromJson(QJsonObject {{"id", 9}})};
        f.fake.script("POST", "/admin/shift-requests/8/approve", FakeReply::json(200, QJsonObject {}));
        // The bookings are loaded first after a decision. Their failure ends the reload, so the
        // shift requests are never asked for and the list can't be corrected by the service.
        f.fake.script("GET", "/admin/bookings", FakeReply::json(500, QJsonObject {}));
        // The action counts as successful because the service accepted the decision. The failed
        // reload shows up separately, as the error message checked below.
        QVERIFY(run(f.store->approveShiftRequest(f.store->branchStamp(), 8)).value.value());
        QCOMPARE(f.store->bookings().pendingShiftRequests.size(), 1);
        QCOMPARE(f.store->bookings().pendingShiftRequests.first().id, 9);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load bookings."));
        QVERIFY(!f.store->busy().isLoading);
    }

    void shiftEditsRefreshThePanelList()
    {
        StoreFixture f;
        f.signIn();
        seed(f.store).catalogue().shiftList = {QJsonObject {{"id", 2}, {"name", "Old"}}};
        f.fake.script("PUT", "/admin/shifts/2",
                      FakeReply::json(200, QJsonObject {{"shift", QJsonObject {{"id", 2}}}}));
        f.fake.script("DELETE", "/admin/shifts/2", FakeReply::json(200, QJsonObject {}));
        // The first answer goes to the raw list, which is loaded first after an edit. The second,
        // with no shifts, goes to the typed list that follows. In the other order the panel's list
        // would end up empty.
        f.fake.script(
            "GET", "/admin/shifts",
            FakeReply::json(200,
                            QJsonObject {{"shifts", QJsonArray {QJsonObject {{"id", 2}, {"name", "New"}}}}}));
        f.fake.script("GET", "/admin/shifts", FakeReply::json(200, QJsonObject {{"shifts", QJsonArray {}}}));
        QVERIFY(run(f.store->updateShift(f.store->branchStamp(), 2,
                                         {.name = "New", .startTime = "06:00", .endTime = "12:00"}, "active"))
                    .value.value());
        // The row now carries the name from the reload. The reply to the edit held nothing but an
        // id, so the name can't have come from there.
        QCOMPARE(f.store->catalogue().shiftList.first().value("name").toString(), QString("New"));
        QCOMPARE(f.store->catalogue().adminShifts.size(), 0);
        // Deleting loads the raw list once more and receives the empty answer, which is what
        // clears it.
        QVERIFY(run(f.store->deleteShift(f.store->branchStamp(), 2)).value.value());
        QVERIFY(f.store->catalogue().shiftList.isEmpty());
    }

    void deletePlanEditsTheRawListAndReloadsTheRecords()
    {
        StoreFixture f;
        f.signIn();
        // The two kinds of list are kept apart on purpose here: the raw plans lose the id 4 in
        // place, while the typed plans are loaded again.
        seed(f.store).catalogue().libraryPlanList = {QJsonObject {{"id", 4}}, QJsonObject {{"id", 5}}};
        seed(f.store).catalogue().shiftList = {QJsonObject {{"id", 1}}};
        f.fake.script("DELETE", "/admin/library-plans/4", FakeReply::json(200, QJsonObject {}));
        // A reply without the expected key is no error: the typed list is simply empty, and the
        // load goes on to the next path.
        f.fake.script("GET", "/admin/shifts", FakeReply::json(200, QJsonObject {}));
        f.fake.script("GET", "/admin/seats", FakeReply::json(200, QJsonObject {}));
        // The service still lists plan 4. The typed list takes that over and has 2 rows, while the
        // raw list has 1, so the test shows which of them was loaded and which was edited.
        f.fake.script("GET", "/admin/library-plans",
                      FakeReply::json(200, QJsonObject {{"plans", idRows({4, 5})}}));
        QVERIFY(run(f.store->deleteLibraryPlan(f.store->branchStamp(), 4)).value.value());
        QCOMPARE(f.store->catalogue().libraryPlanList, (QList<QJsonObject> {QJsonObject {{"id", 5}}}));
        QCOMPARE(f.store->catalogue().adminPlans.size(), 2);
        // The raw shifts are not part of this reload. The reply above had no shifts, so the seeded
        // row would be gone if it had been applied here.
        QCOMPARE(f.store->catalogue().shiftList.size(), 1);
        QCOMPARE(f.fake.requestsTo("GET", "/admin/shifts").size(), 1); // the typed list only
    }

    void bookingsReplyAfterLogoutIsDropped()
    {
        StoreFixture f;
        f.signIn();
        seed(f.store).api()->token = "adm";
        // The delay keeps this request and the deletion below open long enough for the logout to
        // fall in between.
        f.fake.script("GET", "/admin/bookings",
                      FakeReply::json(200, QJsonObject {{"bookings", idRows({1})}}, 150));
        f.fake.script("DELETE", "/admin/seats/3", FakeReply::json(200, QJsonObject {}, 150));
        // The two calls are started and kept without being run to their end, so both are in flight
        // when logout() is called.
        auto load = f.store->loadAdminBookings();
        auto remove = f.store->deleteSeat(f.store->branchStamp(), 3);
        f.store->logout();
        // The task is moved into run(), which takes it over and waits for its end. A call that was
        // cut off still has to finish, or the test would hang here.
        run(std::move(load));
        // The logout ended the deletion's request, so the action reports no success.
        QCOMPARE(run(std::move(remove)).value, std::optional<bool>(false));
        QVERIFY(f.store->bookings().adminBookings.isEmpty());
        // Neither the second list nor the assets are asked for under the old session, within a window.
        QTest::qWait(100);
        // Two is the booking load plus the deletion. A higher number would mean that one of them
        // went on with its next request after the session had ended.
        QVERIFY(f.fake.requests().size() <= 2);
        QCOMPARE(f.fake.requestsTo("GET", "/admin/shift-requests").size(), 0);
        QCOMPARE(f.fake.requestsTo("GET", "/admin/shifts").size(), 0);
        // The loading flag has to be cleared although the load was cut off; otherwise the next
        // session would start with a busy display.
        QVERIFY(!f.store->busy().isLoading);
    }

private:
    // Built once together with the test object. The success and the failure slots refer to its
    // entries by position, so the table must not change between them.
    ActionTable m_actions {actionCases()};
};

// Nothing here creates a widget, so a main function without a graphical application is enough. The
// .moc file belongs to the class with Q_OBJECT defined in this source file.
QTEST_GUILESS_MAIN(StoreAdminBookingsTest)
#include "test_store_admin_bookings.moc"
