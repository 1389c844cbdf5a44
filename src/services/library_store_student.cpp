/*
 * Carries out a student's loads and actions against the service and writes the replies into the
 * student, notification and booking state of the store. Loaders pass a request and an edit
 * function to runLoad; actions do the same through runAction, and many name follow-up loaders that
 * fetch again what the action may have changed. The _apply functions hold the field writes for the
 * larger replies. Several fields have more than one writer, such as the unread count, today's
 * attendance and the payment fields, so the write that lands last decides what they hold.
 */
#include "services/library_store.h"
#include "services/store_support.h"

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
    // Removes every occurrence, not just a leading one: "Exception: Exception: Seat taken" becomes
    // "Seat taken".
    return error.textForm().remove(QStringLiteral("Exception: "));
}

// The payment actions, with their own failure text.
constexpr store_support::ActionStyle kPaymentAction {true, true, true, &paymentFailureText};
// The inbox's marks: no busy flag, no error text.
constexpr store_support::ActionStyle kInboxMarkAction {false, false, false, nullptr};

// Edits the row in place. Both keys are added when missing and overwritten when present, so
// marking a row twice changes nothing further.
void markRead(QJsonObject &notification)
{
    notification.insert(QStringLiteral("status"), QStringLiteral("read"));
    // The inbox also counts a row as unread by its "is_read" flag; without this a marked row
    // would keep looking unread until the next load.
    notification.insert(QStringLiteral("is_read"), true);
}

// The index of the first row with the id, -1 when no row has it; none at a row before it whose id is
// present but not a number.
std::optional<qsizetype> inboxRowOf(const QList<QJsonObject> &rows, int notificationId)
{
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const QJsonValue id = rows.at(i).value(QStringLiteral("id"));
        // A row without an id is passed over and does not fail the search.
        if (!isPresent(id))
            continue;
        // Only rows ahead of the match can end the search here. With ids 5, "x", 7, looking for 5
        // gives index 0, while looking for 7 stops at "x" and gives no value.
        if (!id.isDouble())
            return std::nullopt;
        // The id is cut toward zero and compared as a double, so 7.0 and 7.9 both match 7.
        // Comparing doubles also avoids converting a huge id to int, which would be undefined.
        if (std::trunc(id.toDouble()) == double(notificationId))
            return i;
    }
    // Differs from the empty optional above: the list was searched to its end and simply lacks the
    // id, which the caller does not treat as a failure.
    return -1;
}

} // namespace

// --- field updates ---

bool LibraryStore::_markInboxRowRead(int notificationId)
{
    const std::optional<qsizetype> row
        = inboxRowOf(_state<NotificationsState>().studentNotifications, notificationId);
    // Leaves before _write, so an unusable id changes neither the rows nor the count, and
    // listeners are not told.
    if (!row)
        return false;
    NotificationsState &inbox = _write<NotificationsState>();
    // With -1 there is no row to mark, but the steps below still run: the service accepted the
    // mark even though the loaded list lacks that notification.
    if (*row >= 0)
        markRead(inbox.studentNotifications[*row]);
    // The guard keeps the count from going below zero: 3 becomes 2, 0 stays 0.
    if (inbox.unreadNotificationCount > 0)
        --inbox.unreadNotificationCount;
    notifyListeners();
    return true;
}

// Overwrites fields in three state groups from one reply. Nothing is merged here: the unread
// count, for example, replaces the local one, including any decrements made by marking rows.
void LibraryStore::_applyStudentDashboard(const ApiService::StudentDashboard &dashboard)
{
    _assign(&StudentDataState::currentStudent, dashboard.student);
    _assign(&StudentDataState::pendingFeesTotal, dashboard.pendingFeesTotal);
    _assign(&StudentDataState::paymentQrCode, dashboard.paymentQrCode());
    _assign(&StudentDataState::paymentUpiLink, dashboard.paymentUpiLink());
    _assign(&StudentDataState::paymentUpiId, dashboard.paymentUpiId());
    _assign(&StudentDataState::paymentPayeeName, dashboard.paymentPayeeName());
    _assign(&NotificationsState::unreadNotificationCount, dashboard.unreadNotificationsCount);
    _assign(&StudentDataState::activeBooking, dashboard.activeBooking);
    // The branch's notices are shown with the inbox.
    _assign(&NotificationsState::activeNotices, dashboard.activeNotices);
    _assign(&StudentDataState::feeExpiryWarning, dashboard.feeWarning());
    _assign(&BookingsState::pendingShiftRequests, dashboard.pendingShiftRequests());
    // Comes last so that the new active booking and shift requests are already in place when it
    // runs.
    _followStudentBookingState();
}

void LibraryStore::_applyAttendancePing(const ApiService::AttendancePing &ping)
{
    // An address the reply does not name keeps the one known.
    if (const std::optional<QString> device = ping.clientIp())
        _assign(&StudentDataState::clientIp, device);
    if (const std::optional<QString> library = ping.branchIp())
        _assign(&StudentDataState::branchIp, library);
    // Same rule as for the addresses: a reply without today's record keeps the one already held.
    if (const std::optional<QJsonObject> today = ping.todayAttendance())
        _assign(&StudentDataState::todayAttendance, today);
    // Written on every ping, unlike the three values above. A reply that names only the client
    // address updates that address and this flag, and leaves the branch address and today's record
    // alone.
    _assign(&StudentDataState::isWifiConnected, ping.isWifiConnected());
}

void LibraryStore::_applyStudentAttendance(const ApiService::AttendanceHistory &attendance)
{
    // A history reply without a record for today must not wipe the one a ping has just stored;
    // loadStudentDashboard runs the ping directly before this load.
    if (const std::optional<QJsonObject> today = attendance.today())
        _assign(&StudentDataState::todayAttendance, today);
    _assign(&StudentDataState::attendanceHistory, attendance.history());
}

// Rows and count come from the same reply and are replaced together, which also overwrites marks
// made locally since the previous load.
void LibraryStore::_applyStudentNotifications(const ApiService::StudentNotifications &inbox)
{
    _assign(&NotificationsState::studentNotifications, inbox.notifications());
    _assign(&NotificationsState::unreadNotificationCount, inbox.unreadCount());
}

void LibraryStore::_applyStudentRatings(const ApiService::StudentRatings &ratings)
{
    // The whole body is kept beside the single values read from it below, so the summary and those
    // values always stem from the same reply.
    _assign(&StudentDataState::ratingsSummary, std::optional<QJsonObject>(ratings.body));
    _assign(&StudentDataState::averageRating, ratings.averageRating());
    _assign(&StudentDataState::totalRatings, ratings.totalRatings());
    _assign(&StudentDataState::myRating, ratings.myRating());
    _assign(&StudentDataState::reviews, ratings.reviews());
}

// --- loaders that report ---

QCoro::Task<void> LibraryStore::loadStudentDashboard()
{
    // Taken before the first suspension and compared after the ping and after the attendance load.
    // If the store's data generation has moved on while one of them was awaited, the rest of the
    // chain, including the final notification, is dropped.
    const auto generation = dataGeneration();
    // The ping and the attendance load run only after a dashboard that arrived, and the one
    // notification comes after both.
    auto dashboard = store_support::runLoad(
        *this, m_api->fetchStudentDashboard(),
        [this](ApiService::StudentDashboard reply) { _applyStudentDashboard(reply); },
        store_support::quietStep(store_support::reportingLoad));
    if (!co_await dashboard)
        co_return;
    auto ping = pingStudentAttendance();
    co_await ping;
    // Checked before the next request is made, so a chain that is out of date does not fetch
    // attendance.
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
    // Lives in the coroutine frame, so it covers the whole awaited load and is destroyed when the
    // coroutine ends, however it ends.
    const store_support::ListLoad tracking(*this, StoreList::StudentWallet);
    auto load = store_support::runLoad(
        *this, m_api->fetchStudentWallet(),
        [this](ApiService::StudentWallet wallet) {
            _assign(&StudentDataState::walletTransactions, std::move(wallet.transactions));
        },
        store_support::reportingLoad);
    co_await load;
}

QCoro::Task<void> LibraryStore::loadSeatsAndPlans()
{
    // The seats stay replaced when only the plans fail.
    auto seatList = store_support::runLoad(*this, m_api->fetchSeats(), _into(&StudentDataState::seats),
                                           store_support::quietStep(store_support::reportingLoad));
    // The plans are requested only after this point, so a failed seat load sends no second
    // request.
    if (!co_await seatList)
        co_return;
    // The error text was cleared once, before the seats.
    constexpr store_support::LoadStyle reportingStep {
        false, store_support::LoadStyle::Failure::ReportAndNotify, true};
    auto planList
        = store_support::runLoad(*this, m_api->fetchPlans(), _into(&StudentDataState::plans), reportingStep);
    co_await planList;
}

QCoro::Task<QList<Booking>> LibraryStore::fetchBookings()
{
    const store_support::ListLoad tracking(*this, StoreList::StudentBookings);
    QList<Booking> result;
    // The edit function writes to result by reference. That holds because the load is awaited in
    // this same coroutine, whose frame keeps result alive.
    auto load = store_support::runLoad(
        *this, m_api->fetchBookings(),
        [this, &result](QList<Booking> list) {
            // The copy must come before the move on the next line; swapped, the caller would
            // receive a moved-from list.
            result = list;
            _assign(&StudentDataState::bookings, std::move(list));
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
        *this, m_api->pingAttendance(),
        [this](QJsonObject reply) { _applyAttendancePing(ApiService::AttendancePing {std::move(reply)}); },
        store_support::silentLoad);
    co_await load;
}

QCoro::Task<void> LibraryStore::loadStudentNotifications()
{
    auto load = store_support::runLoad(
        *this, m_api->fetchStudentNotifications(),
        [this](const ApiService::StudentNotifications &inbox) { _applyStudentNotifications(inbox); },
        store_support::silentLoad);
    co_await load;
}

QCoro::Task<void> LibraryStore::loadStudentRatings()
{
    auto load = store_support::runLoad(
        *this, m_api->fetchStudentRatings(),
        [this](const ApiService::StudentRatings &ratings) { _applyStudentRatings(ratings); },
        store_support::silentLoad);
    co_await load;
}

QCoro::Task<void> LibraryStore::loadStudentAttendance()
{
    auto load = store_support::runLoad(
        *this, m_api->fetchAttendanceHistory(),
        [this](const ApiService::AttendanceHistory &attendance) { _applyStudentAttendance(attendance); },
        store_support::silentLoad);
    co_await load;
}

// --- notifications ---

QCoro::Task<ActionOutcome> LibraryStore::markStudentNotificationRead(int notificationId)
{
    // The service's answer decides; a row whose id is present but not a number fails the mark.
    std::optional<bool> answer;
    // Starts as true so that a mark the service declines is judged by the answer alone. It turns
    // false only when the mark was accepted but the row search met an unusable id.
    bool edited = true;
    auto mark = store_support::runAction(
        *this, m_api->markStudentNotificationRead(notificationId),
        [this, notificationId, &edited](bool accepted) {
            if (accepted)
                edited = _markInboxRowRead(notificationId);
        },
        {}, kInboxMarkAction, &answer);
    const ActionOutcome called = co_await mark;
    // All three must hold: the call succeeded, the service said yes, and the local edit worked. An
    // answer that never arrived counts as no. The failure text is left empty in every case, so
    // callers learn only whether it worked.
    co_return ActionOutcome {called && answer.value_or(false) && edited, std::nullopt};
}

QCoro::Task<ActionOutcome> LibraryStore::markAllStudentNotificationsRead()
{
    std::optional<bool> answer;
    auto mark = store_support::runAction(
        *this, m_api->markAllStudentNotificationsRead(),
        [this](bool accepted) {
            // A declined request leaves the rows and the count untouched and tells no listener.
            if (!accepted)
                return;
            NotificationsState &inbox = _write<NotificationsState>();
            // Goes through all rows without looking at ids, so a non-numeric id that would fail a
            // single mark has no effect here.
            for (auto &notification : inbox.studentNotifications)
                markRead(notification);
            // Set to zero outright instead of counted down, since the count may include
            // notifications that are not in the loaded list.
            inbox.unreadNotificationCount = 0;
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
    // The follow-up dashboard load writes the active booking and the same four payment fields
    // again, so once it succeeds they hold the dashboard's values.
    auto book = store_support::runAction(
        *this, m_api->bookSeat(seatId, planId, gender),
        [this](const ApiService::BookingResult &booked) {
            _assign(&StudentDataState::activeBooking, std::optional<Booking>(booked.booking));
            // A value that is not text fails the action.
            _assign(&StudentDataState::paymentQrCode, booked.paymentQrCode());
            _assign(&StudentDataState::paymentUpiLink, booked.paymentUpiLink());
            _assign(&StudentDataState::paymentUpiId, booked.paymentUpiId());
            _assign(&StudentDataState::paymentPayeeName, booked.paymentPayeeName());
        },
        {[this] { return loadStudentDashboard(); }}, store_support::studentAction, &result);
    const ActionOutcome outcome = co_await book;
    // The result may already be filled when the action fails later, for instance on a payment
    // value that is not text. Clearing it keeps a caller from taking a failed booking for a good
    // one.
    if (!outcome)
        result.reset();
    // Copied on both paths, after the reset, so the caller gets the reason along with the empty
    // result.
    result.failureText = outcome.failureText;
    co_return result;
}

QCoro::Task<QJsonObject> LibraryStore::createRazorpayOrder(std::optional<int> bookingId, double amount)
{
    // Awaits the request directly instead of through runAction. No state is written here and
    // nothing is caught, so an exception raised while awaiting passes to the caller, who has to
    // handle it.
    co_return co_await m_api->createRazorpayOrder(bookingId, amount);
}

// The strings are taken by value so that the coroutine frame owns them; a reference could dangle
// once the coroutine suspends and its caller moves on.
QCoro::Task<ActionOutcome> LibraryStore::verifyRazorpayPayment(QString orderId, QString paymentId,
                                                               QString signature, int transactionId)
{
    // Makes no local edit: what the payment changed becomes visible through the dashboard load
    // that follows.
    auto verify = store_support::runAction(
        *this, m_api->verifyRazorpayPayment(orderId, paymentId, signature, transactionId),
        store_support::noEdit, {[this] { return loadStudentDashboard(); }}, kPaymentAction);
    co_return co_await verify;
}

QCoro::Task<ActionOutcome> LibraryStore::submitQrPayment(QString utrNumber, double amount)
{
    auto submit
        = store_support::runAction(*this, m_api->submitQrPayment(utrNumber, amount), store_support::noEdit,
                                   {[this] { return loadStudentDashboard(); }}, kPaymentAction);
    co_return co_await submit;
}

QCoro::Task<ActionOutcome> LibraryStore::requestSeatShift(int newSeatId)
{
    // Names no follow-up load, so the pending shift requests in the state stay as they were until
    // a dashboard reply replaces them.
    auto request = store_support::runAction(*this, m_api->requestShift(newSeatId), store_support::noEdit, {},
                                            store_support::studentAction);
    co_return co_await request;
}

QCoro::Task<ActionOutcome> LibraryStore::cancelStudentBooking(int bookingId)
{
    auto cancel
        = store_support::runAction(*this, m_api->cancelBooking(bookingId), store_support::noEdit,
                                   {[this] { return loadStudentDashboard(); }}, store_support::studentAction);
    co_return co_await cancel;
}

QCoro::Task<ActionOutcome> LibraryStore::changeStudentPlan(int bookingId, int planId)
{
    // Two follow-ups are named because the dashboard load does not touch walletTransactions; only
    // the wallet load replaces that list.
    auto change = store_support::runAction(
        *this, m_api->changePlan(bookingId, planId), store_support::noEdit,
        {[this] { return loadStudentDashboard(); }, [this] { return loadStudentWallet(); }},
        store_support::studentAction);
    co_return co_await change;
}

QCoro::Task<ActionOutcome> LibraryStore::updateStudentProfile(std::optional<QString> address,
                                                              std::optional<QString> email, QString gender,
                                                              std::optional<QByteArray> photoBytes,
                                                              std::optional<QString> photoFileName)
{
    // The reply already carries the student record that becomes currentStudent, so the follow-up
    // is persistSession and not another fetch.
    auto update = store_support::runAction(
        *this, m_api->updateStudentProfile(address, email, gender, photoBytes, photoFileName),
        [this](StudentModel &student) {
            _assign(&StudentDataState::currentStudent, std::optional<StudentModel>(student));
        },
        {[this] { return persistSession(); }}, store_support::studentAction);
    co_return co_await update;
}

// --- wallet ---

QCoro::Task<ActionOutcome> LibraryStore::submitRechargeRequest(double amount)
{
    // Writes the same four payment fields as a booking does. The follow-up here is the wallet
    // load, which replaces only walletTransactions, so the recharge's payment details stay in
    // place for the student to pay with.
    auto request = store_support::runAction(
        *this, m_api->requestRecharge(amount),
        [this](ApiService::RechargeResult &result) {
            _assign(&StudentDataState::paymentQrCode, result.qrCode);
            _assign(&StudentDataState::paymentUpiLink, result.upiLink);
            _assign(&StudentDataState::paymentUpiId, result.upiId);
            _assign(&StudentDataState::paymentPayeeName, result.payeeName);
            _assign(&StudentDataState::pendingRechargeTransaction,
                    std::optional<WalletTransaction>(result.transaction));
        },
        {[this] { return loadStudentWallet(); }}, store_support::studentAction);
    co_return co_await request;
}

QCoro::Task<ActionOutcome> LibraryStore::submitPaymentProof(int transactionId, QString utrNumber)
{
    // Reloads the wallet transactions but does not itself change pendingRechargeTransaction, which
    // keeps the value set by the recharge request.
    auto submit
        = store_support::runAction(*this, m_api->submitProof(transactionId, utrNumber), store_support::noEdit,
                                   {[this] { return loadStudentWallet(); }}, store_support::studentAction);
    co_return co_await submit;
}

// --- ratings ---

QCoro::Task<ActionOutcome> LibraryStore::submitStudentRating(int rating, std::optional<QString> review)
{
    // The average and the total are not recomputed locally; the ratings load that follows brings
    // them from the service together with the student's own rating.
    auto submit
        = store_support::runAction(*this, m_api->submitStudentRating(rating, review), store_support::noEdit,
                                   {[this] { return loadStudentRatings(); }}, store_support::studentAction);
    co_return co_await submit;
}

} // namespace brevanta
