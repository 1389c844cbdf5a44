#pragma once

#include "views/dashboard_frame.h"

class QLabel;
class QLineEdit;
class QPushButton;
class QStackedWidget;
class QVBoxLayout;

namespace brevanta {

class AttendanceSheet;
class RecordList;
class StatusBadge;

// The "Attendance (WiFi)" panel: one day's sheet for every student of the branch, with the day's
// counters, a search that asks the service on every change, and four status chips per student.
class AttendancePanel : public DashboardTab
{
    Q_OBJECT
public:
    explicit AttendancePanel(LibraryStore *store, QWidget *parent = nullptr);

    bool fillsViewport() const override { return true; }

    AttendanceSheet *sheet() const { return m_sheet; }
    RecordList *list() const { return m_list; }
    bool isShowingProgress() const;

    QCoro::Task<> _loadData();
    QCoro::Task<> _updateStatus(QString key, QString status);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void showSheet();
    void updateCompact();
    void onAction(const QString &key, const QString &actionId);
    QCoro::Task<> pickDate();

    LibraryStore *m_store;
    AttendanceSheet *m_sheet;
    QVBoxLayout *m_layout;
    QPushButton *m_dateButton;
    QList<StatusBadge *> m_counters;
    QLineEdit *m_search;
    QStackedWidget *m_body;
    RecordList *m_list;
    bool m_compact = false;
};

} // namespace brevanta
