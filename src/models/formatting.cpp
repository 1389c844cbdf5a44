#include "models/formatting.h"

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
    if (std::fmod(value, 1.0) == 0.0) {
        // -0.0 is shown as 0.
        return QString::number(value == 0.0 ? 0.0 : value, 'f', 0);
    }
    return QString::number(value, 'f', 2);
}

} // namespace NumFormatting

} // namespace brevanta
