/*
 * Runs the student operations of LibraryStore against a scripted fake HTTP service and checks what
 * the store then holds, which requests it sent and in what order, and how often it notified. Each
 * test builds a Fixture, which signs the store in and scripts default replies, then sets up its
 * own replies and any earlier state through seed(), drives the store's coroutine to its end with
 * run(), and compares. The fake records requests and the notification count grows over a whole
 * test, so later expectations in a test depend on its earlier steps. Slots ending in _data feed
 * the slot of the same name one row at a time.
 */
#include "services/library_store.h"
#include "support/store_seed.h"
#include "support/test_env.h"

#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Gives the smallest student object the tests use. It carries no wallet balance, so a test that
// needs one adds it, as decisionDashboard() does.
QJsonObject studentJson(const QString &name = QStringLiteral("Asha"))
{
    return QJsonObject {{"id", 7}, {"name", name}, {"mobile", "9000000001"}};
}

// A student with a booking on seat A6, a seat change to A7 waiting and two unread notices.
QJsonObject decisionDashboard()
{
    // The balance goes inside the student here, while fullDashboard() puts it at the top level.
    // The "recharge approved" row relies on this place, since it swaps the whole student object to
    // change the balance.
    QJsonObject student = studentJson();
    student.insert("wallet_balance", 40);
    return QJsonObject {
        {"student", student},
        {"pending_fees_total", 500},
        {"unread_notifications_count", 2},
        {"active_booking",
         QJsonObject {{"id", 41},
                      {"status", "active"},
                      {"seat_number", "A6"},
                      {"seat", QJsonObject {{"id", 6}, {"seat_number", "A6"}}}}},
        {"pending_shift_request",
         QJsonObject {{"id", 3}, {"old_seat_id", 6}, {"new_seat_id", 7}, {"status", "pending"}}}};
}

// Holds a value for each field that the load test checks, all different from a fresh store's. The
// logout test sends the same reply late, to show that none of the checked fields leak into a
// signed-out store.
QJsonObject fullDashboard()
{
    return QJsonObject {
        {"student", studentJson("Asha R")},
        {"wallet_balance", 40},
        {"pending_fees_total", 1200.5},
        {"qr_code", "https://lib.example/qr.png"},
        {"upi_link", "upi://pay?pa=lib@upi"},
        {"upi_id", "lib@upi"},
        {"payee_name", "City Library"},
        {"unread_notifications_count", 4},
        {"active_booking", QJsonObject {{"id", 41}, {"status", "active"}}},
        {"active_notices", QJsonArray {QJsonObject {{"id", 1}, {"content", "Closed Monday"}}}},
        {"fee_expiry_warning", QJsonObject {{"days_left", 2}}},
        {"pending_shift_request", QJsonObject {{"id", 8}, {"new_seat_id", 4}}}};
}

// The requests the fake saw, as "METHOD /path" below /api.
QStringList requestLines(const FakeService &fake, qsizetype from = 0)
{
    // Builds the list in the order of arrival, so comparing it checks both the set of requests and
    // their sequence.
    QStringList lines;
    for (qsizetype i = from; i < fake.requests().size(); ++i) {
        const auto &request = fake.requests().at(i);
        // Cuts the four characters of "/api", so "/api/student/dashboard" with GET becomes "GET
        // /student/dashboard". A different prefix length would break every comparison made with
        // this list.
        lines << request.method + QLatin1Char(' ') + request.path.mid(4);
    }
    return lines;
}

// One full dashboard load in request order. The ping has to come before the attendance request,
// because both replies can write today's attendance and the later one must win.
const QStringList dashboardReload {"GET /student/dashboard", "POST /student/attendance/ping",
                                   "GET /student/attendance"};

// Lets a data row name a store call as a value, since the calls differ in their arguments. act()
// maps each enumerator to its call.
enum class Action { Verify, QrPayment, Shift, Cancel, ChangePlan, Profile, Recharge, Proof, Rating, Booking };

// Adapts createStudentBooking(), whose result carries a booking rather than a plain yes or no, to
// the ActionOutcome that the other actions give. Success here means that a booking is present; the
// failure text is passed on. The store is held by raw pointer across the co_await, so it must
// outlive the task.
QCoro::Task<ActionOutcome> booked(LibraryStore *store)
{
    const auto result = co_await store->createStudentBooking(11, 22, std::nullopt);
    co_return ActionOutcome {result.has_value(), result.failureText};
}

// Starts one action and hands back its task for the caller to run. The ids used here must agree
// with the paths in actions_data(): booking 5 gives "/student/bookings/5/cancel" and transaction 3
// gives "/student/wallet/recharge/3/submit-proof". Change one side and the fake has no reply
// scripted for the request.
QCoro::Task<ActionOutcome> act(LibraryStore *store, Action action)
{
    switch (action) {
    case Action::Verify:
        return store->verifyRazorpayPayment("order_1", "pay_1", "sig_1", 9);
    case Action::QrPayment:
        // Posts to the same path as the Recharge action, but is expected to reload the dashboard
        // where Recharge reloads only the wallet.
        return store->submitQrPayment("UTR1", 500);
    case Action::Shift:
        return store->requestSeatShift(12);
    case Action::Cancel:
        return store->cancelStudentBooking(5);
    case Action::ChangePlan:
        return store->changeStudentPlan(5, 23);
    case Action::Profile:
        // Passes only two of the five optional parts, so this row also covers an update with most
        // parts left out.
        return store->updateStudentProfile(std::nullopt, QString("a@b.in"), "female", std::nullopt,
                                           std::nullopt);
    case Action::Recharge:
        return store->submitRechargeRequest(300);
    case Action::Proof:
        return store->submitPaymentProof(3, "UTR9");
    case Action::Rating:
        return store->submitStudentRating(5, QString("Calm"));
    case Action::Booking:
        return booked(store);
    }
    // Each enumerator returns inside the switch, so this is reached only by a value outside the
    // enum; it gives the function a return on that path too.
    return booked(store);
}

// Puts the store in a signed-in student's position with workable replies for the reads that
// actions trigger afterwards. A test that wants one of these reads to fail, or to answer
// differently, clears the scripts first or replaces the reply.
struct Fixture : StoreFixture
{
    Fixture()
    {
        // Sets the token on the API object directly, without a login request, so the recorded
        // requests start with the test's own.
        seed(store).api()->token = QStringLiteral("stu");
        // The first of the replies for a dashboard load, which makes three requests. Without the
        // ping and attendance replies below, the later parts of that load would go unanswered by
        // the script.
        fake.script("GET", "/student/dashboard",
                    FakeReply::json(200, QJsonObject {{"student", studentJson()}}));
        fake.script("POST", "/student/attendance/ping", FakeReply::json(200, QJsonObject {}));
        fake.script("GET", "/student/attendance", FakeReply::json(200, QJsonObject {}));
        fake.script(
            "GET", "/student/wallet",
            FakeReply::json(200, QJsonObject {{"wallet_balance", 0}, {"transactions", QJsonArray()}}));
        fake.script("GET", "/student/ratings", FakeReply::json(200, QJsonObject {}));
    }
};

} // namespace

// The macro has to stand outside any namespace and before the first addColumn or QFETCH that uses
// the type, so it follows the unnamed namespace instead of sitting next to the enum.
Q_DECLARE_METATYPE(Action)
Q_DECLARE_METATYPE(brevanta::testing::FakeReply)

class StoreStudentTest : public QObject
{
    Q_OBJECT
private slots:
    // Checks a complete load: the dashboard's fields, then the ping's addresses and Wi-Fi flag,
    // then attendance. Several expected values differ in kind or place from the reply, such as the
    // single shift request that ends up in a list.
    void dashboardLoadWritesItsFieldsThenPingsAndLoadsAttendance()
    {
        Fixture f;
        // Drops the Fixture's replies for the same three paths, so that the fuller ones below are
        // the ones served.
        f.fake.clearScripts();
        f.fake.script("GET", "/student/dashboard", FakeReply::json(200, fullDashboard()));
        // This attendance object is put here to be overwritten: if it showed in the result, the
        // attendance request would have run too early or been ignored.
        f.fake.script("POST", "/student/attendance/ping",
                      FakeReply::json(200,
                                      QJsonObject {{"ip", "10.0.0.9"},
                                                   {"branch_ip", "10.0.0.1"},
                                                   {"attendance", QJsonObject {{"in_time", "09:00"}}},
                                                   {"is_wifi_connected", true}}));
        // The history mixes an object with a bare 5. Both are kept, which is why two entries are
        // expected below: entries are not filtered by kind.
        f.fake.script(
            "GET", "/student/attendance",
            FakeReply::json(200,
                            QJsonObject {{"today", QJsonObject {{"status", "present"}}},
                                         {"history", QJsonArray {QJsonObject {{"date", "2024-03-04"}}, 5}}}));
        // An error left from before lets the test see that a successful load clears it; with no
        // error at the start the check would pass whatever the load did.
        seed(f.store).setErrorMessage(QString("old"));
        run(f.store->loadStudentDashboard());

        QVERIFY(!f.store->errorMessage());
        QCOMPARE(requestLines(f.fake), dashboardReload);
        QCOMPARE(f.store->studentData().currentStudent->name, QString("Asha R"));
        QCOMPARE(f.store->studentData().pendingFeesTotal, 1200.5);
        QCOMPARE(f.store->studentData().paymentQrCode, std::optional<QString>("https://lib.example/qr.png"));
        QCOMPARE(f.store->studentData().paymentUpiLink, std::optional<QString>("upi://pay?pa=lib@upi"));
        QCOMPARE(f.store->studentData().paymentUpiId, std::optional<QString>("lib@upi"));
        QCOMPARE(f.store->studentData().paymentPayeeName, std::optional<QString>("City Library"));
        QCOMPARE(f.store->notifications().unreadNotificationCount, 4);
        QCOMPARE(f.store->studentData().activeBooking->id, 41);
        QCOMPARE(f.store->notifications().activeNotices.size(), 1);
        QCOMPARE(f.store->studentData().feeExpiryWarning,
                 std::optional<QJsonObject>(QJsonObject {{"days_left", 2}}));
        // The reply carries one request object, not a list. The store wraps it, so readers of
        // pendingShiftRequests find one entry with id 8.
        QCOMPARE(f.store->bookings().pendingShiftRequests.size(), 1);
        QCOMPARE(f.store->bookings().pendingShiftRequests.first().id, 8);
        QCOMPARE(f.store->studentData().clientIp, std::optional<QString>("10.0.0.9"));
        QCOMPARE(f.store->studentData().branchIp, std::optional<QString>("10.0.0.1"));
        QVERIFY(f.store->studentData().isWifiConnected);
        // The attendance load ran after the ping, so its "today" wins.
        QCOMPARE(f.store->studentData().todayAttendance,
                 std::optional<QJsonObject>(QJsonObject {{"status", "present"}}));
        QCOMPARE(f.store->studentData().attendanceHistory.size(), 2);
        QCOMPARE(f.notifications, 3); // ping, attendance, dashboard
    }

    // A reply that leaves a field out resets that field; it doesn't keep the old value. Fees and
    // the unread count go to zero, optionals become empty and lists are emptied.
    void dashboardDefaults()
    {
        Fixture f;
        // Each field starts with a value other than its default, otherwise a load that skipped
        // absent keys would look the same as one that resets them.
        seed(f.store).studentData().pendingFeesTotal = 9;
        seed(f.store).notifications().unreadNotificationCount = 9;
        seed(f.store).studentData().paymentQrCode = "old";
        seed(f.store).studentData().activeBooking = Booking {};
        seed(f.store).notifications().activeNotices = {Notice {}};
        seed(f.store).studentData().feeExpiryWarning = QJsonObject {{"old", true}};
        seed(f.store).bookings().pendingShiftRequests = {SeatShiftRequest {}};
        f.fake.clearScripts();
        // An explicit null for the shift request must count as no request. Taken as an object, it
        // would leave one blank entry in the list.
        f.fake.script(
            "GET", "/student/dashboard",
            FakeReply::json(
                200, QJsonObject {{"student", studentJson()}, {"pending_shift_request", QJsonValue::Null}}));
        run(f.store->loadStudentDashboard());
        QCOMPARE(f.store->studentData().pendingFeesTotal, 0.0);
        QCOMPARE(f.store->notifications().unreadNotificationCount, 0);
        QVERIFY(!f.store->studentData().paymentQrCode);
        QVERIFY(!f.store->studentData().activeBooking);
        QVERIFY(f.store->notifications().activeNotices.isEmpty());
        QVERIFY(!f.store->studentData().feeExpiryWarning);
        QVERIFY(f.store->bookings().pendingShiftRequests.isEmpty());
    }

    // Covers a refused status, the same with refresh failures silenced, a body that isn't JSON,
    // and a reply that goes wrong partway through.
    void dashboardFailures_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("silentRefresh");
        QTest::addColumn<QString>("message"); // empty: none expected
        QTest::addColumn<bool>("studentWritten");
        // The service's own "message" is deliberately present: the dashboard load shows its fixed
        // text instead, unlike the actions, which show what the service said.
        QTest::newRow("status") << FakeReply::json(500, QJsonObject {{"message", "ignored"}}) << false
                                << "Failed to load student dashboard." << false;
        QTest::newRow("silent refresh") << FakeReply::json(500, QJsonObject {}) << true << "" << false;
        QTest::newRow("not json") << FakeReply::raw(200, "<html>") << false << "" << false;
        // A value of the wrong kind stops the load where it is; what was written stays.
        QTest::newRow("warning not an object") << FakeReply::json(
            200, QJsonObject {{"student", studentJson("New")}, {"fee_expiry_warning", "soon"}})
                                               << false << "" << true;
    }
    // A failed dashboard ends the load at once, so no ping or attendance request follows, but
    // listeners are still told once.
    void dashboardFailures()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, silentRefresh);
        QFETCH(QString, message);
        QFETCH(bool, studentWritten);
        Fixture f;
        // In the silenced row this old error must be gone as well: silencing holds back the new
        // text, yet the load still clears what was there.
        seed(f.store).setErrorMessage(QString("old"));
        f.store->silenceRefreshFailures(silentRefresh);
        f.fake.clearScripts();
        f.fake.script("GET", "/student/dashboard", reply);
        run(f.store->loadStudentDashboard());
        QCOMPARE(f.notifications, 1);
        QCOMPARE(requestLines(f.fake), QStringList {"GET /student/dashboard"});
        // True only for the row whose student was valid and whose warning was not. The student is
        // written before the warning is read, and it isn't rolled back.
        QCOMPARE(f.store->studentData().currentStudent.has_value(), studentWritten);
        // Three outcomes: silenced expects no error, a row with a message expects exactly that
        // text, and an empty message without silencing expects some non-empty text whose wording
        // isn't pinned.
        if (silentRefresh)
            QVERIFY(!f.store->errorMessage());
        else if (!message.isEmpty())
            QCOMPARE(f.store->errorMessage(), std::optional<QString>(message));
        else
            QVERIFY(f.store->errorMessage() && !f.store->errorMessage()->isEmpty());
    }

    // Shows which key wins when the ping's reply offers several, and what is kept when a value is
    // empty, absent or of another kind.
    void pingFields_data()
    {
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("clientIp");
        QTest::addColumn<QString>("branchIp");
        QTest::addColumn<bool>("todayReplaced");
        QTest::addColumn<bool>("wifi");
        // The presence of "ip" decides, not its content: the empty string stops "client_ip" from
        // being used, and being empty it doesn't replace the old address either. "required_ip"
        // serves as the branch address when "branch_ip" is absent. The Wi-Fi flag is absent and so
        // becomes false, although it was true before.
        QTest::newRow("empty ip keeps the old one")
            << QJsonObject {{"ip", ""}, {"client_ip", "10.9.9.9"}, {"required_ip", "10.0.0.1"}}
            << "old-client"
            << "10.0.0.1" << false << false;
        // With no branch address under either key the old one stays, and a real attendance object
        // replaces today's.
        QTest::newRow("client_ip when ip is absent") << QJsonObject {{"client_ip", "10.0.0.5"},
                                                                     {"attendance", QJsonObject {{"in", 1}}},
                                                                     {"is_wifi_connected", true}}
                                                     << "10.0.0.5"
                                                     << "old-branch" << true << true;
        // The text "true" is not taken as true. Attendance given as text is passed over without
        // failing the ping, so today's entry stays while the flag is still updated.
        QTest::newRow("wifi flag must be true itself")
            << QJsonObject {{"is_wifi_connected", "true"}, {"attendance", "present"}} << "old-client"
            << "old-branch" << false << false;
    }
    void pingFields()
    {
        QFETCH(QJsonObject, reply);
        QFETCH(QString, clientIp);
        QFETCH(QString, branchIp);
        QFETCH(bool, todayReplaced);
        QFETCH(bool, wifi);
        Fixture f;
        // The seeded values are what the rows call old, so a kept field can be told from one that
        // was cleared or replaced.
        seed(f.store).studentData().clientIp = "old-client";
        seed(f.store).studentData().branchIp = "old-branch";
        seed(f.store).studentData().todayAttendance = QJsonObject {{"old", 1}};
        // Starts as true so that two rows can show the flag being lowered; a reply without a
        // proper true doesn't leave it up.
        seed(f.store).studentData().isWifiConnected = true;
        f.fake.clearScripts();
        // 400 counts as an answer to apply.
        f.fake.script("POST", "/student/attendance/ping", FakeReply::json(400, reply));
        run(f.store->pingStudentAttendance());
        QCOMPARE(f.store->studentData().clientIp, std::optional<QString>(clientIp));
        QCOMPARE(f.store->studentData().branchIp, std::optional<QString>(branchIp));
        QCOMPARE(
            f.store->studentData().todayAttendance,
            std::optional<QJsonObject>(todayReplaced ? QJsonObject {{"in", 1}} : QJsonObject {{"old", 1}}));
        QCOMPARE(f.store->studentData().isWifiConnected, wifi);
        QCOMPARE(f.notifications, 1);
    }

    // Pairs each background loader with a refused status and, except for the ping, with a 200
    // reply whose main value has the wrong kind. The number in "loader" picks the call in the
    // switch of the test slot.
    void silentLoadersStaySilent_data()
    {
        QTest::addColumn<int>("loader");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("ping refused")
            << 0 << "POST"
            << "/student/attendance/ping" << FakeReply::json(500, QJsonObject {{"message", "no"}});
        QTest::newRow("notifications status")
            << 1 << "GET"
            << "/student/notifications" << FakeReply::json(500, QJsonObject {});
        QTest::newRow("notifications not a list")
            << 1 << "GET"
            << "/student/notifications" << FakeReply::json(200, QJsonObject {{"notifications", 5}});
        QTest::newRow("ratings status") << 2 << "GET"
                                        << "/student/ratings" << FakeReply::json(500, QJsonObject {});
        // A number written as text is refused here: "4.5" fails the ratings load, whereas the
        // wallet test has a balance of "10" accepted.
        QTest::newRow("ratings average text")
            << 2 << "GET"
            << "/student/ratings" << FakeReply::json(200, QJsonObject {{"avg_rating", "4.5"}});
        QTest::newRow("attendance status") << 3 << "GET"
                                           << "/student/attendance" << FakeReply::json(500, QJsonObject {});
        QTest::newRow("history not a list")
            << 3 << "GET"
            << "/student/attendance" << FakeReply::json(200, QJsonObject {{"history", "none"}});
    }
    // These loaders run without the user asking, so a failure may change nothing visible: no
    // field, no error text and no notification. That includes an error set earlier by something
    // else, which they must not clear.
    void silentLoadersStaySilent()
    {
        QFETCH(int, loader);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(FakeReply, reply);
        Fixture f;
        f.fake.clearScripts();
        f.fake.script(method, path, reply);
        // One entry in each list makes it visible if a failed load empties the list before finding
        // that the reply is unusable.
        seed(f.store).notifications().studentNotifications = {QJsonObject {{"id", 1}}};
        seed(f.store).studentData().reviews = {QJsonObject {{"id", 2}}};
        seed(f.store).studentData().attendanceHistory = {QJsonValue(3)};
        seed(f.store).studentData().clientIp = "kept";
        seed(f.store).setErrorMessage(QString("earlier"));
        switch (loader) {
        case 0:
            run(f.store->pingStudentAttendance());
            break;
        case 1:
            run(f.store->loadStudentNotifications());
            break;
        case 2:
            run(f.store->loadStudentRatings());
            break;
        default:
            run(f.store->loadStudentAttendance());
            break;
        }
        // Exactly one request also means that a failed loader doesn't try again on its own.
        QCOMPARE(f.fake.requests().size(), 1);
        QCOMPARE(f.notifications, 0);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("earlier"));
        QCOMPARE(f.store->notifications().studentNotifications.size(), 1);
        QCOMPARE(f.store->studentData().reviews.size(), 1);
        QCOMPARE(f.store->studentData().attendanceHistory.size(), 1);
        QCOMPARE(f.store->studentData().clientIp, std::optional<QString>("kept"));
    }

    // The successful side of the background loaders: notifications, then ratings with an empty and
    // a full reply, then attendance.
    void silentLoads()
    {
        Fixture f;
        // Two rows, an unread count of 2 and a total of 30 keep the sources apart: the badge must
        // come from "unread_count" and not from "total".
        f.fake.script(
            "GET", "/student/notifications",
            FakeReply::json(
                200,
                QJsonObject {{"notifications", QJsonArray {QJsonObject {{"id", 1}}, QJsonObject {{"id", 2}}}},
                             {"unread_count", 2},
                             {"total", 30}}));
        run(f.store->loadStudentNotifications());
        QCOMPARE(f.store->notifications().studentNotifications.size(), 2);
        QCOMPARE(f.store->notifications().unreadNotificationCount, 2);
        // The caller names no page, so the request has to ask for the first one itself.
        QCOMPARE(f.fake.lastRequest("GET", "/student/notifications")->query.toString(), QString("page=1"));

        // Old values for the empty reply to reset. The average goes to 5.0, not to zero, while the
        // number of ratings goes to 0 and the student's own rating disappears.
        seed(f.store).studentData().averageRating = 1;
        seed(f.store).studentData().totalRatings = 9;
        seed(f.store).studentData().myRating = QJsonObject {{"rating", 1}};
        run(f.store->loadStudentRatings()); // {} from the fixture
        QCOMPARE(f.store->studentData().ratingsSummary, std::optional<QJsonObject>(QJsonObject {}));
        QCOMPARE(f.store->studentData().averageRating, 5.0);
        QCOMPARE(f.store->studentData().totalRatings, 0);
        QVERIFY(!f.store->studentData().myRating);
        QVERIFY(f.store->studentData().reviews.isEmpty());

        const QJsonObject ratings {
            {"avg_rating", 4.25},
            {"total_ratings", 12},
            {"branch_name", "North"},
            {"student_rating", QJsonObject {{"rating", 4}, {"review", "Good"}}},
            {"reviews", QJsonArray {QJsonObject {{"student_name", "Ravi"}, {"rating", 5}}}}};
        // Removes the Fixture's empty ratings reply, which would otherwise stand for the same path
        // as the full one.
        f.fake.clearScripts();
        f.fake.script("GET", "/student/ratings", FakeReply::json(200, ratings));
        run(f.store->loadStudentRatings());
        // The summary keeps the reply whole, including "branch_name", next to the single fields
        // taken out of it.
        QCOMPARE(f.store->studentData().ratingsSummary, std::optional<QJsonObject>(ratings));
        QCOMPARE(f.store->studentData().averageRating, 4.25);
        QCOMPARE(f.store->studentData().totalRatings, 12);
        QCOMPARE(f.store->studentData().myRating->value("review"), QJsonValue("Good"));
        QCOMPARE(f.store->studentData().reviews.size(), 1);

        // A null "today" keeps the entry already held; it does not clear it. A screen fed by an
        // earlier ping therefore doesn't lose its entry to an attendance reply that has nothing
        // for today.
        seed(f.store).studentData().todayAttendance = QJsonObject {{"kept", true}};
        f.fake.script("GET", "/student/attendance",
                      FakeReply::json(200, QJsonObject {{"today", QJsonValue::Null}}));
        run(f.store->loadStudentAttendance());
        QCOMPARE(f.store->studentData().todayAttendance,
                 std::optional<QJsonObject>(QJsonObject {{"kept", true}}));
        QVERIFY(f.store->studentData().attendanceHistory.isEmpty());
    }

    // Follows the loaders that do report failures. Unlike the background ones they clear the old
    // error, set a fixed text when refused and notify either way, while keeping the list they
    // already held.
    void walletSeatsPlansAndBookings()
    {
        Fixture f;
        f.fake.clearScripts();
        // The balance comes as text and must not fail the load, or the two transactions would not
        // arrive.
        f.fake.script(
            "GET", "/student/wallet",
            FakeReply::json(200,
                            QJsonObject {{"wallet_balance", "10"},
                                         {"transactions",
                                          QJsonArray {QJsonObject {{"id", 1}}, QJsonObject {{"id", 2}}}}}));
        seed(f.store).setErrorMessage(QString("old"));
        run(f.store->loadStudentWallet());
        QCOMPARE(f.store->studentData().walletTransactions.size(), 2);
        QVERIFY(!f.store->errorMessage());
        QCOMPARE(f.notifications, 1);

        f.fake.clearScripts();
        f.fake.script("GET", "/student/wallet", FakeReply::json(500, QJsonObject {}));
        run(f.store->loadStudentWallet());
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load wallet details."));
        // The two transactions from the first load are still there: a refused reload reports an
        // error without blanking the list.
        QCOMPARE(f.store->studentData().walletTransactions.size(), 2);
        // The count runs on from the first load, so 2 means that the failure notified once.
        QCOMPARE(f.notifications, 2);

        // Seats stay replaced when only the plans fail.
        seed(f.store).studentData().plans = {LibraryPlan {}};
        // Seats and plans are separate requests in one call. The seats are stored as soon as they
        // arrive, so the failing plans leave new seats beside the old plan, and both together
        // cause one notification.
        f.fake.script("GET", "/student/seats",
                      FakeReply::json(200, QJsonObject {{"seats", QJsonArray {QJsonObject {{"id", 3}}}}}));
        f.fake.script("GET", "/student/plans", FakeReply::json(500, QJsonObject {}));
        run(f.store->loadSeatsAndPlans());
        QCOMPARE(f.store->studentData().seats.size(), 1);
        QCOMPARE(f.store->studentData().seats.first().id, 3);
        QCOMPARE(f.store->studentData().plans.size(), 1);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load plans."));
        QCOMPARE(f.notifications, 3);

        f.fake.script("GET", "/student/bookings",
                      FakeReply::json(200, QJsonObject {{"bookings", QJsonArray {QJsonObject {{"id", 5}}}}}));
        // Hands the list to the caller and stores the same list. Success also clears the plans
        // error left by the step before.
        auto outcome = run(f.store->fetchBookings());
        QCOMPARE(outcome.value->size(), 1);
        QCOMPARE(f.store->studentData().bookings, *outcome.value);
        QVERIFY(!f.store->errorMessage());

        f.fake.clearScripts();
        f.fake.script("GET", "/student/bookings", FakeReply::json(500, QJsonObject {}));
        outcome = run(f.store->fetchBookings());
        // On failure the caller receives an empty list, not an absent one, while the store still
        // holds the earlier booking. A caller that wants the last known bookings must read the
        // store.
        QVERIFY(outcome.value->isEmpty());
        QCOMPARE(f.store->studentData().bookings.size(), 1);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load bookings."));
    }

    // "markedRow" is a position in the list, not an id: id 2 sits at position 1. "countAfter"
    // shows how far the unread count fell.
    void markOneRead_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("result");
        QTest::addColumn<int>("markedRow"); // -1: none
        QTest::addColumn<int>("countAfter");
        QTest::newRow("marks its row") << 2 << 2 << 200 << true << 1 << 1;
        // The row's id is 3.6 and the request asks for 3. They match because the fraction is cut
        // off; rounding would give 4 and mark nothing.
        QTest::newRow("fractional id matches") << 3 << 2 << 200 << true << 2 << 1;
        // The row is marked although the count was already 0, and the count stops there instead of
        // going to -1.
        QTest::newRow("count stays at zero") << 1 << 0 << 200 << true << 0 << 0;
        // The list may hold only part of the notifications, so an accepted request lowers the
        // count from 3 to 2 even when no held row has the id.
        QTest::newRow("unknown id still lowers the count") << 99 << 3 << 200 << true << -1 << 2;
        QTest::newRow("refused") << 2 << 2 << 404 << false << -1 << 2;
    }
    void markOneRead()
    {
        QFETCH(int, id);
        QFETCH(int, count);
        QFETCH(int, status);
        QFETCH(bool, result);
        QFETCH(int, markedRow);
        QFETCH(int, countAfter);
        Fixture f;
        // The rows differ on purpose: one has an extra "type" that must survive marking, and one
        // has no "is_read", which marking must add.
        const QList<QJsonObject> rows {
            QJsonObject {{"id", 1}, {"status", "unread"}, {"is_read", false}},
            QJsonObject {{"id", 2}, {"status", "unread"}, {"is_read", false}, {"type", "email"}},
            QJsonObject {{"id", 3.6}, {"status", "unread"}}};
        seed(f.store).notifications().studentNotifications = rows;
        seed(f.store).notifications().unreadNotificationCount = count;
        f.fake.script("PATCH", QString("/student/notifications/%1/read").arg(id),
                      FakeReply::json(status, QJsonObject {}));
        QCOMPARE(run(f.store->markStudentNotificationRead(id)).value, std::optional<bool>(result));
        QCOMPARE(f.store->notifications().unreadNotificationCount, countAfter);
        // Only a successful mark changes anything to show, so a refusal stays quiet.
        QCOMPARE(f.notifications, result ? 1 : 0);
        QVERIFY(!f.store->busy().isLoading);
        // Compares whole rows, so a change to a neighbouring row or a lost key fails too. For id 2
        // only position 1 is expected with "status" set to "read" and "is_read" set to true.
        for (int i = 0; i < rows.size(); ++i) {
            QJsonObject expected = rows.at(i);
            if (i == markedRow) {
                expected.insert("status", "read");
                expected.insert("is_read", true);
            }
            QCOMPARE(f.store->notifications().studentNotifications.at(i), expected);
        }
    }

    // The service accepts the request, but the store gives up among its rows before it reaches the
    // one with id 2, at an id it can't read as a number. The call reports false, and the count,
    // the last row and the error text stay as they were.
    void markOneReadStopsAtAnIdThatIsNotANumber()
    {
        Fixture f;
        seed(f.store).notifications().studentNotifications
            = {QJsonObject {{"status", "unread"}}, QJsonObject {{"id", "x1"}, {"status", "unread"}},
               QJsonObject {{"id", 2}, {"status", "unread"}}};
        seed(f.store).notifications().unreadNotificationCount = 2;
        f.fake.script("PATCH", "/student/notifications/2/read", FakeReply::json(200, QJsonObject {}));
        QCOMPARE(run(f.store->markStudentNotificationRead(2)).value, std::optional<bool>(false));
        QCOMPARE(f.store->notifications().unreadNotificationCount, 2);
        QCOMPARE(f.store->notifications().studentNotifications.at(2).value("status"), QJsonValue("unread"));
        QVERIFY(!f.store->errorMessage());
        QCOMPARE(f.notifications, 0);
    }

    // Tries a refusal first and then a success on the same rows, which shows that the refusal left
    // them ready for a second try.
    void markAllRead()
    {
        Fixture f;
        // The second row has no "status", so the check below also covers adding the key where it
        // was absent.
        seed(f.store).notifications().studentNotifications
            = {QJsonObject {{"id", 1}, {"status", "unread"}, {"is_read", false}},
               QJsonObject {{"id", 2}, {"is_read", false}}};
        seed(f.store).notifications().unreadNotificationCount = 2;
        f.fake.script("PATCH", "/student/notifications/read-all", FakeReply::json(500, QJsonObject {}));
        QCOMPARE(run(f.store->markAllStudentNotificationsRead()).value, std::optional<bool>(false));
        QCOMPARE(f.store->notifications().unreadNotificationCount, 2);
        QCOMPARE(f.notifications, 0);

        // The same path is about to answer 200, so the earlier 500 reply has to go first.
        f.fake.clearScripts();
        f.fake.script("PATCH", "/student/notifications/read-all", FakeReply::json(200, QJsonObject {}));
        QCOMPARE(run(f.store->markAllStudentNotificationsRead()).value, std::optional<bool>(true));
        QCOMPARE(f.store->notifications().unreadNotificationCount, 0);
        for (const auto &row : f.store->notifications().studentNotifications) {
            QCOMPARE(row.value("status"), QJsonValue("read"));
            QCOMPARE(row.value("is_read"), QJsonValue(true));
        }
        QCOMPARE(f.notifications, 1);
    }

    // Lists for each action the request it sends, the least body that counts as success and the
    // exact reads that follow. An empty list of reads means that the action must send nothing
    // more.
    void actions_data()
    {
        QTest::addColumn<Action>("action");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("successBody");
        QTest::addColumn<QStringList>("reloads");
        const QStringList wallet {"GET /student/wallet"};
        // This reply must say that it succeeded; the razorpay order test shows that a 200 with
        // "success" false is a failure.
        QTest::newRow("verify") << Action::Verify << "POST"
                                << "/student/razorpay/verify" << QJsonObject {{"success", true}}
                                << dashboardReload;
        QTest::newRow("qr payment") << Action::QrPayment << "POST"
                                    << "/student/wallet/recharge" << QJsonObject {} << dashboardReload;
        QTest::newRow("seat shift") << Action::Shift << "POST"
                                    << "/student/bookings/shift" << QJsonObject {} << QStringList {};
        QTest::newRow("cancel") << Action::Cancel << "POST"
                                << "/student/bookings/5/cancel" << QJsonObject {} << dashboardReload;
        // The one action that reads both: the three dashboard requests come first, then the
        // wallet.
        QTest::newRow("change plan") << Action::ChangePlan << "POST"
                                     << "/student/bookings/5/change-plan" << QJsonObject {}
                                     << dashboardReload + wallet;
        QTest::newRow("profile") << Action::Profile << "POST"
                                 << "/student/profile" << QJsonObject {{"student", studentJson()}}
                                 << QStringList {};
        // Needs a transaction in the body, unlike the QR payment, which posts to the same path and
        // succeeds with an empty object.
        QTest::newRow("recharge") << Action::Recharge << "POST"
                                  << "/student/wallet/recharge"
                                  << QJsonObject {{"transaction", QJsonObject {{"id", 3}}}} << wallet;
        QTest::newRow("proof") << Action::Proof << "POST"
                               << "/student/wallet/recharge/3/submit-proof"
                               << QJsonObject {{"transaction", QJsonObject {{"id", 3}}}} << wallet;
        QTest::newRow("rating") << Action::Rating << "POST"
                                << "/student/rate-branch" << QJsonObject {}
                                << QStringList {"GET /student/ratings"};
        QTest::newRow("booking") << Action::Booking << "POST"
                                 << "/student/bookings/book"
                                 << QJsonObject {{"booking", QJsonObject {{"id", 1}}}} << dashboardReload;
    }
    // Runs each action twice in one store, first accepted and then refused, and checks the rules
    // that the actions share: raise the busy flag, clear the old error, reload only after success,
    // lower the flag in the end.
    void actions()
    {
        QFETCH(Action, action);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, successBody);
        QFETCH(QStringList, reloads);
        Fixture f;
        bool busySeen = false;
        // The flag is up only while the action runs, so it can't be checked after run() returns.
        // Watching the notifications catches it, and remembering it with "or" keeps a later
        // lowered flag from hiding it.
        QObject::connect(f.store.get(), &LibraryStore::changed,
                         [&]() { busySeen = busySeen || f.store->busy().isLoading; });
        f.fake.script(method, path, FakeReply::json(200, successBody));
        seed(f.store).setErrorMessage(QString("stale"));
        QCOMPARE(run(act(f.store.get(), action)).value, std::optional<bool>(true));
        QVERIFY(busySeen);
        QVERIFY(!f.store->busy().isLoading);
        QVERIFY(!f.store->errorMessage());
        // The action's own request comes first. A read sent before it would fetch the state from
        // before the change.
        QCOMPARE(requestLines(f.fake), QStringList {method + " " + path} + reloads);

        // A failure sets the service's text, lowers the flag and reloads nothing.
        f.fake.clearRequests();
        // Also removes the replies for the reads, but the failed action is not expected to send
        // one.
        f.fake.clearScripts();
        f.fake.script(method, path, FakeReply::json(422, QJsonObject {{"message", "Not allowed now"}}));
        std::optional<QString> textAtFlagDrop;
        // Notes the error text at each change with the flag down and keeps the last. If the text
        // were set only after that notification, a listener that reacts to the lowered flag would
        // find no reason for the failure.
        QObject::connect(f.store.get(), &LibraryStore::changed, [&]() {
            if (!f.store->busy().isLoading)
                textAtFlagDrop = f.store->errorMessage();
        });
        QCOMPARE(run(act(f.store.get(), action)).value, std::optional<bool>(false));
        QVERIFY(!f.store->busy().isLoading);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Not allowed now"));
        QCOMPARE(textAtFlagDrop, std::optional<QString>("Not allowed now"));
        QCOMPARE(requestLines(f.fake), QStringList {method + " " + path});
    }

    // The payment calls take "Exception: " out wherever it stands, not only at the start: "Card
    // Exception: declined" becomes "Card declined". Cancelling shows the service's text as it
    // came.
    void paymentActionsDropEveryExceptionPrefix()
    {
        Fixture f;
        const QJsonObject refusal {{"message", "Card Exception: declined"}};
        f.fake.script("POST", "/student/razorpay/verify", FakeReply::json(400, refusal));
        f.fake.script("POST", "/student/wallet/recharge", FakeReply::json(400, refusal));
        f.fake.script("POST", "/student/bookings/5/cancel", FakeReply::json(400, refusal));
        run(f.store->verifyRazorpayPayment("o", "p", "s", 1));
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Card declined"));
        run(f.store->submitQrPayment("UTR", 10));
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Card declined"));
        run(f.store->cancelStudentBooking(5));
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Card Exception: declined"));
    }

    // A transport failure keeps the friendly table's text; cut into, a time-out would read
    // "Timeoutthe server sent nothing ...".
    void paymentActionsKeepTheFriendlyTransportText()
    {
        Fixture f;
        // A silent reply sends nothing, so the request ends by its time-out. At 100 ms the two
        // waits below stay short.
        seed(f.store).api()->transferTimeout = std::chrono::milliseconds(100);
        f.fake.script("POST", "/student/razorpay/verify", FakeReply::silent());
        f.fake.script("POST", "/student/wallet/recharge", FakeReply::silent());
        // The same text for both payment calls shows that removing the prefix doesn't touch the
        // wording used for time-outs.
        const std::optional<QString> tooSlow("Server is taking too long to respond. Please try again.");
        QCOMPARE(run(f.store->verifyRazorpayPayment("o", "p", "s", 1)).value, std::optional<bool>(false));
        QCOMPARE(f.store->errorMessage(), tooSlow);
        QCOMPARE(run(f.store->submitQrPayment("UTR", 10)).value, std::optional<bool>(false));
        QCOMPARE(f.store->errorMessage(), tooSlow);
    }

    // The booking reply is applied before the dashboard is read again, and the success of the
    // action depends on the first part only.
    void bookingTakesTheReplyThenReloads()
    {
        Fixture f;
        const QJsonObject reply {{"booking", QJsonObject {{"id", 51}, {"status", "pending"}}},
                                 {"qr_code", "data:image/png;base64,QQ"},
                                 {"upi_link", "upi://pay?am=900"},
                                 {"message", "Seat reserved"}};
        // A failed reload leaves the booking's own values and the action's success.
        f.fake.clearScripts();
        f.fake.script("POST", "/student/bookings/book", FakeReply::json(200, reply));
        f.fake.script("GET", "/student/dashboard", FakeReply::json(500, QJsonObject {}));
        // The reply has no "upi_id", so this old value must go; kept, it would pair another
        // payment's id with the new link.
        seed(f.store).studentData().paymentUpiId = "old";
        const auto result = run(f.store->createStudentBooking(11, 22, QString("male"))).value;
        // Two levels to check: the outer optional says that the call gave a result, the inner one
        // that the result holds a booking.
        QVERIFY(result && *result);
        QCOMPARE((*result)->booking.id, 51);
        QCOMPARE((*result)->message, QJsonValue("Seat reserved"));
        QCOMPARE(f.store->studentData().activeBooking->id, 51);
        QCOMPARE(f.store->studentData().paymentQrCode, std::optional<QString>("data:image/png;base64,QQ"));
        QCOMPARE(f.store->studentData().paymentUpiLink, std::optional<QString>("upi://pay?am=900"));
        QVERIFY(!f.store->studentData().paymentUpiId);
        // The booking succeeded and the store still shows an error, because the reload after it
        // failed. The error text alone therefore doesn't tell whether the action worked.
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load student dashboard."));

        // A payment value that is not text fails the action.
        f.fake.clearScripts();
        // The booking itself is valid; only the QR code is a number. That is enough for the caller
        // to get no booking, with an error set and the busy flag lowered.
        f.fake.script(
            "POST", "/student/bookings/book",
            FakeReply::json(200, QJsonObject {{"booking", QJsonObject {{"id", 52}}}, {"qr_code", 5}}));
        const auto failed = run(f.store->createStudentBooking(11, 22, std::nullopt)).value;
        QVERIFY(failed && !*failed);
        QVERIFY(f.store->errorMessage());
        QVERIFY(!f.store->busy().isLoading);
    }

    // No dashboard reply is scripted, so the reload after each action fails. The result must still
    // be true: the change was accepted, and reporting false would invite the user to send it
    // again.
    void changePlanAndQrPaymentSucceedWhenTheReloadFails()
    {
        Fixture f;
        f.fake.clearScripts();
        f.fake.script("POST", "/student/bookings/5/change-plan", FakeReply::json(200, QJsonObject {}));
        // A 201 counts as success as well as a 200.
        f.fake.script("POST", "/student/wallet/recharge", FakeReply::json(201, QJsonObject {}));
        QCOMPARE(run(f.store->changeStudentPlan(5, 6)).value, std::optional<bool>(true));
        QCOMPARE(run(f.store->submitQrPayment("UTR", 10)).value, std::optional<bool>(true));
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load student dashboard."));
    }

    // A recharge stores how to pay and the transaction to be proved; the proof then refers to that
    // transaction by its id, 31.
    void rechargeAndProof()
    {
        Fixture f;
        f.fake.script("POST", "/student/wallet/recharge",
                      FakeReply::json(200,
                                      QJsonObject {{"message", "Pay"},
                                                   {"transaction", QJsonObject {{"id", 31}, {"amount", 300}}},
                                                   {"qr_code", "qr"},
                                                   {"upi_id", "lib@upi"},
                                                   {"payee_name", "City Library"}}));
        // As with a booking, a payment value that the reply leaves out is cleared, so the new QR
        // code isn't shown beside an old link.
        seed(f.store).studentData().paymentUpiLink = "old";
        QVERIFY(*run(f.store->submitRechargeRequest(300)).value);
        QCOMPARE(f.store->studentData().paymentQrCode, std::optional<QString>("qr"));
        QVERIFY(!f.store->studentData().paymentUpiLink);
        QCOMPARE(f.store->studentData().paymentUpiId, std::optional<QString>("lib@upi"));
        QCOMPARE(f.store->studentData().paymentPayeeName, std::optional<QString>("City Library"));
        QCOMPARE(f.store->studentData().pendingRechargeTransaction->id, 31);

        f.fake.script(
            "POST", "/student/wallet/recharge/31/submit-proof",
            FakeReply::json(200,
                            QJsonObject {{"transaction", QJsonObject {{"id", 31}, {"status", "review"}}}}));
        QVERIFY(*run(f.store->submitPaymentProof(31, "UTR77")).value);
        QCOMPARE(f.store->studentData().pendingRechargeTransaction->id, 31);
        // The proof's reply carries another status, but the stored transaction reads "pending"
        // after the call.
        QCOMPARE(f.store->studentData().pendingRechargeTransaction->status, QString("pending"));
    }

    // The name changes from "Asha" to "Asha Rao" both in memory and in the key-value store, so a
    // later start from the saved data would not bring back the old name.
    void profileUpdateReplacesAndPersistsTheStudent()
    {
        Fixture f;
        seed(f.store).studentData().currentStudent = StudentModel::fromJson(studentJson());
        f.fake.script("POST", "/student/profile",
                      FakeReply::json(200, QJsonObject {{"student", studentJson("Asha Rao")}}));
        QVERIFY(*run(f.store->updateStudentProfile(QString("Lane 4"), std::nullopt, "female",
                                                   QByteArray("img"), QString("me.png")))
                     .value);
        QCOMPARE(f.store->studentData().currentStudent->name, QString("Asha Rao"));
        QVERIFY(f.stores.keyValues->values.value("current_student").contains("Asha Rao"));
        // The Fixture set the token only on the API object, so finding it among the credentials
        // shows that the update saved the session's token too.
        QCOMPARE(f.stores.credentials->values.value("auth_token"), QString("stu"));
    }

    // Creating an order gives its failure to the caller alone. The store's error text stays empty,
    // the busy flag is down afterwards and nothing is notified, so the caller has to show the
    // error itself.
    void razorpayOrderPassesItsFailureThrough()
    {
        Fixture f;
        f.fake.script(
            "POST", "/student/razorpay/create-order",
            FakeReply::json(
                200, QJsonObject {{"success", true}, {"transaction_id", "77"}, {"key_id", "rzp_test"}}));
        auto outcome = run(f.store->createRazorpayOrder(5, 900));
        // The id arrived as the text "77" and is handed on as the number 77, so callers can read
        // it as a number.
        QCOMPARE(outcome.value->value("transaction_id"), QJsonValue(77));
        f.fake.clearScripts();
        // The status is 200, so the "success" value decides here, and the fixed text stands in for
        // the one that the service didn't give.
        f.fake.script("POST", "/student/razorpay/create-order",
                      FakeReply::json(200, QJsonObject {{"success", false}}));
        outcome = run(f.store->createRazorpayOrder(std::nullopt, 900));
        QCOMPARE(outcome.error->message(), QString("Failed to initialize Razorpay payment."));
        QVERIFY(!f.store->errorMessage());
        QVERIFY(!f.store->busy().isLoading);
        QCOMPARE(f.notifications, 0);
    }

    // A change of the booking in the dashboard marks the bookings and receipts out of date, also while
    // one of them loads: that load is followed by another, so the second change is not lost.
    void aBookingChangeMarksTheBookingsOutOfDate()
    {
        Fixture f;
        // Only the status varies between these dashboards. The booking id stays 41, so a
        // comparison by id alone would miss the changes below.
        const auto dashboardWith = [](const QString &status) {
            return FakeReply::json(
                200,
                QJsonObject {{"student", studentJson()},
                             {"active_booking", QJsonObject {{"id", 41}, {"status", status}}}});
        };
        // The delay holds a reply back long enough for another change to arrive while the bookings
        // load is still waiting.
        const auto bookingsWith = [](const QString &status, int delayMs = 0) {
            return FakeReply::json(
                200, QJsonObject {{"bookings", QJsonArray {QJsonObject {{"id", 41}, {"status", status}}}}},
                delayMs);
        };
        f.fake.rescript("GET", "/student/dashboard", dashboardWith("pending_approval"));
        f.fake.rescript("GET", "/student/bookings", bookingsWith("pending_approval"));
        // The dashboard comes first to give later loads something to compare with; then both lists
        // are loaded, so that there is something to mark as out of date.
        run(f.store->loadStudentDashboard());
        run(f.store->fetchBookings());
        run(f.store->loadStudentWallet());
        QVERIFY(f.store->hasLoaded(StoreList::StudentBookings)
                && f.store->hasLoaded(StoreList::StudentWallet));
        // The same booking again changes nothing.
        run(f.store->loadStudentDashboard());
        QVERIFY(f.store->hasLoaded(StoreList::StudentBookings));

        // From "pending_approval" to "active" with the same id: this must drop the loaded mark of
        // both lists.
        f.fake.rescript("GET", "/student/dashboard", dashboardWith("active"));
        run(f.store->loadStudentDashboard());
        QVERIFY(!f.store->hasLoaded(StoreList::StudentBookings)
                && !f.store->hasLoaded(StoreList::StudentWallet));

        // Reloading when the next change arrives: the answer, from before it, counts for nothing.
        f.fake.rescript("GET", "/student/bookings", bookingsWith("active", 200));
        // Starts the load without waiting for it. The count of 2 below, the first being the fetch
        // above, confirms that the request is out before the next change is made.
        f.store->ensureLoaded(StoreList::StudentBookings);
        QTRY_COMPARE(f.fake.requestsTo("GET", "/student/bookings").size(), 2);
        // Changes the booking again while the answer saying "active" is held back for 200 ms. This
        // dashboard load has to finish within that time, or the overlap isn't tested.
        f.fake.rescript("GET", "/student/dashboard", dashboardWith("cancelled"));
        run(f.store->loadStudentDashboard());
        // Nothing here asks for a third load; the store must send it itself once the overtaken one
        // ends. The new reply is in place before that, so the final status tells which answer was
        // kept.
        f.fake.rescript("GET", "/student/bookings", bookingsWith("cancelled"));
        QTRY_COMPARE(f.fake.requestsTo("GET", "/student/bookings").size(), 3);
        QTRY_VERIFY(f.store->hasLoaded(StoreList::StudentBookings));
        QCOMPARE(f.store->studentData().bookings.first().status, QString("cancelled"));
    }

    // What an administrator decided shows in the student's dashboard first; the bookings and receipts
    // held from before are then out of date, and a dashboard that says nothing new leaves them be.
    void decisionsInTheDashboardMarkTheListsOutOfDate_data()
    {
        // Each row gives the dashboard that follows decisionDashboard() and says whether the two
        // lists must then be loaded again.
        QTest::addColumn<QJsonObject>("after");
        QTest::addColumn<bool>("outOfDate");
        const QJsonObject before = decisionDashboard();
        // Copies the first dashboard and replaces one top-level value, so a row differs only in
        // what it is about.
        const auto changed = [&before](const QString &key, const QJsonValue &value) {
            QJsonObject after = before;
            after.insert(key, value);
            return after;
        };
        // An approved recharge of 500 takes the balance from 40 to 540. The whole student object
        // is replaced, since the balance lies inside it.
        QJsonObject credited = studentJson();
        credited.insert("wallet_balance", 540);
        // Changes the seat in both places where the booking names it, the flat number and the
        // nested object, so the two agree on A7.
        QJsonObject moved = before.value("active_booking").toObject();
        moved.insert("seat_number", "A7");
        moved.insert("seat", QJsonObject {{"id", 7}, {"seat_number", "A7"}});
        QTest::newRow("the same again") << before << false;
        QTest::newRow("recharge approved") << changed("student", credited) << true;
        // The balance doesn't move when a recharge is denied, so the sign is the unread count
        // going up from 2 to 3. Going down to 1 in the next row only means that something was
        // read, and must not cause a reload.
        QTest::newRow("recharge denied, with its notice") << changed("unread_notifications_count", 3) << true;
        QTest::newRow("a notice read") << changed("unread_notifications_count", 1) << false;
        QJsonObject approved = changed("active_booking", moved);
        approved.remove("pending_shift_request");
        QTest::newRow("seat change approved") << approved << true;
        // The booking keeps its seat; the request that is no longer waiting is the only
        // difference, and it has to be enough.
        QJsonObject rejected = before;
        rejected.remove("pending_shift_request");
        QTest::newRow("seat change rejected") << rejected << true;
        QTest::newRow("fees paid") << changed("pending_fees_total", 0) << true;
    }
    void decisionsInTheDashboardMarkTheListsOutOfDate()
    {
        QFETCH(QJsonObject, after);
        QFETCH(bool, outOfDate);
        Fixture f;
        f.fake.rescript("GET", "/student/dashboard", FakeReply::json(200, decisionDashboard()));
        f.fake.rescript("GET", "/student/bookings",
                        FakeReply::json(200, QJsonObject {{"bookings", QJsonArray {}}}));
        // The first dashboard sets the state to compare with, and the two loads after it mark the
        // lists as loaded. In another order the first dashboard itself could count as the change.
        run(f.store->loadStudentDashboard());
        run(f.store->fetchBookings());
        run(f.store->loadStudentWallet());
        QVERIFY(f.store->hasLoaded(StoreList::StudentBookings)
                && f.store->hasLoaded(StoreList::StudentWallet));

        f.fake.rescript("GET", "/student/dashboard", FakeReply::json(200, after));
        run(f.store->loadStudentDashboard());
        // One expectation serves both lists, because they go out of date together, whichever of
        // the values changed.
        QCOMPARE(!f.store->hasLoaded(StoreList::StudentBookings), outOfDate);
        QCOMPARE(!f.store->hasLoaded(StoreList::StudentWallet), outOfDate);
    }

    // Signs out while a load and an action are both waiting. The dashboard would fill in a student
    // and the cancel would set an error, so either one shows if it gets through.
    void repliesFromBeforeALogoutAreDropped()
    {
        Fixture f;
        f.fake.clearScripts();
        f.fake.script("GET", "/student/dashboard", FakeReply::json(200, fullDashboard(), 150));
        f.fake.script("POST", "/student/bookings/5/cancel",
                      FakeReply::json(500, QJsonObject {{"message", "late"}}, 150));
        // Both tasks are started and kept rather than run, so that the logout can come between
        // their requests and their replies.
        auto load = f.store->loadStudentDashboard();
        auto cancel = f.store->cancelStudentBooking(5);
        // Waits until the service has both requests. Signing out sooner would test calls that were
        // not yet sent.
        QTRY_COMPARE(f.fake.requests().size(), 2);
        f.store->logout();
        // Taken after the logout because the logout may notify on its own; only what comes later
        // is counted against the dropped replies.
        const int notificationsAtLogout = f.notifications;
        // Both tasks still have to run to their end, or the checks below would come before a late
        // reply had its chance to do harm.
        run(std::move(load));
        run(std::move(cancel));
        QVERIFY(!f.store->studentData().currentStudent);
        QVERIFY(!f.store->studentData().activeBooking);
        QCOMPARE(f.store->studentData().pendingFeesTotal, 0.0);
        QVERIFY(!f.store->errorMessage());
        QVERIFY(!f.store->busy().isLoading);
        // The logout ended both requests and lowered the busy flag itself: nothing notifies after it,
        // and no ping followed the dropped dashboard.
        QCOMPARE(f.notifications, notificationsAtLogout);
        QCOMPARE(f.fake.requests().size(), 2);
    }
};

// The tests need an event loop for the requests and timers but no window system, so the guiless
// form is enough. The class has Q_OBJECT and is declared in this source, which is why the
// generated moc code is included right after.
QTEST_GUILESS_MAIN(StoreStudentTest)
#include "test_store_student.moc"
