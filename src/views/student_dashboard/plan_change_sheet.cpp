/*
 * Moves a student's booking to another plan, from opening the sheet to reporting the result. The
 * dashboard opens the sheet when the store has plans; the sheet copies them, and one index links
 * the entries of the box to that copy. A new choice updates the index and redraws the price
 * difference. Confirming closes the sheet and passes the booking and the plan's id to the
 * dashboard, which awaits the store. The outcome appears as a short message, or as a dialog when
 * the failure concerns the balance.
 */
#include "views/student_dashboard/plan_change_sheet.h"

#include "models/formatting.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/student_dashboard/student_parts.h"
#include "views/student_dashboard/student_texts.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/decor.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/snack_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <cmath>

namespace brevanta {

using namespace student_parts;
using namespace student_texts;

namespace {

constexpr int kSheetRadius = 24;

// A failure the student can mend by paying in: the dialog leads to the receipts.
bool isAboutBalance(const QString &text)
{
    // The decision rests on the wording of the failure, in any letter case: "Low Wallet amount"
    // leads to the dialog, while "Plan is full" stays a plain message. A service text reworded
    // without either word would lose the dialog.
    const QString lower = text.toLower();
    return lower.contains(QLatin1String("balance")) || lower.contains(QLatin1String("wallet"));
}

// Leads to the receipts when the student chooses to pay in.
QCoro::Task<> showInsufficientBalanceDialog(QPointer<StudentDashboard> dashboard, QString failure)
{
    // The caller doesn't await this task, so exceptions stop here. Both parameters are held by
    // value, since the caller has finished long before the student answers.
    try {
        auto *dialog = new ConfirmDialog(
            dashboard,
            {QStringLiteral("Insufficient Fee Balance"),
             failure
                 + QStringLiteral("\n\nPlease add fee payment to your account to complete this plan change."),
             QStringLiteral("Cancel"), QStringLiteral("View Receipts"), Confirmation::Tone::Success, true});
        dialog->setObjectName(QStringLiteral("insufficientBalanceDialog"));
        dialog->messageLabel()->setObjectName(QStringLiteral("insufficientBalanceText"));
        dialog->neutralButton()->setObjectName(QStringLiteral("cancelButton"));
        dialog->confirmButton()->setObjectName(QStringLiteral("viewReceiptsButton"));
        const ConfirmAnswer answer = co_await dialog->ask();
        // The dashboard can disappear while the question is open, which leaves the pointer null.
        // The tab is given by position, so reordering the dashboard's tabs changes where this
        // leads.
        if (dashboard && answer == ConfirmAnswer::Yes)
            dashboard->jumpToTab(3);
    } catch (...) { }
}

} // namespace

void StudentDashboard::_showChangePlanSheet(const Booking &booking)
{
    // The sheet needs at least one plan: its constructor works out a price difference from the
    // chosen plan, and an empty list has none to choose.
    if (read().studentData().plans.isEmpty())
        return;
    auto *sheet = new PlanChangeSheet(this, booking);
    sheet->open();
}

// The booking is taken by value because the sheet it comes from is closing and may be gone before
// the store answers.
QCoro::Task<> StudentDashboard::_changePlan(Booking booking, int planId)
{
    // Nobody awaits this task: nothing may escape it.
    try {
        QPointer<StudentDashboard> self(this);
        const ActionOutcome outcome = co_await store()->changeStudentPlan(booking.id, planId);
        // After the wait the dashboard may no longer exist, so nothing of it is touched before
        // this test.
        if (!self)
            co_return;
        if (outcome.succeeded) {
            SnackBar::show(this, QStringLiteral("Plan changed successfully!"), SnackKind::Success);
            rebuild();
            co_return;
        }
        // A missing text and an empty one are treated alike, so the student is not shown a blank
        // message.
        const QString failure = outcome.failureText && !outcome.failureText->isEmpty()
            ? *outcome.failureText
            : QStringLiteral("Plan change failed.");
        // The dialog runs as a task of its own; this one ends without waiting for the answer.
        if (isAboutBalance(failure))
            showInsufficientBalanceDialog(self, failure);
        else
            SnackBar::show(this, failure, SnackKind::Failure);
    } catch (...) { }
}

// With plans 5, 7 and 9, a booking on plan 5 opens at index 1 and a booking on plan 7 at index 0.
// The result is also 0 when the booking has no plan or no other plan is offered; for an empty list
// that is not a valid index.
int PlanChangeSheet::initialChoice(const Booking &booking, const QList<LibraryPlan> &plans)
{
    if (!booking.libraryPlan)
        return 0;
    for (qsizetype i = 0; i < plans.size(); ++i) {
        if (plans.at(i).id != booking.libraryPlan->id)
            return static_cast<int>(i);
    }
    return 0;
}

// The members are initialised in the order of their declaration: m_plans is read through m_read,
// so m_read has to stay declared before it.
PlanChangeSheet::PlanChangeSheet(StudentDashboard *dashboard, Booking booking)
    : BottomSheet(dashboard, kSheetRadius)
    , m_dashboard(dashboard)
    , m_read(new StoreReader(dashboard->store(), this))
    , m_booking(std::move(booking))
    , m_plans(m_read->studentData().plans)
{
    setObjectName(QStringLiteral("planChangeSheet"));
    setScrollControlled(true);
    // The choice and the current fee have to be set before the box is filled and refresh() runs,
    // as both work from them.
    m_chosen = initialChoice(m_booking, m_plans);
    m_currentFee = bookingFee(m_booking);

    QVBoxLayout *layout = contentLayout();
    QLabel *title = plainLabel(
        {}, content(), QStringLiteral("planChangeTitle"), true,
        {.font = AppTheme::font(AppTheme::TextStyle::TitleLarge), .color = AppTheme::textColor()});
    title->setFont(AppTheme::customFont(20, QFont::Bold));
    title->setText(QStringLiteral("Change Library Plan"));
    layout->addWidget(title);
    ElidedLabel *current
        = serviceTextLabel(content(), QStringLiteral("planChangeCurrent"), 3,
                           {.font = AppTheme::customFont(13), .color = AppTheme::mutedText()});
    // The three values go in with one arg() call, which fills all places in a single pass. A "%2"
    // inside a plan name from the service is therefore left as text.
    current->setText(QStringLiteral("Current Plan: %1 (%2) • Ends %3")
                         .arg(m_booking.planName.value_or(QStringLiteral("N/A")), rupees(m_currentFee),
                              m_booking.endDate));
    layout->addWidget(current);

    auto *field = new QVBoxLayout;
    field->setSpacing(AppTheme::spaceS);
    QLabel *caption
        = plainLabel(QStringLiteral("Select New Target Plan"), content(), QStringLiteral("planChangeCaption"),
                     true, {.font = AppTheme::customFont(14), .color = AppTheme::textColor()});
    field->addWidget(caption);
    m_planBox = new ElidingComboBox(content());
    // Plan names come from the service: the box keeps to the sheet's width and cuts a long one.
    m_planBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_planBox->setMinimumContentsLength(8);
    m_planBox->setObjectName(QStringLiteral("planChangeTarget"));
    // The plans offered are those of the opening: a change of the store's plans meanwhile (a refresh, a
    // plan set inactive) never replaces the one the student chose.
    fillPlanBox();
    caption->setBuddy(m_planBox);
    m_planBox->setAccessibleName(caption->text());
    // Connected after the box is filled, so this handler answers to later changes and not to the
    // building of the entries.
    connect(m_planBox, &QComboBox::currentIndexChanged, this, [this](int index) {
        // No entry chosen keeps the plan chosen before.
        if (index < 0 || index >= m_plans.size())
            return;
        m_chosen = index;
        refresh();
    });
    field->addWidget(m_planBox);
    layout->addLayout(field);

    // The labels in this box start empty; refresh() at the end of the constructor gives them their
    // first text and colour.
    m_differenceBox = new TintBox(content(), AppTheme::spaceL);
    m_differenceBox->setObjectName(QStringLiteral("planChangeDifference"));
    auto *row = new QHBoxLayout;
    row->setSpacing(AppTheme::spaceM);
    m_differenceLabel
        = plainLabel({}, m_differenceBox, QStringLiteral("planChangeDifferenceLabel"), true,
                     {.font = AppTheme::customFont(14, QFont::DemiBold), .color = AppTheme::textColor()});
    row->addWidget(m_differenceLabel, 1);
    m_differenceAmount
        = plainLabel({}, m_differenceBox, QStringLiteral("planChangeDifferenceAmount"), false,
                     {.font = AppTheme::customFont(18, QFont::Bold), .color = AppTheme::textColor()});
    row->addWidget(m_differenceAmount, 0, Qt::AlignVCenter);
    m_differenceBox->contentLayout()->addLayout(row);
    m_differenceNote = plainLabel({}, m_differenceBox, QStringLiteral("planChangeDifferenceNote"), true,
                                  {.font = AppTheme::customFont(12), .color = AppTheme::mutedText()});
    m_differenceBox->contentLayout()->addWidget(m_differenceNote);
    layout->addWidget(m_differenceBox);

    m_confirm = button(QStringLiteral("Confirm & Change Plan"), QStringLiteral("check_circle"), Look::Raised,
                       QStringLiteral("planChangeConfirm"), {}, content());
    m_confirm->setFixedHeight(48);
    connect(m_confirm, &QPushButton::clicked, this, &PlanChangeSheet::confirm);
    setPrimaryButton(m_confirm);
    layout->addWidget(m_confirm);

    setInitialFocus(m_planBox);
    refresh();
}

// The entries follow the order of m_plans, so an entry's index is also its plan's index. Adding
// the first entry to an empty box makes it current; with signals on and the handler connected,
// that would reset the student's choice to 0 before it is restored below.
void PlanChangeSheet::fillPlanBox()
{
    const QSignalBlocker quiet(m_planBox);
    m_planBox->clear();
    for (const LibraryPlan &plan : std::as_const(m_plans)) {
        m_planBox->addItem(QStringLiteral("%1 — %2 (%3 days)")
                               .arg(plan.name, rupees(plan.price), QString::number(plan.duration)));
    }
    m_planBox->setCurrentIndex(m_chosen);
}

// The reference points into the sheet's own list and is good for as long as the sheet lives. The
// index has to be in range, which holds for a list with at least one plan.
const LibraryPlan &PlanChangeSheet::chosenPlan() const
{
    return m_plans.at(m_chosen);
}

// Positive when the new plan costs more: a price of 1499.50 against a fee of 999.25 gives 500.25,
// the other way round -500.25.
double PlanChangeSheet::difference() const
{
    // Prices are rupees with paise: a difference below half a paisa is the float's own error.
    return std::round((chosenPlan().price - m_currentFee) * 100.0) / 100.0;
}

PlanChangeSheet::Difference PlanChangeSheet::differenceKind() const
{
    // Comparing with zero is exact enough because difference() has already rounded. A tiny
    // negative remainder rounds to minus zero, which is neither above nor below zero and so counts
    // as Even.
    const double d = difference();
    return d > 0 ? Difference::Upgrade : d < 0 ? Difference::Downgrade : Difference::Even;
}

// Redraws the whole difference box for the chosen plan. Nothing is reset between calls, so each
// case has to set the label, the amount, the note and the ground, or the text of the previous
// choice would remain.
void PlanChangeSheet::refresh()
{
    const double d = difference();
    QColor color = AppTheme::textColor();
    switch (differenceKind()) {
    case Difference::Upgrade:
        color = AppTheme::errorColor();
        m_differenceLabel->setText(QStringLiteral("Upgrade Price Adjustment:"));
        m_differenceAmount->setText(QStringLiteral("+") + rupees(d));
        m_differenceNote->setText(QStringLiteral("• Additional fee will be adjusted from your fee balance."));
        m_differenceBox->setTint(color, 0.1, 0.4);
        break;
    case Difference::Downgrade:
        color = AppTheme::successColor();
        m_differenceLabel->setText(QStringLiteral("Downgrade Refund Credit:"));
        // The sign is written by hand and the amount passed as a positive number: a difference of
        // -200 becomes a minus followed by rupees(200), so there is no second minus.
        m_differenceAmount->setText(QStringLiteral("-") + rupees(-d));
        m_differenceNote->setText(QStringLiteral("• Pro-rated difference will be credited to your wallet."));
        m_differenceBox->setTint(color, 0.1, 0.4);
        break;
    case Difference::Even:
        color = Qt::white;
        m_differenceLabel->setText(QStringLiteral("Price Adjustment:"));
        m_differenceAmount->setText(QStringLiteral("₹0"));
        m_differenceNote->setText(QStringLiteral("• Switching to a plan of equal value."));
        // An even switch has no signal colour, so the ground and the border are given directly
        // instead of being derived from a tint.
        m_differenceBox->setColors(AppTheme::withAlpha(Qt::white, 0.04), AppTheme::hairline());
        break;
    }
    // The amount takes the colour picked by the case above, which keeps it in step with the box
    // around it.
    AppTheme::setTextColor(m_differenceAmount, color);
}

void PlanChangeSheet::confirm()
{
    // The sheet closes at the first confirmation; a second click finds it closing.
    if (m_confirmed || !isOpen())
        return;
    // Set before accept(), so a repeated call during closing finds the flag and sends no second
    // change.
    m_confirmed = true;
    const int planId = chosenPlan().id;
    // The dashboard pointer and the booking are read after this call, so the sheet has to outlive
    // accept().
    accept();
    // The dashboard gets its own copy of the booking and carries on without the sheet; the
    // returned task is not kept. If the dashboard is already gone, no change is requested.
    if (m_dashboard)
        m_dashboard->_changePlan(m_booking, planId);
}

} // namespace brevanta
