/*
 * Holds the parsing and text rules for loosely typed JSON values, and the resolving of image
 * addresses. The functions taking a QJsonValue wrap it in json::QtValue and pass it to the json
 * namespace, so those rules stand in one place. The helpers there work on plain numbers and texts.
 * The image root and the table of recent texts are kept per thread, so they need no lock.
 */
#include "models/value_parsers.h"

#include "models/json_read.h"
#include "models/ordered_json.h"
#include "models/service_config.h"

#include <QStringBuilder>
#include <QUrl>

#include <array>
#include <cmath>
#include <limits>

namespace brevanta {

namespace {

// Lists resolve an image per row, so the root is worked out again only when the base URL changes.
const QString &serviceRoot()
{
    thread_local QString base;
    thread_local QString root;
    const QString current = baseUrlSetting();
    // A different buffer is enough to rebuild, even if its text is equal. Since base shares the
    // old buffer and keeps it alive, a new setting cannot turn up at the same address.
    if (current.constData() != base.constData() || current != base) {
        base = current;
        root = serviceRootUrl();
    }
    return root;
}

} // namespace

double _parseDouble(const QJsonValue &value)
{
    return json::parseDouble(json::QtValue(value));
}

int _parseInt(const QJsonValue &value, int defaultValue)
{
    return json::parseInt(json::QtValue(value), defaultValue);
}

std::optional<int> _parseNullableInt(const QJsonValue &value)
{
    return json::parseNullableInt(json::QtValue(value));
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

namespace json {

bool holdsInteger(double number)
{
    // The upper bound is exclusive because 2^63 does not fit a signed 64-bit integer, while -2^63
    // does. NaN fails the first comparison, as it never equals itself.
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
    // Truncates toward zero, so 2.9 gives 2 and -2.9 gives -2. The range is checked before the
    // cast, since converting an out-of-range double to int is undefined.
    const double whole = std::trunc(number);
    if (whole < double(std::numeric_limits<int>::min()) || whole > double(std::numeric_limits<int>::max()))
        return std::nullopt;
    return int(whole);
}

std::optional<double> parseDoubleText(const QString &text)
{
    bool ok = false;
    const double parsed = text.toDouble(&ok);
    if (!ok || !std::isfinite(parsed))
        return std::nullopt;
    return parsed;
}

QString compactText(const QJsonValue &value)
{
    return QString::fromUtf8(jsonValueText(value));
}

QString internText(QString text)
{
    constexpr qsizetype maxSharedLength = 64;
    if (text.isEmpty() || text.size() > maxSharedLength)
        return text;
    // A text has one possible slot, chosen by its hash, and a newcomer overwrites what was there.
    // This bounds the table at 1024 short texts per thread; a collision costs sharing, not
    // correctness.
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
        // The shortest form of 1e21 is "1e+21", which becomes "1.0e+21"; "2.5e+21" already has its
        // point.
        const qsizetype e = text.indexOf(QLatin1Char('e'));
        if (e >= 0 && !text.left(e).contains(QLatin1Char('.')))
            text.insert(e, QLatin1StringView(".0"));
        return text;
    }
    QString text = QString::number(value, 'f', QLocale::FloatingPointShortest);
    // Keeps the sign of negative zero, which gives "-0.0". A whole number such as 5 gets its ".0"
    // below.
    if (std::signbit(value) && !text.startsWith(QLatin1Char('-')))
        text.prepend(QLatin1Char('-'));
    if (!text.contains(QLatin1Char('.')))
        text += QLatin1StringView(".0");
    return text;
}

} // namespace json

QString internText(QString text)
{
    return json::internText(std::move(text));
}

QString doubleText(double value)
{
    return json::doubleText(value);
}

QString asText(const QJsonValue &value)
{
    return json::asText(json::QtValue(value));
}

std::optional<QString> textOrNone(const QJsonValue &value)
{
    return json::textOrNone(json::QtValue(value));
}

QString textOr(const QJsonValue &value, const QString &fallback)
{
    return json::textOr(json::QtValue(value), fallback);
}

std::optional<double> doubleOrNone(const QJsonValue &value)
{
    return json::doubleOrNone(json::QtValue(value));
}

QString jsonTypeName(const QJsonValue &value)
{
    return json::typeName(json::QtValue(value));
}

// None becomes an explicit null, so a caller inserting the result keeps the key in the object.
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
