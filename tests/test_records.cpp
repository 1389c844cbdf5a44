/*
 * Checks how JSON replies become typed records and how those records are written back. Fixture
 * text is turned into Qt JSON values by `obj` and `val`, passed to the parsers or a record's
 * `fromJson`, and the results are compared with table rows. For single-field rules, `fieldOf`
 * picks the record type and the field by name and returns a QVariant, so one test body serves many
 * types. The base URL set in `initTestCase` is shared state that the image URL expectations depend
 * on. Later tests cover failures by exception, sharing of nested records, key order and
 * write-then-read equality.
 */
#include "models/api_error.h"
#include "models/models.h"
#include "models/service_config.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QtTest>

#include <functional>

using namespace brevanta;

namespace {

// The base URL setting is this root plus "/api", while expected image URLs are built from the bare
// root. A resolver that kept the "/api" part would therefore fail the image rows.
const QString kRoot = QStringLiteral("https://lib.example.com");

// Fixtures are written with single quotes for readability.
QJsonObject obj(QByteArray json)
{
    // Every single quote is replaced, escaped ones too: a backslash followed by ' becomes a
    // backslash followed by ", which JSON reads as a quote inside a text. That allows JSON nested
    // in a text, but it also means a fixture value cannot contain an apostrophe. The argument is
    // taken by value, so the caller's bytes stay as they were.
    json.replace('\'', '"');
    QJsonParseError error;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &error);
    // A syntax error leaves a null document and an array leaves a non-object one, so this single
    // check stops both. Aborting keeps a mistyped fixture from passing as an empty object, which
    // many rows use on purpose.
    if (!doc.isObject())
        qFatal("bad fixture %s: %s", json.constData(), qPrintable(error.errorString()));
    return doc.object();
}

// Any JSON value written as text, so that a table row can hold it.
QJsonValue val(const QByteArray &json)
{
    // QJsonDocument expects an object or array at the top level, so a bare value is wrapped first:
    // `5` becomes {"v":5} and is then taken out again. Quotes are replaced inside `obj`, after the
    // wrapping, so 'abc' works as a text here.
    return obj("{'v':" + json + "}").value("v");
}

// None becomes an invalid QVariant, while an empty text stays a valid one. `fields` relies on this
// to tell "no value" from "value is empty".
QVariant opt(const std::optional<QString> &value)
{
    return value ? QVariant(*value) : QVariant();
}
// Zero stays a valid QVariant, so an id of 0 and a missing id remain different results.
QVariant opt(const std::optional<int> &value)
{
    return value ? QVariant(*value) : QVariant();
}
// Keeps a price of 0.0 apart from no price; the booking price rows expect both outcomes.
QVariant opt(const std::optional<double> &value)
{
    return value ? QVariant(*value) : QVariant();
}

// Maps a field name used in the test rows to a function that reads it from a parsed record.
// Returning QVariant lets texts, numbers, lists and none share one expected column. Looking up an
// unregistered name gives an empty std::function, and calling that throws std::bad_function_call,
// so a new row needs its field listed in the matching table.
template<typename T> using Fields = QHash<QString, std::function<QVariant(const T &)>>;

// Optional members go through `opt` and plain ones are wrapped directly. A plain member can
// therefore never be reported as none: a missing name has to show up as an empty text.
const Fields<StudentModel> studentFields {
    {"id", [](const StudentModel &s) { return QVariant(s.id); }},
    {"name", [](const StudentModel &s) { return QVariant(s.name); }},
    {"mobile", [](const StudentModel &s) { return QVariant(s.mobile); }},
    {"email", [](const StudentModel &s) { return opt(s.email); }},
    {"photoUrl", [](const StudentModel &s) { return QVariant(s.photoUrl); }},
    {"branchId", [](const StudentModel &s) { return opt(s.branchId); }},
    {"walletBalance", [](const StudentModel &s) { return QVariant(s.walletBalance); }},
    {"status", [](const StudentModel &s) { return QVariant(s.status); }},
    {"createdAt", [](const StudentModel &s) { return opt(s.createdAt); }},
    {"activeBooking",
     [](const StudentModel &s) {
         // No active booking is reported as an invalid QVariant, which differs from a booking
         // whose four texts are all missing.
         if (!s.activeBooking)
             return QVariant();
         // Flattens the booking to four texts in a fixed order: end date, raw end date, seat
         // number, plan name. A missing one is written as "none" so that it differs from an empty
         // text; expected lists in the rows must follow the same order.
         QStringList texts;
         for (const std::optional<QString> &text : {s.activeBooking->endDate, s.activeBooking->endDateRaw,
                                                    s.activeBooking->seatNumber, s.activeBooking->planName})
             texts << text.value_or(QStringLiteral("none"));
         return QVariant(texts);
     }},
};

// Name, email and role are plain texts here, so an absent name appears as the text "null" and not
// as none. Mobile and branch id can be none.
const Fields<User> userFields {
    {"name", [](const User &u) { return QVariant(u.name); }},
    {"email", [](const User &u) { return QVariant(u.email); }},
    {"role", [](const User &u) { return QVariant(u.role); }},
    {"mobile", [](const User &u) { return opt(u.mobile); }},
    {"branchId", [](const User &u) { return opt(u.branchId); }},
};

// Coordinates, balance and payment details can be none, whereas the image fields are plain texts
// that are empty when there is no image. Amenities are compared as a whole list, so order counts.
const Fields<Branch> branchFields {
    {"isPublic", [](const Branch &b) { return QVariant(b.isPublic); }},
    {"amenities", [](const Branch &b) { return QVariant(b.amenities); }},
    {"libraryCode", [](const Branch &b) { return QVariant(b.libraryCode); }},
    {"name", [](const Branch &b) { return QVariant(b.name); }},
    {"lat", [](const Branch &b) { return opt(b.lat); }},
    {"walletBalance", [](const Branch &b) { return opt(b.walletBalance); }},
    {"upiId", [](const Branch &b) { return opt(b.upiId); }},
    {"payeeName", [](const Branch &b) { return opt(b.payeeName); }},
    {"headPhotoUrl", [](const Branch &b) { return QVariant(b.headPhotoUrl); }},
    {"bannerImage", [](const Branch &b) { return QVariant(b.bannerImage); }},
    {"status", [](const Branch &b) { return QVariant(b.status); }},
};

// Booked and available are answers computed by methods, and both are listed because one is not the
// opposite of the other: a seat under maintenance is neither.
const Fields<Seat> seatFields {
    {"isBooked", [](const Seat &s) { return QVariant(s.isBooked()); }},
    {"isAvailable", [](const Seat &s) { return QVariant(s.isAvailable()); }},
    {"type", [](const Seat &s) { return QVariant(s.type); }},
    {"allowedGender", [](const Seat &s) { return QVariant(s.allowedGender); }},
    {"seatNumber", [](const Seat &s) { return QVariant(s.seatNumber); }},
};

const Fields<Shift> shiftFields {
    {"formattedHours", [](const Shift &s) { return QVariant(s.formattedHours()); }},
};

// The shift name is reached through the plan's nested shift, and a plan without a shift gives none
// instead of dereferencing a missing record.
const Fields<LibraryPlan> planFields {
    {"duration", [](const LibraryPlan &p) { return QVariant(p.duration); }},
    {"seatType", [](const LibraryPlan &p) { return QVariant(p.seatType); }},
    {"price", [](const LibraryPlan &p) { return QVariant(p.price); }},
    {"shiftName", [](const LibraryPlan &p) { return p.shift ? QVariant(p.shift->name) : QVariant(); }},
};

// These fields are read from the booking itself after `fromJson` has applied its fallbacks to the
// seat, plan and student objects. The plain texts have defaults such as "general" or an empty
// date; the ones passed to `opt` can end up with no value at all.
const Fields<Booking> bookingFields {
    {"studentName", [](const Booking &b) { return opt(b.studentName); }},
    {"studentMobile", [](const Booking &b) { return opt(b.studentMobile); }},
    {"seatNumber", [](const Booking &b) { return opt(b.seatNumber); }},
    {"seatType", [](const Booking &b) { return QVariant(b.seatType); }},
    {"planName", [](const Booking &b) { return opt(b.planName); }},
    {"planSeatType", [](const Booking &b) { return QVariant(b.planSeatType); }},
    {"planPrice", [](const Booking &b) { return opt(b.planPrice); }},
    {"shiftName", [](const Booking &b) { return QVariant(b.shiftName); }},
    {"startDate", [](const Booking &b) { return QVariant(b.startDate); }},
    {"endDate", [](const Booking &b) { return QVariant(b.endDate); }},
    {"status", [](const Booking &b) { return QVariant(b.status); }},
};

// Both seat numbers and the requested shift can be none, while the status is a plain text that
// falls back to a default.
const Fields<SeatShiftRequest> requestFields {
    {"studentName", [](const SeatShiftRequest &r) { return opt(r.studentName); }},
    {"oldSeatNumber", [](const SeatShiftRequest &r) { return opt(r.oldSeatNumber); }},
    {"newSeatNumber", [](const SeatShiftRequest &r) { return opt(r.newSeatNumber); }},
    {"requestedShift", [](const SeatShiftRequest &r) { return opt(r.requestedShift); }},
    {"status", [](const SeatShiftRequest &r) { return QVariant(r.status); }},
};

const Fields<WalletTransaction> transactionFields {
    {"type", [](const WalletTransaction &t) { return QVariant(t.type); }},
    {"status", [](const WalletTransaction &t) { return QVariant(t.status); }},
    {"screenshotUrl", [](const WalletTransaction &t) { return QVariant(t.screenshotUrl); }},
    {"amount", [](const WalletTransaction &t) { return QVariant(t.amount); }},
    {"createdAt", [](const WalletTransaction &t) { return QVariant(t.createdAt); }},
};

const Fields<ExpenseEntry> expenseFields {
    {"amount", [](const ExpenseEntry &e) { return QVariant(e.amount); }},
    {"type", [](const ExpenseEntry &e) { return QVariant(e.type); }},
    {"title", [](const ExpenseEntry &e) { return QVariant(e.title); }},
};

const Fields<Notice> noticeFields {
    {"isActive", [](const Notice &n) { return QVariant(n.isActive); }},
    {"content", [](const Notice &n) { return QVariant(n.content); }},
    {"title", [](const Notice &n) { return QVariant(n.title); }},
};

// The student name is a plain text, so its absence shows as "null"; the entry time can be none.
const Fields<AdminAttendanceRecord> attendanceFields {
    {"status", [](const AdminAttendanceRecord &r) { return QVariant(r.status); }},
    {"studentName", [](const AdminAttendanceRecord &r) { return QVariant(r.studentName); }},
    {"inTime", [](const AdminAttendanceRecord &r) { return opt(r.inTime); }},
};

// Parses the object afresh for the named record type and then reads one field from the result. An
// ApiError thrown by a `fromJson` passes straight through to the test. A new record type needs a
// table above and a branch here.
QVariant fieldOf(const QString &record, const QJsonObject &json, const QString &field)
{
    if (record == "student")
        return studentFields.value(field)(StudentModel::fromJson(json));
    if (record == "user")
        return userFields.value(field)(User::fromJson(json));
    if (record == "branch")
        return branchFields.value(field)(Branch::fromJson(json));
    if (record == "seat")
        return seatFields.value(field)(Seat::fromJson(json));
    if (record == "shift")
        return shiftFields.value(field)(Shift::fromJson(json));
    if (record == "plan")
        return planFields.value(field)(LibraryPlan::fromJson(json));
    if (record == "booking")
        return bookingFields.value(field)(Booking::fromJson(json));
    if (record == "request")
        return requestFields.value(field)(SeatShiftRequest::fromJson(json));
    if (record == "transaction")
        return transactionFields.value(field)(WalletTransaction::fromJson(json));
    if (record == "expense")
        return expenseFields.value(field)(ExpenseEntry::fromJson(json));
    if (record == "notice")
        return noticeFields.value(field)(Notice::fromJson(json));
    if (record == "attendance")
        return attendanceFields.value(field)(AdminAttendanceRecord::fromJson(json));
    // qFatal does not return, so a misspelt record name ends the run and the function needs no
    // return value after it.
    qFatal("unknown record %s", qPrintable(record));
}

} // namespace

// Qt Test finds the tests through the private slots: a slot with the suffix `_data` supplies the
// rows, and the slot of the same name without it runs once for each row. Renaming one of a pair
// without the other breaks that link.
class RecordsTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test calls this once before the first test function, so relative and loopback image paths
    // already have a host to resolve against when any row is parsed.
    void initTestCase() { setBaseUrlSetting(kRoot + "/api"); }

    // The rule behind the rows is that numbers and numeric texts are read, with surrounding blanks
    // ignored, and unusable input gives 0.0 without an error.
    void parseDouble_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("expected");
        QTest::newRow("number") << QByteArray("5") << 5.0;
        QTest::newRow("fraction") << QByteArray("-2.75") << -2.75;
        QTest::newRow("text") << QByteArray("'5'") << 5.0;
        QTest::newRow("padded text") << QByteArray("'5.25 '") << 5.25;
        QTest::newRow("exponent text") << QByteArray("'1e3'") << 1000.0;
        QTest::newRow("null text") << QByteArray("'null'") << 0.0;
        QTest::newRow("empty text") << QByteArray("''") << 0.0;
        QTest::newRow("not a number") << QByteArray("'abc'") << 0.0;
        // QString's own number parsing accepts "inf", so a successful conversion alone is not
        // enough: the result must also be finite.
        QTest::newRow("infinite text") << QByteArray("'inf'") << 0.0;
        // A boolean does not count as a number, so true gives 0.0 and not 1.0.
        QTest::newRow("true") << QByteArray("true") << 0.0;
        QTest::newRow("null") << QByteArray("null") << 0.0;
        QTest::newRow("object") << QByteArray("{'a':1}") << 0.0;
    }
    void parseDouble()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, expected);
        // QCOMPARE allows a tiny relative difference between doubles. Against an expected 0.0 that
        // tolerance shrinks to nothing, so the fallback rows must match exactly.
        QCOMPARE(_parseDouble(val(json)), expected);
    }

    // `isDefault` records whether the input was unusable, which the expected number alone cannot
    // show. The same column tells the nullable parser's test when to expect none.
    void parseInt_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<int>("defaultValue");
        QTest::addColumn<int>("expected");
        QTest::addColumn<bool>("isDefault");
        QTest::newRow("number") << QByteArray("42") << 0 << 42 << false;
        QTest::newRow("fraction truncates") << QByteArray("12.7") << 0 << 12 << false;
        // Dropping the fraction of -3.5 gives -3; rounding down would give -4.
        QTest::newRow("negative truncates toward zero") << QByteArray("-3.5") << 0 << -3 << false;
        QTest::newRow("text") << QByteArray("' -17 '") << 0 << -17 << false;
        QTest::newRow("signed text") << QByteArray("'+8'") << 0 << 8 << false;
        // Text is stricter than a JSON number: 12.7 as a number becomes 12, but the text '12.5' is
        // not a whole number and gives the default, 7.
        QTest::newRow("fractional text") << QByteArray("'12.5'") << 7 << 7 << true;
        QTest::newRow("null with default") << QByteArray("null") << 30 << 30 << true;
        // Zero is a usable value and must not be swapped for the default of 30.
        QTest::newRow("zero is a value") << QByteArray("0") << 30 << 0 << false;
        QTest::newRow("null text") << QByteArray("'null'") << 5 << 5 << true;
        QTest::newRow("empty text") << QByteArray("''") << 5 << 5 << true;
        QTest::newRow("bool") << QByteArray("false") << 5 << 5 << true;
        // Converting an out-of-range double to int is undefined in C++, so the range has to be
        // checked before the cast. Both this number and the oversized text in the next row give
        // the default.
        QTest::newRow("beyond int") << QByteArray("1e20") << 5 << 5 << true;
        QTest::newRow("text beyond int") << QByteArray("'99999999999'") << 5 << 5 << true;
    }
    void parseInt()
    {
        QFETCH(QByteArray, json);
        QFETCH(int, defaultValue);
        QFETCH(int, expected);
        QFETCH(bool, isDefault);
        // Each row checks both parsers, which must agree on what is usable: where this one returns
        // the default, the nullable one returns none.
        QCOMPARE(_parseInt(val(json), defaultValue), expected);
        const std::optional<int> nullable = _parseNullableInt(val(json));
        QCOMPARE(nullable.has_value(), !isDefault);
        // Rows with unusable input leave nothing to dereference, and their expected column holds
        // the default, which does not apply to the nullable parser.
        if (nullable)
            QCOMPARE(*nullable, expected);
    }

    void asText_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        // Text is passed through with its blanks, unlike in the number parsers, which ignore them.
        QTest::newRow("text") << QJsonValue(" a b ") << " a b ";
        QTest::newRow("integer") << val("150") << "150";
        // This is 2^53 + 1, which a double cannot hold; going through one would print ...992.
        // Integers must therefore stay 64-bit until they are written.
        QTest::newRow("large integer") << val("9007199254740993") << "9007199254740993";
        QTest::newRow("fraction") << val("150.5") << "150.5";
        QTest::newRow("shortest fraction") << val("0.1") << "0.1";
        // 1e20 does not fit in 64 bits, so it is held as a double and written out in full with a
        // fractional digit. Very small values use an exponent instead, as the next row shows.
        QTest::newRow("integral double") << val("1e20") << "100000000000000000000.0";
        QTest::newRow("tiny") << val("1e-7") << "1.0e-07";
        QTest::newRow("bool") << QJsonValue(true) << "true";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "null";
        // A missing key and an explicit null give the same text. JSON text cannot express a
        // missing value, so this one is built directly.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << "null";
        QTest::newRow("array") << val("[1, 'x']") << "[1,\"x\"]";
        QTest::newRow("object") << val("{'k': null}") << "{\"k\":null}";
    }
    void asText()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        // The namespace is required: inside the class, the plain name would find this test slot
        // and not the function under test.
        QCOMPARE(brevanta::asText(value), expected);
    }

    // A value known to be a double keeps its ".0", whereas `asText` writes the JSON number 150 as
    // "150". The last case needs 17 significant digits to identify the same double again.
    void doubleTextKeepsAFractionalDigit()
    {
        QCOMPARE(doubleText(150.0), QString("150.0"));
        QCOMPARE(doubleText(0.0), QString("0.0"));
        // Comparing texts makes the sign visible; as doubles, -0.0 and 0.0 are equal.
        QCOMPARE(doubleText(-0.0), QString("-0.0"));
        QCOMPARE(doubleText(0.30000000000000004), QString("0.30000000000000004"));
    }

    // The path column is a QVariant so that an invalid one can stand for no path at all, as
    // distinct from a blank text. Both resolve to an empty URL.
    void resolveImageUrl_data()
    {
        QTest::addColumn<QVariant>("path");
        QTest::addColumn<QString>("expected");
        QTest::newRow("none") << QVariant() << "";
        QTest::newRow("blanks") << QVariant("   ") << "";
        // A bare name is trimmed and placed under /storage/, while a path starting with a slash is
        // appended to the root as it is. That is why the next row does not get a second /storage.
        QTest::newRow("bare name") << QVariant(" a.png ") << kRoot + "/storage/a.png";
        QTest::newRow("root relative") << QVariant("/storage/x/a.png") << kRoot + "/storage/x/a.png";
        QTest::newRow("other host") << QVariant("https://cdn.example.org/a.png?s=1")
                                    << "https://cdn.example.org/a.png?s=1";
        // An address on the local machine keeps only its path and moves to the configured root:
        // port 8000, the query ?x=1 and the fragment #f are all dropped. Absolute URLs on other
        // hosts stay whole, query included.
        QTest::newRow("localhost") << QVariant("http://localhost:8000/storage/a.png?x=1#f")
                                   << kRoot + "/storage/a.png";
        QTest::newRow("loopback root path") << QVariant("http://127.0.0.1/") << kRoot + "/";
        // With no path there is nothing to move to the configured root, so the address comes back
        // unchanged; a single trailing slash, as in the row before, is enough to count as a path.
        QTest::newRow("loopback without path") << QVariant("http://127.0.0.1") << "http://127.0.0.1";
        // An upper-case scheme is not recognised as an absolute URL, so the whole text is treated
        // as a bare name under /storage/.
        QTest::newRow("scheme is case-sensitive")
            << QVariant("HTTP://x/a.png") << kRoot + "/storage/HTTP://x/a.png";
    }
    void resolveImageUrl()
    {
        QFETCH(QVariant, path);
        QFETCH(QString, expected);
        // Only an invalid QVariant becomes none. A blank text is passed on as text, so the
        // function's own trimming is what handles it.
        const std::optional<QString> input
            = path.isValid() ? std::optional<QString>(path.toString()) : std::nullopt;
        QCOMPARE(brevanta::resolveImageUrl(input), expected);
    }

    // One row per fallback rule: the record built from json has field equal to expected
    // (an invalid QVariant stands for none).
    void fields_data()
    {
        // These four columns are handed to `fieldOf` and the comparison in `fields`. The record
        // and field names are keys of the test's own tables, not JSON keys, so "photoUrl" is the
        // field while 'photo_url' is what the fixture contains.
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("field");
        QTest::addColumn<QVariant>("expected");

        QTest::newRow("student id text") << "student" << QByteArray("{'id':'12'}") << "id" << QVariant(12);
        QTest::newRow("student id missing") << "student" << QByteArray("{}") << "id" << QVariant(0);
        QTest::newRow("student name absent")
            << "student" << QByteArray("{}") << "name" << QVariant(QString(""));
        QTest::newRow("student mobile NULL")
            << "student" << QByteArray("{'mobile':'NULL'}") << "mobile" << QVariant(QString(""));
        // This number is larger than a 32-bit int can hold, so it must reach the text without
        // being narrowed or given an exponent.
        QTest::newRow("student mobile number") << "student" << QByteArray("{'mobile':9876543210}") << "mobile"
                                               << QVariant(QString("9876543210"));
        QTest::newRow("student email null text")
            << "student" << QByteArray("{'email':'null'}") << "email" << QVariant();
        // For the email, 'null' in lower case means none but 'Null' is kept, so the comparison
        // must not ignore case.
        QTest::newRow("student email Null is text")
            << "student" << QByteArray("{'email':'Null'}") << "email" << QVariant(QString("Null"));
        QTest::newRow("student photo fallback") << "student" << QByteArray("{'photo':'p.jpg'}") << "photoUrl"
                                                << QVariant(kRoot + "/storage/p.jpg");
        // The fallback depends on null or absence, not on emptiness. An empty 'photo_url' is a
        // value, so 'photo' is not consulted and the result is an empty URL; the next row shows
        // null letting 'p.jpg' through.
        QTest::newRow("student empty photo_url wins")
            << "student" << QByteArray("{'photo_url':'','photo':'p.jpg'}") << "photoUrl"
            << QVariant(QString(""));
        QTest::newRow("student null photo_url falls back")
            << "student" << QByteArray("{'photo_url':null,'photo':'p.jpg'}") << "photoUrl"
            << QVariant(kRoot + "/storage/p.jpg");
        QTest::newRow("student branch id text")
            << "student" << QByteArray("{'branch_id':' 4 '}") << "branchId" << QVariant(4);
        QTest::newRow("student branch id empty")
            << "student" << QByteArray("{'branch_id':''}") << "branchId" << QVariant();
        QTest::newRow("student nested wallet")
            << "student" << QByteArray("{'wallet_balance':null,'wallet':{'balance':'250'}}")
            << "walletBalance" << QVariant(250.0);
        // The text '0' is a balance, so the nested 99 must not replace it. Only a null or missing
        // balance leads to the wallet object.
        QTest::newRow("student zero balance skips wallet")
            << "student" << QByteArray("{'wallet_balance':'0','wallet':{'balance':99}}") << "walletBalance"
            << QVariant(0.0);
        QTest::newRow("student wallet not an object")
            << "student" << QByteArray("{'wallet':[{'balance':99}]}") << "walletBalance" << QVariant(0.0);
        QTest::newRow("student status default")
            << "student" << QByteArray("{}") << "status" << QVariant(QString("active"));
        // Creation dates come from a chain of keys. Here 'joined_date' is taken ahead of
        // 'created_at_formatted', and the row below puts 'created_at' ahead of
        // 'registration_date'.
        QTest::newRow("student joined date")
            << "student" << QByteArray("{'joined_date':'2024-01-02','created_at_formatted':'x'}")
            << "createdAt" << QVariant(QString("2024-01-02"));
        QTest::newRow("student created_at first")
            << "student" << QByteArray("{'created_at':'a','registration_date':'b'}") << "createdAt"
            << QVariant(QString("a"));
        QTest::newRow("student no created date")
            << "student" << QByteArray("{}") << "createdAt" << QVariant();
        // Each of the four texts takes its own path: a null end date is none, an object is reduced
        // to an empty text, a number keeps its digits and a boolean becomes "true". The nested
        // seat's 'B2' is not used because the booking has its own seat number.
        QTest::newRow("student active booking, keys the list shows")
            << "student"
            << QByteArray("{'active_booking':{'id':3,'end_date':null,'end_date_raw':{'d':1},'seat_number':"
                          "1234567890.125,'plan_name':true,'seat':{'seat_number':'B2'}}}")
            << "activeBooking" << QVariant(QStringList {"none", "", "1234567890.125", "true"});
        // The 19-digit number is written with 15 significant digits and an exponent here, whereas
        // `asText` keeps long integers exact. Replacing this conversion with `asText` would change
        // the result.
        QTest::newRow("student active booking, texts and a long number")
            << "student"
            << QByteArray("{'active_booking':{'end_date':'2025-06-30','end_date_raw':'2025-06-30 00:00:00',"
                          "'seat_number':1234567890123456789,'plan_name':'Monthly'}}")
            << "activeBooking"
            << QVariant(QStringList {"2025-06-30", "2025-06-30 00:00:00", "1.23456789012346e+18", "Monthly"});
        QTest::newRow("student active booking not object")
            << "student" << QByteArray("{'active_booking':'3'}") << "activeBooking" << QVariant();

        // An absent user name is the text "null", while an absent student name is empty. The two
        // record types deliberately need separate expectations, so a shared default would break
        // one of them.
        QTest::newRow("user name absent")
            << "user" << QByteArray("{}") << "name" << QVariant(QString("null"));
        QTest::newRow("user email null")
            << "user" << QByteArray("{'email':null}") << "email" << QVariant(QString("null"));
        QTest::newRow("user role") << "user" << QByteArray("{'role':'staff'}") << "role"
                                   << QVariant(QString("staff"));
        QTest::newRow("user mobile absent") << "user" << QByteArray("{}") << "mobile" << QVariant();
        QTest::newRow("user branch id fraction")
            << "user" << QByteArray("{'branch_id':2.9}") << "branchId" << QVariant(2);

        // A branch is public unless told otherwise: 0, '0' and false switch it off, but null and
        // the text 'false' leave it public.
        QTest::newRow("branch public by default")
            << "branch" << QByteArray("{}") << "isPublic" << QVariant(true);
        QTest::newRow("branch public text 0")
            << "branch" << QByteArray("{'is_public':'0'}") << "isPublic" << QVariant(false);
        QTest::newRow("branch public number 0")
            << "branch" << QByteArray("{'is_public':0}") << "isPublic" << QVariant(false);
        QTest::newRow("branch public false")
            << "branch" << QByteArray("{'is_public':false}") << "isPublic" << QVariant(false);
        QTest::newRow("branch public text false")
            << "branch" << QByteArray("{'is_public':'false'}") << "isPublic" << QVariant(true);
        QTest::newRow("branch public null")
            << "branch" << QByteArray("{'is_public':null}") << "isPublic" << QVariant(true);
        // The value is a text that itself contains JSON. After the quotes are replaced, the
        // escaped ones remain inside the outer text, which is then parsed a second time to give
        // the two names.
        QTest::newRow("branch amenities json text")
            << "branch" << QByteArray("{'amenities_json':'[\\'WiFi\\',\\'AC\\']'}") << "amenities"
            << QVariant(QStringList {"WiFi", "AC"});
        // A text that is not JSON gives an empty list, and the 'amenities' array is still not
        // consulted: having a non-null 'amenities_json' settles the source.
        QTest::newRow("branch amenities comma text")
            << "branch" << QByteArray("{'amenities_json':'WiFi, AC','amenities':['x']}") << "amenities"
            << QVariant(QStringList {});
        // One number among the names empties the whole list; the valid "WiFi" is not kept. The
        // same mix in a real array raises an error instead, as `branchAmenityArrayMustHoldTexts`
        // shows.
        QTest::newRow("branch amenities json text with number")
            << "branch" << QByteArray("{'amenities_json':'[\\'WiFi\\',3]'}") << "amenities"
            << QVariant(QStringList {});
        QTest::newRow("branch amenities json number")
            << "branch" << QByteArray("{'amenities_json':5}") << "amenities" << QVariant(QStringList {});
        QTest::newRow("branch amenities array")
            << "branch" << QByteArray("{'amenities_json':['WiFi','Locker']}") << "amenities"
            << QVariant(QStringList {"WiFi", "Locker"});
        // The plain 'amenities' key is lenient: entries that are not texts are converted, so 3
        // becomes "3" and null becomes "null". It is reached here because 'amenities_json' is
        // null.
        QTest::newRow("branch plain amenities")
            << "branch" << QByteArray("{'amenities_json':null,'amenities':['WiFi',3,null]}") << "amenities"
            << QVariant(QStringList {"WiFi", "3", "null"});
        QTest::newRow("branch name absent")
            << "branch" << QByteArray("{}") << "name" << QVariant(QString("null"));
        QTest::newRow("branch library code absent")
            << "branch" << QByteArray("{}") << "libraryCode" << QVariant(QString(""));
        QTest::newRow("branch lat text")
            << "branch" << QByteArray("{'lat':' 12.5 '}") << "lat" << QVariant(12.5);
        QTest::newRow("branch lat integer")
            << "branch" << QByteArray("{'lat':12}") << "lat" << QVariant(12.0);
        QTest::newRow("branch lat unusable")
            << "branch" << QByteArray("{'lat':'north'}") << "lat" << QVariant();
        QTest::newRow("branch lat absent") << "branch" << QByteArray("{}") << "lat" << QVariant();
        QTest::newRow("branch wallet text")
            << "branch" << QByteArray("{'wallet_balance':'99.5'}") << "walletBalance" << QVariant(99.5);
        QTest::newRow("branch upi nested")
            << "branch" << QByteArray("{'upi':{'upi_id':'lib@upi','payee_name':'Lib'}}") << "upiId"
            << QVariant(QString("lib@upi"));
        QTest::newRow("branch payee nested")
            << "branch" << QByteArray("{'upi':{'upi_id':'lib@upi','payee_name':'Lib'}}") << "payeeName"
            << QVariant(QString("Lib"));
        // The nested 'upi' object only fills gaps, so the top-level id 'a@b' is kept over
        // 'lib@upi'.
        QTest::newRow("branch upi top level wins")
            << "branch" << QByteArray("{'upi_id':'a@b','upi':{'upi_id':'lib@upi'}}") << "upiId"
            << QVariant(QString("a@b"));
        QTest::newRow("branch upi not object")
            << "branch" << QByteArray("{'upi':'lib@upi'}") << "upiId" << QVariant();
        QTest::newRow("branch head photo fallback") << "branch" << QByteArray("{'head_photo':'/h.png'}")
                                                    << "headPhotoUrl" << QVariant(kRoot + "/h.png");
        QTest::newRow("branch banner url first")
            << "branch" << QByteArray("{'banner_image_url':'https://x.org/b.png','banner_image':'b.png'}")
            << "bannerImage" << QVariant(QString("https://x.org/b.png"));
        QTest::newRow("branch banner fallback") << "branch" << QByteArray("{'banner_image':'b.png'}")
                                                << "bannerImage" << QVariant(kRoot + "/storage/b.png");

        // Row values must have exactly the column types declared above, and a bare literal would
        // not match a QString column. The helper converts the three texts, and its QVariant
        // parameter accepts plain booleans, numbers and literals; a literal becomes a QString.
        const auto row = [](const char *name, const char *record, const char *json, const char *field,
                            const QVariant &expected) {
            QTest::newRow(name) << QString(record) << QByteArray(json) << QString(field) << expected;
        };
        // An occupant made only of blanks counts as nobody, so the seat is free. Testing for a
        // non-empty text without trimming would mark it as booked.
        row("seat blank occupant", "seat", "{'current_occupant':'   '}", "isBooked", false);
        row("seat blank occupant available", "seat", "{'current_occupant':'  '}", "isAvailable", true);
        row("seat occupied", "seat", "{'current_occupant':'Asha'}", "isAvailable", false);
        row("seat maintenance not booked", "seat", "{'status':'maintenance'}", "isBooked", false);
        row("seat maintenance not available", "seat", "{'status':'maintenance'}", "isAvailable", false);
        row("seat defaults type", "seat", "{}", "type", "general");
        row("seat defaults gender", "seat", "{}", "allowedGender", "all");
        row("seat number integer", "seat", "{'seat_number':12}", "seatNumber", "12");
        row("shift without end", "shift", "{'start_time':'08:00'}", "formattedHours", "Standard Hours");
        row("shift with both", "shift", "{'start_time':'08:00 AM','end_time':'02:00 PM'}", "formattedHours",
            "08:00 AM - 02:00 PM");
        row("plan duration default", "plan", "{}", "duration", 30);
        // An explicit 0 is kept. Only a missing or unreadable duration turns into 30, as the rows
        // on either side show.
        row("plan duration zero", "plan", "{'duration':0}", "duration", 0);
        row("plan duration unusable", "plan", "{'duration':'month'}", "duration", 30);
        row("plan seat type default", "plan", "{}", "seatType", "general");
        row("plan seat type fallback", "plan", "{'type':'premium'}", "seatType", "premium");
        row("plan seat type first", "plan", "{'seat_type':'general','type':'premium'}", "seatType",
            "general");
        row("plan price text", "plan", "{'price':'1200.50'}", "price", 1200.5);
        row("plan shift null", "plan", "{'shift':null}", "shiftName", QVariant());
        row("plan shift", "plan", "{'shift':{'name':'Morning'}}", "shiftName", "Morning");
        row("booking seat type from seat", "booking", "{'seat':{'type':'premium'}}", "seatType", "premium");
        row("booking plan seat type from seat", "booking", "{'seat':{'type':'premium'}}", "planSeatType",
            "premium");
        // The plan's own seat type is preferred, and the seat's type is used only when there is no
        // plan to ask. Here that gives "general" even though the seat is premium.
        row("booking plan seat type from plan", "booking",
            "{'seat':{'type':'premium'},'library_plan':{'seat_type':'general'}}", "planSeatType", "general");
        row("booking seat type default", "booking", "{'seat':'A1'}", "seatType", "general");
        row("booking seat number from seat", "booking", "{'seat':{'seat_number':'A1'}}", "seatNumber", "A1");
        row("booking seat number none", "booking", "{}", "seatNumber", QVariant());
        // The price is looked up in order: 'plan_price', then 'price', then the plan's price. Null
        // is passed over, so '1500' is used here.
        row("booking price fallback", "booking", "{'plan_price':null,'price':'1500'}", "planPrice", 1500.0);
        // A value that is present but unreadable ends the search with 0.0. The 900 in the plan is
        // not reached, and the result is not none.
        row("booking unusable price stops", "booking", "{'plan_price':'abc','library_plan':{'price':900}}",
            "planPrice", 0.0);
        row("booking price from plan", "booking", "{'library_plan':{'price':900}}", "planPrice", 900.0);
        row("booking no price", "booking", "{}", "planPrice", QVariant());
        row("booking plan name", "booking", "{'library_plan':{'name':'Monthly'}}", "planName", "Monthly");
        row("booking no plan name", "booking", "{}", "planName", QVariant());
        // An empty shift name is a name and is kept; "Standard Shift" appears only when there is
        // no shift to read, as in the next row.
        row("booking empty shift name", "booking", "{'library_plan':{'shift':{'name':''}}}", "shiftName", "");
        row("booking plan without shift", "booking", "{'library_plan':{}}", "shiftName", "Standard Shift");
        row("booking shift name first", "booking", "{'shift_name':'Evening','library_plan':{'shift':{}}}",
            "shiftName", "Evening");
        row("booking plain date", "booking", "{'start_date':'2024-03-01'}", "startDate", "2024-03-01");
        // A date-time is cut to its date part without converting the time zone, so the result is
        // the day as written.
        row("booking date-time", "booking", "{'start_date':'2024-03-01T10:00:00.000Z'}", "startDate",
            "2024-03-01");
        row("booking no end date", "booking", "{}", "endDate", "");
        // A student object without a name gives the text "null", but no usable student object
        // gives none. Seat shift requests differ: there, a student without a name is none.
        row("booking student without name", "booking", "{'student':{'mobile':'98'}}", "studentName", "null");
        row("booking student mobile", "booking", "{'student':{'mobile':98}}", "studentMobile", "98");
        row("booking no student", "booking", "{'student':'Asha'}", "studentName", QVariant());
        row("booking flat name first", "booking", "{'student_name':'A','student':{'name':'B'}}",
            "studentName", "A");
        row("booking status default", "booking", "{}", "status", "active");
        row("request no shift", "request", "{}", "requestedShift", QVariant());
        row("request status default", "request", "{}", "status", "pending");
        row("request nested seats", "request", "{'old_seat':{'seat_number':'A1'},'new_seat':{}}",
            "oldSeatNumber", "A1");
        row("request nested seat without number", "request", "{'new_seat':{}}", "newSeatNumber", QVariant());
        row("request student nested", "request", "{'student':{'name':'Asha'}}", "studentName", "Asha");
        row("request student without name", "request", "{'student':{}}", "studentName", QVariant());

        row("transaction type default", "transaction", "{}", "type", "credit");
        row("transaction status default", "transaction", "{}", "status", "pending");
        row("transaction screenshot name", "transaction", "{'screenshot':'utr.jpg'}", "screenshotUrl",
            kRoot + "/storage/utr.jpg");
        row("transaction no screenshot", "transaction", "{}", "screenshotUrl", "");
        row("transaction amount text", "transaction", "{'amount':' 500 '}", "amount", 500.0);
        row("transaction no date", "transaction", "{}", "createdAt", "");
        row("expense amount text", "expense", "{'amount':'250.50'}", "amount", 250.5);
        row("expense type default", "expense", "{}", "type", "expense");
        row("expense title default", "expense", "{}", "title", "");
        // A notice is the opposite of a branch's public flag: it is inactive unless the value is
        // 1, '1' or true. The text 'true' and the number 2 leave it inactive.
        row("notice active text", "notice", "{'is_active':'1'}", "isActive", true);
        row("notice active number", "notice", "{'is_active':1}", "isActive", true);
        row("notice active bool", "notice", "{'is_active':true}", "isActive", true);
        row("notice text true", "notice", "{'is_active':'true'}", "isActive", false);
        row("notice inactive number", "notice", "{'is_active':2}", "isActive", false);
        row("notice absent", "notice", "{}", "isActive", false);
        row("notice message", "notice", "{'message':'Closed'}", "content", "Closed");
        row("notice content first", "notice", "{'content':'A','message':'B'}", "content", "A");
        row("notice no content", "notice", "{}", "content", "");
        // A missing title gets a visible default, while missing content stays empty.
        row("notice title default", "notice", "{}", "title", "Notice Alert");
        row("attendance status default", "attendance", "{}", "status", "absent");
        row("attendance name absent", "attendance", "{}", "studentName", "null");
        row("attendance in time", "attendance", "{'in_time':'09:15:00'}", "inTime", "09:15:00");
    }
    void fields()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        QFETCH(QString, field);
        QFETCH(QVariant, expected);
        const QVariant actual = fieldOf(record, obj(json), field);
        // Validity is compared first, so a mix-up between none and an empty or zero value is
        // reported as exactly that, before the values are compared.
        QCOMPARE(actual.isValid(), expected.isValid());
        QCOMPARE(actual, expected);
    }

    // A real array under 'amenities_json' must hold only texts, and a wrong entry makes the whole
    // branch fail to parse. The list is neither emptied nor converted, unlike with the text form
    // and the 'amenities' key.
    void branchAmenityArrayMustHoldTexts()
    {
        try {
            Branch::fromJson(obj("{'amenities_json':['WiFi',3]}"));
            // Reached only when parsing did not throw; without it, a parser that silently accepted
            // the number would pass.
            QFAIL("no failure");
        } catch (const ApiError &error) {
            // The exact wording is part of the check: it names the JSON type found and the key, so
            // changing either in the parser means changing this text.
            QCOMPARE(error.message(),
                     QString("type 'int' is not a subtype of type 'String' in amenities_json"));
            QVERIFY(!error.isServiceFailure());
        }
        QVERIFY_THROWS_EXCEPTION(ApiError, Branch::fromJson(obj("{'amenities_json':[null]}")));
    }

    // A shift may be null or absent, but any other value that is not an object is an error. This
    // is stricter than for a plan within a booking, where a wrong type is treated as missing.
    void planShiftMustBeAnObject()
    {
        try {
            LibraryPlan::fromJson(obj("{'shift':'Morning'}"));
            QFAIL("no failure");
        } catch (const ApiError &error) {
            QCOMPARE(error.message(),
                     QString("type 'String' is not a subtype of type 'Map<String, dynamic>' in shift"));
        }
        // The failure comes from the plan inside the booking and must reach the caller of the
        // booking's `fromJson` unchanged in type.
        QVERIFY_THROWS_EXCEPTION(ApiError, Booking::fromJson(obj("{'library_plan':{'shift':[1]}}")));
        // A plan that is not an object is simply missing.
        QVERIFY(!Booking::fromJson(obj("{'library_plan':'Monthly'}")).libraryPlan);
    }

    // Reads one complete booking and checks both the nested records and the flat fields filled
    // from them, such as the seat number 'B4' and the price 1500 that the booking itself does not
    // carry.
    void bookingKeepsItsNestedRecords()
    {
        const Booking booking = Booking::fromJson(
            obj("{'id':'5','seat':{'id':2,'seat_number':'B4','type':'premium','current_occupant':'Asha'},"
                "'library_plan':{'id':3,'name':'Monthly','price':1500,'duration':30,"
                "'shift':{'id':1,'name':'Morning','start_time':'06:00','end_time':'12:00'}},"
                "'start_date':'2024-03-01T00:00:00Z','end_date':'2024-03-31','status':'pending'}"));
        QCOMPARE(booking.id, 5);
        QVERIFY(booking.seat && booking.seat->isBooked());
        QCOMPARE(booking.seatNumber, std::optional<QString>("B4"));
        QCOMPARE(booking.planName, std::optional<QString>("Monthly"));
        QCOMPARE(booking.planPrice, std::optional<double>(1500.0));
        QCOMPARE(booking.shiftName, QString("Morning"));
        QCOMPARE(booking.libraryPlan->shift->formattedHours(), QString("06:00 - 12:00"));
        // The plan is present but has no seat type, so its own default "general" wins over the
        // seat's 'premium'. The seat's type is used only when the booking has no plan.
        QCOMPARE(booking.planSeatType, QString("general"));
        QCOMPARE(booking.endDate, QString("2024-03-31"));
    }

    // Within one list, bookings that carry equal nested objects share one nested record; an object
    // that differs, under the same id or not, is read on its own.
    void bookingsOfOneListShareEqualNestedRecords()
    {
        // These fragments are reused as text and parsed again for each booking. Any sharing must
        // therefore come from equal content, not from passing the same JSON object twice.
        const QByteArray seat = "'seat':{'id':2,'seat_number':'B4','type':'premium'}";
        const QByteArray plan = "'library_plan':{'id':3,'name':'Monthly','shift':{'id':1,'name':'Morning'}}";
        QList<Booking> bookings;
        {
            // Sharing lasts as long as this object lives, so it needs a name: an unnamed temporary
            // would be destroyed at the end of its own statement. The bookings are declared
            // outside the block, and their nested records are read after the scope has ended.
            const NestedRecordScope scope;
            bookings << Booking::fromJson(obj("{'id':1," + seat + "," + plan + "}"))
                     << Booking::fromJson(obj("{'id':2," + seat + "," + plan + "}"))
                     << Booking::fromJson(obj("{'id':3,'seat':{'id':2,'seat_number':'B5','type':'premium'},"
                                              "'library_plan':{'id':3,'name':'Monthly','shift':{'id':1,"
                                              "'name':'Evening'}}}"));
        }
        QVERIFY(bookings[0].seat.isSharedWith(bookings[1].seat));
        QVERIFY(bookings[0].libraryPlan.isSharedWith(bookings[1].libraryPlan));
        // The third seat has the same id, 2, but another number, B5. Looking up shared records by
        // id alone would hand it the first seat and show "B4".
        QVERIFY(!bookings[0].seat.isSharedWith(bookings[2].seat));
        QCOMPARE(bookings[2].seatNumber, std::optional<QString>("B5"));
        QCOMPARE(bookings[2].shiftName, QString("Evening"));
        QCOMPARE(bookings[1].shiftName, QString("Morning"));
        // Outside a list every booking has its own; equality still compares the records.
        const Booking alone = Booking::fromJson(obj("{'id':1," + seat + "," + plan + "}"));
        QVERIFY(!alone.seat.isSharedWith(bookings[0].seat));
        QCOMPARE(alone, bookings[0]);
    }

    void plainConstructors()
    {
        // The constructor stores the status it is given, even an empty one; the "pending" default
        // belongs to `fromJson` alone. The omitted trailing arguments stay none.
        const SeatShiftRequest placeholder(0, 0, 0, 0, QString());
        QCOMPARE(placeholder.status, QString());
        QVERIFY(!placeholder.studentName && !placeholder.oldSeatNumber && !placeholder.newSeatNumber
                && !placeholder.requestedShift);
        // Each argument has a different value, so swapping two parameters, such as the old and new
        // seat ids, would make the comparison fail.
        const SeatShiftRequest request(1, 2, 3, 4, "pending", "Asha", "A1", "B2", "Morning");
        QCOMPARE(request,
                 SeatShiftRequest::fromJson(obj("{'id':1,'student_id':2,'old_seat_id':3,'new_seat_id':4,"
                                                "'status':'pending','student_name':'Asha',"
                                                "'old_seat_number':'A1','new_seat_number':'B2',"
                                                "'requested_shift':'Morning'}")));

        // The entry and exit times are none, and "absent" equals the status that `fromJson` fills
        // in for missing data, so both ways of building the record give the same result.
        const AdminAttendanceRecord absent(7, "Asha", std::nullopt, "absent");
        QCOMPARE(absent, AdminAttendanceRecord::fromJson(obj("{'student_id':7,'student_name':'Asha'}")));
        QVERIFY(!absent.inTime && !absent.outTime);
    }

    // QJsonObject sorts its keys, so a chosen order can only be checked on OrderedJson.
    // Default-constructed records are enough, because fields without a value are still written.
    void toJsonKeyOrder()
    {
        // Splits at every single space, so the blank at the end of each continued literal below
        // matters: without it, two adjacent keys would join into one.
        const auto keys = [](const char *spaced) { return QString(spaced).split(' '); };
        QCOMPARE(
            StudentModel().toJson().keys(),
            keys(
                "id name mobile email gender address student_code photo_url branch_id branch_name "
                "branch_address branch_code branch_contact wallet_balance status created_at active_booking"));
        QCOMPARE(User().toJson().keys(), keys("id name email mobile role branch_id status"));
        QCOMPARE(
            Branch().toJson().keys(),
            keys(
                "id admin_id name slug library_code address description head_name head_designation "
                "head_photo_url google_map_url contact wifi_ip lat lng amenities_json is_public banner_image "
                "status wallet_balance upi_id payee_name"));
    }

    // None is written as null, while a plain balance is written as its 0.0. Fields also move to
    // the key they are written under: 'amenities' comes out as 'amenities_json', and the number 0
    // as the boolean false.
    void toJsonWritesNoneAsNull()
    {
        const OrderedJson json = StudentModel::fromJson(obj("{'id':3}")).toJson();
        QVERIFY(json.value("email").isNull());
        QVERIFY(json.value("active_booking").isNull());
        QCOMPARE(json.value("wallet_balance").toDouble(), 0.0);
        const OrderedJson branch = Branch::fromJson(obj("{'amenities':['a'],'is_public':0}")).toJson();
        QCOMPARE(branch.value("amenities_json"), QJsonValue(QJsonArray {"a"}));
        QCOMPARE(branch.value("is_public"), QJsonValue(false));
    }

    // What the session store does: write a record's JSON, read the bytes back with fromJson.
    void roundTrip_data()
    {
        QTest::addColumn<QString>("record");
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("student empty") << "student" << QByteArray("{}");
        // Filled from fallback keys and loosely typed values on purpose. The localhost photo
        // becomes a URL on the configured root, is written as 'photo_url', and must resolve to
        // itself when read again; the nested balance and 'joined_date' likewise return through
        // their main keys.
        QTest::newRow("student full")
            << "student"
            << QByteArray(
                   "{'id':'7','name':'Asha','mobile':'NULL','email':'a@x.in','gender':'female',"
                   "'address':'Lane 2','student_code':1234,'photo':'http://localhost:8000/storage/p.jpg?v=2',"
                   "'branch_id':'3','branch_name':'Main','branch_address':'Road 1','branch_code':'LIB001',"
                   "'branch_contact':'98','wallet':{'balance':'99.99'},'status':'inactive',"
                   "'joined_date':'2024-01-05','active_booking':{'id':9,'seat':{'seat_number':'A1'}}}");
        QTest::newRow("user empty") << "user" << QByteArray("{}");
        // 'permissions' is not among the keys a user writes, so this row also shows that an extra
        // input key does not disturb the comparison.
        QTest::newRow("user full")
            << "user"
            << QByteArray("{'id':1,'name':'Ravi','email':'r@x.in','mobile':98,'role':'admin','branch_id':2,"
                          "'status':'active','permissions':['a']}");
        QTest::newRow("branch empty") << "branch" << QByteArray("{}");
        // Each value that needs conversion must settle after one reading: amenities given as JSON
        // text are written as an array, '0' as false, and the nested payment details as top-level
        // keys. All of these are forms the parser accepts again.
        QTest::newRow("branch full")
            << "branch"
            << QByteArray(
                   "{'id':2,'admin_id':'5','name':'North','slug':'north','library_code':'LIB002',"
                   "'address':'A','description':'D','head_name':'H','head_designation':'Head',"
                   "'head_photo':'h.png','google_map_url':'https://maps.example/x','contact':'011',"
                   "'wifi_ip':'1.2.3.4, 5.6.7.8','lat':'28.6139','lng':77.209,'amenities_json':'[\\'WiFi\\',"
                   "\\'AC\\']','is_public':'0','banner_image_url':'/storage/banner.png','status':'active',"
                   "'wallet_balance':'1500.25','upi':{'upi_id':'north@upi','payee_name':'North Library'}}");
    }
    void roundTrip()
    {
        QFETCH(QString, record);
        QFETCH(QByteArray, json);
        // Goes through the written bytes and a fresh parse, not the in-memory values, so that
        // number formatting and text escaping are tested as well.
        const auto reread
            = [](const OrderedJson &written) { return QJsonDocument::fromJson(written.toJson()).object(); };
        if (record == "student") {
            const StudentModel first = StudentModel::fromJson(obj(json));
            // The second record is compared with the first, not with the fixture: the first
            // reading already normalises ids, URLs and defaults, and the rule is that a further
            // reading changes nothing more.
            QCOMPARE(StudentModel::fromJson(reread(first.toJson())), first);
        } else if (record == "user") {
            const User first = User::fromJson(obj(json));
            QCOMPARE(User::fromJson(reread(first.toJson())), first);
        } else {
            // Any name other than "student" or "user" lands here, so a row for another record type
            // needs its own branch above.
            const Branch first = Branch::fromJson(obj(json));
            QCOMPARE(Branch::fromJson(reread(first.toJson())), first);
        }
    }

    void branchCopyWithChangesOnlyTheBanner()
    {
        const Branch branch = Branch::fromJson(obj("{'id':4,'name':'N','banner_image':'b.png','lat':1.5}"));
        // A null text is a real replacement meaning no banner; it does not mean "keep the old
        // one".
        const Branch copy = branch.copyWith(QString());
        QCOMPARE(copy.bannerImage, QString());
        // Starting from the original and clearing one member makes the equality check cover every
        // other compared field, such as the name and latitude, without listing them.
        Branch expected = branch;
        expected.bannerImage.clear();
        QCOMPARE(copy, expected);
        QCOMPARE(branch.copyWith("https://x.org/n.png").bannerImage, QString("https://x.org/n.png"));
    }
};

// Supplies a main function with a QCoreApplication, so the tests run without a display. The
// generated moc file has to be included after it because the class with Q_OBJECT is defined in
// this source file and not in a header.
QTEST_GUILESS_MAIN(RecordsTest)
#include "test_records.moc"
