// The permissions dialog of a staff row.
#include "views/admin_dashboard/panels/staff_management_panel.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/widgets/form_dialog.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QJsonArray>
#include <QLabel>
#include <QMouseEvent>
#include <QVBoxLayout>

#include <memory>

namespace brevanta {

namespace {

// A check box with a label that wraps (a check box's own text neither wraps nor shows "&"); a click on
// the label ticks the box, as on the box itself.
class CheckRow : public QWidget
{
public:
    // The box comes in without a parent. Adding it to the layout makes this row its owner, so
    // m_box stays valid as long as the row does.
    CheckRow(QCheckBox *box, const QString &text)
        : m_box(box)
    {
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 2, 0, 2);
        layout->setSpacing(AppTheme::spaceS);
        // The box carries no text of its own, so without this name a screen reader would announce
        // an unnamed check box.
        box->setAccessibleName(text);
        layout->addWidget(box, 0, Qt::AlignTop);
        auto *label = new QLabel(text, this);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        layout->addWidget(label, 1);
        setCursor(Qt::PointingHandCursor);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // A press that is dragged off the row and released outside changes nothing, as with an
        // ordinary button. click() is used rather than setChecked() because it emits clicked, the
        // signal that the coupling of view and manage keys listens to.
        if (rect().contains(event->position().toPoint()))
            m_box->click();
    }

private:
    QCheckBox *m_box;
};

} // namespace

// The order matters: the dialog makes one box per entry and permissionsToSave pairs ticks with
// entries by index. Four of the keys are also named in the dialog's list of couples, so a renamed
// key has to change there too.
const QList<StaffManagementPanel::Permission> &StaffManagementPanel::permissions()
{
    static const QList<Permission> list = {
        {QStringLiteral("view_students"), QStringLiteral("View Students (View profiles & student lists)")},
        {QStringLiteral("manage_students"),
         QStringLiteral("Manage Students (Approve requests, register students)")},
        {QStringLiteral("view_seats"), QStringLiteral("View Seats (Check live seat maps)")},
        {QStringLiteral("manage_bookings"), QStringLiteral("Manage Bookings (Book, cancel, or shift seats)")},
        {QStringLiteral("confirm_payments"),
         QStringLiteral("Confirm Payments (Approve student wallet recharges)")},
        {QStringLiteral("view_reports"), QStringLiteral("View Reports (Check occupancy & daily lists)")},
    };
    return list;
}

// With ticks for the first and third entries and held keys "view_reports" and "other", the result
// is view_students, view_seats, other. The held view_reports is dropped because the dialog shows
// it and it is not ticked.
QStringList StaffManagementPanel::permissionsToSave(const QList<bool> &ticks, const QStringList &held)
{
    QStringList list;
    QStringList shown;
    for (int i = 0; i < permissions().size(); ++i) {
        shown.append(permissions().at(i).key);
        // A tick list shorter than the permissions counts the missing ticks as unticked instead of
        // reading past its end.
        if (i < ticks.size() && ticks.at(i))
            list.append(permissions().at(i).key);
    }
    // Keys the dialog cannot show were granted elsewhere: saving here must not revoke them.
    for (const QString &key : held) {
        // The first test lets an unticked key stay removed although it was held; the second keeps
        // a key that was held twice from being saved twice.
        if (!shown.contains(key) && !list.contains(key))
            list.append(key);
    }
    return list;
}

void StaffManagementPanel::_showConfigurePermissionsDialog(const QJsonObject &staff)
{
    const QJsonValue idValue = staff.value(QStringLiteral("id"));
    // An id sent as text, or a number that does not convert to an int, opens no dialog, since
    // there would be no account to save to.
    if (!idValue.isDouble() || !_parseNullableInt(idValue))
        return;
    const int id = *_parseNullableInt(idValue);
    // A missing or non-array permissions value gives an empty list, and the dialog then opens with
    // every box unticked.
    QStringList held;
    for (const QJsonValue &value : staff.value(QStringLiteral("permissions")).toArray())
        held.append(asText(value));

    auto *dialog = new FormDialog(
        this, m_store, QStringLiteral("Permissions: ") + textOr(staff.value(QStringLiteral("name")), {}));
    dialog->setObjectName(QStringLiteral("permissionsDialog"));
    dialog->setTitleIcon(QStringLiteral("key"), AppTheme::warning());
    dialog->setShowsErrorBanner(false);
    auto *line
        = dialog->addMessage(QStringLiteral("Select the sections this staff member is authorized to access:"),
                             QStringLiteral("permissionsMessage"));
    AppTheme::setStyleProperty(line, "tone", QStringLiteral("muted"));

    QList<QCheckBox *> boxes;
    for (const Permission &permission : permissions()) {
        auto *box = new QCheckBox;
        // The key doubles as the object name, which is how boxFor finds the box again below.
        box->setObjectName(permission.key);
        box->setChecked(held.contains(permission.key));
        dialog->addWidget(new CheckRow(box, permission.label));
        boxes.append(box);
    }
    const auto boxFor = [boxes](const QString &key) {
        for (auto *box : boxes) {
            if (box->objectName() == key)
                return box;
        }
        return static_cast<QCheckBox *>(nullptr);
    };
    // Managing needs seeing: ticking a manage key ticks its view key, unticking a view key unticks its
    // manage key. Only the user's own clicks couple; the coupled change itself couples nothing further.
    const QList<std::pair<QString, QString>> couples = {
        {QStringLiteral("view_students"), QStringLiteral("manage_students")},
        {QStringLiteral("view_seats"), QStringLiteral("manage_bookings")},
    };
    for (const auto &[view, manage] : couples) {
        QCheckBox *viewBox = boxFor(view);
        QCheckBox *manageBox = boxFor(manage);
        // clicked fires for a user's click but not for setChecked, unlike toggled, and this is
        // what stops one coupled change from starting another. Unticking View Students also
        // unticks Manage Students; ticking it again leaves Manage Students unticked.
        QObject::connect(manageBox, &QCheckBox::clicked, viewBox, [viewBox](bool ticked) {
            if (ticked)
                viewBox->setChecked(true);
        });
        QObject::connect(viewBox, &QCheckBox::clicked, manageBox, [manageBox](bool ticked) {
            if (!ticked)
                manageBox->setChecked(false);
        });
    }

    dialog->setButtons(QStringLiteral("Close"), QStringLiteral("Save Permissions"));
    dialog->setPrimarySpinner(false);
    dialog->primaryButton()->setBusyText(QStringLiteral("Saving..."));
    dialog->setBranchScoped(BranchWrite::Existing);
    // The list is taken when the button is pressed; ticks changed while saving are not sent.
    dialog->setSubmit(
        QStringLiteral("Permissions updated successfully!"),
        QStringLiteral("Failed to update staff permissions."), [store = m_store, dialog, id, boxes, held] {
            // The boxes were appended in the order of permissions(), so the tick at index i
            // belongs to the permission at index i.
            QList<bool> ticks;
            for (auto *box : boxes)
                ticks.append(box->isChecked());
            // The held keys are the copy made when the dialog was built, so keys it does not show
            // are sent back as they were then.
            return store->updateStaffPermissions(dialog->branchStamp(), id, permissionsToSave(ticks, held));
        });
    if (!boxes.isEmpty())
        dialog->setInitialFocus(boxes.first());
    dialog->open();
}

} // namespace brevanta
