#pragma once

#include "models/models.h"

#include <QJsonObject>
#include <QList>
#include <QString>

#include <optional>

namespace brevanta {

class StoreReader;

// Values and texts that several of the student's screens derive from the store alike.
namespace student_texts {

// What a booking costs: its plan price, else its plan's price, else 0.
double bookingFee(const Booking &booking);
// The seat number as the service sent it, or "N/A".
QString seatNumberOr(const Booking &booking);

// The first request whose status, lower-cased, is "pending"; none when there is none.
std::optional<SeatShiftRequest> firstPendingRequest(const QList<SeatShiftRequest> &requests);
// "You requested to move to Seat … (…). Awaiting library administrator approval."
QString pendingChangeText(const SeatShiftRequest &request);

// Whether the fee falls due: fees are pending, or the fee warning says it expires soon.
bool isFeeDue(const StoreReader &store);
// Whether the object holds the JSON value true under the key.
bool isJsonTrue(const std::optional<QJsonObject> &object, const QString &key);

// The value under `key`, or under `fallbackKey` when `key` is missing or null, as text; none when
// both are missing or null.
std::optional<QString> textOfEither(const QJsonObject &record, const QString &key,
                                    const QString &fallbackKey);

} // namespace student_texts

} // namespace brevanta
