/*
 * Lists the branch's shifts and lets an admin add, edit and delete them. CataloguePanel supplies
 * the page, its list and its add button; this class supplies the texts, the row for one shift and
 * the actions. Rows are built from the store's shift list, and a pressed action is traced back to
 * its shift by the row key, which is the shift's id. Adding and editing open dialogs, while
 * deleting asks first and then waits for the store.
 */
#include "views/admin_dashboard/panels/shift_management_panel.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/shift_dialogs.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"

#include <QPushButton>

namespace brevanta {

namespace {

// The values are matched to the fields of Texts by position, and several neighbours are plain
// strings, so a swapped pair would still compile and show up in the wrong place.
CataloguePanel::Texts shiftTexts()
{
    return {
        QStringLiteral("Branch Shifts"),
        QStringLiteral("Add Shift"),
        QStringLiteral("addShiftButton"),
        QStringLiteral(
            "Configure operating shifts (Morning, Afternoon, Evening, Full Day) for student seat bookings."),
        QStringLiteral("Operating Shifts List"),
        QStringLiteral(" Shift(s)"),
        {QStringLiteral("schedule"), QStringLiteral("No Operating Shifts Created Yet"),
         QStringLiteral(
             "Click \"Add Shift\" button above to configure morning, evening, or full day shifts.")},
    };
}

// Used for both the row title and the delete question, so that a shift is called the same in the
// two places.
QString shiftName(const QJsonObject &shift)
{
    return textOr(shift.value(QLatin1String("name")), QStringLiteral("Shift"));
}

} // namespace

ShiftManagementWidget::ShiftManagementWidget(LibraryStore *store, QWidget *parent)
    : CataloguePanel(store, shiftTexts(), parent)
{
    list()->setObjectName(QStringLiteral("shiftList"));
    connect(addButton(), &QPushButton::clicked, this, &ShiftManagementWidget::_showAddShiftDialog);
    connect(list(), &RecordList::actionTriggered, this, &ShiftManagementWidget::onAction);
    m_store->loadShifts();
    // Fills the list at once from what the store already holds, without waiting for the load
    // requested above.
    rebuild();
}

RecordRow ShiftManagementWidget::shiftRow(const QJsonObject &shift)
{
    RecordRow row;
    // onAction finds the shift by this key and deleteShift names the busy row by it, so all three
    // must form it from the id in the same way.
    row.key = textOr(shift.value(QLatin1String("id")), {});
    row.avatarIcon = QStringLiteral("schedule");
    row.avatarColor = AppTheme::primary();
    row.title = shiftName(shift);
    row.titleLines = ElidedLabel::nameLines;
    // Only the exact text "active" counts; a missing or different status shows as Inactive.
    row.badges = {shift.value(QLatin1String("status")).toString() == QLatin1String("active")
                      ? RecordBadge {QStringLiteral("Active"), AppTheme::successColor()}
                      : RecordBadge {QStringLiteral("Inactive"), AppTheme::mutedText()}};
    // The timing and its length wrap in a narrow row rather than losing the length.
    RecordLine timing(textOr(shift.value(QLatin1String("formatted_timing")), {}) + QStringLiteral(" (")
                      + textOr(shift.value(QLatin1String("duration")), {}) + QLatin1Char(')'));
    timing.lines = 2;
    row.subtitles = {timing};
    row.actions = {
        {QStringLiteral("edit"),
         {},
         QStringLiteral("edit"),
         QStringLiteral("Edit Shift"),
         AppTheme::warning(),
         RecordAction::Style::Icon},
        {QStringLiteral("delete"),
         {},
         QStringLiteral("delete"),
         QStringLiteral("Delete Shift"),
         AppTheme::errorColor(),
         RecordAction::Style::Icon},
    };
    return row;
}

void ShiftManagementWidget::rebuild()
{
    setRows(read().catalogue().shiftList, &ShiftManagementWidget::shiftRow);
}

void ShiftManagementWidget::onAction(const QString &key, const QString &actionId)
{
    // Looked up afresh at each press. A shift that has left the list since the row was drawn gives
    // null, and the press does nothing.
    const QJsonObject *shift = objectOf(read().catalogue().shiftList, key);
    if (!shift)
        return;
    if (actionId == QLatin1String("edit"))
        _showEditShiftDialog(*shift);
    else if (actionId == QLatin1String("delete"))
        deleteShift(*shift);
}

void ShiftManagementWidget::_showAddShiftDialog()
{
    showAddShiftDialog(this, m_store);
}

void ShiftManagementWidget::_showEditShiftDialog(const QJsonObject &shift)
{
    showEditShiftDialog(this, m_store, shift);
}

// Takes the shift by value: onAction only has a pointer to it and returns at the first await,
// while the name and id are still needed later.
QCoro::Task<> ShiftManagementWidget::deleteShift(QJsonObject shift)
{
    QPointer self(this);
    // Read before the question, so the delete carries the branch the shift was shown for even if
    // the active one changes while the dialog is open.
    const BranchStamp readFrom = read().branchStamp();
    const ConfirmAnswer answer
        = co_await ConfirmDialog::ask(this,
                                      Confirmation(QStringLiteral("Delete Shift?"),
                                                   QStringLiteral("Are you sure you want to delete shift \"")
                                                       + shiftName(shift) + QStringLiteral("\"?"),
                                                   QStringLiteral("Cancel"), QStringLiteral("Delete")));
    // self is tested first, as the panel may be gone by the time the question is answered.
    if (!self || answer != ConfirmAnswer::Yes)
        co_return;
    const QString key = textOr(shift.value(QLatin1String("id")), {});
    // The key and the action id are the ones shiftRow gave, which ties the wait to that row's own
    // delete button.
    const bool deleted = co_await list()->whileBusy(
        key, QStringLiteral("delete"),
        m_store->deleteShift(readFrom, _parseInt(shift.value(QLatin1String("id")))));
    // The second await needs its own test of self, since the tab can be closed during the request.
    if (self && deleted)
        SnackBar::show(this, QStringLiteral("Shift deleted successfully."), SnackKind::Plain);
}

DashboardTab *AdminDashboard::_buildShiftManagementTab()
{
    // Made without a parent; the caller has to place it in a widget or delete it.
    return new ShiftManagementWidget(store());
}

} // namespace brevanta
