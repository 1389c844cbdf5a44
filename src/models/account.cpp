/*
 * Builds students, users and branches from server JSON and writes them back as JSON. Each
 * fromJson() wraps a Qt object and hands it to a read() template, which is written against a small
 * value interface (kind, toString, toObject) so that one body can serve more than one JSON source.
 * The readers accept several spellings of a field, in a fixed order of preference, while toJson()
 * writes a single key for each field, one that the reader also accepts. The helpers at the top
 * settle the fields whose type varies from reply to reply.
 */
#include "models/account.h"

#include "models/api_error.h"
#include "models/fast_json.h"
#include "models/json_read.h"
#include "models/value_parsers.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace brevanta {

namespace {

using L1 = QLatin1StringView;

// The texts "null" and "NULL" stand for a missing value in a student's contact fields.
bool isNullWord(const QString &text)
{
    // Exact match of these two spellings; a text such as "Null" is kept as it stands.
    return text == L1("null") || text == L1("NULL");
}

// The value at key, or when absent that of nestedKey inside the object at objectKey.
template<typename O> auto valueOrNested(const O &json, L1 key, L1 objectKey, L1 nestedKey)
{
    auto value = json.value(key);
    // The outer value wins, so the nested object is looked at only when the outer one is missing.
    if (json::isPresent(value))
        return value;
    const auto nested = json.value(objectKey);
    // Both branches must have the type of the outer value, hence the default-constructed one when
    // objectKey holds no object, for example a plain text.
    return nested.kind() == json::Kind::Object ? nested.toObject().value(nestedKey) : decltype(value)();
}

// Arrays and encoded arrays are rare and short: read as Qt gives them.
QStringList amenitiesFrom(const QJsonValue &encoded, const QJsonValue &plain)
{
    QStringList result;
    // Once the encoded field is present it decides alone: an empty array or a text that is no JSON
    // array gives an empty list, and the plain field is not consulted.
    if (isPresent(encoded)) {
        if (encoded.isArray()) {
            const QJsonArray array = encoded.toArray();
            result.reserve(array.size());
            for (const QJsonValue &element : array) {
                // A real array is held to texts only: ["wifi", 3] raises ApiError instead of
                // giving a partial list.
                if (!element.isString()) {
                    throw ApiError::transport(
                        QStringLiteral("type '%1' is not a subtype of type 'String' in amenities_json")
                            .arg(jsonTypeName(element)));
                }
                result << element.toString();
            }
        } else if (encoded.isString()) {
            // The field may also be JSON inside a text, such as "[\"wifi\",\"ac\"]". A failed
            // parse leaves a document that is not an array, so the result stays empty without an
            // error.
            const QJsonDocument document = QJsonDocument::fromJson(encoded.toString().toUtf8());
            if (document.isArray()) {
                for (const QJsonValue &element : document.array()) {
                    // One element that is not a text discards the whole list, including what was
                    // already appended: "[\"wifi\",3]" gives no amenities, where the real array
                    // above raises an error.
                    if (!element.isString())
                        return {};
                    result << element.toString();
                }
            }
        }
        return result;
    }
    // Reached only without the encoded field. Elements here may be of other types, since each is
    // turned into text.
    if (plain.isArray()) {
        const QJsonArray array = plain.toArray();
        result.reserve(array.size());
        for (const QJsonValue &element : array)
            result << asText(element);
    }
    return result;
}

// A value of an active booking as the students list shows it: a text as it stands, a number in up to 15
// significant digits, a truth value as a word, an object or a list as the empty text.
template<typename V> std::optional<QString> bookingText(const V &value)
{
    // No value and an empty text are different results: null or a missing key gives nullopt, an
    // object or an array gives a text that is present but empty.
    switch (value.kind()) {
    case json::Kind::String:
        return internText(value.toString());
    case json::Kind::Number:
        // Whole numbers come out without a decimal point, 12.0 as "12", and rounding noise goes,
        // 0.1 + 0.2 as "0.3". From 1e15 on the text switches to exponent form, "1e+15".
        return QString::number(value.toDouble(), 'g', 15);
    case json::Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case json::Kind::Object:
    case json::Kind::Array:
        return QString();
    case json::Kind::Null:
    case json::Kind::Undefined:
        break;
    }
    return std::nullopt;
}

template<typename O> ActiveBookingSummary bookingSummary(const O &json)
{
    return ActiveBookingSummary {
        .endDate = bookingText(json.value(L1("end_date"))),
        .endDateRaw = bookingText(json.value(L1("end_date_raw"))),
        .seatNumber = bookingText(json.value(L1("seat_number"))),
        .planName = bookingText(json.value(L1("plan_name"))),
    };
}

// A branch is public unless the field denies it with false, the number 0 or the text "0". A
// missing or null field falls to the default and reads as public.
template<typename V> bool isPublicFrom(const V &value)
{
    switch (value.kind()) {
    case json::Kind::Bool:
        return value.toBool();
    case json::Kind::Number:
        return value.toDouble() != 0.0;
    case json::Kind::String:
        return value.toString() != L1("0");
    default:
        return true;
    }
}

} // namespace

template<typename O> StudentModel StudentModel::read(const O &json)
{
    using namespace json;
    StudentModel s;
    s.id = parseInt(json.value(L1("id")));
    s.name = textOr(json.value(L1("name")), QString());
    s.mobile = textOr(json.value(L1("mobile")), QString());
    // The mobile is a plain text and becomes empty, while the email below is optional and becomes
    // no value at all. The two fields must be emptied each in its own way.
    if (isNullWord(s.mobile))
        s.mobile.clear();
    s.email = textOrNone(json.value(L1("email")));
    if (s.email && isNullWord(*s.email))
        s.email.reset();
    s.gender = textOrNone(json.value(L1("gender")));
    s.address = textOrNone(json.value(L1("address")));
    s.studentCode = textOrNone(json.value(L1("student_code")));
    // photo_url is preferred over photo; whichever is taken goes through resolveImageUrl, so the
    // model holds the resolved form and not the raw field.
    s.photoUrl = resolveImageUrl(textOrNone(firstPresent(json, L1("photo_url"), L1("photo"))));
    s.branchId = parseNullableInt(json.value(L1("branch_id")));
    s.branchName = textOrNone(json.value(L1("branch_name")));
    s.branchAddress = textOrNone(json.value(L1("branch_address")));
    s.branchCode = textOrNone(json.value(L1("branch_code")));
    s.branchContact = textOrNone(json.value(L1("branch_contact")));

    // The balance at the top level wins: with wallet_balance 120 and wallet.balance 50 the result
    // comes from 120. If neither is present, the member keeps the initial value its declaration
    // gives it.
    const auto balance = json.value(L1("wallet_balance"));
    if (isPresent(balance)) {
        s.walletBalance = parseDouble(balance);
    } else {
        const auto wallet = json.value(L1("wallet"));
        if (wallet.kind() == Kind::Object) {
            const auto nested = wallet.toObject().value(L1("balance"));
            if (isPresent(nested))
                s.walletBalance = parseDouble(nested);
        }
    }

    s.status = textOr(json.value(L1("status")), QStringLiteral("active"));
    // The order is the preference and the first present key ends the search: with both joined_date
    // and created_at_formatted in the reply, joined_date is taken. Moving a key changes which date
    // is shown.
    for (L1 key :
         {L1("created_at"), L1("registration_date"), L1("joined_date"), L1("created_at_formatted")}) {
        const auto value = json.value(key);
        if (isPresent(value)) {
            s.createdAt = asText(value);
            break;
        }
    }
    // Only what the students list shows: the booking's other fields are never read from a student.
    const auto booking = json.value(L1("active_booking"));
    // Anything but an object, such as null or false, leaves the student without an active booking.
    if (booking.kind() == Kind::Object)
        s.activeBooking = bookingSummary(booking.toObject());
    return s;
}

StudentModel StudentModel::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

// Aliases collapse here: a date read from joined_date is written as created_at, and a nested
// wallet balance as wallet_balance. These are the keys read() tries first, so reading the output
// back finds them at once.
OrderedJson StudentModel::toJson() const
{
    return OrderedJson {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("mobile"), mobile},
        {QStringLiteral("email"), jsonOrNull(email)},
        {QStringLiteral("gender"), jsonOrNull(gender)},
        {QStringLiteral("address"), jsonOrNull(address)},
        {QStringLiteral("student_code"), jsonOrNull(studentCode)},
        {QStringLiteral("photo_url"), photoUrl},
        {QStringLiteral("branch_id"), jsonOrNull(branchId)},
        {QStringLiteral("branch_name"), jsonOrNull(branchName)},
        {QStringLiteral("branch_address"), jsonOrNull(branchAddress)},
        {QStringLiteral("branch_code"), jsonOrNull(branchCode)},
        {QStringLiteral("branch_contact"), jsonOrNull(branchContact)},
        {QStringLiteral("wallet_balance"), walletBalance},
        {QStringLiteral("status"), status},
        {QStringLiteral("created_at"), jsonOrNull(createdAt)},
        {QStringLiteral("active_booking"),
         activeBooking ? QJsonValue(activeBooking->toJson()) : QJsonValue(QJsonValue::Null)},
    };
}

// A field without a value is left out, not written as null, while an empty text is written.
// Reading the object back keeps that difference, though a seat number that arrived as a number is
// now a text.
QJsonObject ActiveBookingSummary::toJson() const
{
    QJsonObject json;
    const auto put = [&json](const char *key, const std::optional<QString> &text) {
        if (text)
            json.insert(QLatin1StringView(key), *text);
    };
    put("end_date", endDate);
    put("end_date_raw", endDateRaw);
    put("seat_number", seatNumber);
    put("plan_name", planName);
    return json;
}

template<typename O> User User::read(const O &json)
{
    using namespace json;
    // The words "null" and "NULL" get no special treatment here, unlike in a student's mobile and
    // email.
    User u;
    u.id = parseInt(json.value(L1("id")));
    u.name = asText(json.value(L1("name")));
    u.email = asText(json.value(L1("email")));
    u.mobile = textOrNone(json.value(L1("mobile")));
    u.role = asText(json.value(L1("role")));
    u.branchId = parseNullableInt(json.value(L1("branch_id")));
    u.status = textOrNone(json.value(L1("status")));
    return u;
}

User User::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

OrderedJson User::toJson() const
{
    return OrderedJson {
        {QStringLiteral("id"), id},
        {QStringLiteral("name"), name},
        {QStringLiteral("email"), email},
        {QStringLiteral("mobile"), jsonOrNull(mobile)},
        {QStringLiteral("role"), role},
        {QStringLiteral("branch_id"), jsonOrNull(branchId)},
        {QStringLiteral("status"), jsonOrNull(status)},
    };
}

template<typename O> Branch Branch::read(const O &json)
{
    using namespace json;
    Branch b;
    b.id = parseInt(json.value(L1("id")));
    b.adminId = parseNullableInt(json.value(L1("admin_id")));
    b.name = asText(json.value(L1("name")));
    b.slug = textOrNone(json.value(L1("slug")));
    b.libraryCode = textOr(json.value(L1("library_code")), QString());
    b.address = textOrNone(json.value(L1("address")));
    b.description = textOrNone(json.value(L1("description")));
    b.headName = textOrNone(json.value(L1("head_name")));
    b.headDesignation = textOrNone(json.value(L1("head_designation")));
    b.headPhotoUrl = resolveImageUrl(textOrNone(firstPresent(json, L1("head_photo_url"), L1("head_photo"))));
    b.googleMapUrl = textOrNone(json.value(L1("google_map_url")));
    b.contact = textOrNone(json.value(L1("contact")));
    b.wifiIp = textOrNone(json.value(L1("wifi_ip")));
    b.lat = doubleOrNone(json.value(L1("lat")));
    b.lng = doubleOrNone(json.value(L1("lng")));
    // Converted to Qt values because amenitiesFrom() is no template; the encoded field must come
    // first, as it takes precedence.
    b.amenities = amenitiesFrom(json.value(L1("amenities_json")).toQt(), json.value(L1("amenities")).toQt());
    b.isPublic = isPublicFrom(json.value(L1("is_public")));
    // toJson() writes this under banner_image, the second choice here, so it is found again as
    // long as banner_image_url is absent.
    b.bannerImage
        = resolveImageUrl(textOrNone(firstPresent(json, L1("banner_image_url"), L1("banner_image"))));
    b.status = textOr(json.value(L1("status")), QStringLiteral("active"));
    // Optional, unlike a student's balance, so a missing balance stays distinct from zero.
    b.walletBalance = doubleOrNone(json.value(L1("wallet_balance")));
    // The two payment fields fall back separately: upi_id may come from the top level while
    // payee_name comes from inside upi.
    b.upiId = textOrNone(valueOrNested(json, L1("upi_id"), L1("upi"), L1("upi_id")));
    b.payeeName = textOrNone(valueOrNested(json, L1("payee_name"), L1("upi"), L1("payee_name")));
    return b;
}

Branch Branch::fromJson(const QJsonObject &json)
{
    return read(json::QtObject(json));
}

// Amenities go out as a real array of texts under amenities_json, which amenitiesFrom() accepts
// without raising an error. The payment fields are written at the top level even if they were read
// from inside upi.
OrderedJson Branch::toJson() const
{
    return OrderedJson {
        {QStringLiteral("id"), id},
        {QStringLiteral("admin_id"), jsonOrNull(adminId)},
        {QStringLiteral("name"), name},
        {QStringLiteral("slug"), jsonOrNull(slug)},
        {QStringLiteral("library_code"), libraryCode},
        {QStringLiteral("address"), jsonOrNull(address)},
        {QStringLiteral("description"), jsonOrNull(description)},
        {QStringLiteral("head_name"), jsonOrNull(headName)},
        {QStringLiteral("head_designation"), jsonOrNull(headDesignation)},
        {QStringLiteral("head_photo_url"), headPhotoUrl},
        {QStringLiteral("google_map_url"), jsonOrNull(googleMapUrl)},
        {QStringLiteral("contact"), jsonOrNull(contact)},
        {QStringLiteral("wifi_ip"), jsonOrNull(wifiIp)},
        {QStringLiteral("lat"), jsonOrNull(lat)},
        {QStringLiteral("lng"), jsonOrNull(lng)},
        {QStringLiteral("amenities_json"), QJsonArray::fromStringList(amenities)},
        {QStringLiteral("is_public"), isPublic},
        {QStringLiteral("banner_image"), bannerImage},
        {QStringLiteral("status"), status},
        {QStringLiteral("wallet_balance"), jsonOrNull(walletBalance)},
        {QStringLiteral("upi_id"), jsonOrNull(upiId)},
        {QStringLiteral("payee_name"), jsonOrNull(payeeName)},
    };
}

// Replaces the banner alone and leaves this branch unchanged. The text is stored as given, without
// resolveImageUrl, and an empty one clears the banner.
Branch Branch::copyWith(const QString &newBannerImage) const
{
    Branch copy = *this;
    copy.bannerImage = newBannerImage;
    return copy;
}

// The bodies of the read() templates are visible only in this source file, so what instantiates
// them has to stand here, below their definitions.
BREVANTA_JSON_READERS(StudentModel)
BREVANTA_JSON_READERS(User)
BREVANTA_JSON_READERS(Branch)

} // namespace brevanta
