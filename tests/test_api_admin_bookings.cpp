/*
 * Checks the admin side of ApiService for bookings, shift requests, seats, shifts and library
 * plans against scripted HTTP replies. A table of endpoint cases pairs a client call with the
 * method, path, JSON body, success statuses and fallback error text it is expected to produce, and
 * that table is handed to the base test class. The test slots in this class cover what a table row
 * can't express: which reply keys are read, how records are built, and which replies count as
 * errors. They share the fake server and the table as members, so scripted replies and recorded
 * requests are wiped before a test function or data row runs. One slot looks rows up by name,
 * which ties the case names to the strings listed in its data function.
 */
#include "services/api_service.h"
#include "support/endpoint_cases.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {
// Replies used as successReply in the table. Each has a single top-level key wrapping the record,
// and successWithoutTheUnusedRecord takes that key with keys().first() to build a reply such as
// {"booking": null}. QJsonObject returns its keys sorted, so a second top-level key could change
// which one that test sets to null.
const QJsonObject bookingReply {{"booking", QJsonObject {{"id", 11}, {"status", "active"}}}};
const QJsonObject seatReply {{"seat", QJsonObject {{"id", 3}, {"seat_number", "A-3"}}}};
const QJsonObject shiftReply {{"shift", QJsonObject {{"id", 2}, {"name", "Morning"}}}};

// Builds the rows by position, so the order of the values inside the braces carries their meaning.
// A row's list of body keys and its JSON object name the same fields, and a new request field has
// to be added to both. Calls that yield a value are wrapped in discardResult, while calls such as
// adminCancelBooking are returned as they are; this gives the lambdas one common shape to be
// stored in.
QList<EndpointCase> bookingCases()
{
    QList<EndpointCase> cases;
    cases << EndpointCase {"bookings",
                           "GET",
                           "/admin/bookings",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load bookings.",
                           false,
                           [](ApiService &api) { return discardResult(api.adminGetBookings()); }};
    // Success here means 200 alone, unlike the seat, shift and plan creation rows, which also list
    // 201. malformedReplies relies on the same rule when it expects a 201 to be reported as an
    // error.
    cases << EndpointCase {"add booking",
                           "POST",
                           "/admin/bookings",
                           "",
                           {"student_id", "seat_id", "plan_id"},
                           QJsonObject {{"student_id", 7}, {"seat_id", 3}, {"plan_id", 2}},
                           {200},
                           bookingReply,
                           "Failed to create booking.",
                           true,
                           [](ApiService &api) {
                               return discardResult(
                                   api.adminAddBooking({.studentId = 7, .seatId = 3, .planId = 2}));
                           }};
    // The plan travels under a different key than on creation: planId is sent as "library_plan_id"
    // here and as "plan_id" when a booking is added. The booking id 11 goes into the path and is
    // not repeated in the body.
    cases << EndpointCase {"update booking",
                           "PUT",
                           "/admin/bookings/11",
                           "",
                           {"seat_id", "library_plan_id", "start_date", "end_date", "status"},
                           QJsonObject {{"seat_id", 3},
                                        {"library_plan_id", 2},
                                        {"start_date", "2024-05-01"},
                                        {"end_date", "2024-05-31"},
                                        {"status", "expired"}},
                           {200},
                           {},
                           "Failed to update booking.",
                           true,
                           [](ApiService &api) {
                               return api.adminUpdateBooking(11,
                                                             {.seatId = 3,
                                                              .planId = 2,
                                                              .startDate = "2024-05-01",
                                                              .endDate = "2024-05-31",
                                                              .status = "expired"});
                           }};
    // Cancelling is covered once per flag value. Together with the next row this shows that the
    // boolean argument reaches the body unchanged.
    cases << EndpointCase {"cancel booking with refund",
                           "POST",
                           "/admin/bookings/11/cancel",
                           "",
                           {"refund"},
                           QJsonObject {{"refund", true}},
                           {200},
                           {},
                           "Failed to cancel booking.",
                           true,
                           [](ApiService &api) { return api.adminCancelBooking(11, true); }};
    // With false the "refund" key must still be sent as {"refund": false}; leaving it out would be
    // a different request from the one expected here.
    cases << EndpointCase {"cancel booking without refund",
                           "POST",
                           "/admin/bookings/11/cancel",
                           "",
                           {"refund"},
                           QJsonObject {{"refund", false}},
                           {200},
                           {},
                           "Failed to cancel booking.",
                           true,
                           [](ApiService &api) { return api.adminCancelBooking(11, false); }};
    cases << EndpointCase {"delete booking",
                           "DELETE",
                           "/admin/bookings/11",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to delete booking.",
                           true,
                           [](ApiService &api) { return api.adminDeleteBooking(11); }};
    cases << EndpointCase {"shift requests",
                           "GET",
                           "/admin/shift-requests",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load shift requests.",
                           false,
                           [](ApiService &api) { return discardResult(api.adminGetShiftRequests()); }};
    // Approving and rejecting send no body: the request id and the verb in the path, as in
    // 8/approve and 8/reject, carry the whole decision. Their fallback texts are worded unlike the
    // "Failed to ..." form of the other rows, so they can't be derived from a shared pattern.
    cases << EndpointCase {"approve shift request",
                           "POST",
                           "/admin/shift-requests/8/approve",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Approval failed.",
                           true,
                           [](ApiService &api) { return api.adminApproveShift(8); }};
    cases << EndpointCase {"reject shift request",
                           "POST",
                           "/admin/shift-requests/8/reject",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Rejection failed.",
                           true,
                           [](ApiService &api) { return api.adminRejectShift(8); }};
    cases << EndpointCase {"seats",
                           "GET",
                           "/admin/seats",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load seats.",
                           false,
                           [](ApiService &api) { return discardResult(api.adminGetSeats()); }};
    // The branch id is a separate argument ahead of the seat fields, yet ends up in the same flat
    // JSON object. The caller passes no status, so the "active" in the expected body has to be
    // supplied by adminAddSeat itself.
    cases << EndpointCase {
        "add seat",
        "POST",
        "/admin/seats",
        "",
        {"seat_number", "branch_id", "floor", "section", "type", "allowed_gender", "status"},
        QJsonObject {{"seat_number", "A-3"},
                     {"branch_id", 1},
                     {"floor", "1"},
                     {"section", "Quiet"},
                     {"type", "premium"},
                     {"allowed_gender", "female"},
                     {"status", "active"}},
        {200, 201},
        seatReply,
        "Failed to add seat.",
        true,
        [](ApiService &api) {
            return discardResult(api.adminAddSeat(1,
                                                  {.seatNumber = "A-3",
                                                   .floor = QString("1"),
                                                   .section = QString("Quiet"),
                                                   .type = QString("premium"),
                                                   .allowedGender = QString("female")}));
        }};
    // Absent optional texts must appear as explicit JSON nulls. The key list is the same as in the
    // row above, so a client that dropped empty fields from the body would not match this case.
    cases << EndpointCase {
        "add seat, absent texts as null",
        "POST",
        "/admin/seats",
        "",
        {"seat_number", "branch_id", "floor", "section", "type", "allowed_gender", "status"},
        QJsonObject {{"seat_number", "A-4"},
                     {"branch_id", 1},
                     {"floor", QJsonValue::Null},
                     {"section", QJsonValue::Null},
                     {"type", QJsonValue::Null},
                     {"allowed_gender", QJsonValue::Null},
                     {"status", "active"}},
        {200, 201},
        seatReply,
        "Failed to add seat.",
        true,
        [](ApiService &api) {
            return discardResult(api.adminAddSeat(1,
                                                  {.seatNumber = "A-4",
                                                   .floor = std::nullopt,
                                                   .section = std::nullopt,
                                                   .type = std::nullopt,
                                                   .allowedGender = std::nullopt}));
        }};
    // Unlike creation, an update sends no "branch_id", and the status comes from the caller as the
    // third argument. The floor is left empty while the section is set, so null and text values
    // are checked side by side in one body.
    cases << EndpointCase {"update seat",
                           "PUT",
                           "/admin/seats/3",
                           "",
                           {"seat_number", "floor", "section", "type", "allowed_gender", "status"},
                           QJsonObject {{"seat_number", "A-3"},
                                        {"floor", QJsonValue::Null},
                                        {"section", "Quiet"},
                                        {"type", "general"},
                                        {"allowed_gender", "all"},
                                        {"status", "maintenance"}},
                           {200},
                           seatReply,
                           "Failed to update seat.",
                           true,
                           [](ApiService &api) {
                               return discardResult(api.adminUpdateSeat(3,
                                                                        {.seatNumber = "A-3",
                                                                         .floor = std::nullopt,
                                                                         .section = QString("Quiet"),
                                                                         .type = QString("general"),
                                                                         .allowedGender = QString("all")},
                                                                        QString("maintenance")));
                           }};
    // Changing the status alone uses PATCH on a sub-path with a one-key body, whereas the PUT
    // above sends the seat's other fields too.
    cases << EndpointCase {
        "seat status",
        "PATCH",
        "/admin/seats/3/status",
        "",
        {"status"},
        QJsonObject {{"status", "inactive"}},
        {200},
        seatReply,
        "Failed to update seat status.",
        true,
        [](ApiService &api) { return discardResult(api.adminUpdateSeatStatus(3, "inactive")); }};
    cases << EndpointCase {"delete seat",
                           "DELETE",
                           "/admin/seats/3",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to delete seat.",
                           true,
                           [](ApiService &api) { return api.adminDeleteSeat(3); }};
    // Two client methods read the same endpoint. adminGetShifts turns the reply into typed
    // records, and fetchShifts, in the next row, hands back the JSON objects themselves;
    // recordsAreBuiltFromTheReply compares the two results.
    cases << EndpointCase {"shifts as records",
                           "GET",
                           "/admin/shifts",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load shifts.",
                           false,
                           [](ApiService &api) { return discardResult(api.adminGetShifts()); }};
    cases << EndpointCase {"shifts as rows",
                           "GET",
                           "/admin/shifts",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load shifts.",
                           false,
                           [](ApiService &api) { return discardResult(api.fetchShifts()); }};
    // Creation sends three fields and no status; the status appears first in the update row below.
    // Both 201 and 200 count as success.
    cases << EndpointCase {"create shift",
                           "POST",
                           "/admin/shifts",
                           "",
                           {"name", "start_time", "end_time"},
                           QJsonObject {{"name", "Morning"}, {"start_time", "06:00"}, {"end_time", "12:00"}},
                           {201, 200},
                           {},
                           "Failed to create shift.",
                           true,
                           [](ApiService &api) {
                               return discardResult(api.createShift(
                                   {.name = "Morning", .startTime = "06:00", .endTime = "12:00"}));
                           }};
    // The new status is passed beside the shift fields, not inside them, and is merged into the
    // same flat body. Times are plain "HH:mm" text, so "12:30" is expected in the request exactly
    // as the caller gave it.
    cases << EndpointCase {
        "update shift",
        "PUT",
        "/admin/shifts/2",
        "",
        {"name", "start_time", "end_time", "status"},
        QJsonObject {
            {"name", "Morning"}, {"start_time", "06:00"}, {"end_time", "12:30"}, {"status", "inactive"}},
        {200},
        shiftReply,
        "Failed to update shift.",
        true,
        [](ApiService &api) {
            return discardResult(api.adminUpdateShift(
                2, {.name = "Morning", .startTime = "06:00", .endTime = "12:30"}, "inactive"));
        }};
    cases << EndpointCase {"delete shift",
                           "DELETE",
                           "/admin/shifts/2",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to delete shift.",
                           true,
                           [](ApiService &api) { return api.deleteShift(2); }};
    cases << EndpointCase {"plans as records",
                           "GET",
                           "/admin/library-plans",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load plans.",
                           false,
                           [](ApiService &api) { return discardResult(api.adminGetPlans()); }};
    // The same GET as in the row above, but the fallback text differs: "Failed to load library
    // plans." here and "Failed to load plans." there. The two shift readers, by contrast, share
    // one text, so the message belongs to the client method and not to the path.
    cases << EndpointCase {"plans as rows",
                           "GET",
                           "/admin/library-plans",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load library plans.",
                           false,
                           [](ApiService &api) { return discardResult(api.fetchLibraryPlansList()); }};
    // The price has a fraction, 1499.5, so rounding it to a whole number on the way into the JSON
    // would show up as a mismatch.
    cases << EndpointCase {"create plan",
                           "POST",
                           "/admin/library-plans",
                           "",
                           {"name", "shift_id", "seat_type", "price", "duration", "grace_period"},
                           QJsonObject {{"name", "Monthly"},
                                        {"shift_id", 2},
                                        {"seat_type", "premium"},
                                        {"price", 1499.5},
                                        {"duration", 30},
                                        {"grace_period", 3}},
                           {201, 200},
                           {},
                           "Failed to create library plan.",
                           true,
                           [](ApiService &api) {
                               // Designated initializers must follow the order in which the struct
                               // declares its members, which is why shiftId stands last although
                               // "shift_id" is listed second in the body. The order inside the
                               // QJsonObject has no effect on comparison.
                               return discardResult(api.createLibraryPlan({.name = "Monthly",
                                                                           .seatType = "premium",
                                                                           .price = 1499.5,
                                                                           .duration = 30,
                                                                           .gracePeriod = 3,
                                                                           .shiftId = 2}));
                           }};
    // A plan without a shift sends "shift_id" as null instead of omitting it. The grace period of
    // 0 must likewise arrive as the number 0, so zero can't be treated as "not set".
    cases << EndpointCase {"create whole-day plan",
                           "POST",
                           "/admin/library-plans",
                           "",
                           {"name", "shift_id", "seat_type", "price", "duration", "grace_period"},
                           QJsonObject {{"name", "Full day"},
                                        {"shift_id", QJsonValue::Null},
                                        {"seat_type", "general"},
                                        {"price", 900},
                                        {"duration", 30},
                                        {"grace_period", 0}},
                           {201, 200},
                           {},
                           "Failed to create library plan.",
                           true,
                           [](ApiService &api) {
                               return discardResult(api.createLibraryPlan({.name = "Full day",
                                                                           .seatType = "general",
                                                                           .price = 900,
                                                                           .duration = 30,
                                                                           .gracePeriod = 0,
                                                                           .shiftId = std::nullopt}));
                           }};
    // An update repeats the fields of creation and adds "status", passed as the last argument. The
    // plan id 4 appears in the path alone, and the missing shift is again written as null.
    cases << EndpointCase {"update plan",
                           "PUT",
                           "/admin/library-plans/4",
                           "",
                           {"name", "shift_id", "seat_type", "price", "duration", "grace_period", "status"},
                           QJsonObject {{"name", "Quarterly"},
                                        {"shift_id", QJsonValue::Null},
                                        {"seat_type", "general"},
                                        {"price", 2500},
                                        {"duration", 90},
                                        {"grace_period", 5},
                                        {"status", "inactive"}},
                           {200},
                           {},
                           "Failed to update library plan.",
                           true,
                           [](ApiService &api) {
                               return discardResult(api.updateLibraryPlan(4,
                                                                          {.name = "Quarterly",
                                                                           .seatType = "general",
                                                                           .price = 2500,
                                                                           .duration = 90,
                                                                           .gracePeriod = 5,
                                                                           .shiftId = std::nullopt},
                                                                          "inactive"));
                           }};
    // deleteLibraryPlan yields a value that has to be discarded, while deleteShift and
    // adminDeleteSeat can be returned directly. The flag before the lambda is false here and true
    // in the other DELETE rows, so it is set per case and does not follow from the HTTP method.
    cases << EndpointCase {"delete plan",
                           "DELETE",
                           "/admin/library-plans/4",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to delete library plan.",
                           false,
                           [](ApiService &api) { return discardResult(api.deleteLibraryPlan(4)); }};
    return cases;
}
} // namespace

// Hands the table to the base class, which also provides m_fake, m_table and run() for the slots
// below. The slots must stay private slots, since that is how Qt Test finds the functions it runs.
class ApiAdminBookingsTest : public EndpointTableTest
{
    Q_OBJECT
public:
    ApiAdminBookingsTest()
        : EndpointTableTest(bookingCases())
    { }

private slots:
    // Qt Test calls init() before a test function and again before each of its data rows. Clearing
    // here keeps a reply scripted for, say, POST /admin/bookings in one test from answering a call
    // in the next.
    void init()
    {
        m_fake.clearScripts();
        m_fake.clearRequests();
    }

    // Supplies the rows for planListKeys; Qt Test pairs the two by the "_data" suffix. The columns
    // give the expected list sizes for adminGetPlans ("records") and fetchLibraryPlansList
    // ("rows").
    void planListKeys_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<int>("records");
        QTest::addColumn<int>("rows");
        // The lists differ in length on purpose of the check: a count of 2 can come from "plans"
        // alone and a count of 1 from "library_plans" alone, so the size tells which key was read.
        const QJsonArray two {QJsonObject {{"id", 1}, {"name", "A"}}, QJsonObject {{"id", 2}, {"name", "B"}}};
        const QJsonArray one {QJsonObject {{"id", 3}, {"name", "C"}}};
        // With both keys present, "plans" wins for both methods, giving 2 and 2.
        QTest::newRow("plans") << QJsonObject {{"plans", two}, {"library_plans", one}} << 2 << 2;
        // The methods part ways here: adminGetPlans falls back to "library_plans" and finds 1,
        // while fetchLibraryPlansList does not look there and returns an empty list.
        QTest::newRow("library_plans only") << QJsonObject {{"library_plans", one}} << 1 << 0;
        // A null "plans" behaves like a missing one, so the counts match the row above: 1 through
        // the fallback and 0 without it.
        QTest::newRow("plans null") << QJsonObject {{"plans", QJsonValue::Null}, {"library_plans", one}} << 1
                                    << 0;
        // A reply with neither key is an empty list for both methods, not an error.
        QTest::newRow("neither") << QJsonObject {} << 0 << 0;
    }
    void planListKeys()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(int, records);
        QFETCH(int, rows);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        // One scripted reply serves both calls below, so the two methods are compared on identical
        // JSON.
        m_fake.script("GET", "/admin/library-plans", FakeReply::json(200, reply));
        QCOMPARE(run(api.adminGetPlans()).value->size(), records);
        QCOMPARE(run(api.fetchLibraryPlansList()).value->size(), rows);
    }

    // Follows values from the scripted JSON into the returned records, covering key-to-member
    // mapping such as "student_name" to studentName, and the list keys that the endpoints wrap
    // their rows in.
    void recordsAreBuiltFromTheReply()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script(
            "GET", "/admin/bookings",
            FakeReply::json(
                200,
                QJsonObject {{"bookings", QJsonArray {QJsonObject {{"id", 11}, {"student_name", "Asha"}}}}}));
        const auto bookings = run(api.adminGetBookings());
        // QCOMPARE leaves the function when it fails, so this size check also guards the first()
        // on the next line, which needs a non-empty list.
        QCOMPARE(bookings.value->size(), 1);
        QCOMPARE(bookings.value->first().studentName, std::optional<QString>("Asha"));
        // Scripting the endpoint again changes what the next call receives. This reply has no
        // "bookings" key, and the call must then succeed with an empty list.
        m_fake.script("GET", "/admin/bookings", FakeReply::json(200, QJsonObject {{"total", 0}}));
        QCOMPARE(run(api.adminGetBookings()).value->size(), 0);

        m_fake.script(
            "GET", "/admin/shift-requests",
            FakeReply::json(
                200,
                QJsonObject {{"shift_requests", QJsonArray {QJsonObject {{"id", 8}, {"student_id", 7}}}}}));
        QCOMPARE(run(api.adminGetShiftRequests()).value->first().studentId, 7);

        // The row carries "formatted_timing" so that the raw reader can be checked for keeping a
        // row whole: fetchShifts must return an object equal to shiftRow, key for key, while for
        // the typed record just the name is compared.
        const QJsonObject shiftRow {{"id", 2}, {"name", "Morning"}, {"formatted_timing", "6 AM - 12 PM"}};
        m_fake.script("GET", "/admin/shifts",
                      FakeReply::json(200, QJsonObject {{"shifts", QJsonArray {shiftRow}}}));
        QCOMPARE(run(api.adminGetShifts()).value->first().name, QString("Morning"));
        QCOMPARE(run(api.fetchShifts()).value, std::optional(QList<QJsonObject> {shiftRow}));

        // The record sits under "seat" in the reply and has to be unwrapped before seatNumber can
        // be read. The floor and section are not named in the call and therefore take the defaults
        // of their members.
        m_fake.script("POST", "/admin/seats", FakeReply::json(200, seatReply));
        QCOMPARE(
            run(api.adminAddSeat(
                    1, {.seatNumber = "A-3", .type = QString("general"), .allowedGender = QString("all")}))
                .value->seatNumber,
            QString("A-3"));
    }

    // Nothing reads the record these replies describe, so a success without it is a success; a reply
    // that is no JSON object is not the service's and still fails.
    void successWithoutTheUnusedRecord_data()
    {
        QTest::addColumn<QString>("name");
        // These strings must equal case names in bookingCases, because the test finds its row
        // through them. Each named row also needs a non-empty successReply, from which the wrapper
        // key is taken. A new case belongs here when its method returns a record that callers
        // ignore.
        for (const char *name : {"add booking", "add seat", "update seat", "seat status", "update shift"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void successWithoutTheUnusedRecord()
    {
        QFETCH(QString, name);
        const EndpointCase &c = m_table.row(m_table.indexOf(name));
        // Tries each accepted status with two replies: an empty object, and the wrapper key set to
        // null. For "add seat", with 200 and 201, that makes four calls; "add booking", with 200
        // alone, makes two, using {} and {"booking": null}.
        for (int status : c.successStatuses) {
            for (const QJsonObject &reply :
                 {QJsonObject {}, QJsonObject {{c.successReply.keys().first(), QJsonValue::Null}}}) {
                const auto outcome = m_table.callWith(c, status, reply);
                // Iterations of these loops fail at the same source position, so the status is put
                // into the message to tell them apart.
                QVERIFY2(!outcome.error, qPrintable(QString::number(status) + ": " + outcome.errorText()));
            }
        }
        // The status is one the case accepts, so the HTML body is the sole reason for the error
        // expected here.
        QVERIFY(m_table.callWithRaw(c, c.successStatuses.first(), "<html>Signed out</html>").error);
    }

    // Covers replies that arrive but can't be used as they stand, and checks which error text the
    // caller gets to see.
    void malformedReplies()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        // What the reply says it made or changed must be an object when it says anything.
        m_fake.script("POST", "/admin/bookings", FakeReply::json(200, QJsonObject {{"booking", 11}}));
        auto booking = run(api.adminAddBooking({.studentId = 7, .seatId = 3, .planId = 2}));
        // The status was 200, so the error comes from reading the reply: "booking" is the number
        // 11 where an object is needed. isServiceFailure() must be false to keep this apart from a
        // refusal by the service. The presence of the error is tested first because the right-hand
        // side dereferences it.
        QVERIFY(booking.error && !booking.error->isServiceFailure());
        m_fake.script("PUT", "/admin/shifts/2", FakeReply::json(200, QJsonObject {{"shift", "Morning"}}));
        QVERIFY(
            run(api.adminUpdateShift(2, {.name = "M", .startTime = "06:00", .endTime = "12:00"}, "active"))
                .error);
        // The list mixes an empty object with the number 4. The call has to fail as a whole;
        // returning a shorter list with the bad entry skipped would not pass.
        m_fake.script("GET", "/admin/seats",
                      FakeReply::json(200, QJsonObject {{"seats", QJsonArray {QJsonObject {}, 4}}}));
        QVERIFY(run(api.adminGetSeats()).error);

        // 201 counts for creating shifts and plans, not for bookings.
        m_fake.script("POST", "/admin/bookings",
                      FakeReply::json(201, QJsonObject {{"message", "Seat already taken"}}));
        booking = run(api.adminAddBooking({.studentId = 7, .seatId = 3, .planId = 2}));
        // The "message" from the reply takes precedence over the fallback "Failed to create
        // booking." listed in the table, so the user sees the service's own reason.
        QCOMPARE(booking.error->message(), QString("Seat already taken"));

        m_fake.script("POST", "/admin/shift-requests/8/approve",
                      FakeReply::raw(500, "<html>Server down</html>"));
        const auto approval = run(api.adminApproveShift(8));
        // An error status with a body that isn't JSON reports the parsing problem and not the
        // fallback "Approval failed.". Just the start of the text is compared, which leaves the
        // details after it free to vary.
        QVERIFY(approval.error && approval.error->message().startsWith("FormatException"));
    }
};

// Runs the tests under QCoreApplication, so no display is needed. The class with Q_OBJECT is
// defined in a .cpp file, which is why the generated .moc file has to be included after it;
// without that the meta-object code would be missing at link time.
QTEST_GUILESS_MAIN(ApiAdminBookingsTest)
#include "test_api_admin_bookings.moc"
