#pragma once

#include "models/account.h"
#include "views/widgets/form_dialog.h"

#include <QDate>

#include <optional>

namespace brevanta {

class AdminDashboard;
class DateField;
class DropDownField;
class LabelledField;
class MultiLineField;

// "Add Student Manually" and "Edit Student Details": the same fields and checks; the edit dialog starts
// from a student's record and changes that student.
class StudentFormDialog : public FormDialog
{
    Q_OBJECT
public:
    // No student: the add dialog.
    StudentFormDialog(AdminDashboard *dashboard, std::optional<StudentModel> student);

    bool isEdit() const { return m_student.has_value(); }

    // What the edit dialog starts from: the gender or status lower-cased when it is one offered, else
    // "male" or "active"; the first ten characters of the registration text, or today when it is shorter.
    static QString initialGender(const std::optional<QString> &gender);
    static QString initialStatus(const QString &status);
    static QString initialDate(const std::optional<QString> &createdAt, QDate today = QDate::currentDate());
    // The checks of the mobile and e-mail fields, on the text as typed.
    static std::optional<QString> mobileError(const QString &text);
    static std::optional<QString> emailError(const QString &text);

private:
    QCoro::Task<ActionOutcome> save();

    LibraryStore *m_store;
    std::optional<StudentModel> m_student;
    LabelledField *m_name;
    LabelledField *m_mobile;
    LabelledField *m_email;
    DropDownField *m_gender;
    DropDownField *m_status;
    DateField *m_date;
    LabelledField *m_password;
    MultiLineField *m_address;
};

// The add and edit dialogs over the dashboard (the students tab's and the overview's "Add Student");
// each returns at once.
void _showAddStudentDialog(AdminDashboard *dashboard);
void _showEditStudentDialog(AdminDashboard *dashboard, const StudentModel &student);

} // namespace brevanta
