/*
 * Derives fees, seat texts and flags from bookings, requests and JSON records without changing
 * them. Missing values end in a fixed fallback or in none.
 */
#include "views/student_dashboard/student_texts.h"

#include "services/store_reader.h"

namespace brevanta::student_texts {

double bookingFee(const Booking &booking)
{
    // A plan price that is present wins even when it is 0; the plan is asked only when there is
    // none.
    if (booking.planPrice)
        return *booking.planPrice;
    return booking.libraryPlan ? booking.libraryPlan->price : 0.0;
}

QString seatNumberOr(const Booking &booking)
{
    return booking.seatNumber.value_or(QStringLiteral("N/A"));
}

std::optional<SeatShiftRequest> firstPendingRequest(const QList<SeatShiftRequest> &requests)
{
    for (const SeatShiftRequest &request : requests) {
        if (request.status.toLower() == QLatin1String("pending"))
            return request;
    }
    return std::nullopt;
}

QString pendingChangeText(const SeatShiftRequest &request)
{
    QString seat;
    // The number is preferred to the id: without a number, id 7 reads "#7", and an id below 1
    // gives the general wording.
    if (request.newSeatNumber)
        seat = *request.newSeatNumber;
    else if (request.newSeatId >= 1)
        seat = QStringLiteral("#%1").arg(request.newSeatId);
    else
        seat = QStringLiteral("Requested Seat");
    const QString shift = request.requestedShift.value_or(QStringLiteral("Selected Shift"));
    // Passing both to one arg() call fills them in a single pass, so a "%2" inside the seat text
    // stays as it is.
    return QStringLiteral("You requested to move to Seat %1 (%2). Awaiting library administrator approval.")
        .arg(seat, shift);
}

bool isJsonTrue(const std::optional<QJsonObject> &object, const QString &key)
{
    if (!object)
        return false;
    const QJsonValue value = object->value(key);
    // Only a JSON boolean counts; the string "true" or the number 1 gives false.
    return value.isBool() && value.toBool();
}

bool isFeeDue(const StoreReader &store)
{
    return store.studentData().pendingFeesTotal > 0
        || isJsonTrue(store.studentData().feeExpiryWarning, QStringLiteral("is_expiring_soon"));
}

std::optional<QString> textOfEither(const QJsonObject &record, const QString &key, const QString &fallbackKey)
{
    QJsonValue value = record.value(key);
    if (!isPresent(value))
        value = record.value(fallbackKey);
    return textOrNone(value);
}

} // namespace brevanta::student_texts
