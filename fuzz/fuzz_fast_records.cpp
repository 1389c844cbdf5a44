// Arbitrary bytes through both readers of a reply: Qt's parser and the fast reader (models/fast_json.h).
// Wherever the fast reader takes a body (an object; it leaves any other to Qt's parser), Qt's parser
// must take it too, and every object found at any depth must give every record equal to the one Qt's
// reading gives, or fail with the same text; a list reply under "items" or "data" must give the same
// records or the same failure either way. Anything else (a crash, a sanitizer report, a difference) is
// a fault.

#include "models/api_error.h"
#include "models/fast_json.h"
#include "models/list_reading.h"
#include "models/models.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

using namespace brevanta;

namespace {

// A record, or the text of the ApiError it failed with.
template<typename T> struct Outcome
{
    std::optional<T> record;
    QString failure;
    bool operator==(const Outcome &) const = default;
};

template<typename T, typename Object> Outcome<T> outcomeOf(const Object &object)
{
    try {
        return {T::read(object), {}};
    } catch (const ApiError &error) {
        return {std::nullopt, error.textForm()};
    }
}

template<typename T> void compare(const json::QtObject &qt, const json::FastObject &fast)
{
    if (!(outcomeOf<T>(qt) == outcomeOf<T>(fast)))
        std::abort();
}

// A value as a reader sees it: texts as decoded. Qt keeps a text that is only a byte-order mark apart
// from the empty text it reads as, so the raw values would differ where every record reads them alike.
QJsonValue decoded(const QJsonValue &value)
{
    if (value.isString())
        return QJsonValue(value.toString());
    if (value.isArray()) {
        QJsonArray array;
        for (const QJsonValue &element : value.toArray())
            array.append(decoded(element));
        return array;
    }
    if (value.isObject()) {
        QJsonObject object;
        const QJsonObject source = value.toObject();
        for (auto it = source.begin(); it != source.end(); ++it)
            object.insert(it.key(), decoded(it.value()));
        return object;
    }
    return value;
}

void compareRecords(const json::QtObject &qt, const json::FastObject &fast)
{
    // Nested records are shared only inside a scope, and read alike outside one.
    compare<StudentModel>(qt, fast);
    compare<User>(qt, fast);
    compare<Branch>(qt, fast);
    compare<Seat>(qt, fast);
    compare<Shift>(qt, fast);
    compare<LibraryPlan>(qt, fast);
    compare<Booking>(qt, fast);
    compare<SeatShiftRequest>(qt, fast);
    compare<WalletTransaction>(qt, fast);
    compare<ExpenseEntry>(qt, fast);
    compare<Notice>(qt, fast);
    compare<AdminAttendanceRecord>(qt, fast);
    if (decoded(qt.toQt()) != decoded(fast.toQt()))
        std::abort();
}

// Walks both trees together: the same kinds, texts and numbers, objects by their keys as each reader
// looks them up.
void visit(const json::QtValue &qt, const json::FastValue &fast)
{
    if (qt.kind() != fast.kind() || json::asText(qt) != json::asText(fast))
        std::abort();
    // Bit for bit: != takes -0.0 for 0.
    if (qt.kind() == json::Kind::Number
        && (std::bit_cast<quint64>(qt.toDouble()) != std::bit_cast<quint64>(fast.toDouble())
            || qt.toInteger() != fast.toInteger()))
        std::abort();
    if (qt.kind() == json::Kind::Object) {
        const json::QtObject qtObject = qt.toObject();
        const json::FastObject fastObject = fast.toObject();
        compareRecords(qtObject, fastObject);
        const QJsonObject object = qtObject.toQt();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // The readers look fields up by Latin-1 names, and the records' are ASCII; a key past ASCII
            // is spelt apart by the two (UTF-16 and UTF-8) and no record reads it.
            const QByteArray key = it.key().toUtf8();
            if (std::any_of(key.begin(), key.end(), [](char c) { return uchar(c) >= 0x80; }))
                continue;
            visit(qtObject.value(QLatin1StringView(key)), fastObject.value(QLatin1StringView(key)));
        }
    } else if (qt.kind() == json::Kind::Array) {
        QList<json::FastValue> elements;
        fast.forEachElement([&elements](const json::FastValue &element) { elements.append(element); });
        const QJsonArray array = qt.toQt().toArray();
        if (array.size() != elements.size())
            std::abort();
        for (qsizetype i = 0; i < array.size(); ++i)
            visit(json::QtValue(array.at(i)), elements.at(i));
    }
}

template<typename T> Outcome<QList<T>> qtList(const QJsonObject &body)
{
    try {
        QList<T> records;
        const NestedRecordScope shared;
        json::forEachListObject(
            json::QtObject(body), {QStringLiteral("items"), QStringLiteral("data")}, false,
            [&records](qsizetype count) { records.reserve(count); },
            [&records](const json::QtObject &object) { records.append(T::read(object)); });
        return {records, {}};
    } catch (const ApiError &error) {
        return {std::nullopt, error.textForm()};
    }
}

template<typename T> void compareList(const QByteArray &bytes, const QJsonObject &body)
{
    Outcome<QList<T>> fast;
    try {
        const auto records
            = json::readListFast<T>(bytes, {QStringLiteral("items"), QStringLiteral("data")}, false);
        if (!records)
            std::abort(); // the fast reader parsed this body a moment ago
        fast.record = *records;
    } catch (const ApiError &error) {
        fast.failure = error.textForm();
    }
    if (!(fast == qtList<T>(body)))
        std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    json::FastDocument fast;
    // Qt's parser reads any other body, as before.
    if (!fast.parse(bytes) || !fast.holdsObject())
        return 0;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // The fast reader must not take a body that Qt's parser refuses.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        std::abort();
    visit(json::QtValue(document.object()), fast.root());
    compareList<StudentModel>(bytes, document.object());
    compareList<Booking>(bytes, document.object());
    compareList<WalletTransaction>(bytes, document.object());
    return 0;
}
