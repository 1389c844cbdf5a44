/*
 * Builds the dialogs that create and edit a seat and sends their values to the store. Both get the
 * same five fields from addSeatFields(), which returns pointers to them; the submit handler keeps
 * those pointers and reads the fields when it runs, not when the dialog is built. A new seat also
 * needs a branch, taken from the branch list when several are offered and from activeBranchId()
 * otherwise. An edit goes by the id and status copied from the seat when the dialog was opened.
 */
#include "views/admin_dashboard/seat_dialogs.h"

#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/labelled_field.h"

#include <QComboBox>

namespace brevanta {

namespace {

// The message of the outcome that refused() returns in place of a call to the store.
const QString kNoBranch = QStringLiteral("No branch selected.");

// The first text of a pair is the value stored and sent, the second the label shown. The check for
// a known gender in addSeatFields() lists the same three values, so a new entry has to go in both
// places.
QList<DropDownField::Item> genderItems()
{
    return {
        {QStringLiteral("all"), QStringLiteral("All Genders")},
        {QStringLiteral("male"), QStringLiteral("Male Only")},
        {QStringLiteral("female"), QStringLiteral("Female Only")},
    };
}

// Judges the trimmed text, so a number made of spaces alone is turned down as well. The submit
// handlers send the trimmed text too.
std::optional<QString> requiredText(const QString &text)
{
    if (text.trimmed().isEmpty())
        return QStringLiteral("Required");
    return std::nullopt;
}

// Blank means none: the service gets null, not an empty text.
std::optional<QString> optionalText(const LabelledField *field)
{
    const QString text = field->trimmedText();
    return text.isEmpty() ? std::nullopt : std::optional<QString>(text);
}

// A seat without a branch is never sent: the dialog says why.
QCoro::Task<ActionOutcome> refused()
{
    co_return ActionOutcome {false, kNoBranch};
}

// The fields both seat dialogs share, top to bottom.
struct SeatFields
{
    LabelledField *number;
    LabelledField *floor;
    LabelledField *section;
    DropDownField *type;
    DropDownField *gender;
};

// Fields appear in the order they are added. The add dialog passes a default Seat, so its form
// starts from that type's own defaults; the edit dialog passes the stored seat.
SeatFields addSeatFields(FormDialog *dialog, const Seat &seat)
{
    SeatFields f {};
    f.number = dialog->addField(
        new LabelledField(QStringLiteral("seatNumber"), QStringLiteral("Seat Identifier / Number *")));
    f.number->setPlaceholder(QStringLiteral("e.g. A01, B12"));
    f.number->setValidator(&requiredText);
    f.number->setText(seat.seatNumber);
    f.floor = dialog->addField(new LabelledField(QStringLiteral("floor"), QStringLiteral("Floor")));
    f.floor->setPlaceholder(QStringLiteral("e.g. Ground Floor, 1st Floor"));
    // A seat without a floor shows an empty field, and optionalText() turns a field left empty
    // back into none on saving.
    f.floor->setText(seat.floor.value_or(QString()));
    f.section
        = dialog->addField(new LabelledField(QStringLiteral("section"), QStringLiteral("Section / Zone")));
    f.section->setPlaceholder(QStringLiteral("e.g. Section A, Quiet Area"));
    f.section->setText(seat.section.value_or(QString()));
    f.type = dialog->addField(new DropDownField(QStringLiteral("seatType"), QStringLiteral("Seat Type *")));
    f.type->setItems(seatTypeItems());
    // A stored type the list does not offer stays, as an item of its own, until another is chosen.
    f.type->setValue(seat.type);
    f.gender = dialog->addField(
        new DropDownField(QStringLiteral("allowedGender"), QStringLiteral("Allowed Gender *")));
    f.gender->setItems(genderItems());
    // Unlike the type, a gender outside the list is not kept: the field falls back to "all", and
    // saving sends that. The comparison is exact, so "Male" counts as unknown.
    const bool known = seat.allowedGender == QLatin1String("all")
        || seat.allowedGender == QLatin1String("male") || seat.allowedGender == QLatin1String("female");
    f.gender->setValue(known ? seat.allowedGender : QStringLiteral("all"));
    // The text fields stay editable while saving; the lists do not.
    dialog->disableWhileSaving(f.type);
    dialog->disableWhileSaving(f.gender);
    return f;
}

// The same text serves as label and busy text, so the button keeps its wording during a save.
void setSaveButtons(FormDialog *dialog, const QString &primaryText)
{
    dialog->setButtons(QStringLiteral("Cancel"), primaryText);
    BusyButton *primary = dialog->primaryButton();
    Icons::setLeadingIcon(primary, QStringLiteral("save"), AppTheme::onSurface(), 18);
    // The label stays; the spinner takes the icon's place.
    primary->setBusyText(primaryText);
}

} // namespace

QList<DropDownField::Item> seatTypeItems()
{
    return {
        {QStringLiteral("general"), QStringLiteral("General (Standard Seat)")},
        {QStringLiteral("premium"), QStringLiteral("Premium (AC / Partition Cabin)")},
    };
}

// The first source with a positive id wins, so an entry with id 0 counts as not known. With an
// active branch of id 0 and a profile of id 7 the result is 7. The last resort is the first branch
// listed, however many there are.
std::optional<int> activeBranchId(const StoreReader *store)
{
    if (store->branch().activeBranch && store->branch().activeBranch->id > 0)
        return store->branch().activeBranch->id;
    if (store->branch().branchProfile && store->branch().branchProfile->id > 0)
        return store->branch().branchProfile->id;
    // A missing branch id is read as 0 here and so fails the same test as a stored 0.
    if (store->session().currentUser && store->session().currentUser->branchId.value_or(0) > 0)
        return store->session().currentUser->branchId;
    if (!store->branch().branches.isEmpty() && store->branch().branches.first().id > 0)
        return store->branch().branches.first().id;
    return std::nullopt;
}

FormDialog *showAddSeatDialog(QWidget *opener, LibraryStore *store)
{
    auto *dialog
        = new FormDialog(opener, store, QStringLiteral("Create Library Seat"), DialogPreset::Standard);
    dialog->setObjectName(QStringLiteral("addSeatDialog"));
    dialog->setTitleIcon(QStringLiteral("chair"), AppTheme::primary());
    const SeatFields f = addSeatFields(dialog, Seat {});

    const StoreReader *read = dialog->reader();
    // Stays null with one branch or none; fillBranch and branchOf both test for that, and the
    // seat's branch then comes from activeBranchId().
    DropDownField *branch = nullptr;
    if (read->branch().branches.size() > 1) {
        branch = dialog->addField(new DropDownField(QStringLiteral("branch"), QStringLiteral("Branch")));
        dialog->disableWhileSaving(branch);
    }
    // The branches offered, the active one chosen: again when a switch to another branch ends.
    const auto fillBranch = [branch, read] {
        if (!branch)
            return;
        // The active branch may be absent from the list. With branches 3 and 5 on offer and 9
        // active, the field shows 3; with 5 active it shows 5.
        const std::optional<int> active = activeBranchId(read);
        QList<DropDownField::Item> items;
        bool listed = false;
        for (const Branch &b : read->branch().branches) {
            items.append({b.id, b.name});
            listed = listed || (active && b.id == *active);
        }
        branch->setItems(items);
        if (!items.isEmpty())
            branch->setValue(listed ? *active : items.first().value);
    };
    // The first fill is made by hand; later ones come through the callback given to
    // setBranchScoped() below.
    fillBranch();

    setSaveButtons(dialog, QStringLiteral("Create Seat"));
    dialog->setBranchScoped(BranchWrite::New, fillBranch);
    // Worked out at submit time, so it follows a choice made, or a branch switched to, while the
    // dialog was open.
    const auto branchOf = [branch, read]() -> std::optional<int> {
        if (branch && branch->hasValue())
            return branch->value().toInt();
        return activeBranchId(read);
    };
    // The handler copies the struct of field pointers, not the texts, because the local struct is
    // gone by the time the user submits.
    dialog->setSubmit(QStringLiteral("Seat created successfully!"), QStringLiteral("Failed to create seat."),
                      [store, dialog, f, branchOf]() {
                          const std::optional<int> branchId = branchOf();
                          // Never a made-up branch: the seat would land in someone else's library.
                          if (!branchId)
                              return refused();
                          return store->addSeat(dialog->branchStamp(), *branchId,
                                                {.seatNumber = f.number->trimmedText(),
                                                 .floor = optionalText(f.floor),
                                                 .section = optionalText(f.section),
                                                 .type = f.type->value().toString(),
                                                 .allowedGender = f.gender->value().toString()});
                      });
    dialog->open();
    return dialog;
}

FormDialog *showEditSeatDialog(QWidget *opener, LibraryStore *store, const Seat &seat)
{
    auto *dialog = new FormDialog(opener, store, QStringLiteral("Edit Seat: ") + seat.seatNumber,
                                  DialogPreset::Standard);
    dialog->setObjectName(QStringLiteral("editSeatDialog"));
    dialog->setTitleIcon(QStringLiteral("edit"), AppTheme::warning());
    // The seat number is part of the title and can be of any length, so the title is cut short
    // where it does not fit.
    dialog->setTitleElided(true);
    const SeatFields f = addSeatFields(dialog, seat);
    // A booked seat keeps its gender rule: the list is disabled and a note naming the occupant
    // goes below the fields. The other fields stay open, and the gender shown is still sent along
    // with them.
    if (seat.isBooked()) {
        f.gender->comboBox()->setEnabled(false);
        auto *locked = new ElidedLabel(
            QStringLiteral("🔒 Locked: Cannot change gender allowance while seat is booked (Occupant: ")
                + seat.currentOccupant.value_or(QString()) + QLatin1Char(')'),
            dialog->body());
        locked->setObjectName(QStringLiteral("genderLocked"));
        // An occupant's name can be long; the note takes two lines at most.
        locked->setMaximumLines(2);
        locked->setFont(AppTheme::customFont(12, QFont::Bold));
        AppTheme::setStyleProperty(locked, "tone", QStringLiteral("error"));
        dialog->addWidget(locked);
    }

    setSaveButtons(dialog, QStringLiteral("Save Changes"));
    dialog->setBranchScoped(BranchWrite::Existing);
    // Copied out of the seat, since the handler runs after this function has returned and the
    // reference may no longer hold.
    const int id = seat.id;
    const QString status = seat.status;
    dialog->setSubmit(QStringLiteral("Seat details updated successfully!"),
                      QStringLiteral("Failed to update seat."), [store, dialog, f, id, status]() {
                          // The status is the seat's own: the switch on its card changes it.
                          return store->updateSeat(dialog->branchStamp(), id,
                                                   {.seatNumber = f.number->trimmedText(),
                                                    .floor = optionalText(f.floor),
                                                    .section = optionalText(f.section),
                                                    .type = f.type->value().toString(),
                                                    .allowedGender = f.gender->value().toString()},
                                                   status);
                      });
    dialog->open();
    return dialog;
}

} // namespace brevanta
