/*
 * Opens the dialogs that create and edit a library plan. Both get their shared fields from
 * addPlanFields(), which also sets starting values; the edit dialog then overwrites these with the
 * plan's own and adds a status field. On submit, planOf() gathers the fields into PlanDetails and
 * the store writes them together with the dialog's branch stamp. The shift choices are refilled
 * with each store notification, which must not disturb what the user has chosen. The fields have
 * to be complete before setSubmit(), because its callback copies the set of field pointers.
 */
#include "views/admin_dashboard/plan_dialogs.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "views/admin_dashboard/admin_decisions.h"
#include "views/admin_dashboard/seat_dialogs.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/number_field.h"
#include "views/widgets/snack_bar.h"

#include <algorithm>
#include <limits>

namespace brevanta {

namespace {

// Plain pointers to the fields of one dialog. The struct is copied into the submit callback, so a
// copy is of use just as long as the dialog's fields exist.
struct PlanFields
{
    LabelledField *name;
    DropDownField *shift;
    DropDownField *seatType;
    NumberField *price;
    NumberField *duration;
    LabelledField *grace;
    // Stays null in the add dialog, which has no status field; planOf() therefore does not read
    // it.
    DropDownField *status = nullptr;
    // Offers the active branch's shifts, none chosen: an add form's refill after a switch.
    std::function<void()> offerBranchShifts;
};

// The differences of the two dialogs' texts.
struct PlanTexts
{
    // Turns on the placeholders and the help text for the grace period; the fields themselves are
    // the same in both dialogs.
    bool create;
    QString nameRequired;
    QString shiftCaption;
    QString wholeDay;
    QString seatTypeCaption;
};

// Adds the shared fields and gives them the starting values of a new plan: whole day, general
// seat, price 1000, 30 days and no grace period.
PlanFields addPlanFields(FormDialog *dialog, const PlanTexts &texts)
{
    PlanFields f {};
    f.name = dialog->addField(new LabelledField(QStringLiteral("planName"), QStringLiteral("Plan Name *")));
    // Copied because texts refers to a temporary of the caller, while the validator runs long
    // after this function has returned.
    const QString nameRequired = texts.nameRequired;
    f.name->setValidator([nameRequired](const QString &text) -> std::optional<QString> {
        return text.trimmed().isEmpty() ? std::optional<QString>(nameRequired) : std::nullopt;
    });

    f.shift = dialog->addField(new DropDownField(QStringLiteral("shift"), texts.shiftCaption));
    DropDownField *shift = f.shift;
    const QString wholeDay = texts.wholeDay;
    StoreReader *reader = dialog->reader();
    // Captures by value, since the store handler and offerBranchShifts go on calling it after this
    // function has ended.
    const auto fillShifts = [reader, shift, wholeDay] {
        // The whole-day choice comes first and has an invalid QVariant as its value, which
        // shiftIdOf() turns into no shift id.
        QList<DropDownField::Item> shifts {{QVariant(), wholeDay}};
        for (const QJsonObject &row : reader->catalogue().shiftList) {
            // A shift named "Morning" with the timing "06:00-12:00" is offered as "Morning
            // (06:00-12:00)".
            shifts.append({_parseInt(row.value(QLatin1String("id"))),
                           textOr(row.value(QLatin1String("name")), {}) + QStringLiteral(" (")
                               + textOr(row.value(QLatin1String("formatted_timing")), {})
                               + QLatin1Char(')')});
        }
        // The choice is read before the items are replaced and put back after. hasValue() is asked
        // separately because the whole-day choice also has an invalid value and would otherwise
        // look like no choice at all.
        const bool had = shift->hasValue();
        const QVariant value = shift->value();
        shift->setItems(shifts);
        if (had)
            shift->setValue(value);
    };
    fillShifts();
    f.shift->setValue(QVariant());
    // A shift that is not loaded shows no choice, and is kept unless another is chosen.
    f.shift->setUnlistedShown(false);
    // The shifts offered follow the store; the one chosen stays the user's.
    reader->setHandler([fillShifts](StoreAreas) { fillShifts(); });
    // Clears the shift first, because fillShifts() puts back whatever is chosen; in the other
    // order the old branch's id would survive the refill.
    f.offerBranchShifts = [shift, fillShifts] {
        shift->setValue(QVariant());
        fillShifts();
    };

    f.seatType = dialog->addField(new DropDownField(QStringLiteral("planSeatType"), texts.seatTypeCaption));
    f.seatType->setItems(seatTypeItems());
    f.seatType->setValue(QStringLiteral("general"));

    // Created without addField(), as addFieldRow() below puts price and duration into the dialog
    // together on one row.
    f.price
        = new NumberField(QStringLiteral("price"), QStringLiteral("Price (₹) *"), NumberField::Kind::Decimal);
    f.price->setRequiredMessage(QStringLiteral("Price required"));
    f.price->setInvalidMessage(QStringLiteral("Invalid price"));
    f.price->setMinimum(0, QStringLiteral("Invalid price"));
    f.price->setText(QStringLiteral("1000"));
    f.duration = new NumberField(QStringLiteral("duration"), QStringLiteral("Duration (Days) *"),
                                 NumberField::Kind::Integer);
    f.duration->setRequiredMessage(QStringLiteral("Duration required"));
    f.duration->setInvalidMessage(QStringLiteral("Min 1 day"));
    f.duration->setMinimum(1, QStringLiteral("Min 1 day"));
    // Keeps an accepted duration within int, the type durationOf() narrows it to.
    f.duration->setMaximum(std::numeric_limits<int>::max(), QStringLiteral("Min 1 day"));
    f.duration->setText(QStringLiteral("30"));
    dialog->addFieldRow({f.price, f.duration});

    // A plain text field without a validator: what cannot be read as a whole number does not stop
    // the form but counts as 0 in gracePeriodOf().
    f.grace = dialog->addField(
        new LabelledField(QStringLiteral("gracePeriod"), QStringLiteral("Grace Period (Days)")));
    f.grace->setText(QStringLiteral("0"));

    if (texts.create) {
        f.name->setPlaceholder(QStringLiteral("e.g. Monthly Standard (Morning Shift)"));
        f.price->setPlaceholder(QStringLiteral("1000"));
        f.duration->setPlaceholder(QStringLiteral("30"));
        f.grace->setPlaceholder(QStringLiteral("0"));
        f.grace->setHelpText(
            QStringLiteral("Days after expiry before seat booking is automatically cancelled"));
    }
    return f;
}

// Gives no id both when nothing is chosen and when the whole-day item is, whose value is invalid.
std::optional<int> shiftIdOf(const DropDownField *shift)
{
    const QVariant value = shift->value();
    return shift->hasValue() && value.isValid() ? std::optional<int>(value.toInt()) : std::nullopt;
}

// An empty or unreadable field gives 0. The value is limited while still 64 bits wide, so
// 5000000000 becomes 2147483647 instead of wrapping when it is narrowed.
int durationOf(const NumberField *duration)
{
    return int(std::clamp<qint64>(duration->intValue().value_or(0), 0, std::numeric_limits<int>::max()));
}

// Sets the button texts and the failure report that both dialogs share; primaryText is the resting
// label and busyText the one for a submission in progress.
void setPlanButtons(FormDialog *dialog, LibraryStore *store, const QString &primaryText,
                    const QString &busyText)
{
    dialog->setButtons(QStringLiteral("Cancel"), primaryText);
    dialog->setPrimarySpinner(false);
    dialog->primaryButton()->setBusyText(busyText);
    // No banner: a failure the home layout has not shown yet goes into a red bar here.
    dialog->setShowsErrorBanner(false);
    QObject::connect(dialog, &FormDialog::submitFinished, dialog, [dialog, store](bool ok) {
        // Nothing is shown after a success, nor when failureTextOr() falls back to the empty text
        // because it has no failure to tell.
        if (const QString error = failureTextOr(store->errorMessage(), {}); !ok && !error.isEmpty())
            SnackBar::show(dialog, error, SnackKind::Failure);
    });
}

} // namespace

// Surrounding spaces are ignored, so " 3 " gives 3. A text that does not parse gives 0, and so
// does a number outside int: 3000000000 becomes 0 here, whereas durationOf() would limit it to the
// largest int.
int gracePeriodOf(const QString &text)
{
    const std::optional<double> value = NumberField::parse(text.trimmed(), NumberField::Kind::Integer);
    // Tested on the double before the cast, which is undefined for values that do not fit an int.
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return 0;
    return int(*value);
}

namespace {
// Reads the fields as they are at the moment of the call, so it belongs in the submit callback and
// not in the setup. A price without a value counts as 0.
PlanDetails planOf(const PlanFields &f)
{
    return {.name = f.name->trimmedText(),
            .seatType = f.seatType->value().toString(),
            .price = f.price->value().value_or(0),
            .duration = durationOf(f.duration),
            .gracePeriod = gracePeriodOf(f.grace->text()),
            .shiftId = shiftIdOf(f.shift)};
}
} // namespace

// Creates, fills and opens the dialog, then returns it to the caller. The write happens later, in
// the submit callback.
FormDialog *showAddPlanDialog(QWidget *opener, LibraryStore *store)
{
    auto *dialog = new FormDialog(opener, store, QStringLiteral("Create Library Membership Plan"),
                                  DialogPreset::Entry);
    dialog->setObjectName(QStringLiteral("addPlanDialog"));
    const PlanFields f = addPlanFields(
        dialog,
        {true, QStringLiteral("Plan name is required"), QStringLiteral("Operating Shift & Timings"),
         QStringLiteral("Full Day / All Shifts (24 Hours Access)"), QStringLiteral("Seat Type *")});
    setPlanButtons(dialog, store, QStringLiteral("Create Plan"), QStringLiteral("Creating..."));
    // The old branch's shift is no choice in the new one.
    dialog->setBranchScoped(BranchWrite::New, f.offerBranchShifts);
    // The branch stamp and the fields are read when the callback runs, so they reflect the dialog
    // at submission and not at opening.
    dialog->setSubmit(QStringLiteral("Library plan created successfully!"), QString(), [store, dialog, f]() {
        return store->createLibraryPlan(dialog->branchStamp(), planOf(f));
    });
    dialog->open();
    return dialog;
}

// Starts from the same fields as the add dialog and replaces each starting value with the plan's.
// The plan is read just during this call; the later write uses the fields and the id taken from
// it.
FormDialog *showEditPlanDialog(QWidget *opener, LibraryStore *store, const QJsonObject &plan)
{
    auto *dialog
        = new FormDialog(opener, store, QStringLiteral("Edit Library Plan Details"), DialogPreset::Entry);
    dialog->setObjectName(QStringLiteral("editPlanDialog"));
    PlanFields f
        = addPlanFields(dialog,
                        {false, QStringLiteral("Plan name required"), QStringLiteral("Operating Shift"),
                         QStringLiteral("Full Day / All Shifts (24 Hours)"), QStringLiteral("Seat Type")});
    f.name->setText(textOr(plan.value(QLatin1String("name")), {}));
    // A plan without a shift id selects the whole-day item, whose value is the invalid QVariant.
    const std::optional<int> shiftId = _parseNullableInt(plan.value(QLatin1String("shift_id")));
    f.shift->setValue(shiftId ? QVariant(*shiftId) : QVariant());
    // A seat type or status the lists do not offer shows as an item of its own and is kept.
    f.seatType->setValue(textOr(plan.value(QLatin1String("seat_type")), QStringLiteral("general")));
    // A missing price or duration empties the field instead of leaving the 1000 or 30 set earlier,
    // so the user has to enter one. Seat type, grace period and status get a default instead.
    f.price->setText(textOr(plan.value(QLatin1String("price")), {}));
    f.duration->setText(textOr(plan.value(QLatin1String("duration")), {}));
    f.grace->setText(textOr(plan.value(QLatin1String("grace_period")), QStringLiteral("0")));
    // Must be set before the submit callback below copies f, or the callback would hold a null
    // status field.
    f.status = dialog->addField(new DropDownField(QStringLiteral("planStatus"), QStringLiteral("Status")));
    f.status->setItems({{QStringLiteral("active"), QStringLiteral("Active")},
                        {QStringLiteral("inactive"), QStringLiteral("Inactive")}});
    f.status->setValue(textOr(plan.value(QLatin1String("status")), QStringLiteral("active")));

    setPlanButtons(dialog, store, QStringLiteral("Save Changes"), QStringLiteral("Saving..."));
    dialog->setBranchScoped(BranchWrite::Existing);
    // Taken out now, since the callback runs after this function has returned and must not refer
    // to the caller's plan object.
    const int id = _parseInt(plan.value(QLatin1String("id")));
    dialog->setSubmit(QStringLiteral("Library plan updated successfully!"), QString(),
                      [store, dialog, f, id]() {
                          // The status travels beside the details because PlanDetails is filled by
                          // planOf(), which serves the add dialog too.
                          return store->updateLibraryPlan(dialog->branchStamp(), id, planOf(f),
                                                          f.status->value().toString());
                      });
    dialog->open();
    return dialog;
}

} // namespace brevanta
