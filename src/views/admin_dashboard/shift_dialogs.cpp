/*
 * Builds the dialogs that create and edit a shift and passes the typed values to the store. Both
 * use addShiftFields() for name, start and end, setShiftButtons() for the buttons, and shiftOf()
 * to read the fields at the moment of submitting. The add dialog puts a row of preset buttons
 * above the form, which fill the three fields from shiftPresets(). The edit dialog starts from a
 * shift's JSON object and adds a status list.
 */
#include "views/admin_dashboard/shift_dialogs.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/form_dialog.h"
#include "views/widgets/labelled_field.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// Pointers to the dialog's fields, cheap to copy; the handlers keep a copy and read the current
// texts through it.
struct ShiftFields
{
    LabelledField *name;
    LabelledField *start;
    LabelledField *end;
};

// Makes a validator that gives the message for a text that is empty or only spaces, and no error
// otherwise. It holds its own copy of the message, since it is called long after this function has
// returned.
LabelledField::Validator requiredTrimmed(const QString &message)
{
    return [message](const QString &text) -> std::optional<QString> {
        return text.trimmed().isEmpty() ? std::optional<QString>(message) : std::nullopt;
    };
}

// The message for a missing name is a parameter because the two dialogs word it differently.
ShiftFields addShiftFields(FormDialog *dialog, const QString &nameRequired)
{
    ShiftFields f {};
    f.name = dialog->addField(new LabelledField(QStringLiteral("shiftName"), QStringLiteral("Shift Name *")));
    f.name->setValidator(requiredTrimmed(nameRequired));
    f.start = new LabelledField(QStringLiteral("startTime"), QStringLiteral("Start Time (HH:mm) *"));
    f.start->setValidator(requiredTrimmed(QStringLiteral("Start time required")));
    f.end = new LabelledField(QStringLiteral("endTime"), QStringLiteral("End Time (HH:mm) *"));
    f.end->setValidator(requiredTrimmed(QStringLiteral("End time required")));
    // Start and end are not added one by one like the name: this call puts the two side by side in
    // one row.
    dialog->addFieldRow({f.start, f.end});
    return f;
}

// Surrounding spaces are dropped, so " 06:00 " is sent as "06:00".
ShiftDetails shiftOf(const ShiftFields &f)
{
    return {
        .name = f.name->trimmedText(), .startTime = f.start->trimmedText(), .endTime = f.end->trimmedText()};
}

void setShiftButtons(FormDialog *dialog, const QString &primaryText, const QString &busyText)
{
    dialog->setButtons(QStringLiteral("Cancel"), primaryText);
    Icons::setLeadingIcon(dialog->primaryButton(), QStringLiteral("check"), AppTheme::onSurface(), 18);
    dialog->primaryButton()->setBusyText(busyText);
    // Failures reach the user through the home layout's red bar only.
    dialog->setShowsErrorBanner(false);
}

// The presets' icons and colours, in the order of shiftPresets().
struct PresetLook
{
    const char *icon;
    QColor color;
};

// Matched to shiftPresets() by index alone, so a preset added there needs a look at the same place
// here; looks.at(i) must not run past the end. The list is made anew for each dialog and takes its
// colours from the theme at that time.
QList<PresetLook> presetLooks()
{
    return {{"wb_sunny", AppTheme::amber()},
            {"light_mode", AppTheme::warning()},
            {"nights_stay", AppTheme::purple()},
            {"all_inclusive", AppTheme::successColor()},
            {"layers", AppTheme::lightBlue()}};
}

} // namespace

// Made on the first call and kept until the program ends, so the returned reference stays valid.
// The presets that last until night end at 23:59, which keeps the end later than the start within
// one day. The combination runs from the start of the morning shift to the end of the afternoon
// one, 06:00 to 18:00.
const QList<ShiftPreset> &shiftPresets()
{
    static const QList<ShiftPreset> presets {
        {QStringLiteral("Morning Shift"), QStringLiteral("06:00"), QStringLiteral("12:00")},
        {QStringLiteral("Afternoon Shift"), QStringLiteral("12:00"), QStringLiteral("18:00")},
        {QStringLiteral("Evening Shift"), QStringLiteral("18:00"), QStringLiteral("23:59")},
        {QStringLiteral("Full Day / All Shifts"), QStringLiteral("06:00"), QStringLiteral("23:59")},
        {QStringLiteral("2-Shift Combo (Morning + Afternoon)"), QStringLiteral("06:00"),
         QStringLiteral("18:00")},
    };
    return presets;
}

FormDialog *showAddShiftDialog(QWidget *opener, LibraryStore *store)
{
    auto *dialog
        = new FormDialog(opener, store, QStringLiteral("Create New Library Shift"), DialogPreset::Standard);
    dialog->setObjectName(QStringLiteral("addShiftDialog"));

    // Added to the dialog before the fields, which places the presets above them.
    auto *presets = new QWidget(dialog->body());
    presets->setObjectName(QStringLiteral("shiftPresets"));
    auto *presetsLayout = new QVBoxLayout(presets);
    presetsLayout->setContentsMargins(0, 0, 0, 0);
    presetsLayout->setSpacing(AppTheme::spaceS);
    auto *caption = new QLabel(QStringLiteral("Quick Presets (Tap to Auto-Fill):"), presets);
    caption->setTextFormat(Qt::PlainText);
    AppTheme::setStyleProperty(caption, "tone", QStringLiteral("muted"));
    presetsLayout->addWidget(caption);
    // The buttons get a widget of their own, so that they can wrap in a flow layout below the
    // caption.
    auto *chips = new QWidget(presets);
    auto *flow = new FlowLayout(chips, AppTheme::spaceS, AppTheme::spaceS);
    flow->setContentsMargins(0, 0, 0, 0);
    presetsLayout->addWidget(chips);
    dialog->addWidget(presets);

    const ShiftFields f = addShiftFields(dialog, QStringLiteral("Shift name is required"));
    f.name->setPlaceholder(QStringLiteral("e.g. Morning Shift, Full Day"));
    f.start->setPlaceholder(QStringLiteral("06:00"));
    // The times start out as those of the morning preset, as real text and not just a placeholder,
    // so only the name has to be typed before the form can be submitted.
    f.start->setText(QStringLiteral("06:00"));
    f.end->setPlaceholder(QStringLiteral("12:00"));
    f.end->setText(QStringLiteral("12:00"));

    const QList<PresetLook> looks = presetLooks();
    for (int i = 0; i < shiftPresets().size(); ++i) {
        const ShiftPreset &preset = shiftPresets().at(i);
        auto *chip = new QPushButton(preset.name, chips);
        // The names count from zero: preset0 is the morning shift, preset4 the combination.
        chip->setObjectName(QStringLiteral("preset%1").arg(i));
        chip->setProperty("chip", true);
        chip->setCursor(Qt::PointingHandCursor);
        Icons::setLeadingIcon(chip, QString::fromLatin1(looks.at(i).icon), looks.at(i).color, 16);
        flow->addWidget(chip);
        // A click overwrites all three fields, including anything typed, and submits nothing, so
        // the values can still be changed. The handler holds copies of the field pointers and the
        // preset, and is disconnected when the dialog is destroyed.
        QObject::connect(chip, &QPushButton::clicked, dialog, [f, preset]() {
            f.name->setText(preset.name);
            f.start->setText(preset.start);
            f.end->setText(preset.end);
        });
    }
    // The name field comes first for the keyboard; the presets are a shortcut beside it.
    dialog->setInitialFocus(f.name->control());

    setShiftButtons(dialog, QStringLiteral("Create Shift"), QStringLiteral("Creating..."));
    // Nothing of the form is the branch's: after a switch it adds to the new one.
    dialog->setBranchScoped(BranchWrite::New);
    dialog->setSubmit(QStringLiteral("Shift created successfully!"), QString(),
                      [store, dialog, f]() { return store->createShift(dialog->branchStamp(), shiftOf(f)); });
    dialog->open();
    return dialog;
}

FormDialog *showEditShiftDialog(QWidget *opener, LibraryStore *store, const QJsonObject &shift)
{
    auto *dialog
        = new FormDialog(opener, store, QStringLiteral("Edit Shift Details"), DialogPreset::Standard);
    dialog->setObjectName(QStringLiteral("editShiftDialog"));
    const ShiftFields f = addShiftFields(dialog, QStringLiteral("Shift name required"));
    // The fallback for name and times is an empty text, which the validators turn down, so such a
    // shift cannot be saved until the gaps are filled.
    f.name->setText(textOr(shift.value(QLatin1String("name")), {}));
    f.start->setText(textOr(shift.value(QLatin1String("start_time")), {}));
    f.end->setText(textOr(shift.value(QLatin1String("end_time")), {}));
    auto *status
        = dialog->addField(new DropDownField(QStringLiteral("shiftStatus"), QStringLiteral("Status")));
    status->setItems({{QStringLiteral("active"), QStringLiteral("Active")},
                      {QStringLiteral("inactive"), QStringLiteral("Inactive")}});
    // A status the list does not offer shows as an item of its own and is kept unless another is chosen.
    status->setValue(textOr(shift.value(QLatin1String("status")), QStringLiteral("active")));

    setShiftButtons(dialog, QStringLiteral("Save Changes"), QStringLiteral("Saving..."));
    dialog->setBranchScoped(BranchWrite::Existing);
    // Read now and kept by value, because the JSON object is only a reference that may be gone
    // when the user saves.
    const int id = _parseInt(shift.value(QLatin1String("id")));
    // The status field is read on submitting like the others, so the value sent is the one shown
    // at that moment.
    dialog->setSubmit(
        QStringLiteral("Shift updated successfully!"), QString(), [store, dialog, f, id, status]() {
            return store->updateShift(dialog->branchStamp(), id, shiftOf(f), status->value().toString());
        });
    dialog->open();
    return dialog;
}

} // namespace brevanta
