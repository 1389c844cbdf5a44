#include "services/library_store.h"
#include "services/store_support.h"
#include "services/student_json.h"

#include <QPointer>

#include <cmath>

namespace brevanta {


namespace {

// The payment actions show the service's text without any "Exception: " left in it. A transport
// failure keeps the friendly table's text: cutting into "HandshakeException: ..." would leave a text
// the table no longer recognises.
QString paymentFailureText(const ApiError &error)
{
    if (!error.isServiceFailure())
        return LibraryStore::_friendlyError(error);
    return error.textForm().remove(QStringLiteral("Exception: "));
}

// The address under `key`, or under `fallbackKey` when `key` is absent, as text.
QString addressText(const QJsonObject &reply, const QString &key, const QString &fallbackKey)
{
    QJsonValue value = reply.value(key);
    if (!isPresent(value))
        value = reply.value(fallbackKey);
    return isPresent(value) ? asText(value) : QString();
}

constexpr StoreArea kStudentArea = StoreArea::StudentData;
constexpr StoreArea kInboxArea = StoreArea::Notifications;

// The payment actions, with their own failure text.
constexpr store_support::ActionStyle kPaymentAction {true, true, true, &paymentFailureText};
// The inbox's marks: no busy flag, no error text.
constexpr store_support::ActionStyle kInboxMarkAction {false, false, false, nullptr};

void markRead(QJsonObject &notification)
{
    notification.insert(QStringLiteral("status"), QStringLiteral("read"));
    // The inbox also counts a row as unread by its "is_read" flag; without this a marked row
    // would keep looking unread until the next load.
    notification.insert(QStringLiteral("is_read"), true);
}

// Marks the first row with the id read and lowers a positive unread count, then notifies; false, with
// nothing changed, at a row whose id is present but not a number.
bool markInboxRowRead(LibraryStore &store, int notificationId)
{
    qsizetype found = -1;
    for (qsizetype i = 0; i < store.studentNotifications.size(); ++i) {
        const QJsonValue id = store.studentNotifications.at(i).value(QStringLiteral("id"));
        if (!isPresent(id))
            continue;
        if (!id.isDouble())
            return false;
        if (std::trunc(id.toDouble()) == double(notificationId)) {
            found = i;
            break;
        }
    }
    if (found >= 0)
        markRead(store.studentNotifications[found]);
    if (store.unreadNotificationCount > 0)
        --store.unreadNotificationCount;
    store.markChanged(kInboxArea);
    store.notifyListeners();
    return true;
}

} // namespace

// --- field updates ---

void LibraryStore::_applyStudentDashboard(const ApiService::StudentDashboard &dashboard)
{
    store_support::assign(*this, kStudentArea, currentStudent, dashboard.student);
    store_support::assign(*this, kStudentArea, pendingFeesTotal, dashboard.pendingFeesTotal);
    store_support::assign(*this, kStudentArea, paymentQrCode, textOrNone(dashboard.qrCode));
    store_support::assign(*this, kStudentArea, paymentUpiLink, textOrNone(dashboard.upiLink));
    store_support::assign(*this, kStudentArea, paymentUpiId, textOrNone(dashboard.upiId));
    store_support::assign(*this, kStudentArea, paymentPayeeName, textOrNone(dashboard.payeeName));
    store_support::assign(*this, kInboxArea, unreadNotificationCount, dashboard.unreadNotificationsCount);
    store_support::assign(*this, kStudentArea, activeBooking, dashboard.activeBooking);
    // The branch's notices are shown with the inbox.
    store_support::assign(*this, kInboxArea, activeNotices, dashboard.activeNotices);
    store_support::assign(
        *this, kStudentArea, feeExpiryWarning,
        student_json::objectOrNone(dashboard.feeExpiryWarning, QStringLiteral("fee_expiry_warning")));
    QList<SeatShiftRequest> pending;
    if (dashboard.pendingShiftRequest.isObject())
        pending = {SeatShiftRequest::fromJson(dashboard.pendingShiftRequest.toObject())};
    store_support::assign(*this, kStudentArea, pendingShiftRequests, std::move(pending));
    _followStudentBookingState();
}

void LibraryStore::_applyAttendancePing(const QJsonObject &reply)
{
    const QString device = addressText(reply, QStringLiteral("ip"), QStringLiteral("client_ip"));
    if (!device.isEmpty())
        store_support::assign(*this, kStudentArea, clientIp, std::optional<QString>(device));
    const QString library = addressText(reply, QStringLiteral("branch_ip"), QStringLiteral("required_ip"));
    if (!library.isEmpty())
        store_support::assign(*this, kStudentArea, branchIp, std::optional<QString>(library));
    const QJsonValue attendance = reply.value(QStringLiteral("attendance"));
    if (attendance.isObject())
        store_support::assign(*this, kStudentArea, todayAttendance, std::optional<QJsonObject>(attendance.toObject()));
    const QJsonValue connected = reply.value(QStringLiteral("is_wifi_connected"));
    store_support::assign(*this, kStudentArea, isWifiConnected, connected.isBool() && connected.toBool());
}

void LibraryStore::_applyStudentAttendance(const QJsonObject &reply)
{
    const QJsonValue today = reply.value(QStringLiteral("today"));
    if (today.isObject())
        store_support::assign(*this, kStudentArea, todayAttendance, std::optional<QJsonObject>(today.toObject()));
    store_support::assign(*this, kStudentArea, attendanceHistory, student_json::valuesOrEmpty(reply, QStringLiteral("history")));
}

void LibraryStore::_applyStudentNotifications(const QJsonObject &reply)
{
    store_support::assign(*this, kInboxArea, studentNotifications,
           ApiService::_objectList(reply, {QStringLiteral("notifications")}));
    store_support::assign(*this, kInboxArea, unreadNotificationCount,
           student_json::integerOr(reply, QStringLiteral("unread_count"), 0));
}

void LibraryStore::_applyStudentRatings(const QJsonObject &reply)
{
    store_support::assign(*this, kStudentArea, ratingsSummary, std::optional<QJsonObject>(reply));
    store_support::assign(*this, kStudentArea, averageRating, student_json::numberOr(reply, QStringLiteral("avg_rating"), 5.0));
    store_support::assign(*this, kStudentArea, totalRatings, student_json::integerOr(reply, QStringLiteral("total_ratings"), 0));
    store_support::assign(*this, kStudentArea, myRating, student_json::objectOrNone(reply, QStringLiteral("student_rating")));
    store_support::assign(*this, kStudentArea, reviews, ApiService::_objectList(reply, {QStringLiteral("reviews")}));
}

// --- loaders that report ---

QCoro::Task<void> LibraryStore::loadStudentDashboard()
{
    const auto generation = dataGeneration();
    // The ping and the attendance load run only after a dashboard that arrived, and the one
    // notification comes after both.
    auto dashboard = store_support::runLoad(
        *this, api->fetchStudentDashboard(),
        [this](ApiService::StudentDashboard reply) { _applyStudentDashboard(reply); },
        store_support::quietStep(store_support::reportingLoad));
    if (!co_await dashboard)
        co_return;
    auto ping = pingStudentAttendance();
    co_await ping;
    if (dataGeneration() != generation)
        co_return;
    auto attendance = loadStudentAttendance();
    co_await attendance;
    if (dataGeneration() != generation)
        co_return;
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadStudentWallet()
{
    const store_support::ListLoad tracking(*this, StoreList::StudentWallet);
    auto load = store_support::runLoad(
        *this, api->fetchStudentWallet(),
        [this](ApiService::StudentWallet wallet) {
            store_support::assign(*this, kStudentArea, walletTransactions, std::move(wallet.transactions));
        },
        store_support::reportingLoad);
    co_await load;
}

QCoro::Task<void> LibraryStore::loadSeatsAndPlans()
{
    // The seats stay replaced when only the plans fail.
    auto seatList = store_support::runLoad(*this, api->fetchSeats(), store_support::into(*this, kStudentArea, seats),
                                           store_support::quietStep(store_support::reportingLoad));
    if (!co_await seatList)
        co_return;
    // The error text was cleared once, before the seats.
    constexpr store_support::LoadStyle reportingStep {
        false, store_support::LoadStyle::Failure::ReportAndNotify, true};
    auto planList = store_support::runLoad(*this, api->fetchPlans(), store_support::into(*this, kStudentArea, plans), reportingStep);
    co_await planList;
}

QCoro::Task<QList<Booking>> LibraryStore::fetchBookings()
{
    const store_support::ListLoad tracking(*this, StoreList::StudentBookings);
    QList<Booking> result;
    auto load = store_support::runLoad(
        *this, api->fetchBookings(),
        [this, &result](QList<Booking> list) {
            result = list;
            store_support::assign(*this, kStudentArea, bookings, std::move(list));
        },
        store_support::reportingLoad);
    // A failure hands back an empty list and keeps the bookings as they were.
    if (!co_await load)
        co_return QList<Booking> {};
    co_return result;
}

// --- silent loaders ---

QCoro::Task<void> LibraryStore::pingStudentAttendance()
{
    auto load = store_support::runLoad(
        *this, api->pingAttendance(), [this](QJsonObject reply) { _applyAttendancePing(reply); },
        store_support::silentLoad);
    co_await load;
}

QCoro::Task<void> LibraryStore::loadStudentNotifications()
{
    auto load = store_support::runLoad(
        *this, api->fetchStudentNotifications(),
        [this](QJsonObject reply) { _applyStudentNotifications(reply); }, store_support::silentLoad);
    co_await load;
}

QCoro::Task<void> LibraryStore::loadStudentRatings()
{
    auto load = store_support::runLoad(
        *this, api->fetchStudentRatings(), [this](QJsonObject reply) { _applyStudentRatings(reply); },
        store_support::silentLoad);
    co_await load;
}

QCoro::Task<void> LibraryStore::loadStudentAttendance()
{
    auto load = store_support::runLoad(
        *this, api->fetchAttendanceHistory(), [this](QJsonObject reply) { _applyStudentAttendance(reply); },
        store_support::silentLoad);
    co_await load;
}

// --- notifications ---

QCoro::Task<ActionOutcome> LibraryStore::markStudentNotificationRead(int notificationId)
{
    // The service's answer decides; a row whose id is present but not a number fails the mark.
    std::optional<bool> answer;
    bool edited = true;
    auto mark = store_support::runAction(
        *this, api->markStudentNotificationRead(notificationId),
        [this, notificationId, &edited](bool accepted) {
            if (accepted)
                edited = markInboxRowRead(*this, notificationId);
        },
        {}, kInboxMarkAction, &answer);
    const ActionOutcome called = co_await mark;
    co_return ActionOutcome {called && answer.value_or(false) && edited, std::nullopt};
}

QCoro::Task<ActionOutcome> LibraryStore::markAllStudentNotificationsRead()
{
    std::optional<bool> answer;
    auto mark = store_support::runAction(
        *this, api->markAllStudentNotificationsRead(),
        [this](bool accepted) {
            if (!accepted)
                return;
            for (auto &notification : studentNotifications)
                markRead(notification);
            unreadNotificationCount = 0;
            markChanged(kInboxArea);
            notifyListeners();
        },
        {}, kInboxMarkAction, &answer);
    const ActionOutcome called = co_await mark;
    co_return ActionOutcome {called && answer.value_or(false), std::nullopt};
}

// --- bookings ---

QCoro::Task<ActionResult<ApiService::BookingResult>>
LibraryStore::createStudentBooking(int seatId, int planId, std::optional<QString> gender)
{
    ActionResult<ApiService::BookingResult> result;
    auto book = store_support::runAction(
        *this, api->bookSeat(seatId, planId, gender),
        [this](const ApiService::BookingResult &booked) {
            store_support::assign(*this, kStudentArea, activeBooking, std::optional<Booking>(booked.booking));
            // A value that is not text fails the action.
            store_support::assign(*this, kStudentArea, paymentQrCode,
                   student_json::strictTextOrNone(booked.qrCode, QStringLiteral("qr_code")));
            store_support::assign(*this, kStudentArea, paymentUpiLink,
                   student_json::strictTextOrNone(booked.upiLink, QStringLiteral("upi_link")));
            store_support::assign(*this, kStudentArea, paymentUpiId,
                   student_json::strictTextOrNone(booked.upiId, QStringLiteral("upi_id")));
            store_support::assign(*this, kStudentArea, paymentPayeeName,
                   student_json::strictTextOrNone(booked.payeeName, QStringLiteral("payee_name")));
        },
        {[this] { return loadStudentDashboard(); }}, store_support::studentAction, &result);
    const ActionOutcome outcome = co_await book;
    if (!outcome)
        result.reset();
    result.failureText = outcome.failureText;
    co_return result;
}

QCoro::Task<QJsonObject> LibraryStore::createRazorpayOrder(std::optional<int> bookingId, double amount)
{
    co_return co_await api->createRazorpayOrder(bookingId, amount);
}

QCoro::Task<ActionOutcome> LibraryStore::verifyRazorpayPayment(QString orderId, QString paymentId,
                                                               QString signature, int transactionId)
{
    auto verify = store_support::runAction(
        *this, api->verifyRazorpayPayment(orderId, paymentId, signature, transactionId), store_support::noEdit,
        {[this] { return loadStudentDashboard(); }}, kPaymentAction);
    co_return co_await verify;
}

QCoro::Task<ActionOutcome> LibraryStore::submitQrPayment(QString utrNumber, double amount)
{
    auto submit = store_support::runAction(*this, api->submitQrPayment(utrNumber, amount), store_support::noEdit,
                                           {[this] { return loadStudentDashboard(); }}, kPaymentAction);
    co_return co_await submit;
}

QCoro::Task<ActionOutcome> LibraryStore::requestSeatShift(int newSeatId)
{
    auto request = store_support::runAction(*this, api->requestShift(newSeatId), store_support::noEdit, {},
                                            store_support::studentAction);
    co_return co_await request;
}

QCoro::Task<ActionOutcome> LibraryStore::cancelStudentBooking(int bookingId)
{
    auto cancel
        = store_support::runAction(*this, api->cancelBooking(bookingId), store_support::noEdit,
                                   {[this] { return loadStudentDashboard(); }}, store_support::studentAction);
    co_return co_await cancel;
}

QCoro::Task<ActionOutcome> LibraryStore::changeStudentPlan(int bookingId, int planId)
{
    auto change = store_support::runAction(
        *this, api->changePlan(bookingId, planId), store_support::noEdit,
        {[this] { return loadStudentDashboard(); }, [this] { return loadStudentWallet(); }},
        store_support::studentAction);
    co_return co_await change;
}

QCoro::Task<ActionOutcome> LibraryStore::updateStudentProfile(std::optional<QString> address,
                                                              std::optional<QString> email, QString gender,
                                                              std::optional<QByteArray> photoBytes,
                                                              std::optional<QString> photoFileName)
{
    auto update = store_support::runAction(
        *this, api->updateStudentProfile(address, email, gender, photoBytes, photoFileName),
        [this](StudentModel &student) {
            store_support::assign(*this, kStudentArea, currentStudent, std::optional<StudentModel>(student));
        },
        {[this] { return persistSession(); }}, store_support::studentAction);
    co_return co_await update;
}

// --- wallet ---

QCoro::Task<ActionOutcome> LibraryStore::submitRechargeRequest(double amount)
{
    auto request = store_support::runAction(
        *this, api->requestRecharge(amount),
        [this](ApiService::RechargeResult &result) {
            store_support::assign(*this, kStudentArea, paymentQrCode, result.qrCode);
            store_support::assign(*this, kStudentArea, paymentUpiLink, result.upiLink);
            store_support::assign(*this, kStudentArea, paymentUpiId, result.upiId);
            store_support::assign(*this, kStudentArea, paymentPayeeName, result.payeeName);
            store_support::assign(*this, kStudentArea, pendingRechargeTransaction,
                   std::optional<WalletTransaction>(result.transaction));
        },
        {[this] { return loadStudentWallet(); }}, store_support::studentAction);
    co_return co_await request;
}

QCoro::Task<ActionOutcome> LibraryStore::submitPaymentProof(int transactionId, QString utrNumber)
{
    auto submit
        = store_support::runAction(*this, api->submitProof(transactionId, utrNumber), store_support::noEdit,
                                   {[this] { return loadStudentWallet(); }}, store_support::studentAction);
    co_return co_await submit;
}

// --- ratings ---

QCoro::Task<ActionOutcome> LibraryStore::submitStudentRating(int rating, std::optional<QString> review)
{
    auto submit
        = store_support::runAction(*this, api->submitStudentRating(rating, review), store_support::noEdit,
                                   {[this] { return loadStudentRatings(); }}, store_support::studentAction);
    co_return co_await submit;
}

} // namespace brevanta
