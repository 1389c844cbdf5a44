#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include <optional>

// Strict readers of the student replies: a value of the wrong JSON kind fails with a decoding
// failure (ApiError::transport), while an absent or null value takes the caller's default.
namespace brevanta::student_json {

// A JSON number.
double numberOr(const QJsonObject &body, const QString &key, double fallback);
// A JSON number truncated toward zero; one outside the integer range fails.
int integerOr(const QJsonObject &body, const QString &key, int fallback);
// A JSON object, or none.
std::optional<QJsonObject> objectOrNone(const QJsonObject &body, const QString &key);
std::optional<QJsonObject> objectOrNone(const QJsonValue &value, const QString &key);
// A JSON list of any values; empty when absent or null.
QList<QJsonValue> valuesOrEmpty(const QJsonObject &body, const QString &key);
// A JSON text, or none.
std::optional<QString> strictTextOrNone(const QJsonValue &value, const QString &key);

} // namespace brevanta::student_json
