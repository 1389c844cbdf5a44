#pragma once

#include "views/widgets/dialog_frame.h"

class QLineEdit;
class QPushButton;

namespace brevanta {

class AdminDashboard;
class AttendanceSheet;
class RecordList;

// "Daily Student Attendance": the day sheet in a dialog, with a search, a day to pick, each student's
// mobile and in and out times, and a drop-down of the four statuses per student.
class DailyAttendanceDialog : public DialogFrame
{
    Q_OBJECT
public:
    explicit DailyAttendanceDialog(AdminDashboard *dashboard);

    static constexpr int contentHeight = 480;

    AttendanceSheet *sheet() const { return m_sheet; }
    RecordList *list() const { return m_list; }
    QPushButton *dateButton() const { return m_dateButton; }

    // The status a row's drop-down shows: the record's, compared ignoring case, else "absent".
    static QString shownStatus(const QString &status);
    // Opens a row's drop-down as a click on it does; the chosen status is set for the day.
    void openStatusMenu(const QString &key);

private:
    void showSheet();
    QCoro::Task<> pickDate();
    QCoro::Task<> setStatus(QString key, QString status);

    AttendanceSheet *m_sheet;
    QLineEdit *m_search;
    QPushButton *m_dateButton;
    RecordList *m_list;
};

// Opens today's sheet over the dashboard, its load already started, and returns at once.
void _showAdminAttendanceDialog(AdminDashboard *dashboard);

} // namespace brevanta
