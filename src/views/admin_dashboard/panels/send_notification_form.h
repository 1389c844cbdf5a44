#pragma once

#include "models/account.h"
#include "views/widgets/form_branch.h"

#include <QCoroTask>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;

namespace brevanta {

class BusyButton;
class DateField;
class DropDownField;
class LibraryStore;
class MultiLineField;
class StoreReader;

// The form that sends a notification to every student (a broadcast) or to one, on the web portal or by
// e-mail. A web broadcast may carry an active period. After a successful send it empties itself and
// runs `onSent`; a failure keeps every value and shows the reason under the message. The students
// offered are the branch's in the store, loaded when no screen has loaded them; a switch to another
// branch drops the student chosen from the old one's, and says so.
class SendNotificationForm : public QWidget
{
    Q_OBJECT
public:
    SendNotificationForm(LibraryStore *store, std::function<void()> onSent = {}, QWidget *parent = nullptr);

    std::optional<int> selectedStudentId() const { return _selectedStudentId; }
    QString channel() const { return _channel; }
    bool isSending() const { return _isSending; }
    // Whether the start and end fields are offered: a web broadcast only.
    bool showsPeriod() const;
    // A dialog that titles the form itself hides the form's own heading, so it is not said twice.
    void setHeadingVisible(bool visible);

    void _submit();

private:
    QCoro::Task<> runSubmit();
    void refillStudents();
    void followBranch(FormBranch::Event event);

    void updatePeriod();

    LibraryStore *m_store;
    StoreReader *m_read;
    FormBranch *m_branch;
    std::function<void()> m_onSent;

    QWidget *m_heading;
    QLineEdit *m_search;
    DropDownField *m_student;
    DropDownField *m_channelField;
    QWidget *m_period;
    DateField *_startAtCtrl;
    DateField *_endAtCtrl;
    MultiLineField *_messageCtrl;
    QLabel *m_error;
    BusyButton *m_send;

    std::optional<int> _selectedStudentId;
    QString _channel = QStringLiteral("web");
    bool _isSending = false;
    bool m_refilling = false;
    // A student of the old branch was dropped: sending waits for a new choice, so that a second press
    // never turns a message meant for one student into a broadcast.
    bool m_chooseAgain = false;
    QString _studentSearch;
};

} // namespace brevanta
