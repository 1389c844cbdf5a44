/*
 * Checks the student calls of ApiService in two ways: a table with one entry per endpoint, handed
 * to the base class EndpointTableTest, and separate tests for rules that a table entry cannot
 * express. The link between the two is call(), which turns an Endpoint value into a real request
 * with fixed arguments; the table stores it in its entries and requiredListsAndRecords() uses it
 * directly. The separate tests script a reply on the inherited m_fake, run the task, and then
 * examine the decoded result, the error or the recorded request. Two static helpers,
 * _studentDashboardFrom() and _deviceTimeText(), are also tested without a request.
 */
#include "services/api_service.h"
#include "support/endpoint_cases.h"
#include "support/multipart_parts.h"
#include "support/test_env.h"

#include <QDateTime>
#include <QRegularExpression>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Names a call so that it can be a column in a data table and be captured by a lambda. A new
// enumerator needs a case in call() and an entry in studentCases().
enum class Endpoint {
    Dashboard,
    Wallet,
    Plans,
    Seats,
    Bookings,
    Notifications,
    Ratings,
    Rate,
    Attendance,
    Ping,
    Book,
    Shift,
    Cancel,
    ChangePlan,
    Recharge,
    QrPayment,
    Proof,
    Order,
    Verify,
};

// Starts the request that belongs to an endpoint. The arguments are fixed here and have to agree
// with the table: bookSeat(11, 22, "female") must match seat_id 11, plan_id 22 and gender "female"
// in the "book" entry, and cancelBooking(5) must match the 5 in its path. discardResult() brings
// the differing result types down to Task<void>, so a caller learns of success or failure but not
// of the decoded value.
QCoro::Task<void> call(ApiService &api, Endpoint endpoint)
{
    // There is no default label, so a compiler that warns about unhandled enumerators can point
    // out a missing case.
    switch (endpoint) {
    case Endpoint::Dashboard:
        return discardResult(api.fetchStudentDashboard());
    case Endpoint::Wallet:
        return discardResult(api.fetchStudentWallet());
    case Endpoint::Plans:
        return discardResult(api.fetchPlans());
    case Endpoint::Seats:
        return discardResult(api.fetchSeats());
    case Endpoint::Bookings:
        return discardResult(api.fetchBookings());
    case Endpoint::Notifications:
        return discardResult(api.fetchStudentNotifications());
    case Endpoint::Ratings:
        return discardResult(api.fetchStudentRatings());
    case Endpoint::Rate:
        return discardResult(api.submitStudentRating(4, QString("Quiet")));
    case Endpoint::Attendance:
        return discardResult(api.fetchAttendanceHistory());
    case Endpoint::Ping:
        return discardResult(api.pingAttendance());
    case Endpoint::Book:
        return discardResult(api.bookSeat(11, 22, QString("female")));
    case Endpoint::Shift:
        return discardResult(api.requestShift(12));
    case Endpoint::Cancel:
        // Returned as it is, without discardResult(), because the task has no value to drop.
        return api.cancelBooking(5);
    case Endpoint::ChangePlan:
        return discardResult(api.changePlan(5, 23));
    case Endpoint::Recharge:
        return discardResult(api.requestRecharge(500.5));
    case Endpoint::QrPayment:
        return discardResult(api.submitQrPayment("UTR123", 750));
    case Endpoint::Proof:
        return discardResult(api.submitProof(3, "UTR9"));
    case Endpoint::Order:
        return discardResult(api.createRazorpayOrder(5, 999));
    case Endpoint::Verify:
        return discardResult(api.verifyRazorpayPayment("order_1", "pay_1", "sig_1", 9));
    }
    // Reached only by a value that matches no enumerator. Without it the function could run off
    // its end without returning a task.
    return discardResult(api.fetchStudentDashboard());
}

QJsonObject studentJson()
{
    return QJsonObject {{"id", 7}, {"name", "Asha"}, {"mobile", "9000000001"}};
}

// Builds the table in the order in which the entries are added. An entry gives the name, method,
// path, query, expected body keys, expected body, accepted statuses, a reply that decodes and the
// fixed failure text; the flag after that is false for the GET entries and true for the POST ones.
// The fields are set by position, and several neighbours are plain text, so swapping two of them
// can still compile.
QList<EndpointCase> studentCases()
{
    QList<EndpointCase> cases;
    // Takes the entry by value, adds the callable and stores a copy, so the entries can leave
    // their last field empty. The lambda captures the endpoint by value, since it runs long after
    // add() has returned.
    const auto add = [&cases](EndpointCase c, Endpoint endpoint) {
        c.call = [endpoint](ApiService &api) { return call(api, endpoint); };
        cases << c;
    };
    add({"dashboard",
         "GET",
         "/student/dashboard",
         "",
         {},
         {},
         {200},
         {{"student", studentJson()}},
         "Failed to load student dashboard.",
         false,
         {}},
        Endpoint::Dashboard);
    // The reply needs both fields, even with a balance of 0 and no transactions;
    // requiredListsAndRecords() shows that leaving one out makes the call fail.
    add({"wallet",
         "GET",
         "/student/wallet",
         "",
         {},
         {},
         {200},
         {{"wallet_balance", 0}, {"transactions", QJsonArray()}},
         "Failed to load wallet details.",
         false,
         {}},
        Endpoint::Wallet);
    add({"plans",
         "GET",
         "/student/plans",
         "",
         {},
         {},
         {200},
         {{"plans", QJsonArray()}},
         "Failed to load plans.",
         false,
         {}},
        Endpoint::Plans);
    add({"seats",
         "GET",
         "/student/seats",
         "",
         {},
         {},
         {200},
         {{"seats", QJsonArray()}},
         "Failed to load seats.",
         false,
         {}},
        Endpoint::Seats);
    add({"bookings",
         "GET",
         "/student/bookings",
         "",
         {},
         {},
         {200},
         {{"bookings", QJsonArray()}},
         "Failed to load bookings.",
         false,
         {}},
        Endpoint::Bookings);
    // The call passes no page, so the query "page=1" is the default of
    // fetchStudentNotifications().
    add({"notifications",
         "GET",
         "/student/notifications",
         "page=1",
         {},
         {},
         {200},
         {},
         "Failed to load notifications.",
         false,
         {}},
        Endpoint::Notifications);
    add({"ratings",
         "GET",
         "/student/ratings",
         "",
         {},
         {},
         {200},
         {},
         "Failed to load library ratings.",
         false,
         {}},
        Endpoint::Ratings);
    add({"rate",
         "POST",
         "/student/rate-branch",
         "",
         {"rating", "review"},
         {{"rating", 4}, {"review", "Quiet"}},
         {200},
         {},
         "Failed to submit rating.",
         true,
         {}},
        Endpoint::Rate);
    add({"attendance",
         "GET",
         "/student/attendance",
         "",
         {},
         {},
         {200},
         {},
         "Failed to load attendance history.",
         false,
         {}},
        Endpoint::Attendance);
    // The device time changes from call to call: only its key is checked.
    add({"ping",
         "POST",
         "/student/attendance/ping",
         "",
         {"device_time"},
         {},
         {200},
         {},
         "WiFi attendance ping failed.",
         true,
         {}},
        Endpoint::Ping);
    // The reply holds a booking object because the call fails without one, whereas the entries for
    // shift, cancel and change plan get by with an empty object.
    add({"book",
         "POST",
         "/student/bookings/book",
         "",
         {"seat_id", "plan_id", "gender"},
         {{"seat_id", 11}, {"plan_id", 22}, {"gender", "female"}},
         {200},
         {{"booking", QJsonObject {{"id", 1}}}},
         "Booking failed.",
         true,
         {}},
        Endpoint::Book);
    add({"shift",
         "POST",
         "/student/bookings/shift",
         "",
         {"new_seat_id"},
         {{"new_seat_id", 12}},
         {200},
         {},
         "Shift request failed.",
         true,
         {}},
        Endpoint::Shift);
    add({"cancel",
         "POST",
         "/student/bookings/5/cancel",
         "",
         {},
         {},
         {200},
         {},
         "Cancellation failed.",
         true,
         {}},
        Endpoint::Cancel);
    add({"change plan",
         "POST",
         "/student/bookings/5/change-plan",
         "",
         {"plan_id"},
         {{"plan_id", 23}},
         {200},
         {},
         "Plan change failed.",
         true,
         {}},
        Endpoint::ChangePlan);
    add({"recharge",
         "POST",
         "/student/wallet/recharge",
         "",
         {"amount"},
         {{"amount", 500.5}},
         {200},
         {{"transaction", QJsonObject {{"id", 3}}}},
         "Recharge request failed.",
         true,
         {}},
        Endpoint::Recharge);
    // Uses the same path as "recharge". What sets it apart is the utr_number key in the body, the
    // 201 that it accepts next to 200, and a reply from which no transaction is required.
    add({"qr payment",
         "POST",
         "/student/wallet/recharge",
         "",
         {"amount", "utr_number"},
         {{"amount", 750}, {"utr_number", "UTR123"}},
         {200, 201},
         {},
         "Failed to submit payment verification.",
         true,
         {}},
        Endpoint::QrPayment);
    add({"proof",
         "POST",
         "/student/wallet/recharge/3/submit-proof",
         "",
         {"utr_number"},
         {{"utr_number", "UTR9"}},
         {200},
         {{"transaction", QJsonObject {{"id", 3}}}},
         "Failed to submit proof.",
         true,
         {}},
        Endpoint::Proof);
    // The arguments are booking first, then amount, while the body has amount first:
    // createRazorpayOrder(5, 999) gives amount 999 and booking_id 5. The reply must say success
    // true, because status 200 alone is not enough.
    add({"order",
         "POST",
         "/student/razorpay/create-order",
         "",
         {"amount", "booking_id"},
         {{"amount", 999}, {"booking_id", 5}},
         {200},
         {{"success", true}},
         "Failed to initialize Razorpay payment.",
         true,
         {}},
        Endpoint::Order);
    // The transaction id 9 is the last argument of the call but the first key of the body.
    add({"verify",
         "POST",
         "/student/razorpay/verify",
         "",
         {"transaction_id", "razorpay_order_id", "razorpay_payment_id", "razorpay_signature"},
         {{"transaction_id", 9},
          {"razorpay_order_id", "order_1"},
          {"razorpay_payment_id", "pay_1"},
          {"razorpay_signature", "sig_1"}},
         {200},
         {{"success", true}},
         "Payment verification failed.",
         true,
         {}},
        Endpoint::Verify);
    return cases;
}

} // namespace

// Lets Endpoint travel in a QVariant and so serve as a test data column. The macro specializes a
// Qt template, so it has to stand outside the unnamed namespace, and before the first use of the
// type in addColumn().
Q_DECLARE_METATYPE(Endpoint)

class ApiStudentTest : public EndpointTableTest
{
    Q_OBJECT
public:
    // Not a slot, so QtTest does not run it as a test. It hands the finished table to the base
    // class before any test starts.
    ApiStudentTest()
        : EndpointTableTest(studentCases())
    { }

private slots:
    // Runs before each test and each data row. Replies left from an earlier row would otherwise
    // still answer, and lastRequest() could return an old request.
    void init()
    {
        m_fake.clearScripts();
        m_fake.clearRequests();
    }

    // The same HTML page with status 500 gives two kinds of error, depending on whether the call
    // looks into the failure body.
    void failurePagesThatAreNotJson()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/student/bookings/5/cancel",
                      FakeReply::raw(500, "<html><title>Oops</title></html>"));
        m_fake.script("GET", "/student/seats", FakeReply::raw(500, "<html><title>Oops</title></html>"));
        // An action reads its failure body, so a page fails with the reader's own text.
        const auto cancel = run(api.cancelBooking(5));
        QVERIFY(cancel.error && !cancel.error->isServiceFailure());
        // A loader never reads it.
        QCOMPARE(run(api.fetchSeats()).error->message(), QString("Failed to load seats."));
        // An empty success body is fine where nothing is read from it.
        m_fake.script("POST", "/student/bookings/shift", FakeReply::raw(200, ""));
        QVERIFY(run(api.requestShift(3)).done);
    }

    // The rows leave out a list or record that the call must return, or give it the wrong type.
    // Null counts as missing, as in "seats null", and neither "ten" nor an absent balance is taken
    // as 0.
    void requiredListsAndRecords_data()
    {
        QTest::addColumn<Endpoint>("endpoint");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QJsonObject>("body");
        QTest::newRow("plans absent") << Endpoint::Plans << "GET"
                                      << "/student/plans" << QJsonObject {};
        QTest::newRow("seats null") << Endpoint::Seats << "GET"
                                    << "/student/seats" << QJsonObject {{"seats", QJsonValue::Null}};
        QTest::newRow("bookings not a list") << Endpoint::Bookings << "GET"
                                             << "/student/bookings" << QJsonObject {{"bookings", 3}};
        QTest::newRow("dashboard without student") << Endpoint::Dashboard << "GET"
                                                   << "/student/dashboard" << QJsonObject {};
        QTest::newRow("wallet without balance")
            << Endpoint::Wallet << "GET"
            << "/student/wallet" << QJsonObject {{"transactions", QJsonArray()}};
        QTest::newRow("wallet balance not numeric")
            << Endpoint::Wallet << "GET"
            << "/student/wallet" << QJsonObject {{"wallet_balance", "ten"}, {"transactions", QJsonArray()}};
        QTest::newRow("wallet without transactions")
            << Endpoint::Wallet << "GET"
            << "/student/wallet" << QJsonObject {{"wallet_balance", 1}};
        QTest::newRow("booking without booking")
            << Endpoint::Book << "POST"
            << "/student/bookings/book" << QJsonObject {{"message", "ok"}};
        QTest::newRow("recharge without transaction")
            << Endpoint::Recharge << "POST"
            << "/student/wallet/recharge" << QJsonObject {{"message", "ok"}};
        QTest::newRow("proof transaction not an object")
            << Endpoint::Proof << "POST"
            << "/student/wallet/recharge/3/submit-proof" << QJsonObject {{"transaction", "3"}};
    }
    // The status is 200 throughout, so the error can come only from reading the body. It must not
    // count as a service failure, because the service did not refuse anything.
    void requiredListsAndRecords()
    {
        QFETCH(Endpoint, endpoint);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QJsonObject, body);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script(method, path, FakeReply::json(200, body));
        const auto outcome = run(call(api, endpoint));
        QVERIFY(outcome.error);
        QVERIFY2(!outcome.error->isServiceFailure(), qPrintable(outcome.errorText()));
    }

    // Feeds bodies straight to the static decoder, so no request is involved and a failure points
    // at the decoding itself.
    void dashboardResult()
    {
        const QJsonObject full {
            {"student", studentJson()},
            {"wallet_balance", 120.5},
            {"pending_fees_total", 300},
            {"qr_code", "data:image/png;base64,AAA"},
            {"upi_link", "upi://pay?pa=lib@upi"},
            {"upi_id", QJsonValue::Null},
            {"unread_notifications_count", 3.9},
            {"active_booking", QJsonObject {{"id", 41}, {"status", "active"}}},
            {"active_notices", QJsonArray {QJsonObject {{"id", 1}, {"content", "Closed Monday"}}}},
            {"fee_expiry_warning", QJsonObject {{"days_left", 2}}},
            {"pending_shift_request", QJsonObject {{"id", 8}, {"new_seat_id", 4}}}};
        auto result = ApiService::_studentDashboardFrom(full);
        QCOMPARE(result.student.name, QString("Asha"));
        QCOMPARE(result.walletBalance, 120.5);
        QCOMPARE(result.pendingFeesTotal, 300.0);
        QCOMPARE(result.qrCode, QJsonValue("data:image/png;base64,AAA"));
        // A null upi_id and a missing payee_name both end up as Undefined, so code that reads the
        // result has a single test for "not given".
        QVERIFY(result.upiId.isUndefined());
        QVERIFY(result.payeeName.isUndefined());
        // The count is cut, not rounded: 3.9 gives 3.
        QCOMPARE(result.unreadNotificationsCount, 3);
        // The body has no list of recent notifications, and the result holds an empty array in its
        // place.
        QCOMPARE(result.recentNotifications, QJsonValue(QJsonArray()));
        QCOMPARE(result.activeBooking->id, 41);
        QCOMPARE(result.activeNotices.size(), 1);
        // The shift request is not decoded into a type of its own but kept as the JSON that
        // arrived.
        QCOMPARE(result.pendingShiftRequest, full.value("pending_shift_request"));

        // Nulls take their defaults.
        result = ApiService::_studentDashboardFrom(QJsonObject {{"student", studentJson()},
                                                                {"active_notices", QJsonValue::Null},
                                                                {"active_booking", QJsonValue::Null},
                                                                {"wallet_balance", QJsonValue::Null}});
        QVERIFY(result.activeNotices.isEmpty());
        QVERIFY(!result.activeBooking);
        QCOMPARE(result.walletBalance, 0.0);
        QVERIFY(result.pendingShiftRequest.isUndefined());

        // The dashboard's numbers must be numbers.
        for (const char *key : {"wallet_balance", "pending_fees_total", "unread_notifications_count"}) {
            // Only the field under test is added to a valid body, so the exception can come only
            // from that field. Numeric text such as "12" is refused here, while walletResult()
            // accepts it for the balance of the wallet call.
            QJsonObject body {{"student", studentJson()}};
            body.insert(key, "12");
            QVERIFY_THROWS_EXCEPTION(ApiError, ApiService::_studentDashboardFrom(body));
        }
    }

    // Here a balance sent as text is accepted: "250.75" becomes 250.75. That differs from the
    // dashboard, which throws on a text balance, so the two decoders cannot simply share one
    // number rule.
    void walletResult()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("GET", "/student/wallet",
                      FakeReply::json(200,
                                      QJsonObject {{"wallet_balance", "250.75"},
                                                   {"transactions",
                                                    QJsonArray {QJsonObject {{"id", 2}, {"amount", 50}}}}}));
        const auto outcome = run(api.fetchStudentWallet());
        QCOMPARE(outcome.value->walletBalance, 250.75);
        QCOMPARE(outcome.value->transactions.size(), 1);
        QCOMPARE(outcome.value->transactions.first().amount, 50.0);
    }

    // The ping can succeed on a failure status. Status 400 with a message counts, and so does
    // another status whose body has a client_ip or attendance that is not null; an empty
    // attendance object is enough. Otherwise the body's message is reported, or the fixed text
    // when there is none. At 200 the body must still be a JSON object, so an empty body or an
    // array is a decoding failure.
    void pingRule_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("succeeds");
        QTest::addColumn<QString>("message"); // empty: a decoding failure
        QTest::newRow("400 counts") << 400 << QByteArray(R"({"message":"Not on library WiFi"})") << true
                                    << "";
        QTest::newRow("403 with client_ip") << 403 << QByteArray(R"({"client_ip":"10.0.0.4"})") << true << "";
        QTest::newRow("500 with attendance") << 500 << QByteArray(R"({"attendance":{}})") << true << "";
        QTest::newRow("403 with message")
            << 403 << QByteArray(R"({"message":"Outside"})") << false << "Outside";
        QTest::newRow("403 with null client_ip")
            << 403 << QByteArray(R"({"client_ip":null})") << false << "WiFi attendance ping failed.";
        QTest::newRow("500 empty object")
            << 500 << QByteArray("{}") << false << "WiFi attendance ping failed.";
        QTest::newRow("200 empty body") << 200 << QByteArray() << false << "";
        QTest::newRow("200 array") << 200 << QByteArray("[]") << false << "";
    }
    void pingRule()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, succeeds);
        QFETCH(QString, message);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/student/attendance/ping", FakeReply::raw(status, body, "application/json"));
        const auto outcome = run(api.pingAttendance());
        if (succeeds) {
            QVERIFY2(outcome.value, qPrintable(outcome.errorText()));
            // Compares bytes, so a row that succeeds has to write its body in compact form,
            // without spaces between the tokens.
            QCOMPARE(QJsonDocument(*outcome.value).toJson(QJsonDocument::Compact), body);
            return;
        }
        QVERIFY(outcome.error);
        if (message.isEmpty())
            QVERIFY(!outcome.error->isServiceFailure());
        else
            QCOMPARE(outcome.error->message(), message);
    }

    // First checks the shape of the time that a real ping sends, then the exact text for a known
    // moment.
    void deviceTime()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/student/attendance/ping", FakeReply::json(200, QJsonObject {}));
        run(api.pingAttendance());
        const QString sent
            = m_fake.lastRequest("POST", "/student/attendance/ping")->json().value("device_time").toString();
        // Accepts three or six decimals and no zone suffix, so the text is a bare local time.
        static const QRegularExpression iso(
            QStringLiteral(R"(^\d{4}-\d{2}-\d{2}T\d{2}:\d{2}:\d{2}\.\d{3}(\d{3})?$)"));
        QVERIFY2(iso.match(sent).hasMatch(), qPrintable(sent));

        // Built as local time and turned back into local time by the helper, so the expected text
        // does not depend on the zone of the machine. The helper counts in microseconds, hence the
        // factor 1000: 45 ms gives ".045", and 7 microseconds more give ".045007", with six digits
        // only when they are needed.
        const QDateTime local(QDate(2024, 3, 5), QTime(14, 7, 9, 45));
        const qint64 micros = local.toMSecsSinceEpoch() * 1000;
        QCOMPARE(ApiService::_deviceTimeText(micros), QString("2024-03-05T14:07:09.045"));
        QCOMPARE(ApiService::_deviceTimeText(micros + 7), QString("2024-03-05T14:07:09.045007"));
    }

    // One test body covers both calls, marking a single notification and marking all of them,
    // because they follow the same rule.
    void notificationMarksNeverFailOnAStatus_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("one") << false;
        QTest::newRow("all") << true;
    }
    void notificationMarksNeverFailOnAStatus()
    {
        QFETCH(bool, all);
        ApiService api(m_fake.baseUrl(), QString("t"));
        const QString path = all ? "/student/notifications/read-all" : "/student/notifications/17/read";
        // Makes a fresh task at each use, since the test sends the request three times with
        // different replies.
        auto mark = [&]() {
            return all ? api.markAllStudentNotificationsRead() : api.markStudentNotificationRead(17);
        };
        // The body is not JSON, yet the result is true: the status alone decides. Only 200 gives
        // true; 404 and even 201 give false, and none of the three is an error.
        m_fake.script("PATCH", path, FakeReply::raw(200, "not read"));
        QCOMPARE(run(mark()).value, std::optional<bool>(true));
        const auto request = m_fake.lastRequest("PATCH", path);
        QVERIFY(request);
        QVERIFY(request->body.isEmpty());
        QCOMPARE(request->header("authorization"), QByteArray("Bearer t"));
        m_fake.clearScripts();
        m_fake.script("PATCH", path, FakeReply::json(404, QJsonObject {{"message", "gone"}}));
        QCOMPARE(run(mark()).value, std::optional<bool>(false));
        m_fake.clearScripts();
        m_fake.script("PATCH", path, FakeReply::json(201, QJsonObject {}));
        QCOMPARE(run(mark()).value, std::optional<bool>(false));
    }

    // Optional arguments follow two policies. A gender that is missing or empty and a missing
    // booking id leave their keys out of the body, while a missing review is still sent, as null.
    void optionalBodyKeys()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/student/bookings/book",
                      FakeReply::json(200, QJsonObject {{"booking", QJsonObject {}}}));
        m_fake.script("POST", "/student/rate-branch", FakeReply::json(200, QJsonObject {}));
        m_fake.script("POST", "/student/razorpay/create-order",
                      FakeReply::json(200, QJsonObject {{"success", true}}));

        for (const auto &gender : {std::optional<QString>(), std::optional<QString>("")}) {
            run(api.bookSeat(1, 2, gender));
            QCOMPARE(m_fake.lastRequest("POST", "/student/bookings/book")->jsonKeys(),
                     (QStringList {"seat_id", "plan_id"}));
        }
        run(api.submitStudentRating(5, std::nullopt));
        const auto rating = m_fake.lastRequest("POST", "/student/rate-branch");
        QCOMPARE(rating->jsonKeys(), (QStringList {"rating", "review"}));
        QVERIFY(rating->json().value("review").isNull());
        run(api.createRazorpayOrder(std::nullopt, 250));
        QCOMPARE(m_fake.lastRequest("POST", "/student/razorpay/create-order")->jsonKeys(),
                 QStringList {"amount"});
    }

    // The decoded types differ between calls that return similar fields. A booking keeps qr_code
    // and message as raw JSON, with Undefined for null or missing, whereas a recharge turns its
    // fields into optional text: the number 12 becomes "12" and a missing qr_code becomes an empty
    // optional.
    void composedResults()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/student/bookings/book",
                      FakeReply::json(200,
                                      QJsonObject {{"booking", QJsonObject {{"id", 44}}},
                                                   {"qr_code", "https://x/qr.png"},
                                                   {"upi_id", QJsonValue::Null},
                                                   {"message", "Seat reserved"}}));
        const auto booking = run(api.bookSeat(1, 2, std::nullopt)).value;
        QCOMPARE(booking->booking.id, 44);
        QCOMPARE(booking->qrCode, QJsonValue("https://x/qr.png"));
        QVERIFY(booking->upiId.isUndefined());
        QVERIFY(booking->payeeName.isUndefined());
        QCOMPARE(booking->message, QJsonValue("Seat reserved"));

        m_fake.script("POST", "/student/wallet/recharge",
                      FakeReply::json(200,
                                      QJsonObject {{"message", "Pay now"},
                                                   {"transaction", QJsonObject {{"id", 6}, {"amount", 100}}},
                                                   {"upi_link", "upi://pay"},
                                                   {"payee_name", 12}}));
        const auto recharge = run(api.requestRecharge(100)).value;
        QCOMPARE(recharge->message, QString("Pay now"));
        QCOMPARE(recharge->transaction.id, 6);
        QCOMPARE(recharge->upiLink, std::optional<QString>("upi://pay"));
        QCOMPARE(recharge->payeeName, std::optional<QString>("12"));
        QVERIFY(!recharge->qrCode);

        m_fake.script(
            "POST", "/student/wallet/recharge/6/submit-proof",
            FakeReply::json(200,
                            QJsonObject {{"message", "Received"}, {"transaction", QJsonObject {{"id", 6}}}}));
        const auto proof = run(api.submitProof(6, "UTR1")).value;
        QCOMPARE(proof->message, QString("Received"));
        QCOMPARE(proof->transaction.id, 6);

        m_fake.script("POST", "/student/bookings/3/change-plan",
                      FakeReply::json(200, QJsonObject {{"message", "Changed"}, {"extra", 1}}));
        // The result is the reply object itself, so a key the client does not know, such as
        // "extra", is still there.
        QCOMPARE(run(api.changePlan(3, 4)).value->value("extra"), QJsonValue(1));
    }

    // Success takes status 200 and the JSON value true together. The text "true", a missing flag
    // and a 201 with success true all fail, the last one unlike the QR payment entry, which
    // accepts 201.
    void razorpayRule_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message"); // empty: success
        QTest::newRow("success") << 200 << QJsonObject {{"success", true}, {"order_id", "o1"}} << "";
        QTest::newRow("success false")
            << 200 << QJsonObject {{"success", false}, {"message", "Amount too low"}} << "Amount too low";
        QTest::newRow("success as text")
            << 200 << QJsonObject {{"success", "true"}} << "Failed to initialize Razorpay payment.";
        QTest::newRow("success without flag")
            << 200 << QJsonObject {} << "Failed to initialize Razorpay payment.";
        QTest::newRow("201 with success")
            << 201 << QJsonObject {{"success", true}} << "Failed to initialize Razorpay payment.";
    }
    void razorpayRule()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, message);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/student/razorpay/create-order", FakeReply::json(status, body));
        const auto outcome = run(api.createRazorpayOrder(2, 100));
        if (message.isEmpty()) {
            // The whole reply is handed back, so order_id is still in it for the caller.
            QCOMPARE(outcome.value, std::optional<QJsonObject>(body));
        } else {
            QVERIFY(outcome.error);
            QCOMPARE(outcome.error->message(), message);
        }
    }

    // Text that reads as a number becomes a number, with outer spaces ignored, so " 31.5 " gives
    // 31.5. Other text, including empty text, stays as it was, and a missing id is not added. This
    // matters because verifyRazorpayPayment() is given a transaction id in turn.
    void orderTransactionId_data()
    {
        QTest::addColumn<QJsonValue>("sent");
        QTest::addColumn<QJsonValue>("read");
        QTest::newRow("number") << QJsonValue(31) << QJsonValue(31);
        QTest::newRow("numeric text") << QJsonValue("31") << QJsonValue(31);
        QTest::newRow("fractional text") << QJsonValue(" 31.5 ") << QJsonValue(31.5);
        QTest::newRow("other text stays text") << QJsonValue("txn-31") << QJsonValue("txn-31");
        QTest::newRow("empty text stays text") << QJsonValue("") << QJsonValue("");
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined);
    }
    void orderTransactionId()
    {
        QFETCH(QJsonValue, sent);
        QFETCH(QJsonValue, read);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        QJsonObject body {{"success", true}};
        if (!sent.isUndefined())
            body.insert("transaction_id", sent);
        m_fake.script("POST", "/student/razorpay/create-order", FakeReply::json(200, body));
        const auto order = run(api.createRazorpayOrder(std::nullopt, 10)).value;
        QVERIFY(order);
        QCOMPARE(order->value("transaction_id"), read);
    }

    // The update is sent as a POST form whose first part, _method, says PATCH. The parts come in a
    // fixed order, _method, gender, email, address, photo, which is not the order of the
    // arguments.
    void profileUpload()
    {
        ApiService api(m_fake.baseUrl(), QString("stu"));
        m_fake.script(
            "POST", "/student/profile",
            FakeReply::json(200, QJsonObject {{"student", QJsonObject {{"id", 7}, {"name", "Asha K"}}}}));
        // The length is given because the photo is binary data. It covers the 33 bytes written
        // here and the zero byte that ends the literal, so the upload also contains a NUL. The
        // line break and the dashes imitate a form boundary, which must not split the part.
        const QByteArray photo("\xFF\xD8\xFF\xE0 jpeg bytes\r\n--not-a-boundary", 34);
        const auto outcome
            = run(api.updateStudentProfile(QString("12 Park Road"), QString(""), "female", photo,
                                           QString(R"(C:\Users\asha\Pictures\my "best".jpg)")));
        QCOMPARE(outcome.value->name, QString("Asha K"));

        const auto request = m_fake.lastRequest("POST", "/student/profile");
        QVERIFY(request);
        QVERIFY(request->header("content-type").startsWith("multipart/form-data"));
        QCOMPARE(request->header("accept"), QByteArray("application/json"));
        QCOMPARE(request->header("authorization"), QByteArray("Bearer stu"));
        // The count is checked before the parts are indexed, because a failed QCOMPARE leaves the
        // test and so prevents reading past the end of the list.
        const auto parts = formParts(*request);
        QCOMPARE(parts.size(), 5);
        QCOMPARE(parts[0].disposition, QByteArray(R"(form-data; name="_method")"));
        QCOMPARE(parts[0].body, QByteArray("PATCH"));
        QCOMPARE(parts[1].disposition, QByteArray(R"(form-data; name="gender")"));
        QCOMPARE(parts[1].body, QByteArray("female"));
        // A given text is sent even when empty.
        QCOMPARE(parts[2].disposition, QByteArray(R"(form-data; name="email")"));
        QCOMPARE(parts[2].body, QByteArray());
        QCOMPARE(parts[3].disposition, QByteArray(R"(form-data; name="address")"));
        QCOMPARE(parts[3].body, QByteArray("12 Park Road"));
        // Only the base name leaves the computer, and its quotes cannot end the header value.
        QCOMPARE(parts[4].disposition,
                 QByteArray(R"(form-data; name="photo"; filename="my %22best%22.jpg")"));
        QCOMPARE(parts[4].body, photo);
    }

    // An empty photo adds no part even when a file name is given, so only _method and gender
    // remain. A photo without a name is sent under a default one.
    void profileUploadWithoutOptionalParts()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/student/profile",
                      FakeReply::json(200, QJsonObject {{"student", studentJson()}}));
        run(api.updateStudentProfile(std::nullopt, std::nullopt, "male", QByteArray(), QString("x.jpg")));
        auto parts = formParts(*m_fake.lastRequest("POST", "/student/profile"));
        QCOMPARE(parts.size(), 2);
        QCOMPARE(parts[1].body, QByteArray("male"));

        run(api.updateStudentProfile(std::nullopt, std::nullopt, "male", QByteArray("img"), std::nullopt));
        parts = formParts(*m_fake.lastRequest("POST", "/student/profile"));
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[2].disposition,
                 QByteArray(R"(form-data; name="photo"; filename="profile_photo.jpg")"));
    }

    // Only 200 is a success here: a 201 fails even though its body holds a valid student. A 200
    // without a student is a decoding failure, so it does not get the fixed text.
    void profileFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message"); // empty: a decoding failure
        QTest::newRow("message") << 422 << QJsonObject {{"message", "The email has already been taken."}}
                                 << "The email has already been taken.";
        QTest::newRow("no message") << 500 << QJsonObject {} << "Failed to update profile.";
        QTest::newRow("201") << 201 << QJsonObject {{"student", studentJson()}}
                             << "Failed to update profile.";
        QTest::newRow("200 without student") << 200 << QJsonObject {} << "";
    }
    void profileFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, message);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/student/profile", FakeReply::json(status, body));
        // The optional arguments are all left out, so the outcome depends on the scripted reply
        // alone.
        const auto outcome
            = run(api.updateStudentProfile(std::nullopt, std::nullopt, "male", std::nullopt, std::nullopt));
        QVERIFY(outcome.error);
        if (message.isEmpty())
            QVERIFY(!outcome.error->isServiceFailure());
        else
            QCOMPARE(outcome.error->message(), message);
    }
};

// Runs the private slots with a QCoreApplication and no display. The .moc include supplies the
// code that Q_OBJECT needs for a class defined in a .cpp file.
QTEST_GUILESS_MAIN(ApiStudentTest)
#include "test_api_student.moc"
