/*
 * Turns seat labels, amounts of money and service times into display text. The rupee functions put
 * the sign before what a NumFormatting function returns, and those functions share one limit past
 * which the digits give way to exponent form. The payment times go through parseServiceTime, whose
 * UTC fields are then laid out by a common date helper. Input that cannot be used comes back as a
 * placeholder, an empty value or the raw text, so callers need no error handling.
 */
#include "models/formatting.h"

#include <QRegularExpression>

#include <array>
#include <cmath>

namespace brevanta {

QString formatSeatName(const std::optional<QString> &label)
{
    const QString na = QStringLiteral("N/A");
    if (!label)
        return na;
    QString text = label->trimmed();
    if (text.isEmpty() || text == na || text == QLatin1StringView("null"))
        return na;

    // Labels sometimes carry the word twice ("Seat Seat 7"), so prefixes are removed repeatedly.
    while (!text.isEmpty()) {
        // The "#" forms come before "seat " so that the sign goes with its word: "Seat #Seat 7"
        // becomes "Seat 7" and then "7", while cutting "seat " first would leave "#Seat 7", which
        // no prefix matches. Each pass shortens the text or leaves the loop, so it ends.
        if (text.startsWith(QLatin1StringView("seat #"), Qt::CaseInsensitive))
            text = text.mid(6).trimmed();
        else if (text.startsWith(QLatin1StringView("seat#"), Qt::CaseInsensitive))
            text = text.mid(5).trimmed();
        else if (text.startsWith(QLatin1StringView("seat "), Qt::CaseInsensitive))
            text = text.mid(5).trimmed();
        else if (text.compare(QLatin1StringView("seat"), Qt::CaseInsensitive) == 0)
            text.clear();
        else
            break;
    }
    // Only one sign is removed, after the words: "#12" gives "12". A lone "#" leaves nothing and
    // so gives "N/A".
    if (text.startsWith(QLatin1Char('#')))
        text = text.mid(1).trimmed();
    return text.isEmpty() ? na : text;
}

namespace NumFormatting {

QString toSmartString(double value)
{
    if (std::isnan(value))
        return QStringLiteral("NaN");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("Infinity") : QStringLiteral("-Infinity");
    if (std::abs(value) >= largestPlainAmount)
        return QString::number(value, 'e', 2);
    // Wholeness is judged on the exact value, before rounding: 1500 gives "1500", but 1499.999
    // gives "1500.00".
    if (std::fmod(value, 1.0) == 0.0) {
        // -0.0 is shown as 0.
        return QString::number(value == 0.0 ? 0.0 : value, 'f', 0);
    }
    return QString::number(value, 'f', 2);
}

QString fixedAmount(double value, int decimals)
{
    if (!std::isfinite(value) || std::abs(value) >= largestPlainAmount)
        return QString::number(value, 'e', 2);
    return QString::number(value, 'f', decimals);
}

QString wholeAmount(double value)
{
    // This must come before the cast below, since converting NaN or a value outside qint64's range
    // is undefined.
    if (!std::isfinite(value) || std::abs(value) >= largestPlainAmount)
        return QString::number(value, 'e', 2);
    // std::round rounds halves away from zero; +0.0 keeps "-0" from showing.
    return QString::number(static_cast<qint64>(std::round(value) + 0.0));
}

} // namespace NumFormatting

std::optional<QDateTime> parseServiceTime(const QString &text)
{
    // Date, optional time (minutes, seconds and a fraction each optional), optional designator.
    static const QRegularExpression pattern(QStringLiteral(
        "^(\\d{4})-?(\\d\\d)-?(\\d\\d)(?:[ T](\\d\\d)(?::?(\\d\\d)(?::?(\\d\\d)(?:[.,](\\d+))?)?)?"
        "( ?[zZ]| ?([-+])(\\d\\d)(?::?(\\d\\d))?)?)?$"));
    // Groups 1 to 3 are the date, 4 to 7 the time down to its fraction, 8 the whole designator,
    // and 9 to 11 an offset's sign, hours and minutes.
    const QRegularExpressionMatch m = pattern.match(text.trimmed());
    if (!m.hasMatch())
        return std::nullopt;
    const QDate date(m.captured(1).toInt(), m.captured(2).toInt(), m.captured(3).toInt());
    const int hour = m.captured(4).isEmpty() ? 0 : m.captured(4).toInt();
    const int minute = m.captured(5).isEmpty() ? 0 : m.captured(5).toInt();
    const int second = m.captured(6).isEmpty() ? 0 : m.captured(6).toInt();
    // Padding and cutting to three digits gives milliseconds, truncated: "5" becomes 500 and
    // "123456" becomes 123.
    const int ms = m.captured(7).isEmpty() ? 0 : (m.captured(7) + QStringLiteral("00")).left(3).toInt();
    const QTime time(hour, minute, second, ms);
    if (!date.isValid() || !time.isValid())
        return std::nullopt;
    QDateTime value(date, time, Qt::UTC);
    // "Z" fills group 8 but not the sign, so the fields already stand as UTC.
    if (!m.captured(8).isEmpty() && !m.captured(9).isEmpty()) {
        const int offsetHours = m.captured(10).toInt();
        const int offsetMinutes = m.captured(11).isEmpty() ? 0 : m.captured(11).toInt();
        if (offsetHours > 23 || offsetMinutes > 59)
            return std::nullopt;
        // For 01:00 on 5 March at +05:30 this is 19800, and subtracting it gives 19:30 on 4 March.
        const int seconds = (offsetHours * 60 + offsetMinutes) * 60;
        // The fields were local to the offset; the instant in UTC is the other way round.
        value = value.addSecs(m.captured(9) == QLatin1String("+") ? -seconds : seconds);
    }
    return value;
}

QString monthAbbreviation(int month)
{
    static const std::array<const char *, 12> names
        = {"Jan", "Feb", "Mar", "Apr", "May", "Jun", "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
    if (month < 1 || month > 12)
        return {};
    return QString::fromLatin1(names[month - 1]);
}

QString rupees(double amount)
{
    return QStringLiteral("₹") + NumFormatting::toSmartString(amount);
}

QString rupeesTwoDecimals(double amount)
{
    return QStringLiteral("₹") + NumFormatting::fixedAmount(amount, 2);
}

QString wholeRupeesText(double amount)
{
    return QStringLiteral("₹") + NumFormatting::wholeAmount(amount);
}

namespace {

QString dayMonthYear(const QDateTime &time)
{
    const QDate date = time.date();
    return QStringLiteral("%1 %2 %3")
        .arg(date.day(), 2, 10, QLatin1Char('0'))
        .arg(monthAbbreviation(date.month()))
        .arg(date.year());
}

} // namespace

QString paymentTime12(const QString &createdAt)
{
    const auto time = parseServiceTime(createdAt);
    if (!time)
        return createdAt;
    const int hour = time->time().hour();
    // Hours 0 and 12 both show as 12, told apart by AM and PM; 15 shows as 3.
    const int twelve = hour % 12 == 0 ? 12 : hour % 12;
    return dayMonthYear(*time)
        + QStringLiteral(", %1:%2 %3")
              .arg(twelve)
              .arg(time->time().minute(), 2, 10, QLatin1Char('0'))
              .arg(hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
}

QString paymentTime24(const QString &createdAt)
{
    const auto time = parseServiceTime(createdAt);
    if (!time)
        return createdAt;
    return dayMonthYear(*time)
        + QStringLiteral(", %1:%2")
              .arg(time->time().hour(), 2, 10, QLatin1Char('0'))
              .arg(time->time().minute(), 2, 10, QLatin1Char('0'));
}

} // namespace brevanta
