#pragma once

#include <QColor>
#include <QList>
#include <QString>

namespace brevanta {

// The four attendance statuses an administrator sets, in the order both attendance screens offer them,
// with the labels each screen gives them. A day without a record counts as "absent".
struct AttendanceStatus
{
    QString value; // sent to the service
    QString chipLabel; // the panel's chips
    QString counterLabel; // the panel's counters
    QString menuLabel; // the daily dialog's drop-down
    QString icon;
    QColor color;
};

const QList<AttendanceStatus> &attendanceStatuses();
// The status with that value exactly, or none.
const AttendanceStatus *attendanceStatus(const QString &value);
// A status as a badge shows it: underscores as blanks, upper-cased ("HALF DAY").
QString attendanceBadgeText(const QString &status);

} // namespace brevanta
