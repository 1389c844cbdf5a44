#pragma once

#include "views/dashboard_frame.h"

#include <QCoroTask>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brevanta {

class IconLabel;
class RecordList;
struct RecordRow;
class StudentDashboard;

// One day of the attendance history as its card shows it.
struct AttendanceDay
{
    QString date;
    QString status;
    // The punch-in text, "Present" standing in for a missing one on a day that counts as present.
    std::optional<QString> inValue;
    std::optional<QString> outValue;
    QString source;
    int minutes = 0;

    static AttendanceDay fromRecord(const QJsonObject &record);
    // A day whose status is "present" is still punched in.
    bool isActive() const { return status == QLatin1String("present"); }
    // "2h 5m", "45m", with " (Active)" while punched in.
    QString durationText() const;
};

// The figures above the day cards.
struct AttendanceSummary
{
    int presentDays = 0;
    // The number of day records, at least 1.
    int totalForSummary = 1;
    int records = 0;

    // Rows that are not JSON objects carry no day and are left out.
    static AttendanceSummary of(const QList<QJsonValue> &history);
};

// How today's record reads in the summary: punched in, punched out or not punched in.
enum class TodayPunch { PunchedIn, PunchedOut, NotPunchedIn };
TodayPunch todayPunch(const std::optional<QJsonObject> &today);

// The student's attendance history: the summary of present days and today's state, and one card per
// recorded day in a list of painted rows that the page scrolls.
class AttendanceHistoryTab : public DashboardTab
{
    Q_OBJECT
public:
    static constexpr int summaryRowWidth = 600;

    explicit AttendanceHistoryTab(StudentDashboard *dashboard, QWidget *parent = nullptr);

    void rebuild() override;
    // The row of the day at `position` (from 0) in the list of days.
    static RecordRow dayRow(int position, const AttendanceDay &day);

private:
    static QCoro::Task<> refreshLog(QPointer<StudentDashboard> dashboard, QPointer<QToolButton> button);

    QPointer<StudentDashboard> m_dashboard;
    QToolButton *m_refresh = nullptr;
    QLabel *m_presentFigure = nullptr;
    IconLabel *m_todayIcon = nullptr;
    QLabel *m_todayText = nullptr;
    QLabel *m_recordCount = nullptr;
    RecordList *m_days = nullptr;
};

} // namespace brevanta
