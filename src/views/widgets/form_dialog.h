#pragma once

#include "services/store_areas.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/form_branch.h"
#include "views/widgets/form_field.h"
#include "views/widgets/snack_bar.h"

#include <QCoro/QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

namespace brevanta {

class LibraryStore;
class StoreReader;
struct ActionOutcome;

// The administrators' form dialog: fields in one scrollable column, the error banner first, a text
// button that closes it and the primary button that submits. Submitting validates every field, then
// runs the action under the saving state; success closes the dialog with a green snack bar (while the
// screen that opened it is still shown), a failure shows the action's failure text, or the fallback, in
// the banner and keeps every value. A click outside or Escape closes it at any time, also while saving.
//
//     auto *dialog = new FormDialog(this, m_store, QStringLiteral("Add Student Manually"));
//     auto *name = dialog->addField(
//         new LabelledField(QStringLiteral("name"), QStringLiteral("Student Name *")));
//     dialog->setButtons(QStringLiteral("Close"), QStringLiteral("Add Student"));
//     dialog->setBranchScoped();
//     dialog->setSubmit(QStringLiteral("Student registered successfully."),
//                       QStringLiteral("Failed to register student."), [store = m_store, dialog, name] {
//                           return store->adminRegisterStudent(dialog->branchStamp(),
//                                                              {.name = name->trimmedText(), ...});
//                       });
//     dialog->open();
class FormDialog : public DialogFrame
{
    Q_OBJECT
public:
    // The store call; it reads the fields when called, so what it sends is what they held then. Its
    // outcome carries the failure text the banner shows.
    using Action = std::function<QCoro::Task<ActionOutcome>()>;

    // `opener` is the screen that opens the dialog: the dialog closes with it, and a success shows its
    // snack bar only while it is still shown. The store is the one the action reaches.
    FormDialog(QWidget *opener, LibraryStore *store, const QString &title,
               DialogPreset preset = DialogPreset::Standard);

    // Adds a field under the ones before it and to the dialog's form; Enter in a one-line field submits.
    template<typename T> T *addField(T *field)
    {
        addFormField(field);
        return field;
    }
    void addFormField(FormField *field);
    // Adds fields side by side in one row, sharing its width equally; each joins the form as addField's
    // do ("Start Time" beside "End Time").
    QWidget *addFieldRow(const QList<FormField *> &fields);
    // Adds any other widget (a summary box, a note) to the column.
    void addWidget(QWidget *widget);
    Form &form() { return m_form; }

    // Creates the two buttons, or renames them: the text button that closes the dialog ("Cancel",
    // "Close"), then the primary one. Named "cancelButton" and "submitButton".
    void setButtons(const QString &secondaryText, const QString &primaryText);
    BusyButton *secondaryButton() const { return m_secondary; }

    void setSubmit(const QString &successText, const QString &fallbackText, Action action);
    void setAction(Action action) { m_action = std::move(action); }
    void setSuccessText(const QString &text) { m_successText = text; }
    void setFallbackText(const QString &text) { m_fallbackText = text; }
    // The snack bar of a success, taken when the action answered (its text and kind may follow what
    // was saved); an empty text shows none. Replaces the green bar with the success text.
    void setSuccessMessage(std::function<SnackMessage()> message) { m_successMessage = std::move(message); }
    // Dialogs without a banner leave failures to the home layout's red bar.
    void setShowsErrorBanner(bool shows) { m_showsBanner = shows; }
    // Whether the banner of an earlier failure stays while the next attempt runs (default: cleared).
    void setKeepsErrorWhileSaving(bool keeps) { m_keepsErrorWhileSaving = keeps; }

    // A form over one branch's data: it remembers the branch it was filled from (the store's active
    // branch when this is called), and its action hands branchStamp() to the store's action, which
    // refuses a save of any other branch and one started while a switch runs; the banner then says why
    // and every value stays, and it goes when the switch that caused it ends. A form that changes a
    // record (BranchWrite::Existing) belongs to the record's branch for good: while another branch is
    // active the banner says so and the store refuses every save. A form that adds (BranchWrite::New)
    // fills its branch-scoped fields again through `refill` (the Branch field, the choices it offers)
    // when a switch to another branch ends, says so, and then saves to the new branch.
    //
    //     dialog->setBranchScoped(BranchWrite::New, [branch, read] { branch->setValue(...); });
    //     dialog->setSubmit(..., [store, dialog, f] { return store->addSeat(dialog->branchStamp(), ...); });
    void setBranchScoped(BranchWrite write, std::function<void()> refill = {});
    BranchStamp branchStamp() const;

    // How the dialog reads the store (none without one); a dialog that follows the store sets its
    // handler.
    StoreReader *reader() const { return m_read; }

    // Validates and, when every field passes, runs the action. Does nothing while saving.
    void submit();
    bool isSubmitting() const { return isSaving(); }

signals:
    // The action answered while the dialog was still open.
    void submitFinished(bool success);

private:
    void joinForm(FormField *field);
    QCoro::Task<> runSubmit();
    void followBranch(FormBranch::Event event);
    void showBranchBanner(const QString &text);

    QPointer<QWidget> m_opener;
    QPointer<LibraryStore> m_store;
    StoreReader *m_read;
    FormBranch *m_branch = nullptr;
    std::function<void()> m_refill;
    // The banner holds the store's refusal or the news of a switch, not a failure of the service.
    bool m_branchBanner = false;
    Form m_form;
    BusyButton *m_secondary = nullptr;
    Action m_action;
    QString m_successText;
    QString m_fallbackText;
    std::function<SnackMessage()> m_successMessage;
    bool m_showsBanner = true;
    bool m_keepsErrorWhileSaving = false;
    bool m_focusSet = false;
};

} // namespace brevanta
