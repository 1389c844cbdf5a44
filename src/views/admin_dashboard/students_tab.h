#pragma once

#include "models/account.h"
#include "views/dashboard_frame.h"
#include "views/widgets/record_list_model.h"

#include <QJsonObject>
#include <QList>
#include <QPointer>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace brevanta {

class AdminDashboard;
class FlowLayout;
class KeyedWidgetList;
class RecordList;

// A student's card in the students list: name, code and status, e-mail, mobile and branch, the
// membership and seat chips, the fee balance and the six actions; its search text holds what the tab's
// search compares. Reads nothing but the record.
RecordRow studentCardRow(const StudentModel &student);

// The "Students" tab: the heading with the export, attendance and add buttons, the search and status
// filter, the box of pending registration requests and the list of the branch's students.
class StudentsTab : public DashboardTab
{
    Q_OBJECT
public:
    explicit StudentsTab(AdminDashboard *dashboard, QWidget *parent = nullptr);

    void rebuild() override;

    RecordList *list() const { return m_list; }

    // Asks first, then activates an inactive student or deactivates any other.
    QCoro::Task<> _handleToggleStudentStatus(StudentModel student);
    // Asks first, then moves the student to the recycle bin.
    QCoro::Task<> _confirmDeleteStudent(StudentModel student);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onSearchEdited(const QString &text);
    void onStatusChosen(int index);
    void clearFilters();
    void applyFilter();
    void updateFilterControls();
    void updatePadding();
    void rebuildRequests();
    void showRunningDecisions();
    void onAction(const QString &key, const QString &actionId);
    std::optional<StudentModel> studentOfKey(const QString &key) const;
    static QCoro::Task<> decideRequestOf(QPointer<StudentsTab> tab, int requestId, bool approve);
    friend class StudentsRequestRow;

    AdminDashboard *m_dashboard;
    LibraryStore *m_store;
    QVBoxLayout *m_layout;
    QLineEdit *m_search;
    QComboBox *m_statusFilter;
    QToolButton *m_clearFilters;
    QWidget *m_requestBox;
    QLabel *m_requestTitle;
    KeyedWidgetList *m_requestRows;
    RecordList *m_list;

    QList<QJsonObject> m_requests; // the requests the box shows
    bool m_requestsShown = false;
};

} // namespace brevanta
