/*
 * Holds the fixed table of attendance statuses and finds an entry by its value. The table is built
 * on the first call and lasts until the program ends, so pointers from the lookup stay valid.
 */
#include "views/admin_dashboard/attendance_status.h"

#include "theme/app_theme.h"

namespace brevanta {

const QList<AttendanceStatus> &attendanceStatuses()
{
    // The colours are taken from the theme once, when the table is built.
    static const QList<AttendanceStatus> statuses = {
        {QStringLiteral("present"), QStringLiteral("Present"), QStringLiteral("Present"),
         QStringLiteral("Present"), QStringLiteral("check_circle"), AppTheme::successColor()},
        {QStringLiteral("absent"), QStringLiteral("Absent"), QStringLiteral("Absent"),
         QStringLiteral("Absent"), QStringLiteral("cancel"), AppTheme::errorColor()},
        {QStringLiteral("half_day"), QStringLiteral("Half Day"), QStringLiteral("Half Day"),
         QStringLiteral("Half Day"), QStringLiteral("timelapse"), AppTheme::warning()},
        {QStringLiteral("leave"), QStringLiteral("Leave"), QStringLiteral("On Leave"),
         QStringLiteral("On Leave"), QStringLiteral("event_busy"), AppTheme::info()},
    };
    return statuses;
}

// The match is case-sensitive: "Present" finds nothing, and callers must expect null.
const AttendanceStatus *attendanceStatus(const QString &value)
{
    for (const AttendanceStatus &status : attendanceStatuses()) {
        if (status.value == value)
            return &status;
    }
    return nullptr;
}

QString attendanceBadgeText(const QString &status)
{
    QString text = status;
    return text.replace(QLatin1Char('_'), QLatin1Char(' ')).toUpper();
}

} // namespace brevanta
