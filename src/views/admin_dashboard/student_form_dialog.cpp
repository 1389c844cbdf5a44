/*
 * Builds one form that either registers a student or changes an existing one, decided once by
 * whether the constructor was given a student. The constructor creates the fields, attaches their
 * checks, fills the starting values and gives the base dialog a callback that runs save(). On
 * submit, save() copies the fields into a StudentDetails, awaits the store's update or register
 * call and returns its outcome to the base. The static helpers for checks and starting values need
 * no dialog object.
 */
#include "views/admin_dashboard/student_form_dialog.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/day_range.h"
#include "views/widgets/date_field.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/multi_line_field.h"

#include <QLineEdit>
#include <QRegularExpression>

namespace brevanta {

namespace {

// Turns empty text into no value, so a blank optional field is not sent as an empty string. Spaces
// are not removed here; save() passes text already trimmed.
std::optional<QString> optionalText(const QString &text)
{
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

} // namespace

// The title is chosen from the parameter because the base is built before m_student exists. The
// move comes later for the same reason: by then the base has finished reading the parameter.
StudentFormDialog::StudentFormDialog(AdminDashboard *dashboard, std::optional<StudentModel> student)
    : FormDialog(dashboard, dashboard->store(),
                 student ? QStringLiteral("Edit Student Details") : QStringLiteral("Add Student Manually"),
                 DialogPreset::Standard)
    , m_store(dashboard->store())
    , m_student(std::move(student))
{
    setObjectName(isEdit() ? QStringLiteral("editStudentDialog") : QStringLiteral("addStudentDialog"));
    const bool edit = isEdit();

    m_name = addField(new LabelledField(QStringLiteral("studentName"), QStringLiteral("Student Name *")));
    if (!edit)
        m_name->setPlaceholder(QStringLiteral("e.g. Rahul Sharma"));
    m_name->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("Student name is required");
        return std::nullopt;
    });

    m_mobile
        = addField(new LabelledField(QStringLiteral("studentMobile"), QStringLiteral("Mobile Number *")));
    m_mobile->setHelpText(
        QStringLiteral("Required 10-digit Indian mobile number starting with 6, 7, 8, or 9."));
    if (!edit)
        m_mobile->setPlaceholder(QStringLiteral("e.g. 9876543210"));
    // The hint steers an on-screen keyboard and does not stop other characters from being typed,
    // so mobileError() still has to test the digits.
    m_mobile->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    m_mobile->setValidator(&StudentFormDialog::mobileError);

    m_email = addField(
        new LabelledField(QStringLiteral("studentEmail"), QStringLiteral("Email Address (Optional)")));
    if (!edit)
        m_email->setPlaceholder(QStringLiteral("e.g. student@example.com (Optional)"));
    m_email->lineEdit()->setInputMethodHints(Qt::ImhEmailCharactersOnly);
    m_email->setValidator(&StudentFormDialog::emailError);

    m_gender = addField(new DropDownField(QStringLiteral("studentGender"), QStringLiteral("Gender *")));
    // Each entry is the value sent, then the text shown. The values must stay the lower-case words
    // that initialGender() accepts, or setValue() below would name an entry that is not offered.
    m_gender->setItems({{QStringLiteral("male"), QStringLiteral("Male ♂\uFE0F")},
                        {QStringLiteral("female"), QStringLiteral("Female ♀\uFE0F")},
                        {QStringLiteral("other"), QStringLiteral("Other")}});
    m_gender->setRequiredMessage(edit ? QStringLiteral("Please select gender")
                                      : QStringLiteral("Gender is required"));

    m_status
        = addField(new DropDownField(QStringLiteral("studentStatus"), QStringLiteral("Account Status *")));
    m_status->setItems({{QStringLiteral("active"), QStringLiteral("Active"), AppTheme::successColor()},
                        {QStringLiteral("inactive"), QStringLiteral("Inactive"), AppTheme::errorColor()}});

    m_date = addField(new DateField(QStringLiteral("registrationDate"),
                                    edit ? QStringLiteral("Registration Date *")
                                         : QStringLiteral("Registration / Admission Date *")));

    m_password = addField(
        new LabelledField(QStringLiteral("studentPassword"),
                          edit ? QStringLiteral("New Password (Optional)")
                               : QStringLiteral("Password (Optional - Defaults to Mobile Number)")));
    m_password->setPasswordMode(true);
    m_password->setPlaceholder(edit ? QStringLiteral("Leave blank to keep current password")
                                    : QStringLiteral("Set student password"));

    m_address = addField(new MultiLineField(QStringLiteral("studentAddress"),
                                            QStringLiteral("Residential Address (Optional)"), 2));
    m_address->setPlaceholder(QStringLiteral("Enter student address..."));

    // Read once, so the starting date and the picker's range agree even if midnight passes while
    // the form is built.
    const QDate today = QDate::currentDate();
    QString date = dayText(today);
    // edit is true only when m_student holds a record, which the dereferences below rely on. The
    // password is not filled in, so an untouched field reaches save() as no value.
    if (edit) {
        m_name->setText(m_student->name);
        m_email->setText(m_student->email.value_or(QString()));
        m_mobile->setText(m_student->mobile);
        m_address->setText(m_student->address.value_or(QString()));
        m_gender->setValue(initialGender(m_student->gender));
        m_status->setValue(initialStatus(m_student->status));
        date = initialDate(m_student->createdAt, today);
    } else {
        m_gender->setValue(QStringLiteral("male"));
        m_status->setValue(QStringLiteral("active"));
    }
    m_date->setText(date);
    // Worked out after the branches above, since an edited record may have replaced today's date
    // with its own.
    const DayRange range = pickerDays(parseDay(date), today);
    m_date->setRange(range.first, range.last);

    setBranchScoped(edit ? BranchWrite::Existing : BranchWrite::New);
    if (edit) {
        setButtons(QStringLiteral("Cancel"), QStringLiteral("Update Student"));
        setSubmit(QStringLiteral("Student details updated successfully!"),
                  QStringLiteral("Failed to update student details."), [this] { return save(); });
    } else {
        setButtons(QStringLiteral("Close"), QStringLiteral("Add Student"));
        setSubmit(QStringLiteral("Student registered successfully."),
                  QStringLiteral("Failed to register student."), [this] { return save(); });
    }
}

QString StudentFormDialog::initialGender(const std::optional<QString> &gender)
{
    const QString lower = gender.value_or(QString()).toLower();
    if (lower == QLatin1String("male") || lower == QLatin1String("female") || lower == QLatin1String("other"))
        return lower;
    return QStringLiteral("male");
}

QString StudentFormDialog::initialStatus(const QString &status)
{
    const QString lower = status.toLower();
    if (lower == QLatin1String("active") || lower == QLatin1String("inactive"))
        return lower;
    return QStringLiteral("active");
}

// Cuts by position and does not test that the text is a date: "2024-05-17T09:30:00Z" gives
// "2024-05-17", while the eight characters of "2024-5-7" give today.
QString StudentFormDialog::initialDate(const std::optional<QString> &createdAt, QDate today)
{
    if (createdAt && createdAt->size() >= 10)
        return createdAt->left(10);
    return dayText(today);
}

// The first failing test picks the message. " 9876543210 " passes once trimmed; "987654321" has
// nine characters and fails on length; "5876543210" has ten and fails on its first digit. The
// pattern is compiled on the first call and then reused.
std::optional<QString> StudentFormDialog::mobileError(const QString &text)
{
    static const QRegularExpression indianMobile(QStringLiteral("^[6-9][0-9]{9}$"));
    const QString mobile = text.trimmed();
    if (mobile.isEmpty())
        return QStringLiteral("Mobile number is required");
    if (mobile.size() != 10)
        return QStringLiteral("Mobile number must be 10 digits");
    if (!indianMobile.match(mobile).hasMatch())
        return QStringLiteral("Must start with 6, 7, 8, or 9");
    return std::nullopt;
}

std::optional<QString> StudentFormDialog::emailError(const QString &text)
{
    const QString email = text.trimmed();
    if (email.isEmpty() || (email.contains(QLatin1Char('@')) && email.contains(QLatin1Char('.'))))
        return std::nullopt;
    return QStringLiteral("Enter a valid email address");
}

// A coroutine that copies all it needs into locals before the first co_await, so no field is read
// after the dialog may have changed or closed. A null store ends it with a default-constructed
// outcome and no request.
QCoro::Task<ActionOutcome> StudentFormDialog::save()
{
    // Read now: what is sent is what the fields held when the button was pressed.
    const QString name = m_name->trimmedText();
    const auto email = optionalText(m_email->trimmedText());
    const QString mobile = m_mobile->trimmedText();
    const auto address = optionalText(m_address->trimmedText());
    const QString gender = m_gender->value().toString();
    const auto password = optionalText(m_password->trimmedText());
    const QString date = m_date->text();
    const QString status = m_status->value().toString();
    const BranchStamp readFrom = branchStamp();
    QPointer<LibraryStore> store(m_store);
    if (!store)
        co_return ActionOutcome {};
    // Designated initialisers must follow the order in which StudentDetails declares its members,
    // so a new one has to be placed to match.
    const StudentDetails student {.name = name,
                                  .email = email,
                                  .mobile = mobile,
                                  .address = address,
                                  .gender = gender,
                                  .password = password,
                                  .registrationDate = date,
                                  .status = status};
    // The id comes from the record the dialog was opened with; no field edits it.
    if (m_student)
        co_return co_await store->adminUpdateStudent(readFrom, m_student->id, student);
    co_return co_await store->adminRegisterStudent(readFrom, student);
}

void _showAddStudentDialog(AdminDashboard *dashboard)
{
    (new StudentFormDialog(dashboard, std::nullopt))->open();
}

// The record is copied into the dialog's optional, so the caller's reference need not outlive this
// call.
void _showEditStudentDialog(AdminDashboard *dashboard, const StudentModel &student)
{
    (new StudentFormDialog(dashboard, student))->open();
}

} // namespace brevanta
