#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QLatin1StringView>
#include <QString>

#include <optional>

// The records' reading rules are written once, over a small value-access interface that two readers
// implement: Qt's parsed JSON (QtValue, QtObject, below) and the fast reader of long list replies
// (fast_json.h). A reader's value offers
//
//     json::Kind kind() const;          // what the value is; Undefined for an absent key
//     bool toBool() const;              // for Kind::Bool
//     double toDouble() const;          // for Kind::Number
//     qint64 toInteger() const;         // for Kind::Number, as QJsonValue::toInteger() gives it
//     QString toString() const;         // for Kind::String
//     Object toObject() const;          // for Kind::Object
//     QJsonValue toQt() const;          // the value as Qt's parser gives it, for the rare rule that
//                                       // reads an array or keeps a whole object
//     std::optional<qsizetype> objectCount() const;  // for Kind::Array: its length when every
//                                       // element is an object, else none
//     void forEachElement(Each) const;  // for Kind::Array: calls Each with every element in order
//
// and its object `Value value(QLatin1StringView key) const`, `QJsonObject toQt() const` and `==` (two
// objects that compare equal give equal records).
namespace brevanta::json {

enum class Kind { Undefined, Null, Bool, Number, String, Object, Array };

class QtObject;

class QtValue
{
public:
    QtValue() = default;
    QtValue(QJsonValue value)
        : m_value(std::move(value))
    { }
    Kind kind() const
    {
        switch (m_value.type()) {
        case QJsonValue::Null:
            return Kind::Null;
        case QJsonValue::Bool:
            return Kind::Bool;
        case QJsonValue::Double:
            return Kind::Number;
        case QJsonValue::String:
            return Kind::String;
        case QJsonValue::Array:
            return Kind::Array;
        case QJsonValue::Object:
            return Kind::Object;
        case QJsonValue::Undefined:
            break;
        }
        return Kind::Undefined;
    }
    bool toBool() const { return m_value.toBool(); }
    double toDouble() const { return m_value.toDouble(); }
    qint64 toInteger() const { return m_value.toInteger(); }
    QString toString() const { return m_value.toString(); }
    inline QtObject toObject() const;
    const QJsonValue &toQt() const { return m_value; }
    std::optional<qsizetype> objectCount() const
    {
        const QJsonArray array = m_value.toArray();
        for (const QJsonValue &element : array) {
            if (!element.isObject())
                return std::nullopt;
        }
        return array.size();
    }
    // Calls `each` with every element of an array, in order.
    template<typename Each> void forEachElement(Each each) const
    {
        const QJsonArray array = m_value.toArray();
        for (const QJsonValue &element : array)
            each(QtValue(element));
    }

private:
    QJsonValue m_value = QJsonValue::Undefined;
};

class QtObject
{
public:
    QtObject(QJsonObject object)
        : m_object(std::move(object))
    { }
    QtValue value(QLatin1StringView key) const { return m_object.value(key); }
    const QJsonObject &toQt() const { return m_object; }
    bool operator==(const QtObject &other) const { return m_object == other.m_object; }

private:
    QJsonObject m_object;
};

inline QtObject QtValue::toObject() const
{
    return m_value.toObject();
}

// --- helpers of the rules, apart from any reader ---

// Whether a number is an integer on the wire: QJsonValue keeps every integral number that fits in 64
// bits as an integer.
bool holdsInteger(double number);
// None for a number that is not finite or whose whole part is outside int's range.
std::optional<int> intFromNumber(double number);
// A text's number, when it reads as a finite real number.
std::optional<double> parseDoubleText(const QString &text);
// The empty text and "null".
bool isNullText(const QString &text);
QString internText(QString text);
QString doubleText(double value);
QString compactText(const QJsonValue &value);

// --- the rules ---

template<typename V> bool isPresent(const V &value)
{
    const Kind kind = value.kind();
    return kind != Kind::Undefined && kind != Kind::Null;
}

template<typename V> QString asText(const V &value)
{
    switch (value.kind()) {
    case Kind::String:
        return internText(value.toString());
    case Kind::Number: {
        const double number = value.toDouble();
        return holdsInteger(number) ? QString::number(value.toInteger()) : doubleText(number);
    }
    case Kind::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case Kind::Object:
    case Kind::Array:
        return compactText(value.toQt());
    case Kind::Null:
    case Kind::Undefined:
        break;
    }
    return QStringLiteral("null");
}

template<typename V> std::optional<QString> textOrNone(const V &value)
{
    if (!isPresent(value))
        return std::nullopt;
    return asText(value);
}

template<typename V> QString textOr(const V &value, const QString &fallback)
{
    return isPresent(value) ? asText(value) : fallback;
}

// A text value as it stands, anything else in its text form.
template<typename V> QString plainText(const V &value)
{
    return value.kind() == Kind::String ? value.toString() : asText(value);
}

template<typename V> std::optional<double> doubleOrNone(const V &value)
{
    if (!isPresent(value))
        return std::nullopt;
    if (value.kind() == Kind::Number)
        return value.toDouble();
    return parseDoubleText(asText(value).trimmed());
}

template<typename V> double parseDouble(const V &value)
{
    if (!isPresent(value))
        return 0.0;
    if (value.kind() == Kind::Number)
        return value.toDouble();
    const QString text = plainText(value).trimmed();
    if (isNullText(text))
        return 0.0;
    return parseDoubleText(text).value_or(0.0);
}

template<typename V> std::optional<int> parseNullableInt(const V &value)
{
    if (!isPresent(value))
        return std::nullopt;
    if (value.kind() == Kind::Number)
        return intFromNumber(value.toDouble());
    const QString text = plainText(value).trimmed();
    if (isNullText(text))
        return std::nullopt;
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

template<typename V> int parseInt(const V &value, int defaultValue = 0)
{
    return parseNullableInt(value).value_or(defaultValue);
}

// The name of a value's type as failure texts give it ("int", "String", "Null" ...).
template<typename V> QString typeName(const V &value)
{
    switch (value.kind()) {
    case Kind::String:
        return QStringLiteral("String");
    case Kind::Number:
        return holdsInteger(value.toDouble()) ? QStringLiteral("int") : QStringLiteral("double");
    case Kind::Bool:
        return QStringLiteral("bool");
    case Kind::Object:
        return QStringLiteral("Map<String, dynamic>");
    case Kind::Array:
        return QStringLiteral("List<dynamic>");
    case Kind::Null:
    case Kind::Undefined:
        break;
    }
    return QStringLiteral("Null");
}

// The first present of key and fallbackKey, so that the fallback is read only when key is absent.
template<typename O> auto firstPresent(const O &json, QLatin1StringView key, QLatin1StringView fallbackKey)
{
    auto value = json.value(key);
    return isPresent(value) ? value : json.value(fallbackKey);
}

} // namespace brevanta::json
