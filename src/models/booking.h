#pragma once

#include "models/shared_record.h"

#include <QHash>
#include <QJsonObject>
#include <QString>

#include <memory>
#include <optional>

namespace brevanta {

// A seat of the library.
struct Seat
{
    int id = 0;
    QString seatNumber;
    std::optional<QString> floor;
    std::optional<QString> section;
    QString type = QStringLiteral("general");
    QString allowedGender = QStringLiteral("all");
    QString status = QStringLiteral("active");
    std::optional<QString> currentOccupant;

    static Seat fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static Seat read(const Object &json);

    bool isBooked() const;
    bool isAvailable() const;

    bool operator==(const Seat &) const = default;
};

// A named time slot of the day.
struct Shift
{
    int id = 0;
    QString name;
    QString startTime;
    QString endTime;

    static Shift fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static Shift read(const Object &json);

    // The times as the service sends them, or "Standard Hours" when either is missing.
    QString formattedHours() const;

    bool operator==(const Shift &) const = default;
};

// A priced plan: so many days of a seat type, optionally bound to a shift.
struct LibraryPlan
{
    int id = 0;
    QString name;
    double price = 0.0;
    int duration = 30;
    QString seatType = QStringLiteral("general");
    SharedRecord<Shift> shift;

    // Throws ApiError when "shift" is present but not an object.
    static LibraryPlan fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static LibraryPlan read(const Object &json);

    bool operator==(const LibraryPlan &) const = default;
};

// A student's booking of a seat under a plan.
struct Booking
{
    int id = 0;
    std::optional<QString> studentName;
    std::optional<QString> studentMobile;
    std::optional<QString> seatNumber;
    QString seatType = QStringLiteral("general");
    SharedRecord<Seat> seat;
    std::optional<QString> planName;
    QString planSeatType = QStringLiteral("general");
    std::optional<double> planPrice;
    QString shiftName = QStringLiteral("Standard Shift");
    SharedRecord<LibraryPlan> libraryPlan;
    QString startDate;
    QString endDate;
    QString status = QStringLiteral("active");

    // Throws ApiError when the nested plan does (see LibraryPlan::fromJson).
    static Booking fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static Booking read(const Object &json);

    bool operator==(const Booking &) const = default;
};

// A student's request to move to another seat or shift.
struct SeatShiftRequest
{
    int id = 0;
    int studentId = 0;
    std::optional<QString> studentName;
    int oldSeatId = 0;
    int newSeatId = 0;
    std::optional<QString> oldSeatNumber;
    std::optional<QString> newSeatNumber;
    std::optional<QString> requestedShift;
    QString status = QStringLiteral("pending");

    SeatShiftRequest() = default;
    SeatShiftRequest(int id, int studentId, int oldSeatId, int newSeatId, QString status,
                     std::optional<QString> studentName = std::nullopt,
                     std::optional<QString> oldSeatNumber = std::nullopt,
                     std::optional<QString> newSeatNumber = std::nullopt,
                     std::optional<QString> requestedShift = std::nullopt);

    static SeatShiftRequest fromJson(const QJsonObject &json);
    // The same rules over either reader of json_read.h.
    template<typename Object> static SeatShiftRequest read(const Object &json);

    bool operator==(const SeatShiftRequest &) const = default;
};

// While one is alive on a thread, the bookings and plans built there from equal nested objects share
// one copy of the nested record: a list of 20,000 bookings names a few hundred seats and a handful of
// plans. Only an object equal to the one built first for its id is shared, so each record reads exactly
// what its own object says.
class NestedRecordScope
{
public:
    NestedRecordScope();
    ~NestedRecordScope();
    NestedRecordScope(const NestedRecordScope &) = delete;
    NestedRecordScope &operator=(const NestedRecordScope &) = delete;

    // The record built from `json` by T::read, or the copy shared with an equal object before it.
    template<typename T, typename Object> static SharedRecord<T> shared(const Object &json);

private:
    struct Caches;
    std::unique_ptr<Caches> m_caches;
    NestedRecordScope *m_outer = nullptr;
};

} // namespace brevanta
