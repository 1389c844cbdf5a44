/*
 * Turns JSON objects into wallet, expense, notice and attendance records. The field rules of a
 * record stand once, in its read template, which works over a reader type offering value(key);
 * fromJson wraps a QJsonObject in json::QtObject and hands it to that template. Fields pass
 * through the shared parsers, which turn absent or null input into a default or none, so a sparse
 * object still yields a record.
 */
#include "models/ledger.h"

#include "models/fast_json.h"
#include "models/json_read.h"
#include "models/value_parsers.h"

#include <utility>

namespace brevanta {

namespace {

using L1 = QLatin1StringView;

// Matches exactly true, the number 1 or the text "1". The number 2 and the texts "true" and "01"
// give false, as do null, objects and arrays.
template<typename V> bool isActiveFlag(const V &value)
{
    switch (value.kind()) {
    case json::Kind::Bool:
        return value.toBool();
    case json::Kind::Number:
        return value.toDouble() == 1.0;
    case json::Kind::String:
        return value.toString() == L1("1");
    default:
        return false;
    }
}

} // namespace

template<typename O> WalletTransaction WalletTransaction::read(const O &json)
{
    using namespace json;
    WalletTransaction t;
    t.id = parseInt(json.value(L1("id")));
    t.amount = parseDouble(json.value(L1("amount")));
    // The fallbacks for type and status repeat the member initialisers in the header, so a missing
    // key gives the same value as a default-constructed record. Change both together.
    t.type = textOr(json.value(L1("type")), QStringLiteral("credit"));
    t.status = textOr(json.value(L1("status")), QStringLiteral("pending"));
    t.utrNumber = textOrNone(json.value(L1("utr_number")));
    // resolveImageUrl answers none with an empty text, so this field is no optional. The path
    // "receipts/7.png" becomes the service root followed by "/storage/receipts/7.png".
    t.screenshotUrl = resolveImageUrl(textOrNone(firstPresent(json, L1("screenshot_url"), L1("screenshot"))));
    t.createdAt = textOr(json.value(L1("created_at")), QString());
    t.studentName = textOrNone(json.value(L1("student_name")));
    t.mobile = textOrNone(json.value(L1("mobile")));
    t.referenceType = textOrNone(json.value(L1("reference_type")));
    t.confirmedBy = textOrNone(json.value(L1("confirmed_by")));
    return t;
}

WalletTransaction WalletTransaction::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

template<typename O> ExpenseEntry ExpenseEntry::read(const O &json)
{
    using namespace json;
    ExpenseEntry e;
    e.id = parseInt(json.value(L1("id")));
    e.title = textOr(json.value(L1("title")), QString());
    e.type = textOr(json.value(L1("type")), QStringLiteral("expense"));
    e.category = textOrNone(json.value(L1("category")));
    e.amount = parseDouble(json.value(L1("amount")));
    e.date = textOrNone(json.value(L1("date")));
    e.paymentMode = textOrNone(json.value(L1("payment_mode")));
    e.referenceNo = textOrNone(json.value(L1("reference_no")));
    e.notes = textOrNone(json.value(L1("notes")));
    return e;
}

ExpenseEntry ExpenseEntry::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

template<typename O> Notice Notice::read(const O &json)
{
    using namespace json;
    Notice n;
    n.id = parseInt(json.value(L1("id")));
    n.title = textOr(json.value(L1("title")), QStringLiteral("Notice Alert"));
    n.content = textOr(firstPresent(json, L1("content"), L1("message")), QString());
    n.startAt = textOrNone(json.value(L1("start_at")));
    n.endAt = textOrNone(json.value(L1("end_at")));
    n.isActive = isActiveFlag(json.value(L1("is_active")));
    n.createdAt = textOrNone(json.value(L1("created_at")));
    return n;
}

Notice Notice::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

// In the initialiser list the name in parentheses is the parameter, not the member it hides, so
// the texts are moved from the arguments.
AdminAttendanceRecord::AdminAttendanceRecord(int studentId, QString studentName,
                                             std::optional<QString> mobile, QString status)
    : studentId(studentId)
    , studentName(std::move(studentName))
    , mobile(std::move(mobile))
    , status(std::move(status))
{ }

template<typename O> AdminAttendanceRecord AdminAttendanceRecord::read(const O &json)
{
    using namespace json;
    AdminAttendanceRecord r;
    r.studentId = parseInt(json.value(L1("student_id")));
    r.studentName = asText(json.value(L1("student_name")));
    r.mobile = textOrNone(json.value(L1("mobile")));
    r.status = textOr(json.value(L1("status")), QStringLiteral("absent"));
    r.inTime = textOrNone(json.value(L1("in_time")));
    r.outTime = textOrNone(json.value(L1("out_time")));
    return r;
}

AdminAttendanceRecord AdminAttendanceRecord::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

// The read bodies are visible only in this source file, so other files can link only to
// instantiations made here, after the definitions.
BREVANTA_JSON_READERS(WalletTransaction)
BREVANTA_JSON_READERS(ExpenseEntry)
BREVANTA_JSON_READERS(Notice)
BREVANTA_JSON_READERS(AdminAttendanceRecord)

} // namespace brevanta
