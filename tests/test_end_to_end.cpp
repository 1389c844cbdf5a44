// The real store and client against the demo service: a student books and pays by UTR, an
// administrator approves the payment, and the student's socket brings the new state.

#include "services/library_store.h"
#include "services/notification_socket_service.h"
#include "support/demo_service.h"
#include "support/store_seed.h"
#include "support/test_env.h"

#include <QtTest>

#include <memory>

using namespace brevanta;
using namespace brevanta::testing;

namespace {
// The number has to belong to the student whose name the administrator's lists are later checked
// for, Diya Patel.
const QString studentMobile = QStringLiteral("9876500002"); // the demo student without a booking
const QString adminEmail = QStringLiteral("admin@demo-library.example");
// The student submits this number and the administrator both finds and confirms the request by it,
// so all three steps must use the same constant.
const QString utr = QStringLiteral("412345678999");
} // namespace

// One long scenario in one slot, because each step needs the state the step before it left at the
// service: login, booking, payment, approval, push, logout. Two stores in the same process play
// the student and the administrator, and they meet only through the demo service.
class EndToEndTest : public QObject
{
    Q_OBJECT
private slots:
    void initTestCase()
    {
        // start() reports failure as text, and an empty string means the service is up. QFAIL
        // returns from initTestCase(), and Qt Test then skips the scenario instead of running it
        // without a service.
        const QString error = m_demo.start();
        if (!error.isEmpty())
            QFAIL(qPrintable(error));
        qInfo("demo service ready %d ms after its start", m_demo.startupMs());
        setBaseUrlSetting(m_demo.baseUrl());
    }

    void studentPaysAndAdministratorApproves()
    {
        // Declared before the three library stores, so it is destroyed after them, and its maps
        // can still be inspected once both users have logged out.
        MemoryStores stores;
        auto student = std::make_unique<LibraryStore>();
        int notifications = 0;
        // Count the pushed events, then let the store react to them as it always does.
        auto reload = seed(student).socket()->onNotification;
        // The store's own handler is copied into the wrapper and called from it. Without that call
        // the pushes would be counted but the student's booking would never reload.
        seed(student).socket()->onNotification = [&notifications, reload](const QJsonObject &payload) {
            ++notifications;
            reload(payload);
        };

        const auto login = run(student->loginAsStudent(studentMobile, QStringLiteral("demo1234")));
        QVERIFY(login.value && login.value->success);
        // The socket connects some time after the login has returned. Waiting here makes sure it
        // is listening well before the approval is pushed.
        QTRY_VERIFY_WITH_TIMEOUT(seed(student).socket()->isConnected(), 10000);

        run(student->loadStudentDashboard());
        QVERIFY(!student->studentData().activeBooking);
        // No booking and no fees is the starting point that gives the later amounts their meaning:
        // the fees go from 0 to the plan's price and back to 0.
        QCOMPARE(student->studentData().pendingFeesTotal, 0.0);
        QCOMPARE(student->studentData().currentStudent->branchCode,
                 std::optional<QString>(QStringLiteral("DEMO01")));

        run(student->loadSeatsAndPlans());
        const auto seat = std::find_if(
            student->studentData().seats.cbegin(), student->studentData().seats.cend(), [](const Seat &s) {
                return s.status == QLatin1String("available") && s.type == QLatin1String("general")
                    && s.allowedGender == QLatin1String("all");
            });
        QVERIFY(seat != student->studentData().seats.cend());
        // The plan must be for the same seat type as the seat chosen above, and have no shift.
        const auto plan = std::find_if(
            student->studentData().plans.cbegin(), student->studentData().plans.cend(),
            [](const LibraryPlan &p) { return p.seatType == QLatin1String("general") && !p.shift; });
        QVERIFY(plan != student->studentData().plans.cend());

        const auto booking = run(student->createStudentBooking(seat->id, plan->id, std::nullopt));
        QVERIFY(booking.value && booking.value->has_value());
        QVERIFY(student->studentData().activeBooking);
        QCOMPARE(student->studentData().activeBooking->status, QStringLiteral("pending_approval"));
        QCOMPARE(student->studentData().activeBooking->seatNumber, std::optional<QString>(seat->seatNumber));
        QCOMPARE(student->studentData().pendingFeesTotal, plan->price);
        QVERIFY(student->studentData().paymentQrCode
                && student->studentData().paymentQrCode->startsWith(QStringLiteral("http://127.0.0.1:")));
        QVERIFY(student->studentData().paymentUpiId && !student->studentData().paymentUpiId->isEmpty());

        const auto paid = run(student->submitQrPayment(utr, plan->price));
        QVERIFY(paid.value && *paid.value);
        // Handing in the UTR does not activate the booking; it stays pending until the
        // administrator confirms.
        QCOMPARE(student->studentData().activeBooking->status, QStringLiteral("pending_approval"));

        auto admin = std::make_unique<LibraryStore>();
        QVERIFY(*run(admin->sendAdminOtp(adminEmail)).value);
        // The code is read back from the demo service, so this has to follow sendAdminOtp().
        QVERIFY(*run(admin->loginAsAdmin(adminEmail, m_demo.oneTimeCode())).value);
        QCOMPARE(admin->session().activeRole, QStringLiteral("admin"));
        run(admin->loadPendingRecharges());
        const auto request
            = std::find_if(admin->money().pendingRecharges.cbegin(), admin->money().pendingRecharges.cend(),
                           [](const WalletTransaction &t) { return t.utrNumber == utr; });
        QVERIFY(request != admin->money().pendingRecharges.cend());
        QCOMPARE(request->studentName, std::optional<QString>(QStringLiteral("Diya Patel")));
        QCOMPARE(request->amount, plan->price);
        // Copied out because the confirmation takes the entry off the list that the iterator
        // points into.
        const int requestId = request->id;
        QVERIFY(*run(admin->confirmRechargeRequest(admin->branchStamp(), requestId, utr)).value);
        QVERIFY(std::none_of(admin->money().pendingRecharges.cbegin(), admin->money().pendingRecharges.cend(),
                             [requestId](const WalletTransaction &t) { return t.id == requestId; }));

        // The approval reaches the student's socket, whose reload shows the booking paid and active.
        QTRY_VERIFY_WITH_TIMEOUT(notifications >= 1, 10000);
        // The counter goes up before the reload is even called, so a counted push does not mean
        // new data yet. The booking is tested for presence first, as it is dereferenced in the
        // same condition.
        QTRY_VERIFY_WITH_TIMEOUT(student->studentData().activeBooking
                                     && student->studentData().activeBooking->status
                                         == QLatin1String("active")
                                     && student->studentData().pendingFeesTotal == 0.0,
                                 10000);
        QVERIFY(student->notifications().unreadNotificationCount >= 1);
        QVERIFY(!m_demo.events(QStringLiteral("notify")).isEmpty());

        run(admin->loadAdminBookings());
        const auto adminView = std::find_if(
            admin->bookings().adminBookings.cbegin(), admin->bookings().adminBookings.cend(),
            [&](const Booking &b) { return b.id == student->studentData().activeBooking->id; });
        QVERIFY(adminView != admin->bookings().adminBookings.cend());
        QCOMPARE(adminView->status, QStringLiteral("active"));
        QCOMPARE(adminView->studentName, std::optional<QString>(QStringLiteral("Diya Patel")));

        // Logging out leaves no session on the computer and no socket at the service.
        admin->logout();
        student->logout();
        QVERIFY(!seed(student).api()->token);
        QVERIFY(!student->studentData().currentStudent);
        QVERIFY(student->studentData().bookings.isEmpty() && student->studentData().seats.isEmpty()
                && student->studentData().plans.isEmpty());
        QCOMPARE(seed(student).socket()->state(), NotificationSocketService::State::Idle);
        // Polled rather than checked once, which allows the entries to be removed after logout()
        // has returned.
        QTRY_VERIFY(stores.credentials->values.isEmpty());
        QTRY_VERIFY(stores.keyValues->values.isEmpty());
        QTRY_VERIFY_WITH_TIMEOUT(socketsOpen() == 0, 10000);
        // A new store stands for the next start of the program: had a session been left behind,
        // initPersistence() could bring back a token or a user.
        LibraryStore restarted;
        run(restarted.initPersistence());
        QVERIFY(!seed(restarted).api()->token);
        QVERIFY(!restarted.studentData().currentStudent && !restarted.session().currentUser);
        QVERIFY(m_demo.events(QStringLiteral("error")).isEmpty());
    }

private:
    // Sockets the demo saw connect and not leave.
    int socketsOpen()
    {
        // Connects add one and any other socket event takes one off, so connect, connect,
        // disconnect gives 1 + 1 - 1 = 1.
        int open = 0;
        for (const QJsonObject &event : m_demo.events(QStringLiteral("socket")))
            open += event.value(QStringLiteral("event")).toString() == QLatin1String("connect") ? 1 : -1;
        return open;
    }

    DemoService m_demo;
};

QTEST_GUILESS_MAIN(EndToEndTest)
#include "test_end_to_end.moc"
