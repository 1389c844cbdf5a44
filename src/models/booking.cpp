#include "models/booking.h"

#include "models/api_error.h"
#include "models/value_parsers.h"

#include <utility>

namespace brevanta {

namespace {

using L1 = QLatin1StringView;

// The text at key inside the object at objectKey, or none when that is not an object.
std::optional<QString> nestedTextOrNone(const QJsonObject &json, L1 objectKey, L1 key)
{
    const QJsonValue nested = json.value(objectKey);
    return nested.isObject() ? textOrNone(nested.toObject().value(key)) : std::nullopt;
}

// A date-time keeps only its date part.
QString datePart(const QJsonValue &value)
{
    if (!isPresent(value))
        return QString();
    QString text = value.isString() ? value.toString() : asText(value);
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    if (t >= 0)
        text.truncate(t);
    return internText(std::move(text));
}

thread_local NestedRecordScope *nestedRecordScope = nullptr;

} // namespace

NestedRecordScope::NestedRecordScope()
    : m_outer(nestedRecordScope)
{
    nestedRecordScope = this;
}

NestedRecordScope::~NestedRecordScope()
{
    nestedRecordScope = m_outer;
}

template<> NestedRecordScope::Cache<Seat> &NestedRecordScope::cache<Seat>()
{
    return m_seats;
}

template<> NestedRecordScope::Cache<Shift> &NestedRecordScope::cache<Shift>()
{
    return m_shifts;
}

template<> NestedRecordScope::Cache<LibraryPlan> &NestedRecordScope::cache<LibraryPlan>()
{
    return m_plans;
}

template<typename T> SharedRecord<T> NestedRecordScope::shared(const QJsonObject &json)
{
    if (!nestedRecordScope)
        return SharedRecord<T>(T::fromJson(json));
    auto &cache = nestedRecordScope->cache<T>();
    const int id = _parseInt(json.value(L1("id")));
    const auto found = cache.constFind(id);
    if (found != cache.cend() && found->first == json)
        return found->second;
    SharedRecord<T> record(T::fromJson(json));
    cache.insert(id, {json, record});
    return record;
}

Seat Seat::fromJson(const QJsonObject &json)
{
    Seat s;
    s.id = _parseInt(json.value(L1("id")));
    s.seatNumber = textOr(json.value(L1("seat_number")), QString());
    s.floor = textOrNone(json.value(L1("floor")));
    s.section = textOrNone(json.value(L1("section")));
    s.type = textOr(json.value(L1("type")), QStringLiteral("general"));
    s.allowedGender = textOr(json.value(L1("allowed_gender")), QStringLiteral("all"));
    s.status = textOr(json.value(L1("status")), QStringLiteral("active"));
    s.currentOccupant = textOrNone(json.value(L1("current_occupant")));
    return s;
}

bool Seat::isBooked() const
{
    return currentOccupant && !currentOccupant->trimmed().isEmpty();
}

bool Seat::isAvailable() const
{
    return status == L1("active") && !isBooked();
}

Shift Shift::fromJson(const QJsonObject &json)
{
    Shift s;
    s.id = _parseInt(json.value(L1("id")));
    s.name = textOr(json.value(L1("name")), QString());
    s.startTime = textOr(json.value(L1("start_time")), QString());
    s.endTime = textOr(json.value(L1("end_time")), QString());
    return s;
}

QString Shift::formattedHours() const
{
    if (startTime.isEmpty() || endTime.isEmpty())
        return QStringLiteral("Standard Hours");
    return startTime + QLatin1StringView(" - ") + endTime;
}

LibraryPlan LibraryPlan::fromJson(const QJsonObject &json)
{
    LibraryPlan p;
    p.id = _parseInt(json.value(L1("id")));
    p.name = textOr(json.value(L1("name")), QString());
    p.price = _parseDouble(json.value(L1("price")));
    p.duration = _parseInt(json.value(L1("duration")), 30);
    const QJsonValue seatType = json.value(L1("seat_type"));
    p.seatType
        = isPresent(seatType) ? asText(seatType) : textOr(json.value(L1("type")), QStringLiteral("general"));
    const QJsonValue shift = json.value(L1("shift"));
    if (shift.isObject()) {
        p.shift = NestedRecordScope::shared<Shift>(shift.toObject());
    } else if (isPresent(shift)) {
        throw ApiError::transport(
            QStringLiteral("type '%1' is not a subtype of type 'Map<String, dynamic>' in shift")
                .arg(jsonTypeName(shift)));
    }
    return p;
}

Booking Booking::fromJson(const QJsonObject &json)
{
    Booking b;
    // The nested records come first: the flat fields fall back on them.
    const QJsonValue seat = json.value(L1("seat"));
    if (seat.isObject())
        b.seat = NestedRecordScope::shared<Seat>(seat.toObject());
    const QJsonValue plan = json.value(L1("library_plan"));
    if (plan.isObject())
        b.libraryPlan = NestedRecordScope::shared<LibraryPlan>(plan.toObject());

    b.id = _parseInt(json.value(L1("id")));

    const QJsonValue student = json.value(L1("student"));
    const QJsonObject studentObject = student.isObject() ? student.toObject() : QJsonObject();
    const QJsonValue studentName = json.value(L1("student_name"));
    if (isPresent(studentName))
        b.studentName = asText(studentName);
    else if (student.isObject())
        b.studentName = asText(studentObject.value(L1("name")));
    const QJsonValue studentMobile = json.value(L1("student_mobile"));
    if (isPresent(studentMobile))
        b.studentMobile = asText(studentMobile);
    else if (student.isObject())
        b.studentMobile = asText(studentObject.value(L1("mobile")));

    const QJsonValue seatNumber = json.value(L1("seat_number"));
    if (isPresent(seatNumber))
        b.seatNumber = asText(seatNumber);
    else if (b.seat)
        b.seatNumber = b.seat->seatNumber;

    const QJsonValue seatType = json.value(L1("seat_type"));
    if (isPresent(seatType))
        b.seatType = asText(seatType);
    else if (b.seat)
        b.seatType = b.seat->type;

    const QJsonValue planName = json.value(L1("plan_name"));
    if (isPresent(planName))
        b.planName = asText(planName);
    else if (b.libraryPlan)
        b.planName = b.libraryPlan->name;

    const QJsonValue planSeatType = json.value(L1("plan_seat_type"));
    if (isPresent(planSeatType))
        b.planSeatType = asText(planSeatType);
    else
        b.planSeatType = b.libraryPlan ? b.libraryPlan->seatType : b.seatType;

    // A present but unusable price gives 0, not the next fallback.
    const QJsonValue planPrice = json.value(L1("plan_price"));
    const QJsonValue price = isPresent(planPrice) ? planPrice : json.value(L1("price"));
    if (isPresent(price))
        b.planPrice = _parseDouble(price);
    else if (b.libraryPlan)
        b.planPrice = b.libraryPlan->price;

    const QJsonValue shiftName = json.value(L1("shift_name"));
    if (isPresent(shiftName))
        b.shiftName = asText(shiftName);
    else if (b.libraryPlan && b.libraryPlan->shift)
        b.shiftName = b.libraryPlan->shift->name;

    b.startDate = datePart(json.value(L1("start_date")));
    b.endDate = datePart(json.value(L1("end_date")));
    b.status = textOr(json.value(L1("status")), QStringLiteral("active"));
    return b;
}

SeatShiftRequest::SeatShiftRequest(int id, int studentId, int oldSeatId, int newSeatId, QString status,
                                   std::optional<QString> studentName, std::optional<QString> oldSeatNumber,
                                   std::optional<QString> newSeatNumber,
                                   std::optional<QString> requestedShift)
    : id(id)
    , studentId(studentId)
    , studentName(std::move(studentName))
    , oldSeatId(oldSeatId)
    , newSeatId(newSeatId)
    , oldSeatNumber(std::move(oldSeatNumber))
    , newSeatNumber(std::move(newSeatNumber))
    , requestedShift(std::move(requestedShift))
    , status(std::move(status))
{ }

SeatShiftRequest SeatShiftRequest::fromJson(const QJsonObject &json)
{
    SeatShiftRequest r;
    r.id = _parseInt(json.value(L1("id")));
    r.studentId = _parseInt(json.value(L1("student_id")));
    const QJsonValue studentName = json.value(L1("student_name"));
    r.studentName
        = isPresent(studentName) ? asText(studentName) : nestedTextOrNone(json, L1("student"), L1("name"));
    r.oldSeatId = _parseInt(json.value(L1("old_seat_id")));
    r.newSeatId = _parseInt(json.value(L1("new_seat_id")));
    const QJsonValue oldSeatNumber = json.value(L1("old_seat_number"));
    r.oldSeatNumber = isPresent(oldSeatNumber) ? asText(oldSeatNumber)
                                               : nestedTextOrNone(json, L1("old_seat"), L1("seat_number"));
    const QJsonValue newSeatNumber = json.value(L1("new_seat_number"));
    r.newSeatNumber = isPresent(newSeatNumber) ? asText(newSeatNumber)
                                               : nestedTextOrNone(json, L1("new_seat"), L1("seat_number"));
    r.requestedShift = textOrNone(json.value(L1("requested_shift")));
    r.status = textOr(json.value(L1("status")), QStringLiteral("pending"));
    return r;
}

} // namespace brevanta
