/*
 * Builds seat, shift, plan, booking and seat-change records from JSON objects, with one templated
 * set of rules serving both the Qt reader and the fast reader. Each fromJson wraps its QJsonObject
 * and hands it to read, which fills absent fields from defaults or, in a booking or a request,
 * from nested objects. Nested seats, plans and shifts pass through NestedRecordScope::shared,
 * which reuses a record built from an equal object while a scope is alive on the thread. Scopes
 * form a per-thread stack through a thread-local pointer, so they must end in reverse order of
 * their creation.
 */
#include "models/booking.h"

#include "models/api_error.h"
#include "models/fast_json.h"
#include "models/json_read.h"
#include "models/value_parsers.h"

#include <utility>

namespace brevanta {

namespace {

using L1 = QLatin1StringView;

// The text at key inside the object at objectKey, or none when that is not an object.
template<typename O> std::optional<QString> nestedTextOrNone(const O &json, L1 objectKey, L1 key)
{
    const auto nested = json.value(objectKey);
    return nested.kind() == json::Kind::Object ? json::textOrNone(nested.toObject().value(key))
                                               : std::nullopt;
}

// A date-time keeps only its date part.
template<typename V> QString datePart(const V &value)
{
    // Absent and null both give an empty text here, so a booking's dates are never optional.
    if (!json::isPresent(value))
        return QString();
    QString text = json::plainText(value);
    // A "T" at index 10 leaves the first 10 characters. A text that separates date and time with a
    // space has no "T" and stays whole.
    const qsizetype t = text.indexOf(QLatin1Char('T'));
    if (t >= 0)
        text.truncate(t);
    return internText(std::move(text));
}

// The innermost live scope of this thread, or null when records are not to be shared. Being
// thread-local, the caches behind it need no lock.
thread_local NestedRecordScope *nestedRecordScope = nullptr;

} // namespace

// The records built so far, by id, with the object each was built from; one cache a record type and
// reader.
struct NestedRecordScope::Caches
{
    // The source object is kept beside the record because an id alone does not prove that two
    // objects say the same; a hit needs both to match.
    template<typename T, typename O> using Cache = QHash<int, std::pair<O, SharedRecord<T>>>;
    // Maps a record type and reader to its member below. Only the specializations that follow have
    // a body, so sharing another record type needs a new member and specialization for each
    // reader.
    template<typename T, typename O> Cache<T, O> &of();

    Cache<Seat, json::QtObject> seats;
    Cache<Shift, json::QtObject> shifts;
    Cache<LibraryPlan, json::QtObject> plans;
    Cache<Seat, json::FastObject> fastSeats;
    Cache<Shift, json::FastObject> fastShifts;
    Cache<LibraryPlan, json::FastObject> fastPlans;
};

template<> auto NestedRecordScope::Caches::of<Seat, json::QtObject>() -> Cache<Seat, json::QtObject> &
{
    return seats;
}
template<> auto NestedRecordScope::Caches::of<Shift, json::QtObject>() -> Cache<Shift, json::QtObject> &
{
    return shifts;
}
template<>
auto NestedRecordScope::Caches::of<LibraryPlan, json::QtObject>() -> Cache<LibraryPlan, json::QtObject> &
{
    return plans;
}
template<> auto NestedRecordScope::Caches::of<Seat, json::FastObject>() -> Cache<Seat, json::FastObject> &
{
    return fastSeats;
}
template<> auto NestedRecordScope::Caches::of<Shift, json::FastObject>() -> Cache<Shift, json::FastObject> &
{
    return fastShifts;
}
template<>
auto NestedRecordScope::Caches::of<LibraryPlan, json::FastObject>() -> Cache<LibraryPlan, json::FastObject> &
{
    return fastPlans;
}

// Starts with empty caches even inside another scope: records the outer scope holds are not looked
// up until this one ends.
NestedRecordScope::NestedRecordScope()
    : m_caches(std::make_unique<Caches>())
    , m_outer(nestedRecordScope)
{
    nestedRecordScope = this;
}

// Puts the enclosing scope back, or null for the outermost. It must run on the thread that created
// the scope, since the pointer it restores belongs to that thread.
NestedRecordScope::~NestedRecordScope()
{
    nestedRecordScope = m_outer;
}

template<typename T, typename O> SharedRecord<T> NestedRecordScope::shared(const O &json)
{
    // Without a scope each call builds a record of its own, so sharing changes memory use and not
    // what is read.
    if (!nestedRecordScope)
        return SharedRecord<T>(T::read(json));
    auto &cache = nestedRecordScope->m_caches->of<T, O>();
    const int id = json::parseInt(json.value(L1("id")));
    const auto found = cache.constFind(id);
    // An equal id with a different object falls through to a fresh build, so two versions of one
    // seat in the same list each keep their own values.
    if (found != cache.cend() && found->first == json)
        return found->second;
    // Reading a plan can re-enter this function for its shift, which lands in the shift cache and
    // leaves the reference to the plan cache valid. If the read throws, nothing is cached.
    SharedRecord<T> record(T::read(json));
    // Replaces any entry under this id, so the latest object is the one compared next: objects A,
    // B, A with one id build three records.
    cache.insert(id, {json, record});
    return record;
}

template<typename O> Seat Seat::read(const O &json)
{
    using namespace json;
    Seat s;
    s.id = parseInt(json.value(L1("id")));
    s.seatNumber = textOr(json.value(L1("seat_number")), QString());
    s.floor = textOrNone(json.value(L1("floor")));
    s.section = textOrNone(json.value(L1("section")));
    // The fallback texts here repeat the member initialisers in the header; change both together,
    // or a default-built seat and one read from an empty object will differ.
    s.type = textOr(json.value(L1("type")), QStringLiteral("general"));
    s.allowedGender = textOr(json.value(L1("allowed_gender")), QStringLiteral("all"));
    s.status = textOr(json.value(L1("status")), QStringLiteral("active"));
    s.currentOccupant = textOrNone(json.value(L1("current_occupant")));
    return s;
}

Seat Seat::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

bool Seat::isBooked() const
{
    // An occupant of only spaces counts as nobody.
    return currentOccupant && !currentOccupant->trimmed().isEmpty();
}

bool Seat::isAvailable() const
{
    // The comparison is case-sensitive: a seat with status "Active" is not available.
    return status == L1("active") && !isBooked();
}

template<typename O> Shift Shift::read(const O &json)
{
    using namespace json;
    Shift s;
    s.id = parseInt(json.value(L1("id")));
    s.name = textOr(json.value(L1("name")), QString());
    s.startTime = textOr(json.value(L1("start_time")), QString());
    s.endTime = textOr(json.value(L1("end_time")), QString());
    return s;
}

Shift Shift::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

QString Shift::formattedHours() const
{
    // One missing time is enough for the fallback: "09:00" with an empty end gives "Standard
    // Hours", while "09:00" and "13:00" give "09:00 - 13:00".
    if (startTime.isEmpty() || endTime.isEmpty())
        return QStringLiteral("Standard Hours");
    return startTime + QLatin1StringView(" - ") + endTime;
}

template<typename O> LibraryPlan LibraryPlan::read(const O &json)
{
    using namespace json;
    LibraryPlan p;
    p.id = parseInt(json.value(L1("id")));
    p.name = textOr(json.value(L1("name")), QString());
    p.price = parseDouble(json.value(L1("price")));
    p.duration = parseInt(json.value(L1("duration")), 30);
    const auto seatType = json.value(L1("seat_type"));
    // "seat_type" wins over the "type" key, and "general" is used only when neither is there.
    p.seatType
        = isPresent(seatType) ? asText(seatType) : textOr(json.value(L1("type")), QStringLiteral("general"));
    const auto shift = json.value(L1("shift"));
    // An object becomes a shared shift, an absent or null value leaves the plan without one, and
    // anything else fails the whole plan.
    if (shift.kind() == Kind::Object) {
        p.shift = NestedRecordScope::shared<Shift>(shift.toObject());
    } else if (isPresent(shift)) {
        // Raised as a transport error so that its text form carries no "Exception: " prefix.
        throw ApiError::transport(
            QStringLiteral("type '%1' is not a subtype of type 'Map<String, dynamic>' in shift")
                .arg(typeName(shift)));
    }
    return p;
}

LibraryPlan LibraryPlan::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

template<typename O> Booking Booking::read(const O &json)
{
    using namespace json;
    Booking b;
    // The nested records come first: the flat fields fall back on them.
    const auto seat = json.value(L1("seat"));
    // A seat that is not an object is ignored, unlike a plan's shift, which throws.
    if (seat.kind() == Kind::Object)
        b.seat = NestedRecordScope::shared<Seat>(seat.toObject());
    const auto plan = json.value(L1("library_plan"));
    // An error from the plan's shift is not caught here, so it fails the booking too.
    if (plan.kind() == Kind::Object)
        b.libraryPlan = NestedRecordScope::shared<LibraryPlan>(plan.toObject());

    b.id = parseInt(json.value(L1("id")));

    const auto student = json.value(L1("student"));
    const bool hasStudent = student.kind() == Kind::Object;
    const auto studentName = json.value(L1("student_name"));
    if (isPresent(studentName))
        b.studentName = asText(studentName);
    else if (hasStudent)
        b.studentName = asText(student.toObject().value(L1("name")));
    const auto studentMobile = json.value(L1("student_mobile"));
    if (isPresent(studentMobile))
        b.studentMobile = asText(studentMobile);
    else if (hasStudent)
        b.studentMobile = asText(student.toObject().value(L1("mobile")));

    const auto seatNumber = json.value(L1("seat_number"));
    // The flat value wins over the nested seat. A nested seat without a number gives an empty text
    // here, not none, because the seat stores its number as a plain QString.
    if (isPresent(seatNumber))
        b.seatNumber = asText(seatNumber);
    else if (b.seat)
        b.seatNumber = b.seat->seatNumber;

    const auto seatType = json.value(L1("seat_type"));
    if (isPresent(seatType))
        b.seatType = asText(seatType);
    else if (b.seat)
        b.seatType = b.seat->type;

    const auto planName = json.value(L1("plan_name"));
    if (isPresent(planName))
        b.planName = asText(planName);
    else if (b.libraryPlan)
        b.planName = b.libraryPlan->name;

    const auto planSeatType = json.value(L1("plan_seat_type"));
    // Falls back on b.seatType, so it must come after that field is settled. With no plan and a
    // seat of type "ac", the plan's seat type also reads "ac".
    if (isPresent(planSeatType))
        b.planSeatType = asText(planSeatType);
    else
        b.planSeatType = b.libraryPlan ? b.libraryPlan->seatType : b.seatType;

    // A present but unusable price gives 0, not the next fallback.
    const auto planPrice = json.value(L1("plan_price"));
    // "price" is consulted only when "plan_price" is absent or null. With both missing the nested
    // plan's price is used, and without a plan the price stays none.
    const auto price = isPresent(planPrice) ? planPrice : json.value(L1("price"));
    if (isPresent(price))
        b.planPrice = parseDouble(price);
    else if (b.libraryPlan)
        b.planPrice = b.libraryPlan->price;

    const auto shiftName = json.value(L1("shift_name"));
    if (isPresent(shiftName))
        b.shiftName = asText(shiftName);
    else if (b.libraryPlan && b.libraryPlan->shift)
        b.shiftName = b.libraryPlan->shift->name;

    b.startDate = datePart(json.value(L1("start_date")));
    b.endDate = datePart(json.value(L1("end_date")));
    b.status = textOr(json.value(L1("status")), QStringLiteral("active"));
    return b;
}

Booking Booking::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

// The parameters put the required values first, so their order differs from the members'. Four
// ints stand in a row and the compiler cannot catch a swap of the old and new seat.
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

template<typename O> SeatShiftRequest SeatShiftRequest::read(const O &json)
{
    using namespace json;
    SeatShiftRequest r;
    r.id = parseInt(json.value(L1("id")));
    r.studentId = parseInt(json.value(L1("student_id")));
    const auto studentName = json.value(L1("student_name"));
    // The fallback reads one text straight from the nested object and builds no record, so the
    // scope's caches play no part in requests.
    r.studentName
        = isPresent(studentName) ? asText(studentName) : nestedTextOrNone(json, L1("student"), L1("name"));
    r.oldSeatId = parseInt(json.value(L1("old_seat_id")));
    r.newSeatId = parseInt(json.value(L1("new_seat_id")));
    const auto oldSeatNumber = json.value(L1("old_seat_number"));
    r.oldSeatNumber = isPresent(oldSeatNumber) ? asText(oldSeatNumber)
                                               : nestedTextOrNone(json, L1("old_seat"), L1("seat_number"));
    const auto newSeatNumber = json.value(L1("new_seat_number"));
    r.newSeatNumber = isPresent(newSeatNumber) ? asText(newSeatNumber)
                                               : nestedTextOrNone(json, L1("new_seat"), L1("seat_number"));
    r.requestedShift = textOrNone(json.value(L1("requested_shift")));
    r.status = textOr(json.value(L1("status")), QStringLiteral("pending"));
    return r;
}

SeatShiftRequest SeatShiftRequest::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

BREVANTA_JSON_READERS(Seat)
BREVANTA_JSON_READERS(Shift)
BREVANTA_JSON_READERS(LibraryPlan)
BREVANTA_JSON_READERS(Booking)
BREVANTA_JSON_READERS(SeatShiftRequest)

} // namespace brevanta
