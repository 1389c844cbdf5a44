/*
 * Lists the membership plans held by the store and starts adding, editing and deleting them. The
 * constructor connects the buttons, asks the store for plans and shifts, and fills the rows with
 * what the store already has; rebuild() maps the current list again through planRow(). A row's
 * action carries only a key, so onAction() looks the plan up in the store's list before it opens
 * the edit dialog or starts deletePlan(). Deletion is a coroutine that waits for the user's answer
 * and then for the store, and checks after each wait that the panel still exists.
 */
#include "views/admin_dashboard/panels/library_plans_panel.h"

#include "models/value_parsers.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/plan_dialogs.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/record_list.h"
#include "views/widgets/snack_bar.h"

#include <QPushButton>

namespace brevanta {

namespace {

CataloguePanel::Texts planTexts()
{
    return {
        QStringLiteral("Library Membership Plans"),
        QStringLiteral("Add Plan"),
        QStringLiteral("addPlanButton"),
        QStringLiteral(
            "Configure pricing plans, operating shifts, seat types (General / Premium), and grace periods."),
        QStringLiteral("Created Plans List"),
        QStringLiteral(" Plan(s)"),
        {QStringLiteral("card_membership"), QStringLiteral("No Library Membership Plans Created"),
         QStringLiteral("Click \"Add Plan\" button above to create membership pricing plans.")},
    };
}

QString planName(const QJsonObject &plan)
{
    // The row's title and the delete question both use this, so a plan without a name is called
    // "Plan" in both places.
    return textOr(plan.value(QLatin1String("name")), QStringLiteral("Plan"));
}

} // namespace

LibraryPlansManagementWidget::LibraryPlansManagementWidget(LibraryStore *store, QWidget *parent)
    : CataloguePanel(store, planTexts(), parent)
{
    list()->setObjectName(QStringLiteral("planList"));
    connect(addButton(), &QPushButton::clicked, this, &LibraryPlansManagementWidget::_showAddPlanDialog);
    connect(list(), &RecordList::actionTriggered, this, &LibraryPlansManagementWidget::onAction);
    // Both loads start at once; each notifies on its own.
    m_store->loadLibraryPlans();
    m_store->loadShifts();
    // Shows what the store holds now, without waiting for the two loads.
    rebuild();
}

// Static because setRows() takes a plain function pointer; the row depends on nothing but the plan
// passed in.
RecordRow LibraryPlansManagementWidget::planRow(const QJsonObject &plan)
{
    // Both tests want the exact lower-case text. A missing or different seat type gets the
    // standard look, and a missing or different status is shown as INACTIVE.
    const bool premium = plan.value(QLatin1String("seat_type")).toString() == QLatin1String("premium");
    const bool active = plan.value(QLatin1String("status")).toString() == QLatin1String("active");
    RecordRow row;
    // This text comes back in onAction() and is what objectOf() compares, so both must derive it
    // from the id in the same way.
    row.key = textOr(plan.value(QLatin1String("id")), {});
    row.avatarIcon = premium ? QStringLiteral("workspace_premium") : QStringLiteral("event_seat");
    row.avatarColor = premium ? AppTheme::amber() : AppTheme::primary();
    row.title = planName(plan);
    // The whole name, wrapping when narrow as a student's does, rather than cut by the price.
    row.titleLines = ElidedLabel::nameLines;
    row.badges = {active ? RecordBadge {QStringLiteral("ACTIVE"), AppTheme::successColor()}
                         : RecordBadge {QStringLiteral("INACTIVE"), AppTheme::mutedText()}};
    row.subtitles
        = {RecordLine(QStringLiteral("Shift: ")
                      + textOr(plan.value(QLatin1String("shift_name")), QStringLiteral("Full Day")))};
    // Price "500" and duration "30" give "₹500 / 30d". A missing value leaves its place empty.
    row.trailingText = QStringLiteral("₹") + textOr(plan.value(QLatin1String("price")), {})
        + QStringLiteral(" / ") + textOr(plan.value(QLatin1String("duration")), {}) + QLatin1Char('d');
    row.trailingColor = AppTheme::successColor();
    row.tags = {
        premium ? RecordBadge {QStringLiteral("★ Premium (AC / Cabin)"), AppTheme::purple()}
                : RecordBadge {QStringLiteral("Standard (General)"), AppTheme::lightBlue()},
        {QStringLiteral("Grace: ") + textOr(plan.value(QLatin1String("grace_period")), QStringLiteral("0"))
             + QLatin1Char('d'),
         AppTheme::mutedText()},
    };
    // The first text of each action is the id that onAction() tests, and deletePlan() names
    // "delete" again to mark that button busy. Change them together.
    row.actions = {
        {QStringLiteral("edit"), QStringLiteral("Edit"), QStringLiteral("edit"), {}, AppTheme::warning()},
        {QStringLiteral("delete"),
         QStringLiteral("Delete"),
         QStringLiteral("delete"),
         {},
         AppTheme::errorColor()},
    };
    return row;
}

void LibraryPlansManagementWidget::rebuild()
{
    setRows(read().catalogue().libraryPlanList, &LibraryPlansManagementWidget::planRow);
}

void LibraryPlansManagementWidget::onAction(const QString &key, const QString &actionId)
{
    // The plan is looked up at the time of the click; if the list no longer has it, the action is
    // dropped.
    const QJsonObject *plan = objectOf(read().catalogue().libraryPlanList, key);
    if (!plan)
        return;
    if (actionId == QLatin1String("edit"))
        _showEditPlanDialog(*plan);
    else if (actionId == QLatin1String("delete"))
        deletePlan(*plan);
}

void LibraryPlansManagementWidget::_showAddPlanDialog()
{
    showAddPlanDialog(this, m_store);
}

void LibraryPlansManagementWidget::_showEditPlanDialog(const QJsonObject &plan)
{
    showEditPlanDialog(this, m_store, plan);
}

// Takes the plan by value because the coroutine outlives the call: onAction() passes an object
// inside the store's list, which may be replaced while the question is open.
QCoro::Task<> LibraryPlansManagementWidget::deletePlan(QJsonObject plan)
{
    QPointer self(this);
    // Taken before the question, so the deletion carries the branch the plan was read from, even
    // if another branch is chosen while the dialog is open.
    const BranchStamp readFrom = read().branchStamp();
    const ConfirmAnswer answer
        = co_await ConfirmDialog::ask(this,
                                      Confirmation(QStringLiteral("Delete Plan?"),
                                                   QStringLiteral("Are you sure you want to delete plan \"")
                                                       + planName(plan) + QStringLiteral("\"?"),
                                                   QStringLiteral("Cancel"), QStringLiteral("Delete")));
    // The panel's existence is tested first; after a wait, no member may be touched until that is
    // known.
    if (!self || answer != ConfirmAnswer::Yes)
        co_return;
    // Same derivation as the row's key in planRow(), so the busy state lands on the row being
    // deleted.
    const QString key = textOr(plan.value(QLatin1String("id")), {});
    const bool deleted = co_await list()->whileBusy(
        key, QStringLiteral("delete"),
        m_store->deleteLibraryPlan(readFrom, _parseInt(plan.value(QLatin1String("id")))));
    // Only a success is announced here, and only while the panel still stands.
    if (self && deleted)
        SnackBar::show(this, QStringLiteral("Library plan deleted successfully."), SnackKind::Plain);
}

DashboardTab *AdminDashboard::_buildLibraryPlansTab()
{
    return new LibraryPlansManagementWidget(store());
}

} // namespace brevanta
