#pragma once

#include <QJsonValue>
#include <QString>

#include <optional>

namespace brevanta {

// The service is loose about types: numbers arrive as numbers or texts, a missing value as an
// absent key, null or the text "null". These parsers never fail; unusable input gives the default.

// A real number; 0 when missing or not numeric.
double _parseDouble(const QJsonValue &value);
// An integer; defaultValue when missing, not numeric, fractional text or out of range.
int _parseInt(const QJsonValue &value, int defaultValue = 0);
// As _parseInt, with none in place of the default.
std::optional<int> _parseNullableInt(const QJsonValue &value);

// An absolute address for an image the service stores; the empty text when there is none.
QString resolveImageUrl(const std::optional<QString> &path);

// Absent and null are the same thing everywhere.
inline bool isPresent(const QJsonValue &value)
{
    return !value.isUndefined() && !value.isNull();
}

// The text form of any value: texts unchanged, integers in decimal, fractional numbers in their
// shortest exact form with at least one digit after the point, booleans as "true"/"false",
// objects and arrays as compact JSON, and absent or null as "null".
QString asText(const QJsonValue &value);
// None for absent or null, otherwise the text form.
std::optional<QString> textOrNone(const QJsonValue &value);
// The fallback for absent or null, otherwise the text form.
QString textOr(const QJsonValue &value, const QString &fallback);
// None for absent or null; otherwise the text form read as a finite real number, none if it is not.
std::optional<double> doubleOrNone(const QJsonValue &value);

// Lists repeat the same short texts in every row (branch names, statuses, seat types, dates).
// This hands out one shared copy of a recently seen short text, which saves an allocation per
// field and keeps long lists small. asText goes through it.
QString internText(QString text);

// The text form of a real number as asText writes it.
QString doubleText(double value);
// The name of a value's type as failure texts give it ("int", "String", "Null" ...).
QString jsonTypeName(const QJsonValue &value);

// JSON values for optional fields: none becomes null.
QJsonValue jsonOrNull(const std::optional<QString> &value);
QJsonValue jsonOrNull(const std::optional<int> &value);
QJsonValue jsonOrNull(const std::optional<double> &value);

} // namespace brevanta
