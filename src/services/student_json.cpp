/*
 * Every reader takes the same path: get the value, return the default if isPresent says no, check
 * the JSON kind, then convert. A mismatch goes to wrongKind, which throws, so no reader
 * substitutes a default for a value of the wrong kind.
 */
#include "services/student_json.h"

#include "models/api_error.h"
#include "models/value_parsers.h"

#include <QJsonArray>

#include <cmath>
#include <limits>

namespace brevanta::student_json {

namespace {
// Being noreturn, it lets callers go straight on to the conversion after the kind check.
[[noreturn]] void wrongKind(const QString &key, const char *expected, const QJsonValue &value)
{
    throw ApiError::transport(QStringLiteral("FormatException: \"%1\" is %2, expected %3")
                                  .arg(key, jsonTypeName(value), QLatin1String(expected)));
}
} // namespace

double numberOr(const QJsonObject &body, const QString &key, double fallback)
{
    const QJsonValue value = body.value(key);
    if (!isPresent(value))
        return fallback;
    if (!value.isDouble())
        wrongKind(key, "a number", value);
    return value.toDouble();
}

int integerOr(const QJsonObject &body, const QString &key, int fallback)
{
    // The int fallback survives the trip through double unchanged, since a double holds each
    // 32-bit integer exactly.
    const double number = numberOr(body, key, fallback);
    const double whole = std::trunc(number);
    // Checked after truncation, so 2147483647.5 still passes as 2147483647. Converting a double
    // outside the int range is undefined behaviour in C++, so the test must precede the cast.
    if (!std::isfinite(whole) || whole < double(std::numeric_limits<int>::min())
        || whole > double(std::numeric_limits<int>::max()))
        throw ApiError::transport(QStringLiteral("FormatException: \"%1\" is out of range").arg(key));
    return int(whole);
}

std::optional<QJsonObject> objectOrNone(const QJsonObject &body, const QString &key)
{
    return objectOrNone(body.value(key), key);
}

// The key serves only the error text here.
std::optional<QJsonObject> objectOrNone(const QJsonValue &value, const QString &key)
{
    if (!isPresent(value))
        return std::nullopt;
    if (!value.isObject())
        wrongKind(key, "an object", value);
    return value.toObject();
}

QList<QJsonValue> valuesOrEmpty(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (!isPresent(value))
        return {};
    if (!value.isArray())
        wrongKind(key, "a list", value);
    const QJsonArray array = value.toArray();
    return QList<QJsonValue>(array.begin(), array.end());
}

std::optional<QString> strictTextOrNone(const QJsonValue &value, const QString &key)
{
    if (!isPresent(value))
        return std::nullopt;
    if (!value.isString())
        wrongKind(key, "a text", value);
    return value.toString();
}

} // namespace brevanta::student_json
