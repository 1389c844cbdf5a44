#pragma once

#include <QDate>
#include <QString>

namespace brevanta {

// A day as the service reads and writes it: four-digit year, two-digit month and day, joined by hyphens.
QString dayText(QDate date);
// The day a text names ("yyyy-MM-dd", or the first ten characters of a date-time); invalid otherwise.
QDate parseDay(const QString &text);

// The days an administrator's date picker offers: from 1 January 2020 to 1 January 2030, reaching
// further back to the day it opens at when that is earlier, and further forward to a year after today
// (or the day it opens at) when that is later, so that neither a stored day nor the coming year is
// ever out of reach.
struct DayRange
{
    QDate first;
    QDate last;
};
DayRange pickerDays(QDate shown, QDate today = QDate::currentDate());

} // namespace brevanta
