#pragma once

#include "views/widgets/decor.h"

#include <QDateTime>
#include <QJsonObject>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QPushButton;

namespace brevanta {

class IconLabel;
class StatusBadge;
class ResponsiveBox;
class StoreReader;
class StudentDashboard;

// What the punch card makes of today's attendance record and the last ping's verdict.
struct PunchCardState
{
    std::optional<QString> inTime;
    std::optional<QString> outTime;
    std::optional<QString> status;
    bool punchedIn = false;

    // Punched out: a known out time with the status "punched_out", while not punched in.
    bool punchedOut() const;
};

// Without an in time on record, a student on the library network counts as in since `now`.
PunchCardState punchCardState(const std::optional<QJsonObject> &today, bool wifiConnected,
                              const QDateTime &now);

// Whether the out time stands before the in time: compared as date-times when both carry a date, as
// times of day when both read as a time, and as text only when either does not read as one.
bool punchOutPrecedesIn(const QString &inTime, const QString &outTime);

// The home tab's card of today's automated Wi-Fi attendance: the punch times, whether the student
// counts as in, and what the service last said about the network.
class AttendancePunchCard : public TintBox
{
    Q_OBJECT
public:
    AttendancePunchCard(StudentDashboard *dashboard, const StoreReader &store, QWidget *parent = nullptr);

    void rebuild();

private:
    QPointer<StudentDashboard> m_dashboard;
    const StoreReader *m_read;
    IconLabel *m_titleIcon;
    StatusBadge *m_badge;
    QLabel *m_inValue;
    QLabel *m_outValue;
    TintBox *m_network;
    IconLabel *m_networkIcon;
    QLabel *m_networkTitle;
    StatusBadge *m_networkBadge;
    QLabel *m_clientIp;
    QLabel *m_branchIp;
    IconLabel *m_footerIcon;
    QLabel *m_footerText;
    QPushButton *m_historyLink;
};

} // namespace brevanta
