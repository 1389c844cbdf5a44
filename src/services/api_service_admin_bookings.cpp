/*
 * Turns admin actions on bookings, shift requests, seats, shifts and library plans into HTTP calls
 * and shapes the replies for the caller. Each coroutine builds a path and, where needed, a JSON
 * body, awaits the request helper for the verb, then hands the response to a shape helper together
 * with the fallback text for that action. Typed lists go through a second awaited step, while
 * single records are built from the response after the action check. Arguments that hold records
 * or strings are taken by value, so the coroutine frame owns them across each suspension.
 */
#include "services/api_service.h"

namespace brevanta {

namespace {
// Joins a fixed prefix and a decimal id, so "/admin/seats/" and 7 give "/admin/seats/7". The
// prefix must bring its own trailing slash, and the id isn't range-checked: -1 would yield
// "/admin/seats/-1".
QString idPath(const char *prefix, int id)
{
    return QLatin1String(prefix) + QString::number(id);
}

// A plan's body for create and update; a plan without a shift covers the whole day.
OrderedJson planBody(const PlanDetails &plan)
{
    // Both create and update send these six keys, so a key added here changes both requests.
    // Status is left out because only the update has one to send.
    return OrderedJson {
        {QStringLiteral("name"), plan.name},          {QStringLiteral("shift_id"), jsonOrNull(plan.shiftId)},
        {QStringLiteral("seat_type"), plan.seatType}, {QStringLiteral("price"), plan.price},
        {QStringLiteral("duration"), plan.duration},  {QStringLiteral("grace_period"), plan.gracePeriod}};
}
} // namespace

// --- bookings and shift requests ---

QCoro::Task<QList<Booking>> ApiService::adminGetBookings()
{
    // Kept non-const because the next statement moves it into the shaping step; nothing may read
    // it after that.
    Response response = co_await _getList(QStringLiteral("/admin/bookings"));
    auto records = _listShapeOffThread<Booking>(std::move(response), {QStringLiteral("bookings")},
                                                QStringLiteral("Failed to load bookings."));
    // The shaping step is itself awaitable, so the list is ready only after this second
    // suspension. The move passes the local task on as an rvalue, and it can't be awaited again.
    co_return co_await std::move(records);
}

QCoro::Task<Booking> ApiService::adminAddBooking(NewBooking booking)
{
    // The plan goes under "plan_id" here but under "library_plan_id" in adminUpdateBooking, so the
    // two bodies can't share one builder as they stand.
    const OrderedJson body {{QStringLiteral("student_id"), booking.studentId},
                            {QStringLiteral("seat_id"), booking.seatId},
                            {QStringLiteral("plan_id"), booking.planId}};
    const Response response = co_await _post(QStringLiteral("/admin/bookings"), body);
    _actionShape(response, QStringLiteral("Failed to create booking."));
    // Reads the record only after the action check above has seen the response; keep that order
    // when editing.
    co_return Booking::fromJson(_unusedObject(response, QStringLiteral("booking")));
}

// Sends all five fields on every call, with no notion of "unchanged": a caller altering just the
// end date must still fill in the current seat, plan, start date and status.
QCoro::Task<void> ApiService::adminUpdateBooking(int bookingId, BookingChange change)
{
    const OrderedJson body {{QStringLiteral("seat_id"), change.seatId},
                            {QStringLiteral("library_plan_id"), change.planId},
                            {QStringLiteral("start_date"), change.startDate},
                            {QStringLiteral("end_date"), change.endDate},
                            {QStringLiteral("status"), change.status}};
    const Response response = co_await _put(idPath("/admin/bookings/", bookingId), body);
    _actionShape(response, QStringLiteral("Failed to update booking."));
}

// Cancelling posts to a sub-path of the booking and carries the refund choice: booking 12 with
// refund true becomes a POST to "/admin/bookings/12/cancel" with {"refund": true}.
// adminDeleteBooking instead sends DELETE to the booking itself and has no refund choice.
QCoro::Task<void> ApiService::adminCancelBooking(int bookingId, bool refund)
{
    const OrderedJson body {{QStringLiteral("refund"), refund}};
    const Response response
        = co_await _post(idPath("/admin/bookings/", bookingId) + QStringLiteral("/cancel"), body);
    _actionShape(response, QStringLiteral("Failed to cancel booking."));
}

QCoro::Task<void> ApiService::adminDeleteBooking(int bookingId)
{
    const Response response = co_await _delete(idPath("/admin/bookings/", bookingId));
    _actionShape(response, QStringLiteral("Failed to delete booking."));
}

QCoro::Task<QList<SeatShiftRequest>> ApiService::adminGetShiftRequests()
{
    Response response = co_await _getList(QStringLiteral("/admin/shift-requests"));
    auto records
        = _listShapeOffThread<SeatShiftRequest>(std::move(response), {QStringLiteral("shift_requests")},
                                                QStringLiteral("Failed to load shift requests."));
    co_return co_await std::move(records);
}

// Approval and rejection carry no body; the last path segment alone tells them apart, as in
// "/admin/shift-requests/5/approve".
QCoro::Task<void> ApiService::adminApproveShift(int requestId)
{
    const Response response
        = co_await _post(idPath("/admin/shift-requests/", requestId) + QStringLiteral("/approve"));
    _actionShape(response, QStringLiteral("Approval failed."));
}

QCoro::Task<void> ApiService::adminRejectShift(int requestId)
{
    const Response response
        = co_await _post(idPath("/admin/shift-requests/", requestId) + QStringLiteral("/reject"));
    _actionShape(response, QStringLiteral("Rejection failed."));
}

// --- seats ---

QCoro::Task<QList<Seat>> ApiService::adminGetSeats()
{
    Response response = co_await _getList(QStringLiteral("/admin/seats"));
    auto records = _listShapeOffThread<Seat>(std::move(response), {QStringLiteral("seats")},
                                             QStringLiteral("Failed to load seats."));
    co_return co_await std::move(records);
}

QCoro::Task<Seat> ApiService::adminAddSeat(int branchId, SeatDetails seat)
{
    // New seats always start active; a seat is taken out of use later through its status.
    const OrderedJson body {{QStringLiteral("seat_number"), seat.seatNumber},
                            {QStringLiteral("branch_id"), branchId},
                            {QStringLiteral("floor"), jsonOrNull(seat.floor)},
                            {QStringLiteral("section"), jsonOrNull(seat.section)},
                            {QStringLiteral("type"), jsonOrNull(seat.type)},
                            {QStringLiteral("allowed_gender"), jsonOrNull(seat.allowedGender)},
                            {QStringLiteral("status"), QStringLiteral("active")}};
    const Response response = co_await _post(QStringLiteral("/admin/seats"), body);
    // A service that answers a creation with 201 Created has added the seat too.
    _actionShape(response, QStringLiteral("Failed to add seat."), {200, 201});
    co_return Seat::fromJson(_unusedObject(response, QStringLiteral("seat")));
}

// Unlike adminAddSeat, this sends no branch_id, so it can't ask for a move to another branch. The
// status key is in the body even when the optional is empty, with jsonOrNull supplying its value.
QCoro::Task<Seat> ApiService::adminUpdateSeat(int seatId, SeatDetails seat, std::optional<QString> status)
{
    const OrderedJson body {{QStringLiteral("seat_number"), seat.seatNumber},
                            {QStringLiteral("floor"), jsonOrNull(seat.floor)},
                            {QStringLiteral("section"), jsonOrNull(seat.section)},
                            {QStringLiteral("type"), jsonOrNull(seat.type)},
                            {QStringLiteral("allowed_gender"), jsonOrNull(seat.allowedGender)},
                            {QStringLiteral("status"), jsonOrNull(status)}};
    const Response response = co_await _put(idPath("/admin/seats/", seatId), body);
    _actionShape(response, QStringLiteral("Failed to update seat."));
    co_return Seat::fromJson(_unusedObject(response, QStringLiteral("seat")));
}

// Sends the status alone by PATCH, so the caller needs no SeatDetails, whereas adminUpdateSeat
// puts every detail into its body.
QCoro::Task<Seat> ApiService::adminUpdateSeatStatus(int seatId, QString status)
{
    const OrderedJson body {{QStringLiteral("status"), status}};
    const Response response
        = co_await _patch(idPath("/admin/seats/", seatId) + QStringLiteral("/status"), body);
    _actionShape(response, QStringLiteral("Failed to update seat status."));
    co_return Seat::fromJson(_unusedObject(response, QStringLiteral("seat")));
}

QCoro::Task<void> ApiService::adminDeleteSeat(int seatId)
{
    const Response response = co_await _delete(idPath("/admin/seats/", seatId));
    _actionShape(response, QStringLiteral("Failed to delete seat."));
}

// --- shifts ---

QCoro::Task<QList<Shift>> ApiService::adminGetShifts()
{
    Response response = co_await _getList(QStringLiteral("/admin/shifts"));
    auto records = _listShapeOffThread<Shift>(std::move(response), {QStringLiteral("shifts")},
                                              QStringLiteral("Failed to load shifts."));
    co_return co_await std::move(records);
}

// Requests the same path as adminGetShifts but returns plain JSON objects rather than Shift
// records, and shapes them directly in this coroutine with no second await.
QCoro::Task<QList<QJsonObject>> ApiService::fetchShifts()
{
    const Response response = co_await _get(QStringLiteral("/admin/shifts"));
    co_return _mapListShape(response, {QStringLiteral("shifts")}, QStringLiteral("Failed to load shifts."));
}

QCoro::Task<bool> ApiService::createShift(ShiftDetails shift)
{
    const OrderedJson body {{QStringLiteral("name"), shift.name},
                            {QStringLiteral("start_time"), shift.startTime},
                            {QStringLiteral("end_time"), shift.endTime}};
    const Response response = co_await _post(QStringLiteral("/admin/shifts"), body);
    _actionShape(response, QStringLiteral("Failed to create shift."), {201, 200});
    // True is the only value ever returned, so the bool can't signal a failure; the same holds for
    // the library plan methods below that return bool.
    co_return true;
}

QCoro::Task<Shift> ApiService::adminUpdateShift(int shiftId, ShiftDetails shift, QString status)
{
    const OrderedJson body {{QStringLiteral("name"), shift.name},
                            {QStringLiteral("start_time"), shift.startTime},
                            {QStringLiteral("end_time"), shift.endTime},
                            {QStringLiteral("status"), status}};
    const Response response = co_await _put(idPath("/admin/shifts/", shiftId), body);
    _actionShape(response, QStringLiteral("Failed to update shift."));
    co_return Shift::fromJson(_unusedObject(response, QStringLiteral("shift")));
}

QCoro::Task<void> ApiService::deleteShift(int shiftId)
{
    const Response response = co_await _delete(idPath("/admin/shifts/", shiftId));
    _actionShape(response, QStringLiteral("Failed to delete shift."));
}

// --- library plans ---

QCoro::Task<QList<LibraryPlan>> ApiService::adminGetPlans()
{
    Response response = co_await _getList(QStringLiteral("/admin/library-plans"));
    // Two keys are passed for the list here, while fetchLibraryPlansList passes only "plans" for
    // the same path.
    auto records = _listShapeOffThread<LibraryPlan>(
        std::move(response), {QStringLiteral("plans"), QStringLiteral("library_plans")},
        QStringLiteral("Failed to load plans."));
    co_return co_await std::move(records);
}

QCoro::Task<QList<QJsonObject>> ApiService::fetchLibraryPlansList()
{
    const Response response = co_await _get(QStringLiteral("/admin/library-plans"));
    co_return _mapListShape(response, {QStringLiteral("plans")},
                            QStringLiteral("Failed to load library plans."));
}

QCoro::Task<bool> ApiService::createLibraryPlan(PlanDetails plan)
{
    const OrderedJson body = planBody(plan);
    const Response response = co_await _post(QStringLiteral("/admin/library-plans"), body);
    _actionShape(response, QStringLiteral("Failed to create library plan."), {201, 200});
    co_return true;
}

QCoro::Task<bool> ApiService::updateLibraryPlan(int planId, PlanDetails plan, QString status)
{
    // Left non-const so that status can join the six shared keys before the request is sent.
    OrderedJson body = planBody(plan);
    body.insert(QStringLiteral("status"), status);
    const Response response = co_await _put(idPath("/admin/library-plans/", planId), body);
    _actionShape(response, QStringLiteral("Failed to update library plan."));
    co_return true;
}

QCoro::Task<bool> ApiService::deleteLibraryPlan(int planId)
{
    const Response response = co_await _delete(idPath("/admin/library-plans/", planId));
    // Uses a different check from the other deletes here, which all go through _actionShape; keep
    // the distinction when copying this method.
    _fixedTextActionShape(response, QStringLiteral("Failed to delete library plan."));
    co_return true;
}

} // namespace brevanta
