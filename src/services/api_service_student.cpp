#include "services/api_service.h"
#include "services/student_json.h"

#include <QDateTime>
#include <QJsonArray>

#include <algorithm>
#include <chrono>
#include <cmath>

namespace brevanta {

namespace {

// A value kept as sent; null counts as absent.
QJsonValue asSent(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    return isPresent(value) ? value : QJsonValue(QJsonValue::Undefined);
}

// The failure of an already parsed body: its "message" when present and not null, else the fixed text.
ApiError messageOr(const QJsonObject &body, const QString &fixedText)
{
    const QJsonValue message = body.value(QStringLiteral("message"));
    if (isPresent(message))
        return ApiError::service(ApiService::_textForm(message));
    return ApiError::service(fixedText);
}

// Order and verification replies count only with status 200 and "success" exactly true.
QJsonObject razorpayRule(const ApiService::Response &response, const QString &fixedText)
{
    const QJsonObject body = ApiService::_bodyObject(response);
    const QJsonValue success = body.value(QStringLiteral("success"));
    if (response.status == 200 && success.isBool() && success.toBool())
        return body;
    throw messageOr(body, fixedText);
}

// Some services send the order's transaction id as numeric text; the checkout needs a number.
void normaliseTransactionId(QJsonObject &order)
{
    const QString key = QStringLiteral("transaction_id");
    const QJsonValue value = order.value(key);
    if (!value.isString())
        return;
    const QString text = value.toString().trimmed();
    bool ok = false;
    const qlonglong whole = text.toLongLong(&ok);
    if (ok) {
        order.insert(key, whole);
        return;
    }
    const double number = text.toDouble(&ok);
    if (ok && std::isfinite(number))
        order.insert(key, number);
}

// The address under `key`, or under `fallbackKey` when `key` is absent, as text; none when empty.
std::optional<QString> addressText(const QJsonObject &reply, const QString &key, const QString &fallbackKey)
{
    QJsonValue value = reply.value(key);
    if (!isPresent(value))
        value = reply.value(fallbackKey);
    const QString text = isPresent(value) ? asText(value) : QString();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

std::optional<QJsonObject> objectIfAny(const QJsonValue &value)
{
    return value.isObject() ? std::optional<QJsonObject>(value.toObject()) : std::nullopt;
}

// The file name of a picked file without any folder the picker may have left in it.
QString baseFileName(const std::optional<QString> &fileName)
{
    if (!fileName)
        return QStringLiteral("profile_photo.jpg");
    const qsizetype cut
        = std::max(fileName->lastIndexOf(QLatin1Char('/')), fileName->lastIndexOf(QLatin1Char('\\')));
    const QString base = fileName->mid(cut + 1);
    return base.isEmpty() ? QStringLiteral("profile_photo.jpg") : base;
}

} // namespace

// --- body-to-result steps ---

ApiService::StudentDashboard ApiService::_studentDashboardFrom(const QJsonObject &body)
{
    using namespace student_json;
    StudentDashboard result;
    result.student = StudentModel::fromJson(_requiredObject(body, QStringLiteral("student")));
    result.walletBalance = numberOr(body, QStringLiteral("wallet_balance"), 0.0);
    result.pendingFeesTotal = numberOr(body, QStringLiteral("pending_fees_total"), 0.0);
    result.qrCode = asSent(body, QStringLiteral("qr_code"));
    result.upiLink = asSent(body, QStringLiteral("upi_link"));
    result.upiId = asSent(body, QStringLiteral("upi_id"));
    result.payeeName = asSent(body, QStringLiteral("payee_name"));
    result.unreadNotificationsCount = integerOr(body, QStringLiteral("unread_notifications_count"), 0);
    const QJsonValue recent = asSent(body, QStringLiteral("recent_notifications"));
    result.recentNotifications = recent.isUndefined() ? QJsonValue(QJsonArray()) : recent;
    if (const auto booking = objectOrNone(body, QStringLiteral("active_booking")))
        result.activeBooking = Booking::fromJson(*booking);
    const auto notices = _objectList(body, {QStringLiteral("active_notices")});
    result.activeNotices.reserve(notices.size());
    for (const auto &notice : notices)
        result.activeNotices.append(Notice::fromJson(notice));
    result.feeExpiryWarning = asSent(body, QStringLiteral("fee_expiry_warning"));
    result.pendingShiftRequest = asSent(body, QStringLiteral("pending_shift_request"));
    return result;
}

// --- readers ---

std::optional<QString> ApiService::StudentDashboard::paymentQrCode() const
{
    return textOrNone(qrCode);
}
std::optional<QString> ApiService::StudentDashboard::paymentUpiLink() const
{
    return textOrNone(upiLink);
}
std::optional<QString> ApiService::StudentDashboard::paymentUpiId() const
{
    return textOrNone(upiId);
}
std::optional<QString> ApiService::StudentDashboard::paymentPayeeName() const
{
    return textOrNone(payeeName);
}
std::optional<QJsonObject> ApiService::StudentDashboard::feeWarning() const
{
    return student_json::objectOrNone(feeExpiryWarning, QStringLiteral("fee_expiry_warning"));
}
QList<SeatShiftRequest> ApiService::StudentDashboard::pendingShiftRequests() const
{
    if (!pendingShiftRequest.isObject())
        return {};
    return {SeatShiftRequest::fromJson(pendingShiftRequest.toObject())};
}

std::optional<QString> ApiService::BookingResult::paymentQrCode() const
{
    return student_json::strictTextOrNone(qrCode, QStringLiteral("qr_code"));
}
std::optional<QString> ApiService::BookingResult::paymentUpiLink() const
{
    return student_json::strictTextOrNone(upiLink, QStringLiteral("upi_link"));
}
std::optional<QString> ApiService::BookingResult::paymentUpiId() const
{
    return student_json::strictTextOrNone(upiId, QStringLiteral("upi_id"));
}
std::optional<QString> ApiService::BookingResult::paymentPayeeName() const
{
    return student_json::strictTextOrNone(payeeName, QStringLiteral("payee_name"));
}

QList<QJsonObject> ApiService::StudentNotifications::notifications() const
{
    return _objectList(body, {QStringLiteral("notifications")});
}
int ApiService::StudentNotifications::unreadCount() const
{
    return student_json::integerOr(body, QStringLiteral("unread_count"), 0);
}

double ApiService::StudentRatings::averageRating() const
{
    return student_json::numberOr(body, QStringLiteral("avg_rating"), 5.0);
}
int ApiService::StudentRatings::totalRatings() const
{
    return student_json::integerOr(body, QStringLiteral("total_ratings"), 0);
}
std::optional<QJsonObject> ApiService::StudentRatings::myRating() const
{
    return student_json::objectOrNone(body, QStringLiteral("student_rating"));
}
QList<QJsonObject> ApiService::StudentRatings::reviews() const
{
    return _objectList(body, {QStringLiteral("reviews")});
}

std::optional<QJsonObject> ApiService::AttendanceHistory::today() const
{
    return objectIfAny(body.value(QStringLiteral("today")));
}
QList<QJsonValue> ApiService::AttendanceHistory::history() const
{
    return student_json::valuesOrEmpty(body, QStringLiteral("history"));
}

std::optional<QString> ApiService::AttendancePing::clientIp() const
{
    return addressText(body, QStringLiteral("ip"), QStringLiteral("client_ip"));
}
std::optional<QString> ApiService::AttendancePing::branchIp() const
{
    return addressText(body, QStringLiteral("branch_ip"), QStringLiteral("required_ip"));
}
std::optional<QJsonObject> ApiService::AttendancePing::todayAttendance() const
{
    return objectIfAny(body.value(QStringLiteral("attendance")));
}
bool ApiService::AttendancePing::isWifiConnected() const
{
    const QJsonValue connected = body.value(QStringLiteral("is_wifi_connected"));
    return connected.isBool() && connected.toBool();
}

ApiService::StudentWallet ApiService::_studentWalletFrom(const QJsonObject &body)
{
    StudentWallet result;
    const QJsonValue balance = body.value(QStringLiteral("wallet_balance"));
    const auto number = doubleOrNone(balance);
    if (!number)
        throw ApiError::transport(QStringLiteral("FormatException: \"wallet_balance\" is not a number (%1)")
                                      .arg(jsonTypeName(balance)));
    result.walletBalance = *number;
    const auto transactions = _objectList(body, {QStringLiteral("transactions")}, true);
    result.transactions.reserve(transactions.size());
    for (const auto &transaction : transactions)
        result.transactions.append(WalletTransaction::fromJson(transaction));
    return result;
}

QString ApiService::_deviceTimeText(qint64 microsecondsSinceEpoch)
{
    // Floor division, so instants before the epoch keep a positive remainder.
    qint64 milliseconds = microsecondsSinceEpoch / 1000;
    qint64 micros = microsecondsSinceEpoch % 1000;
    if (micros < 0) {
        micros += 1000;
        --milliseconds;
    }
    QString text = QDateTime::fromMSecsSinceEpoch(milliseconds, Qt::LocalTime)
                       .toString(QStringLiteral("yyyy-MM-dd'T'HH:mm:ss.zzz"));
    if (micros != 0)
        text += QStringLiteral("%1").arg(micros, 3, 10, QLatin1Char('0'));
    return text;
}

// --- loads ---

QCoro::Task<ApiService::StudentDashboard> ApiService::fetchStudentDashboard()
{
    const Response response = co_await _get(QStringLiteral("/student/dashboard"));
    co_return _studentDashboardFrom(_mapShape(response, QStringLiteral("Failed to load student dashboard.")));
}

QCoro::Task<ApiService::StudentWallet> ApiService::fetchStudentWallet()
{
    const Response response = co_await _get(QStringLiteral("/student/wallet"));
    co_return _studentWalletFrom(_mapShape(response, QStringLiteral("Failed to load wallet details.")));
}

QCoro::Task<QList<LibraryPlan>> ApiService::fetchPlans()
{
    Response response = co_await _getList(QStringLiteral("/student/plans"));
    auto records = _listShapeOffThread<LibraryPlan>(std::move(response), {QStringLiteral("plans")},
                                                    QStringLiteral("Failed to load plans."), true);
    co_return co_await std::move(records);
}

QCoro::Task<QList<Seat>> ApiService::fetchSeats()
{
    Response response = co_await _getList(QStringLiteral("/student/seats"));
    auto records = _listShapeOffThread<Seat>(std::move(response), {QStringLiteral("seats")},
                                             QStringLiteral("Failed to load seats."), true);
    co_return co_await std::move(records);
}

QCoro::Task<QList<Booking>> ApiService::fetchBookings()
{
    Response response = co_await _getList(QStringLiteral("/student/bookings"));
    auto records = _listShapeOffThread<Booking>(std::move(response), {QStringLiteral("bookings")},
                                                QStringLiteral("Failed to load bookings."), true);
    co_return co_await std::move(records);
}

QCoro::Task<ApiService::StudentNotifications> ApiService::fetchStudentNotifications()
{
    const Response response = co_await _get(QStringLiteral("/student/notifications?page=1"));
    co_return StudentNotifications {_mapShape(response, QStringLiteral("Failed to load notifications."))};
}

QCoro::Task<bool> ApiService::markStudentNotificationRead(int notificationId)
{
    const Response response = co_await _send(
        "PATCH", QStringLiteral("/student/notifications/%1/read").arg(notificationId), std::nullopt);
    co_return response.status == 200;
}

QCoro::Task<bool> ApiService::markAllStudentNotificationsRead()
{
    const Response response
        = co_await _send("PATCH", QStringLiteral("/student/notifications/read-all"), std::nullopt);
    co_return response.status == 200;
}

QCoro::Task<ApiService::StudentRatings> ApiService::fetchStudentRatings()
{
    const Response response = co_await _get(QStringLiteral("/student/ratings"));
    co_return StudentRatings {_mapShape(response, QStringLiteral("Failed to load library ratings."))};
}

QCoro::Task<bool> ApiService::submitStudentRating(int rating, std::optional<QString> review)
{
    const OrderedJson body {{"rating", rating}, {"review", jsonOrNull(review)}};
    const Response response = co_await _post(QStringLiteral("/student/rate-branch"), body);
    _actionShape(response, QStringLiteral("Failed to submit rating."));
    co_return true;
}

QCoro::Task<ApiService::AttendanceHistory> ApiService::fetchAttendanceHistory()
{
    const Response response = co_await _get(QStringLiteral("/student/attendance"));
    co_return AttendanceHistory {_mapShape(response, QStringLiteral("Failed to load attendance history."))};
}

QCoro::Task<QJsonObject> ApiService::pingAttendance()
{
    const auto now = std::chrono::duration_cast<std::chrono::microseconds>(
        std::chrono::system_clock::now().time_since_epoch());
    const OrderedJson body {{"device_time", _deviceTimeText(now.count())}};
    const Response response = co_await _post(QStringLiteral("/student/attendance/ping"), body);
    const QJsonObject object = _bodyObject(response);
    // The service answers a ping from outside the library network with an error status but still
    // reports what it saw; such an answer is a result, not a failure.
    if (response.status == 200 || response.status == 400
        || isPresent(object.value(QStringLiteral("client_ip")))
        || isPresent(object.value(QStringLiteral("attendance"))))
        co_return object;
    throw messageOr(object, QStringLiteral("WiFi attendance ping failed."));
}

// --- bookings ---

QCoro::Task<ApiService::BookingResult> ApiService::bookSeat(int seatId, int planId,
                                                            std::optional<QString> gender)
{
    OrderedJson body {{"seat_id", seatId}, {"plan_id", planId}};
    if (gender && !gender->isEmpty())
        body.insert(QStringLiteral("gender"), *gender);
    const Response response = co_await _post(QStringLiteral("/student/bookings/book"), body);
    _actionShape(response, QStringLiteral("Booking failed."));
    const QJsonObject object = _bodyObject(response);
    BookingResult result;
    result.booking = Booking::fromJson(_requiredObject(object, QStringLiteral("booking")));
    result.qrCode = asSent(object, QStringLiteral("qr_code"));
    result.upiLink = asSent(object, QStringLiteral("upi_link"));
    result.upiId = asSent(object, QStringLiteral("upi_id"));
    result.payeeName = asSent(object, QStringLiteral("payee_name"));
    result.message = asSent(object, QStringLiteral("message"));
    co_return result;
}

QCoro::Task<void> ApiService::requestShift(int newSeatId)
{
    const OrderedJson body {{"new_seat_id", newSeatId}};
    const Response response = co_await _post(QStringLiteral("/student/bookings/shift"), body);
    _actionShape(response, QStringLiteral("Shift request failed."));
}

QCoro::Task<void> ApiService::cancelBooking(int bookingId)
{
    const Response response = co_await _post(QStringLiteral("/student/bookings/%1/cancel").arg(bookingId));
    _actionShape(response, QStringLiteral("Cancellation failed."));
}

QCoro::Task<QJsonObject> ApiService::changePlan(int bookingId, int planId)
{
    const OrderedJson body {{"plan_id", planId}};
    const Response response
        = co_await _post(QStringLiteral("/student/bookings/%1/change-plan").arg(bookingId), body);
    _actionShape(response, QStringLiteral("Plan change failed."));
    co_return _bodyObject(response);
}

// --- wallet and payments ---

QCoro::Task<ApiService::RechargeResult> ApiService::requestRecharge(double amount)
{
    const OrderedJson body {{"amount", amount}};
    const Response response = co_await _post(QStringLiteral("/student/wallet/recharge"), body);
    _actionShape(response, QStringLiteral("Recharge request failed."));
    const QJsonObject object = _bodyObject(response);
    RechargeResult result;
    result.message = _textForm(object.value(QStringLiteral("message")));
    result.transaction = WalletTransaction::fromJson(_requiredObject(object, QStringLiteral("transaction")));
    result.qrCode = textOrNone(object.value(QStringLiteral("qr_code")));
    result.upiLink = textOrNone(object.value(QStringLiteral("upi_link")));
    result.upiId = textOrNone(object.value(QStringLiteral("upi_id")));
    result.payeeName = textOrNone(object.value(QStringLiteral("payee_name")));
    co_return result;
}

QCoro::Task<QJsonObject> ApiService::submitQrPayment(QString utrNumber, double amount)
{
    const OrderedJson body {{"amount", amount}, {"utr_number", utrNumber}};
    const Response response = co_await _post(QStringLiteral("/student/wallet/recharge"), body);
    const QJsonObject object = _bodyObject(response);
    if (_isSuccess(response, {200, 201}))
        co_return object;
    throw messageOr(object, QStringLiteral("Failed to submit payment verification."));
}

QCoro::Task<ApiService::ProofResult> ApiService::submitProof(int transactionId, QString utrNumber)
{
    const OrderedJson body {{"utr_number", utrNumber}};
    const Response response
        = co_await _post(QStringLiteral("/student/wallet/recharge/%1/submit-proof").arg(transactionId), body);
    _actionShape(response, QStringLiteral("Failed to submit proof."));
    const QJsonObject object = _bodyObject(response);
    ProofResult result;
    result.message = _textForm(object.value(QStringLiteral("message")));
    result.transaction = WalletTransaction::fromJson(_requiredObject(object, QStringLiteral("transaction")));
    co_return result;
}

QCoro::Task<QJsonObject> ApiService::createRazorpayOrder(std::optional<int> bookingId, double amount)
{
    OrderedJson body {{"amount", amount}};
    if (bookingId)
        body.insert(QStringLiteral("booking_id"), *bookingId);
    const Response response = co_await _post(QStringLiteral("/student/razorpay/create-order"), body);
    QJsonObject order = razorpayRule(response, QStringLiteral("Failed to initialize Razorpay payment."));
    normaliseTransactionId(order);
    co_return order;
}

QCoro::Task<QJsonObject> ApiService::verifyRazorpayPayment(QString orderId, QString paymentId,
                                                           QString signature, int transactionId)
{
    const OrderedJson body {{"transaction_id", transactionId},
                            {"razorpay_order_id", orderId},
                            {"razorpay_payment_id", paymentId},
                            {"razorpay_signature", signature}};
    const Response response = co_await _post(QStringLiteral("/student/razorpay/verify"), body);
    co_return razorpayRule(response, QStringLiteral("Payment verification failed."));
}

// --- profile ---

QCoro::Task<StudentModel> ApiService::updateStudentProfile(std::optional<QString> address,
                                                           std::optional<QString> email, QString gender,
                                                           std::optional<QByteArray> photoBytes,
                                                           std::optional<QString> photoFileName)
{
    // Multipart forms cannot be sent as PATCH by every server stack, hence the method override.
    QList<std::pair<QString, QString>> fields {{QStringLiteral("_method"), QStringLiteral("PATCH")},
                                               {QStringLiteral("gender"), gender}};
    if (email)
        fields.append({QStringLiteral("email"), *email});
    if (address)
        fields.append({QStringLiteral("address"), *address});
    QList<MultipartFile> files;
    if (photoBytes && !photoBytes->isEmpty())
        files.append(MultipartFile {QStringLiteral("photo"), baseFileName(photoFileName), *photoBytes});
    const Response response = co_await _postMultipart(QStringLiteral("/student/profile"), fields, files);
    _actionShape(response, QStringLiteral("Failed to update profile."));
    co_return StudentModel::fromJson(_requiredObject(_bodyObject(response), QStringLiteral("student")));
}

} // namespace brevanta
