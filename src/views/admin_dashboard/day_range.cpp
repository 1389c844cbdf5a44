/*
 * Turns days into the service's text form and back, and works out the span a date picker offers.
 */
#include "views/admin_dashboard/day_range.h"

#include <algorithm>

namespace brevanta {

QString dayText(QDate date)
{
    return date.toString(QStringLiteral("yyyy-MM-dd"));
}

QDate parseDay(const QString &text)
{
    return QDate::fromString(text.left(10), QStringLiteral("yyyy-MM-dd"));
}

DayRange pickerDays(QDate shown, QDate today)
{
    DayRange range {QDate(2020, 1, 1), std::max(QDate(2030, 1, 1), today.addYears(1))};
    // An invalid day sorts before every valid one, so taking the minimum with it would leave the
    // range without a usable start.
    if (shown.isValid()) {
        range.first = std::min(range.first, shown);
        range.last = std::max(range.last, shown);
    }
    return range;
}

} // namespace brevanta
