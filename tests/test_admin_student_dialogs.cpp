/*
 * Exercises the dialogs opened from the dashboard's students tab: adding or editing a student,
 * refunding, recording a payment or adjustment, and viewing a profile. DialogScreen brings up the
 * tab with one student served by the fake service, opens a dialog with a click and returns it by
 * its type. A test scripts the answers first, then types and submits, and compares the recorded
 * request with the dialog's state, its messages and the snack bar. The form's checks and starting
 * values are also tested directly through static functions of StudentFormDialog.
 */
#include "support/admin_dashboard_host.h"
#include "support/store_seed.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/day_range.h"
#include "views/admin_dashboard/fee_dialogs.h"
#include "views/admin_dashboard/student_form_dialog.h"
#include "views/admin_dashboard/student_profile_dialog.h"
#include "views/admin_dashboard/students_tab.h"
#include "views/widgets/date_field.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/mode_tabs.h"
#include "views/widgets/multi_line_field.h"
#include "views/widgets/number_field.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/status_badge.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// DialogScreen waits for a StudentsTab at this index, so a change in the tab order shows up as a
// failed wait in its constructor.
constexpr int kStudentsTab = 5;

// Gender and status are capitalised and the creation date carries a time, so the edit form has
// work to do to show "female", "inactive" and 2023-04-05. The id 7 returns as the row key in
// openFromRow() and in the scripted paths.
QJsonObject asha()
{
    return studentJson(7, "Asha Verma", "9876543210",
                       {{"email", "asha@example.in"},
                        {"gender", "Female"},
                        {"address", "12 MG Road"},
                        {"status", "INACTIVE"},
                        {"student_code", "STU-007"},
                        {"branch_name", "Central"},
                        {"created_at", "2023-04-05T10:20:00Z"},
                        {"wallet_balance", 120}});
}

// The constructor waits until the tab exists and its list holds the one student, so a test can
// click on the row as soon as it has a screen.
struct DialogScreen : AdminScreen
{
    explicit DialogScreen(QSize size = QSize(1000, 760), QJsonObject student = asha())
        : AdminScreen(kStudentsTab, size, [student](FakeService &fake) { scriptStudents(fake, {student}); })
    {
        QTRY_VERIFY(tab<StudentsTab>() != nullptr);
        // The students arrive through the fake service, so the tab can be there before its row is.
        QTRY_COMPARE(tab<StudentsTab>()->list()->totalCount(), 1);
    }
    StudentModel student() const { return f.store->students().adminStudents.first(); }
    RecordList *list() const { return tab<StudentsTab>()->list(); }

    // T is the dialog class the action should open. The result is null if the row's action cannot
    // be clicked or no such dialog appears in time.
    template<typename T> T *openFromRow(const QString &action)
    {
        if (!clickRowAction(list(), "7", action))
            return nullptr;
        T *dialog = nullptr;
        // On failure QTRY_VERIFY leaves the enclosing function with a plain return, which would
        // not compile in a function that returns a pointer. The lambda gives it a void function to
        // leave.
        [&] { QTRY_VERIFY((dialog = overlay<T>()) != nullptr); }();
        return dialog;
    }
    // The Add button belongs to the tab and not to a row, so this form starts from defaults
    // instead of from Asha's record.
    StudentFormDialog *openAdd()
    {
        QPushButton *add = tab<StudentsTab>()->findChild<QPushButton *>("addStudentButton");
        QTest::mouseClick(add, Qt::LeftButton);
        StudentFormDialog *dialog = nullptr;
        [&] { QTRY_VERIFY((dialog = overlay<StudentFormDialog>()) != nullptr); }();
        return dialog;
    }
};

// Looks a control up by object name, as a line edit unless another type is given. A wrong name or
// a wrong type both give null.
template<typename T = QLineEdit> T *control(QWidget *dialog, const QString &name)
{
    return dialog->findChild<T *>(name);
}

// A missing label and a hidden one both read as empty, so comparing with an empty string means
// that no message can be seen under the field.
QString errorOf(QWidget *dialog, const QString &field)
{
    auto *label = dialog->findChild<QLabel *>(field + "Error");
    return label && label->isVisible() ? label->text() : QString();
}

BusyButton *button(QWidget *dialog, const QString &name)
{
    return dialog->findChild<BusyButton *>(name);
}

// Uses a mouse click and not a direct call, so a disabled button ignores it as it would for a
// user. The test for a second press while saving depends on that.
void submit(QWidget *dialog)
{
    QTest::mouseClick(button(dialog, "submitButton"), Qt::LeftButton);
}

// Sets the value on the field itself without opening its list. The QVERIFY turns a misspelt field
// name into a test failure instead of a null dereference.
void chooseIn(QWidget *dialog, const QString &field, const QString &value)
{
    auto *drop = dialog->findChild<DropDownField *>(field + "Field");
    QVERIFY(drop);
    drop->setValue(value);
}

} // namespace

class AdminStudentDialogsTest : public QObject
{
    Q_OBJECT
private slots:
    // Runs before every test and every data row. Without it, the check for an empty history or a
    // look at the last message could meet one left by an earlier test.
    void init() { SnackBar::clearHistory(); }

    // Each row pairs a mobile number with an unrelated e-mail address to cover two checks at once.
    // An empty expected error means that the value is accepted.
    void mobileAndEmailChecks_data()
    {
        QTest::addColumn<QString>("mobile");
        QTest::addColumn<QString>("mobileError");
        QTest::addColumn<QString>("email");
        QTest::addColumn<QString>("emailError");
        QTest::newRow("valid, spaces around") << " 9876543210 "
                                              << ""
                                              << " a@b.c "
                                              << "";
        // Blanks alone count as no mobile number, which is required. An empty e-mail is accepted,
        // since that field is optional.
        QTest::newRow("empty") << "   "
                               << "Mobile number is required"
                               << ""
                               << "";
        QTest::newRow("starts with 5") << "5876543210"
                                       << "Must start with 6, 7, 8, or 9"
                                       << "a.b@c"
                                       << "";
        // The length decides first: with the prefix the text has 13 characters and gets the
        // message about 10 digits, whatever it starts with.
        QTest::newRow("country prefix") << "+919876543210"
                                        << "Mobile number must be 10 digits"
                                        << "asha@mail"
                                        << "Enter a valid email address";
        // Ten characters long, so it gets past the length and falls to the pattern check. That
        // check has a single message, which speaks of the first digit even when a later character
        // is the one that does not fit.
        QTest::newRow("ten with a letter") << "98765432x0"
                                           << "Must start with 6, 7, 8, or 9"
                                           << "asha.mail"
                                           << "Enter a valid email address";
        // Together with "a.b@c" above, "@." shows how little the e-mail check asks for: an @ and a
        // dot somewhere, in either order. "asha@mail" lacks the dot and "asha.mail" lacks the @,
        // so both are refused.
        QTest::newRow("nine digits") << "987654321"
                                     << "Mobile number must be 10 digits"
                                     << "@."
                                     << "";
    }
    void mobileAndEmailChecks()
    {
        QFETCH(QString, mobile);
        QFETCH(QString, mobileError);
        QFETCH(QString, email);
        QFETCH(QString, emailError);
        // The checks return an empty optional for a good value; value_or() turns it into the empty
        // string used in the table.
        QCOMPARE(StudentFormDialog::mobileError(mobile).value_or(QString()), mobileError);
        QCOMPARE(StudentFormDialog::emailError(email).value_or(QString()), emailError);
    }

    void editStartsFromTheRecord_data()
    {
        QTest::addColumn<QString>("gender");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("createdAt");
        QTest::addColumn<QString>("shownGender");
        QTest::addColumn<QString>("shownStatus");
        QTest::addColumn<QString>("shownDate");
        // The fallback date is today's, so it is worked out at run time in the same text form as
        // the form uses.
        const QString today = dayText(QDate::currentDate());
        QTest::newRow("capitalised") << "Female"
                                     << "INACTIVE"
                                     << "2023-04-05T10:20:00Z"
                                     << "female"
                                     << "inactive"
                                     << "2023-04-05";
        // Values outside the known choices fall back to "male" and "active". "2023-04" names no
        // day and so gives way to today's date.
        QTest::newRow("unknown values") << "unknown"
                                        << "suspended"
                                        << "2023-04"
                                        << "male"
                                        << "active" << today;
        QTest::newRow("missing") << ""
                                 << ""
                                 << ""
                                 << "male"
                                 << "active" << today;
    }
    void editStartsFromTheRecord()
    {
        QFETCH(QString, gender);
        QFETCH(QString, status);
        QFETCH(QString, createdAt);
        QFETCH(QString, shownGender);
        QFETCH(QString, shownStatus);
        QFETCH(QString, shownDate);
        // The table writes a missing value as an empty string. Gender and date are handed over as
        // an empty optional in that case, while initialStatus() takes a plain string and gets it
        // as it is.
        QCOMPARE(StudentFormDialog::initialGender(gender.isEmpty() ? std::nullopt : std::optional(gender)),
                 shownGender);
        QCOMPARE(StudentFormDialog::initialStatus(status), shownStatus);
        QCOMPARE(
            StudentFormDialog::initialDate(createdAt.isEmpty() ? std::nullopt : std::optional(createdAt)),
            shownDate);
    }

    // Nothing is sent until every field passes; each message stands under its own field.
    void addShowsEveryErrorAndSendsNothing()
    {
        // At this width the dialog is expected to use its compact layout, which isCompact()
        // confirms below.
        DialogScreen s(QSize(599, 760));
        StudentFormDialog *dialog = s.openAdd();
        QCOMPARE(dialog->title(), QString("Add Student Manually"));
        QVERIFY(dialog->isCompact());
        QCOMPARE(button(dialog, "cancelButton")->text(), QString("Close"));
        QCOMPARE(button(dialog, "submitButton")->text(), QString("Add Student"));
        QCOMPARE(control<QLabel>(dialog, "registrationDateLabel")->text(),
                 QString("Registration / Admission Date *"));
        QCOMPARE(control<QLabel>(dialog, "studentPasswordLabel")->text(),
                 QString("Password (Optional - Defaults to Mobile Number)"));
        // The name is left blank while mobile and e-mail are given bad values, so three messages
        // must appear from one press: checking does not stop at the first field that fails.
        typeInto(control(dialog, "studentMobile"), "5123456789");
        typeInto(control(dialog, "studentEmail"), "asha@mail");
        submit(dialog);
        QCOMPARE(errorOf(dialog, "studentName"), QString("Student name is required"));
        QCOMPARE(errorOf(dialog, "studentMobile"), QString("Must start with 6, 7, 8, or 9"));
        QCOMPARE(errorOf(dialog, "studentEmail"), QString("Enter a valid email address"));
        s.shot("admin_student_add_errors_599");
        QCOMPARE(s.f.fake.requestsTo("POST", "/admin/students").size(), 0);
    }

    void addSendsWhatWasTypedAndCloses()
    {
        DialogScreen s;
        // The answer is delayed to keep the form in its saving state for the checks that follow
        // the first press.
        s.f.fake.script("POST", "/admin/students",
                        FakeReply::json(201, QJsonObject {{"student", asha()}}, 120));
        StudentFormDialog *dialog = s.openAdd();
        // Gender, status and date start from the same values that editStartsFromTheRecord()
        // expects for a record that lacks them.
        QCOMPARE(control<DropDownField>(dialog, "studentGenderField")->value().toString(), QString("male"));
        QCOMPARE(control<DropDownField>(dialog, "studentStatusField")->value().toString(), QString("active"));
        QCOMPARE(control<DateField>(dialog, "registrationDateField")->text(), dayText(QDate::currentDate()));
        // The blanks around name and mobile must be gone from the request: "  Kiran Rao " is sent
        // as "Kiran Rao" and " 9988776655 " as "9988776655".
        typeInto(control(dialog, "studentName"), "  Kiran Rao ");
        typeInto(control(dialog, "studentMobile"), " 9988776655 ");
        chooseIn(dialog, "studentGender", "other");
        // An address of blanks only counts as not given.
        control<MultiLineField>(dialog, "studentAddressField")->setText("  ");
        s.shot("admin_student_add_1000");
        submit(dialog);
        // Saving: both buttons rest and a second press sends nothing more.
        QVERIFY(dialog->isSaving());
        QVERIFY(!button(dialog, "cancelButton")->isEnabled());
        submit(dialog);
        // The dialog goes away only after the service has answered, so its disappearance also
        // marks the end of the request.
        QTRY_VERIFY(s.overlay<StudentFormDialog>() == nullptr);
        const auto sent = s.f.fake.requestsTo("POST", "/admin/students");
        QCOMPARE(sent.size(), 1);
        // The blank address and the untouched e-mail and password leave no key behind. This
        // comparison also fixes the order of the keys in the body, which the one on the JSON
        // object cannot do, since objects compare equal in whatever order they were written.
        QCOMPARE(sent.first().jsonKeys(),
                 (QStringList {"name", "mobile", "gender", "status", "registration_date"}));
        QCOMPARE(sent.first().json(),
                 (QJsonObject {{"name", "Kiran Rao"},
                               {"mobile", "9988776655"},
                               {"gender", "other"},
                               {"status", "active"},
                               {"registration_date", dayText(QDate::currentDate())}}));
        QCOMPARE(SnackBar::last()->text, QString("Student registered successfully."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
    }

    // A failure keeps the dialog and every value; the banner shows the store's text, although the shell took
    // it from the error channel first.
    void failedAddKeepsTheValuesAndShowsTheBanner()
    {
        DialogScreen s;
        s.f.fake.script(
            "POST", "/admin/students",
            FakeReply::json(422, QJsonObject {{"message", "The mobile has already been taken."}}));
        // What the home layout does at every notification: take the text away for its red bar.
        QObject::connect(s.f.store.get(), &LibraryStore::changed, s.dashboard.get(),
                         [store = s.f.store.get()] { seed(store).setErrorMessage(std::nullopt); });
        StudentFormDialog *dialog = s.openAdd();
        typeInto(control(dialog, "studentName"), "Kiran Rao");
        typeInto(control(dialog, "studentMobile"), "9988776655");
        // The blanks around the password tell the field's text from the value sent: the field must
        // keep " secret " after the failure, while the request carries "secret".
        typeInto(control(dialog, "studentPassword"), " secret ");
        submit(dialog);
        // The failure has arrived once saving ends; before that there is no banner text to
        // compare.
        QTRY_VERIFY(!dialog->isSaving());
        QCOMPARE(dialog->errorText(), QString("The mobile has already been taken."));
        QCOMPARE(control(dialog, "studentName")->text(), QString("Kiran Rao"));
        QCOMPARE(control(dialog, "studentPassword")->text(), QString(" secret "));
        // The button has to be usable again so that the admin can correct the mobile number and
        // resend.
        QVERIFY(button(dialog, "submitButton")->isEnabled());
        QCOMPARE(s.f.fake.requestsTo("POST", "/admin/students").first().json().value("password").toString(),
                 QString("secret"));
        s.shot("admin_student_add_failed_1000");
    }

    void editSendsOnlyWhatIsGiven()
    {
        DialogScreen s(QSize(800, 760));
        // The service answers with a record that has no e-mail, matching the edit made below.
        QJsonObject updated = asha();
        updated.remove("email");
        s.f.fake.script("PUT", "/admin/students/7", FakeReply::json(200, QJsonObject {{"student", updated}}));
        StudentFormDialog *dialog = s.openFromRow<StudentFormDialog>("edit");
        QVERIFY(dialog->isEdit());
        QCOMPARE(dialog->title(), QString("Edit Student Details"));
        QCOMPARE(button(dialog, "cancelButton")->text(), QString("Cancel"));
        QCOMPARE(button(dialog, "submitButton")->text(), QString("Update Student"));
        QCOMPARE(control(dialog, "studentName")->text(), QString("Asha Verma"));
        QCOMPARE(control(dialog, "studentEmail")->text(), QString("asha@example.in"));
        // The record says "Female" and "INACTIVE"; the form shows the lower-case values its
        // drop-downs work with.
        QCOMPARE(control<DropDownField>(dialog, "studentGenderField")->value().toString(), QString("female"));
        QCOMPARE(control<DropDownField>(dialog, "studentStatusField")->value().toString(),
                 QString("inactive"));
        QCOMPARE(control<DateField>(dialog, "registrationDateField")->text(), QString("2023-04-05"));
        QCOMPARE(control<QLabel>(dialog, "registrationDateLabel")->text(), QString("Registration Date *"));
        QCOMPARE(control(dialog, "studentPassword")->placeholderText(),
                 QString("Leave blank to keep current password"));
        s.shot("admin_student_edit_800");
        // The e-mail and the address are emptied although the record has both. They are then left
        // out of the request and not sent as empty strings, and so is the password that was never
        // typed.
        typeInto(control(dialog, "studentEmail"), "");
        control<MultiLineField>(dialog, "studentAddressField")->setText("");
        submit(dialog);
        QTRY_VERIFY(s.overlay<StudentFormDialog>() == nullptr);
        const auto sent = s.f.fake.requestsTo("PUT", "/admin/students/7");
        QCOMPARE(sent.size(), 1);
        // The same five keys as for a new student with no optional values, in the same order.
        QCOMPARE(sent.first().jsonKeys(),
                 (QStringList {"name", "mobile", "gender", "status", "registration_date"}));
        // The date goes out as the day alone; the time in the record's "2023-04-05T10:20:00Z" is
        // dropped.
        QCOMPARE(sent.first().json().value("registration_date").toString(), QString("2023-04-05"));
        QCOMPARE(SnackBar::last()->text, QString("Student details updated successfully!"));
    }

    // Only a number above zero is accepted, decimals included. The other four cases all share one
    // message, whether the amount is missing, unreadable or not positive.
    void refundChecksTheAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        QTest::newRow("empty") << "" << false;
        QTest::newRow("zero") << "0" << false;
        QTest::newRow("negative") << "-5" << false;
        QTest::newRow("not a number") << "ten" << false;
        QTest::newRow("decimals") << "99.5" << true;
    }
    void refundChecksTheAmount()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        DialogScreen s;
        s.f.fake.script("POST", "/admin/students/7/refund", FakeReply::json(200, QJsonObject()));
        s.f.fake.script("GET", "/admin/dashboard", FakeReply::json(200, QJsonObject()));
        RefundFeeDialog *dialog = s.openFromRow<RefundFeeDialog>("refund");
        typeInto(control(dialog, "refundAmount"), typed);
        submit(dialog);
        // The check runs within the click, so the message can be compared at once without waiting.
        QCOMPARE(errorOf(dialog, "refundAmount"), valid ? QString() : QString("Enter valid amount"));
        // A refused amount ends the case here, since there is neither a request nor a closing
        // dialog to wait for.
        if (!valid) {
            QCOMPARE(s.f.fake.requestsTo("POST", "/admin/students/7/refund").size(), 0);
            return;
        }
        QTRY_VERIFY(s.overlay<RefundFeeDialog>() == nullptr);
        const auto sent = s.f.fake.requestsTo("POST", "/admin/students/7/refund");
        QCOMPARE(sent.size(), 1);
        // No reason: only the amount.
        QCOMPARE(sent.first().json(), (QJsonObject {{"amount", 99.5}}));
        // The same amount takes two forms: the number 99.5 in the request and a text with two
        // decimals, ₹99.50, in the message.
        QCOMPARE(SnackBar::last()->text, QString("Refund of ₹99.50 processed for Asha Verma."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Plain);
    }

    // A failed refund keeps the dialog open without a banner; Cancel stays usable while it runs.
    void failedRefundOnlyReleasesTheButton()
    {
        DialogScreen s(QSize(480, 700));
        // The delay leaves time to look at the buttons while the refund is running.
        s.f.fake.script("POST", "/admin/students/7/refund",
                        FakeReply::json(500, QJsonObject {{"message", "Refunds are closed."}}, 150));
        RefundFeeDialog *dialog = s.openFromRow<RefundFeeDialog>("refund");
        QCOMPARE(dialog->title(), QString("Process Fee Refund: Asha Verma"));
        QCOMPARE(control<QLabel>(dialog, "refundAmountLabel")->text(), QString("Refund Amount (₹) *"));
        QCOMPARE(control<QLabel>(dialog, "refundReasonLabel")->text(), QString("Reason / Remarks"));
        typeInto(control(dialog, "refundAmount"), "150");
        typeInto(control(dialog, "refundReason"), " Seat changed ");
        submit(dialog);
        QVERIFY(!button(dialog, "submitButton")->isEnabled());
        QVERIFY(button(dialog, "cancelButton")->isEnabled());
        s.shot("admin_refund_saving_480");
        // There is no banner or message to wait for, so the button coming back is the sign that
        // the failure has arrived.
        QTRY_VERIFY(button(dialog, "submitButton")->isEnabled());
        QVERIFY(s.overlay<RefundFeeDialog>() != nullptr);
        // The service's own text, "Refunds are closed.", must not appear in the dialog.
        QVERIFY(!dialog->isErrorShown());
        QCOMPARE(control(dialog, "refundReason")->text(), QString(" Seat changed "));
        const auto sent = s.f.fake.requestsTo("POST", "/admin/students/7/refund");
        QCOMPARE(sent.first().jsonKeys(), (QStringList {"amount", "reason"}));
        // The reason is sent exactly as typed, blanks included, unlike the note of the fee dialog,
        // which is trimmed.
        QCOMPARE(sent.first().json().value("reason").toString(), QString(" Seat changed "));
        QVERIFY(SnackBar::history().isEmpty());
    }

    // Unlike the refund dialog, this one tells a missing amount from a bad one. Blanks alone count
    // as missing, while zero and text that is not a number share the second message.
    void paymentChecksTheAmount_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error");
        QTest::newRow("blanks") << "   "
                                << "Amount is required";
        QTest::newRow("zero") << "0"
                              << "Enter a valid amount greater than 0";
        QTest::newRow("text") << "abc"
                              << "Enter a valid amount greater than 0";
    }
    void paymentChecksTheAmount()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        DialogScreen s;
        ManualFeeDialog *dialog = s.openFromRow<ManualFeeDialog>("payment");
        typeInto(control(dialog, "feeAmount"), typed);
        submit(dialog);
        QCOMPARE(errorOf(dialog, "feeAmount"), error);
        // The refused amount must not reach the service, where it would be booked against the
        // student's wallet.
        QCOMPARE(s.f.fake.requestsTo("POST", "/admin/students/7/manual-recharge").size(), 0);
    }

    void paymentRecordsACredit()
    {
        DialogScreen s(QSize(599, 760));
        // Delayed so that the busy button can be seen before the answer comes.
        s.f.fake.script("POST", "/admin/students/7/manual-recharge",
                        FakeReply::json(200, QJsonObject {{"balance", 1120}}, 120));
        ManualFeeDialog *dialog = s.openFromRow<ManualFeeDialog>("payment");
        QCOMPARE(dialog->title(), QString("Fee Payment & Adjustment: Asha Verma"));
        QVERIFY(dialog->isPayment());
        QCOMPARE(control<QLabel>(dialog, "feeAmountLabel")->text(), QString("Paid Fee Amount (₹)"));
        QCOMPARE(control(dialog, "feeAmount")->placeholderText(), QString("1000"));
        QCOMPARE(control<QLabel>(dialog, "feeNoteLabel")->text(), QString("Payment Mode / Note"));
        QCOMPARE(button(dialog, "submitButton")->text(), QString("Record Manual Fee Payment"));
        typeInto(control(dialog, "feeAmount"), " 1000 ");
        s.shot("admin_fee_payment_599");
        submit(dialog);
        QVERIFY(button(dialog, "submitButton")->isBusy());
        // Here Cancel is locked while saving, whereas the refund dialog leaves it usable.
        QVERIFY(!button(dialog, "cancelButton")->isEnabled());
        QTRY_VERIFY(s.overlay<ManualFeeDialog>() == nullptr);
        const auto sent = s.f.fake.requestsTo("POST", "/admin/students/7/manual-recharge");
        QCOMPARE(sent.size(), 1);
        QCOMPARE(sent.first().jsonKeys(), (QStringList {"type", "amount", "remarks"}));
        // The amount goes out as a number without the typed blanks. The remarks are sent even when
        // empty, so an untouched note gives "" and not a missing key as in the refund.
        QCOMPARE(sent.first().json(), (QJsonObject {{"type", "credit"}, {"amount", 1000}, {"remarks", ""}}));
        QCOMPARE(SnackBar::last()->text, QString("Fee payment recorded successfully."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
    }

    // After a failure the banner shows the store's text; a mode switch removes it, keeps the values and
    // sends the new mode's type.
    void adjustmentAfterAFailedPayment()
    {
        DialogScreen s;
        // Two answers for the same call are handed out in the order they were scripted: the
        // payment gets the 500 and the adjustment after it gets the 200.
        s.f.fake.script("POST", "/admin/students/7/manual-recharge",
                        FakeReply::json(500, QJsonObject {{"message", "Ledger locked."}}));
        s.f.fake.script("POST", "/admin/students/7/manual-recharge",
                        FakeReply::json(200, QJsonObject {{"balance", 20}}));
        // Empties the store's error text at each notification, as in
        // failedAddKeepsTheValuesAndShowsTheBanner(), so the banner cannot depend on finding it
        // there later.
        QObject::connect(s.f.store.get(), &LibraryStore::changed, s.dashboard.get(),
                         [store = s.f.store.get()] { seed(store).setErrorMessage(std::nullopt); });
        ManualFeeDialog *dialog = s.openFromRow<ManualFeeDialog>("payment");
        typeInto(control(dialog, "feeAmount"), "100");
        typeInto(control(dialog, "feeNote"), " waiver ");
        submit(dialog);
        QTRY_VERIFY(dialog->isErrorShown());
        QCOMPARE(dialog->errorText(), QString("Ledger locked."));
        s.shot("admin_fee_payment_failed_1000");

        // The switch happens in the same open dialog, so the amount and note typed for the payment
        // are still there to be sent as an adjustment.
        QTest::mouseClick(dialog->findChild<ModeTab *>("mode_adjust"), Qt::LeftButton);
        QVERIFY(!dialog->isPayment());
        QVERIFY(!dialog->isErrorShown());
        QCOMPARE(control(dialog, "feeAmount")->text(), QString("100"));
        QCOMPARE(control<QLabel>(dialog, "feeAmountLabel")->text(), QString("Adjustment Amount (₹)"));
        QCOMPARE(control<QLabel>(dialog, "feeNoteLabel")->text(), QString("Reason / Note"));
        QCOMPARE(control(dialog, "feeNote")->placeholderText(), QString("e.g. Fee adjustment / Refund"));
        QCOMPARE(button(dialog, "submitButton")->text(), QString("Confirm Fee Adjustment"));
        s.shot("admin_fee_adjustment_1000");
        submit(dialog);
        QTRY_VERIFY(s.overlay<ManualFeeDialog>() == nullptr);
        const auto sent = s.f.fake.requestsTo("POST", "/admin/students/7/manual-recharge");
        // The failed payment was sent too and counts as the first request; last() is therefore the
        // adjustment.
        QCOMPARE(sent.size(), 2);
        // The mode alone sets the type, "credit" for a payment and "debit" for an adjustment. The
        // amount stays positive, and " waiver " has lost its blanks.
        QCOMPARE(sent.last().json(),
                 (QJsonObject {{"type", "debit"}, {"amount", 100}, {"remarks", "waiver"}}));
        QCOMPARE(SnackBar::last()->text, QString("Fee adjustment applied successfully."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::WarningAccent);
    }

    void profileShowsTheServiceRecord()
    {
        DialogScreen s(QSize(1000, 800));
        const QJsonObject profile {
            {"name", "Asha V."},
            {"mobile", "null"},
            {"email", "other@example.in"},
            {"status", "Active"},
            {"student_code", "STU-7"},
            {"branch_name", "Ignored"},
            {"bookings",
             QJsonArray {QJsonObject {{"seat", QJsonObject {{"seat_number", "A-4"}}},
                                      {"library_plan", QJsonObject {{"name", "Monthly"}}},
                                      {"status", "expired"},
                                      {"start_date", "2024-01-01T00:00:00Z"},
                                      {"end_date", "2024-01-31"}},
                         QJsonObject {{"status", QJsonValue::Null}}}},
            {"wallet",
             QJsonObject {{"transactions",
                           QJsonArray {QJsonObject {{"type", "credit"},
                                                    {"amount", 500},
                                                    {"remarks", "Cash"},
                                                    {"created_at", "2024-02-01T09:00:00Z"}},
                                       QJsonObject {{"type", "debit"},
                                                    {"amount", 500.5},
                                                    {"status", "reversed"},
                                                    {"created_at", "2024-02-03"}}}}}}};
        // The delay keeps the dialog in its loading state long enough to be checked and captured.
        s.f.fake.script("GET", "/admin/students/7/profile",
                        FakeReply::json(200, QJsonObject {{"student", profile}}, 150));
        auto *dialog = s.openFromRow<StudentProfileDialog>("profile");
        // The title uses the listed student's name, which is known before the profile arrives; the
        // name inside changes to that of the profile.
        QCOMPARE(dialog->title(), QString("Student Profile: Asha Verma"));
        QCOMPARE(dialog->state(), StudentProfileDialog::State::Loading);
        s.shot("admin_profile_loading_1000");
        QTRY_COMPARE(dialog->state(), StudentProfileDialog::State::Shown);
        auto text = [dialog](const char *name) { return dialog->findChild<QLabel *>(name)->text(); };
        // The name's label can shorten what it shows, so its full text is compared instead.
        QCOMPARE(dialog->findChild<ElidedLabel *>("profileName")->fullText(), QString("Asha V."));
        QCOMPARE(text("profileCode"), QString("Code: STU-7"));
        // The values wrap, so what they show settles with the dialog's layout.
        QTRY_COMPARE(text("profileMobile"), QString("N/A"));
        QTRY_COMPARE(text("profileEmail"), QString("asha@example.in"));
        QTRY_COMPARE(text("profileBranch"), QString("Central"));
        auto *status = dialog->findChild<StatusBadge *>("profileStatus");
        QCOMPARE(status->text(), QString("ACTIVE"));
        QCOMPARE(status->color(), AppTheme::successColor());
        QCOMPARE(dialog->findChild<StatusBadge *>("bookingsCount")->text(), QString("2"));
        QCOMPARE(dialog->findChild<StatusBadge *>("transactionsCount")->text(), QString("2"));

        const RecordListModel *bookings = dialog->bookings()->model();
        QCOMPARE(bookings->row(0).title, QString("Seat #A-4 • Monthly"));
        // Both dates are cut to the day: the start is sent as 2024-01-01T00:00:00Z and the end
        // without a time, yet they are shown alike.
        QCOMPARE(bookings->row(0).subtitles.first().text, QString("Duration: 2024-01-01 to 2024-01-31"));
        QCOMPARE(bookings->row(0).badges.first().text, QString("EXPIRED"));
        // The second booking has nothing but a null status, so seat, plan and dates all read N/A
        // and the status falls back to ACTIVE.
        QCOMPARE(bookings->row(1).title, QString("Seat #N/A • N/A"));
        QCOMPARE(bookings->row(1).subtitles.first().text, QString("Duration: N/A to N/A"));
        QCOMPARE(bookings->row(1).badges.first().text, QString("ACTIVE"));

        const RecordListModel *transactions = dialog->transactions()->model();
        // Amounts show decimals only where there are some, so 500 stays ₹500 and 500.5 becomes
        // ₹500.5, not padded to two places as in the refund message.
        QCOMPARE(transactions->row(0).title, QString("₹500 (CREDIT)"));
        QCOMPARE(transactions->row(0).subtitles.at(0).text, QString("Cash"));
        QCOMPARE(transactions->row(0).subtitles.at(1).text, QString("Date: 2024-02-01"));
        // The first transaction has no status, which counts as a success and takes the success
        // colour.
        QCOMPARE(transactions->row(0).badges.first().text, QString("SUCCESS"));
        QCOMPARE(transactions->row(0).badges.first().color, AppTheme::successColor());
        QCOMPARE(transactions->row(1).title, QString("₹500.5 (DEBIT)"));
        // Without remarks their line is left out and not shown empty, so the date is the only
        // line.
        QCOMPARE(transactions->row(1).subtitles.size(), 1);
        QCOMPARE(transactions->row(1).badges.first().text, QString("REVERSED"));
        // A reversed transaction takes the error colour.
        QCOMPARE(transactions->row(1).badges.first().color, AppTheme::errorColor());
        s.shot("admin_profile_1000");
    }

    void profileWithoutHistoryAndProfileFailure()
    {
        DialogScreen s(QSize(420, 760));
        // The record has neither bookings nor a wallet. Both lists must then show their empty
        // state, and the count reads 0 and not blank.
        s.f.fake.script(
            "GET", "/admin/students/7/profile",
            FakeReply::json(200, QJsonObject {{"student", QJsonObject {{"status", "inactive"}}}}));
        auto *dialog = s.openFromRow<StudentProfileDialog>("profile");
        QTRY_COMPARE(dialog->state(), StudentProfileDialog::State::Shown);
        QCOMPARE(dialog->findChild<StatusBadge *>("profileStatus")->color(), AppTheme::errorColor());
        QCOMPARE(dialog->findChild<StatusBadge *>("bookingsCount")->text(), QString("0"));
        QVERIFY(dialog->bookings()->isShowingEmptyState());
        QCOMPARE(dialog->bookings()->emptyState()->title(), QString("No booking history records found."));
        QCOMPARE(dialog->transactions()->emptyState()->title(), QString("No payment transactions recorded."));
        s.shot("admin_profile_empty_420");
        // The first dialog has to be gone before the second one is opened. Otherwise the search
        // for an overlay of this type could return the old dialog, which is still in its shown
        // state.
        QTest::mouseClick(button(dialog, "closeButton"), Qt::LeftButton);
        QTRY_VERIFY(s.overlay<StudentProfileDialog>() == nullptr);

        // Scripted only now, after the first profile has been fetched, so that this answer goes to
        // the second opening.
        s.f.fake.script("GET", "/admin/students/7/profile",
                        FakeReply::json(404, QJsonObject {{"message", "Gone"}}));
        dialog = s.openFromRow<StudentProfileDialog>("profile");
        QTRY_COMPARE(dialog->state(), StudentProfileDialog::State::Failed);
        // The text is fixed and does not carry the service's "Gone".
        QCOMPARE(dialog->findChild<QLabel *>("profileError")->text(),
                 QString("Failed to load profile: Failed to load student profile."));
        s.shot("admin_profile_failed_420");
    }

    // Texts from the service wrap within a narrow window, however long: none widens the dialog past it.
    void profileKeepsLongTextsWithinANarrowWindow()
    {
        // The long texts go into the listed student and not into the profile, because the dialog
        // takes e-mail and branch from the list. The profile answered below is empty, so the name
        // comes from the list as well.
        QJsonObject student = asha();
        // With no blanks to break at, this address is the hardest case for wrapping.
        student["email"] = "a.very.long.address.without.any.blanks@reading-room-library.example";
        student["branch_name"] = "Brevanta Demo Library - North Campus Reading Hall";
        DialogScreen s(QSize(360, 760), student);
        s.f.fake.script("GET", "/admin/students/7/profile",
                        FakeReply::json(200, QJsonObject {{"student", QJsonObject {}}}));
        auto *dialog = s.openFromRow<StudentProfileDialog>("profile");
        QTRY_COMPARE(dialog->state(), StudentProfileDialog::State::Shown);
        QWidget *viewport = dialog->scrollArea()->viewport();
        for (const char *name : {"profileName", "profileEmail", "profileBranch"}) {
            auto *label = dialog->findChild<QLabel *>(name);
            // The label's rectangle is brought into the viewport's coordinates and must lie wholly
            // inside, so a label cut off at the side or pushed below the visible part fails. The
            // wait gives the wrapped texts time to settle, and the label's name is reported on
            // failure.
            QTRY_VERIFY2(viewport->rect().contains(QRect(label->mapTo(viewport, QPoint()), label->size())),
                         name);
        }
        s.shot("admin_profile_long_texts_360");
    }
};

// The .moc include has to follow the class, since its generated code needs the full definition of
// the test class.
QTEST_MAIN(AdminStudentDialogsTest)
#include "test_admin_student_dialogs.moc"
