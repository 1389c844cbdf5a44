#pragma once

#include "models/account.h"
#include "views/widgets/dialog_frame.h"

#include <QJsonObject>

namespace brevanta {

class AdminDashboard;
class LibraryStore;
class RecordList;

// The read-only "Student Profile" of one student as the service keeps it: the details, the bookings
// history and the fee account's transactions. It asks the store again every time it opens.
class StudentProfileDialog : public DialogFrame
{
    Q_OBJECT
public:
    StudentProfileDialog(AdminDashboard *dashboard, const StudentModel &student);

    enum class State { Loading, Failed, Shown };
    State state() const { return m_state; }
    RecordList *bookings() const { return m_bookings; }
    RecordList *transactions() const { return m_transactions; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QCoro::Task<> load();
    void showFailure();
    void showProfile(const QJsonObject &profile);
    QWidget *buildHeader(const QJsonObject &profile);
    void fitLists();

    LibraryStore *m_store;
    StudentModel m_student;
    State m_state = State::Loading;
    QWidget *m_loading;
    QWidget *m_failure = nullptr;
    QWidget *m_profile = nullptr;
    RecordList *m_bookings = nullptr;
    RecordList *m_transactions = nullptr;
};

// Opens the student's profile over the dashboard and returns at once.
void _showStudentProfileDialog(AdminDashboard *dashboard, const StudentModel &student);

} // namespace brevanta
