#include "services/library_store.h"
#include "services/store_support.h"
#include "services/student_json.h"

#include <QPointer>

#include <cmath>

namespace brevanta {

using store_support::failAction;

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

void markRead(QJsonObject &notification)
{
    notification.insert(QStringLiteral("status"), QStringLiteral("read"));
    // The inbox also counts a row as unread by its "is_read" flag; without this a marked row
    // would keep looking unread until the next load.
    notification.insert(QStringLiteral("is_read"), true);
}

} // namespace

// --- field updates ---

void LibraryStore::_applyStudentDashboard(const ApiService::StudentDashboard &dashboard)
{
    currentStudent = dashboard.student;
    pendingFeesTotal = dashboard.pendingFeesTotal;
    paymentQrCode = textOrNone(dashboard.qrCode);
    paymentUpiLink = textOrNone(dashboard.upiLink);
    paymentUpiId = textOrNone(dashboard.upiId);
    paymentPayeeName = textOrNone(dashboard.payeeName);
    unreadNotificationCount = dashboard.unreadNotificationsCount;
    activeBooking = dashboard.activeBooking;
    activeNotices = dashboard.activeNotices;
    feeExpiryWarning =
        student_json::objectOrNone(dashboard.feeExpiryWarning, QStringLiteral("fee_expiry_warning"));
    if (dashboard.pendingShiftRequest.isObject())
        pendingShiftRequests = {SeatShiftRequest::fromJson(dashboard.pendingShiftRequest.toObject())};
    else
        pendingShiftRequests.clear();
}

void LibraryStore::_applyAttendancePing(const QJsonObject &reply)
{
    const QString device = addressText(reply, QStringLiteral("ip"), QStringLiteral("client_ip"));
    if (!device.isEmpty())
        clientIp = device;
    const QString library = addressText(reply, QStringLiteral("branch_ip"), QStringLiteral("required_ip"));
    if (!library.isEmpty())
        branchIp = library;
    const QJsonValue attendance = reply.value(QStringLiteral("attendance"));
    if (attendance.isObject())
        todayAttendance = attendance.toObject();
    const QJsonValue connected = reply.value(QStringLiteral("is_wifi_connected"));
    isWifiConnected = connected.isBool() && connected.toBool();
}

void LibraryStore::_applyStudentAttendance(const QJsonObject &reply)
{
    const QJsonValue today = reply.value(QStringLiteral("today"));
    if (today.isObject())
        todayAttendance = today.toObject();
    attendanceHistory = student_json::valuesOrEmpty(reply, QStringLiteral("history"));
}

void LibraryStore::_applyStudentNotifications(const QJsonObject &reply)
{
    studentNotifications = ApiService::_objectList(reply, {QStringLiteral("notifications")});
    unreadNotificationCount = student_json::integerOr(reply, QStringLiteral("unread_count"), 0);
}

void LibraryStore::_applyStudentRatings(const QJsonObject &reply)
{
    ratingsSummary = reply;
    averageRating = student_json::numberOr(reply, QStringLiteral("avg_rating"), 5.0);
    totalRatings = student_json::integerOr(reply, QStringLiteral("total_ratings"), 0);
    myRating = student_json::objectOrNone(reply, QStringLiteral("student_rating"));
    reviews = ApiService::_objectList(reply, {QStringLiteral("reviews")});
}

// --- loaders that report ---

QCoro::Task<void> LibraryStore::loadStudentDashboard()
{
    const auto generation = sessionGeneration();
    _clearError();
    try {
        const auto dashboard = co_await api->fetchStudentDashboard();
        if (sessionGeneration() != generation)
            co_return;
        _applyStudentDashboard(dashboard);
    } catch (const ApiError &error) {
        if (sessionGeneration() != generation)
            co_return;
        setErrorMessage(error.textForm());
        notifyListeners();
        co_return;
    }
    co_await pingStudentAttendance();
    if (sessionGeneration() != generation)
        co_return;
    co_await loadStudentAttendance();
    if (sessionGeneration() != generation)
        co_return;
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadStudentWallet()
{
    const auto generation = sessionGeneration();
    _clearError();
    try {
        const auto wallet = co_await api->fetchStudentWallet();
        if (sessionGeneration() != generation)
            co_return;
        walletTransactions = wallet.transactions;
    } catch (const ApiError &error) {
        if (sessionGeneration() != generation)
            co_return;
        setErrorMessage(error.textForm());
        notifyListeners();
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadSeatsAndPlans()
{
    const auto generation = sessionGeneration();
    _clearError();
    try {
        auto newSeats = co_await api->fetchSeats();
        if (sessionGeneration() != generation)
            co_return;
        seats = std::move(newSeats);
        auto newPlans = co_await api->fetchPlans();
        if (sessionGeneration() != generation)
            co_return;
        plans = std::move(newPlans);
    } catch (const ApiError &error) {
        if (sessionGeneration() != generation)
            co_return;
        setErrorMessage(error.textForm());
        notifyListeners();
        co_return;
    }
    notifyListeners();
}

QCoro::Task<QList<Booking>> LibraryStore::fetchBookings()
{
    const auto generation = sessionGeneration();
    _clearError();
    QList<Booking> result;
    try {
        result = co_await api->fetchBookings();
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation) {
            setErrorMessage(error.textForm());
            notifyListeners();
        }
        co_return QList<Booking>{};
    }
    if (sessionGeneration() != generation)
        co_return QList<Booking>{};
    bookings = result;
    notifyListeners();
    co_return result;
}

// --- silent loaders ---

QCoro::Task<void> LibraryStore::pingStudentAttendance()
{
    const auto generation = sessionGeneration();
    try {
        const QJsonObject reply = co_await api->pingAttendance();
        if (sessionGeneration() != generation)
            co_return;
        _applyAttendancePing(reply);
    } catch (const ApiError &) {
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadStudentNotifications()
{
    const auto generation = sessionGeneration();
    try {
        const QJsonObject reply = co_await api->fetchStudentNotifications();
        if (sessionGeneration() != generation)
            co_return;
        _applyStudentNotifications(reply);
    } catch (const ApiError &) {
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadStudentRatings()
{
    const auto generation = sessionGeneration();
    try {
        const QJsonObject reply = co_await api->fetchStudentRatings();
        if (sessionGeneration() != generation)
            co_return;
        _applyStudentRatings(reply);
    } catch (const ApiError &) {
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadStudentAttendance()
{
    const auto generation = sessionGeneration();
    try {
        const QJsonObject reply = co_await api->fetchAttendanceHistory();
        if (sessionGeneration() != generation)
            co_return;
        _applyStudentAttendance(reply);
    } catch (const ApiError &) {
        co_return;
    }
    notifyListeners();
}

// --- notifications ---

QCoro::Task<bool> LibraryStore::markStudentNotificationRead(int notificationId)
{
    const auto generation = sessionGeneration();
    bool accepted = false;
    try {
        accepted = co_await api->markStudentNotificationRead(notificationId);
    } catch (const ApiError &) {
        co_return false;
    }
    if (!accepted || sessionGeneration() != generation)
        co_return accepted;
    qsizetype found = -1;
    for (qsizetype i = 0; i < studentNotifications.size(); ++i) {
        const QJsonValue id = studentNotifications.at(i).value(QStringLiteral("id"));
        if (!isPresent(id))
            continue;
        if (!id.isDouble())
            co_return false;
        if (std::trunc(id.toDouble()) == double(notificationId)) {
            found = i;
            break;
        }
    }
    if (found >= 0)
        markRead(studentNotifications[found]);
    if (unreadNotificationCount > 0)
        --unreadNotificationCount;
    notifyListeners();
    co_return true;
}

QCoro::Task<bool> LibraryStore::markAllStudentNotificationsRead()
{
    const auto generation = sessionGeneration();
    bool accepted = false;
    try {
        accepted = co_await api->markAllStudentNotificationsRead();
    } catch (const ApiError &) {
        co_return false;
    }
    if (!accepted || sessionGeneration() != generation)
        co_return accepted;
    for (auto &notification : studentNotifications)
        markRead(notification);
    unreadNotificationCount = 0;
    notifyListeners();
    co_return true;
}

// --- bookings ---

QCoro::Task<std::optional<ApiService::BookingResult>>
LibraryStore::createStudentBooking(int seatId, int planId, std::optional<QString> gender)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    _clearError();
    ApiService::BookingResult result;
    try {
        result = co_await api->bookSeat(seatId, planId, gender);
        if (sessionGeneration() != generation) {
            _setLoading(false);
            co_return result;
        }
        activeBooking = result.booking;
        paymentQrCode = student_json::strictTextOrNone(result.qrCode, QStringLiteral("qr_code"));
        paymentUpiLink = student_json::strictTextOrNone(result.upiLink, QStringLiteral("upi_link"));
        paymentUpiId = student_json::strictTextOrNone(result.upiId, QStringLiteral("upi_id"));
        paymentPayeeName = student_json::strictTextOrNone(result.payeeName, QStringLiteral("payee_name"));
    } catch (const ApiError &error) {
        failAction(*this, generation, _friendlyError(error));
        co_return std::nullopt;
    }
    co_await loadStudentDashboard();
    _setLoading(false);
    co_return result;
}

QCoro::Task<QJsonObject> LibraryStore::createRazorpayOrder(std::optional<int> bookingId, double amount)
{
    co_return co_await api->createRazorpayOrder(bookingId, amount);
}

QCoro::Task<bool> LibraryStore::verifyRazorpayPayment(QString orderId, QString paymentId, QString signature,
                                                      int transactionId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    _clearError();
    try {
        co_await api->verifyRazorpayPayment(orderId, paymentId, signature, transactionId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, paymentFailureText(error));
    }
    if (sessionGeneration() == generation)
        co_await loadStudentDashboard();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::submitQrPayment(QString utrNumber, double amount)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    _clearError();
    try {
        co_await api->submitQrPayment(utrNumber, amount);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, paymentFailureText(error));
    }
    if (sessionGeneration() == generation)
        co_await loadStudentDashboard();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::requestSeatShift(int newSeatId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    _clearError();
    try {
        co_await api->requestShift(newSeatId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, _friendlyError(error));
    }
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::cancelStudentBooking(int bookingId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    _clearError();
    try {
        co_await api->cancelBooking(bookingId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, _friendlyError(error));
    }
    if (sessionGeneration() == generation)
        co_await loadStudentDashboard();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::changeStudentPlan(int bookingId, int planId)
{
    const ActionOutcome outcome = co_await changeStudentPlanOutcome(bookingId, planId);
    co_return outcome.succeeded;
}

QCoro::Task<ActionOutcome> LibraryStore::changeStudentPlanOutcome(int bookingId, int planId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    _clearError();
    try {
        co_await api->changePlan(bookingId, planId);
    } catch (const ApiError &error) {
        const QString friendly = _friendlyError(error);
        failAction(*this, generation, friendly);
        // Exactly what the channel was given: its setter maps the text once more.
        co_return ActionOutcome {false, _friendlyError(friendly)};
    }
    if (sessionGeneration() == generation)
        co_await loadStudentDashboard();
    if (sessionGeneration() == generation)
        co_await loadStudentWallet();
    _setLoading(false);
    co_return ActionOutcome {true, std::nullopt};
}

QCoro::Task<bool> LibraryStore::updateStudentProfile(std::optional<QString> address,
                                                     std::optional<QString> email, QString gender,
                                                     std::optional<QByteArray> photoBytes,
                                                     std::optional<QString> photoFileName)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    _clearError();
    StudentModel student;
    try {
        student = co_await api->updateStudentProfile(address, email, gender, photoBytes, photoFileName);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, _friendlyError(error));
    }
    if (sessionGeneration() == generation) {
        currentStudent = student;
        const QPointer<LibraryStore> self(this);
        co_await persistSession();
        if (!self)
            co_return true;
    }
    _setLoading(false);
    co_return true;
}

// --- wallet ---

QCoro::Task<bool> LibraryStore::submitRechargeRequest(double amount)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    _clearError();
    ApiService::RechargeResult result;
    try {
        result = co_await api->requestRecharge(amount);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, _friendlyError(error));
    }
    if (sessionGeneration() == generation) {
        paymentQrCode = result.qrCode;
        paymentUpiLink = result.upiLink;
        paymentUpiId = result.upiId;
        paymentPayeeName = result.payeeName;
        pendingRechargeTransaction = result.transaction;
        co_await loadStudentWallet();
    }
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::submitPaymentProof(int transactionId, QString utrNumber)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    _clearError();
    try {
        co_await api->submitProof(transactionId, utrNumber);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, _friendlyError(error));
    }
    if (sessionGeneration() == generation)
        co_await loadStudentWallet();
    _setLoading(false);
    co_return true;
}

// --- ratings ---

QCoro::Task<bool> LibraryStore::submitStudentRating(int rating, std::optional<QString> review)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    _clearError();
    try {
        co_await api->submitStudentRating(rating, review);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, _friendlyError(error));
    }
    if (sessionGeneration() == generation)
        co_await loadStudentRatings();
    _setLoading(false);
    co_return true;
}

} // namespace brevanta
