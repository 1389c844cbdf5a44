#pragma once

#include "models/ledger.h"
#include "views/dashboard_frame.h"

#include <QCoroTask>
#include <QPointer>

#include <optional>

namespace brevanta {

class AdminDashboard;
class DialogFrame;
class FormDialog;
class RecordList;
struct RecordRow;

// A service time as "05 Mar 14:07": read as ISO-8601, shown with the calendar fields it was written with
// (UTC when it names a zone), without the year; none when it is not a date-time.
std::optional<QString> noticeTimeText(const QString &text);
// "start → end" of a notice's period, or none when it has neither. Each end is read on its own: an
// unreadable start shows "—" and an unreadable end "Forever".
std::optional<QString> noticePeriodText(const Notice &notice);

// The notice board: every notice of the branch with its state and period, switched on and off, edited
// and deleted here, and the dialog that sends a new alert.
class NoticeBoardTab : public DashboardTab
{
    Q_OBJECT
public:
    explicit NoticeBoardTab(AdminDashboard *dashboard, QWidget *parent = nullptr);

    void rebuild() override;

    RecordList *noticeList() const { return m_list; }
    static RecordRow noticeRow(const Notice &notice);

    DialogFrame *_showSendNotificationDialog();
    FormDialog *_showEditNoticeDialog(const Notice &notice);
    QCoro::Task<> _toggleNotice(int noticeId);
    QCoro::Task<> _deleteNotice(int noticeId);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onAction(const QString &key, const QString &actionId);
    void showRunningToggles();

    QPointer<AdminDashboard> m_dashboard;
    LibraryStore *m_store;
    RecordList *m_list;
};

} // namespace brevanta
