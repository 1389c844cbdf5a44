#include "models/value_parsers.h"

#include "models/ordered_json.h"
#include "models/service_config.h"

#include <QStringBuilder>
#include <QUrl>

#include <array>
#include <cmath>
#include <limits>

namespace brevanta {

namespace {

// QJsonValue keeps every integral number that fits in 64 bits as an integer, so a double with
// an integral value in that range is an integer on the wire.
bool holdsInteger(double number)
{
    constexpr double limit = 9223372036854775808.0; // 2^63
    return std::trunc(number) == number && number >= -limit && number < limit;
}

bool isNullText(const QString &text)
{
    return text.isEmpty() || text == QLatin1StringView("null");
}

std::optional<int> intFromNumber(double number)
{
    if (!std::isfinite(number))
        return std::nullopt;
    const double whole = std::trunc(number);
    if (whole < double(std::numeric_limits<int>::min()) || whole > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(whole);
}

std::optional<int> parseIntValue(const QJsonValue &value)
{
    if (!isPresent(value))
        return std::nullopt;
    if (value.isDouble())
        return intFromNumber(value.toDouble());
    const QString text = (value.isString() ? value.toString() : asText(value)).trimmed();
    if (isNullText(text))
        return std::nullopt;
    bool ok = false;
    const int parsed = text.toInt(&ok, 10);
    return ok ? std::optional<int>(parsed) : std::nullopt;
}

std::optional<double> parseDoubleText(const QString &text)
{
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

// Lists resolve an image per row, so the root is worked out again only when the base URL changes.
const QString &serviceRoot()
{
    thread_local QString base;
    thread_local QString root;
    const QString current = baseUrlSetting();
    if (current.constData() != base.constData() || current != base) {
        base = current;
        root = serviceRootUrl();
    }
    return root;
}

} // namespace

double _parseDouble(const QJsonValue &value)
{
    if (!isPresent(value))
        return 0.0;
    if (value.isDouble())
        return value.toDouble();
    const QString text = (value.isString() ? value.toString() : asText(value)).trimmed();
    if (isNullText(text))
        return 0.0;
    return parseDoubleText(text).value_or(0.0);
}

int _parseInt(const QJsonValue &value, int defaultValue)
{
    return parseIntValue(value).value_or(defaultValue);
}

std::optional<int> _parseNullableInt(const QJsonValue &value)
{
    return parseIntValue(value);
}

QString resolveImageUrl(const std::optional<QString> &path)
{
    if (!path)
        return QString();
    const QString trimmed = path->trimmed();
    if (trimmed.isEmpty())
        return QString();

    if (trimmed.startsWith(QLatin1StringView("http://"))
        || trimmed.startsWith(QLatin1StringView("https://"))) {
        // Addresses of a local development server are moved onto the service's own origin.
        if (trimmed.contains(QLatin1StringView("localhost"))
            || trimmed.contains(QLatin1StringView("127.0.0.1"))) {
            const QUrl url(trimmed);
            const QString urlPath = url.isValid() ? url.path(QUrl::FullyEncoded) : QString();
            if (!urlPath.isEmpty())
                return serviceRoot() % urlPath;
        }
        return trimmed;
    }
    if (trimmed.startsWith(QLatin1Char('/')))
        return serviceRoot() % trimmed;
    return serviceRoot() % QLatin1StringView("/storage/") % trimmed;
}

QString internText(QString text)
{
    constexpr qsizetype maxSharedLength = 64;
    if (text.isEmpty() || text.size() > maxSharedLength)
        return text;
    thread_local std::array<QString, 1024> recent;
    QString &slot = recent[qHash(text) % recent.size()];
    if (slot == text)
        return slot;
    slot = text;
    return text;
}

QString doubleText(double value)
{
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN")
                                 : (value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity"));
    const double magnitude = std::fabs(value);
    if (magnitude != 0.0 && (magnitude < 1e-6 || magnitude >= 1e21)) {
        // Exponent form for very small and very large magnitudes, with a fractional mantissa.
        QString text = QString::number(value, 'e', QLocale::FloatingPointShortest);
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        if (e >= 0 && !text.left(e).contains(QLatin1Char('.')))
            text.insert(e, QLatin1StringView(".0"));
        return text;
    }
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (std::signbit(value) && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('-'));
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1StringView(".0");
    return text;
}

QString asText(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return internText(value.toString());
    case QJsonValue::Double: {
        const double number = value.toDouble();
        return holdsInteger(number) ? QString::number(value.toInteger()) : doubleText(number);
    }
    case QJsonValue::Bool:
        return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QJsonValue::Object:
    case QJsonValue::Array:
        return QString::fromUtf8(jsonValueText(value));
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("null");
}

std::optional<QString> textOrNone(const QJsonValue &value)
{
    if (!isPresent(value))
        return std::nullopt;
    return asText(value);
}

QString textOr(const QJsonValue &value, const QString &fallback)
{
    return isPresent(value) ? asText(value) : fallback;
}

std::optional<double> doubleOrNone(const QJsonValue &value)
{
    if (!isPresent(value))
        return std::nullopt;
    if (value.isDouble())
        return value.toDouble();
    return parseDoubleText(asText(value).trimmed());
}

QString jsonTypeName(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::String:
        return QStringLiteral("String");
    case QJsonValue::Double:
        return holdsInteger(value.toDouble()) ? QStringLiteral("int") : QStringLiteral("double");
    case QJsonValue::Bool:
        return QStringLiteral("bool");
    case QJsonValue::Object:
        return QStringLiteral("Map<String, dynamic>");
    case QJsonValue::Array:
        return QStringLiteral("List<dynamic>");
    case QJsonValue::Null:
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("Null");
}

QJsonValue jsonOrNull(const std::optional<QString> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue jsonOrNull(const std::optional<int> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

QJsonValue jsonOrNull(const std::optional<double> &value)
{
    return value ? QJsonValue(*value) : QJsonValue(QJsonValue::Null);
}

} // namespace brevanta
