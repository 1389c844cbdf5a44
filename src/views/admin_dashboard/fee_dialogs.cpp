/*
 * Builds the two dialogs that change a student's fee account: a plain refund, and a two-mode form
 * that records a payment or takes an amount off. Each constructor sets up fields, checks and texts
 * and registers save() as the submit action. save() first notes in a member what is being sent,
 * then copies the inputs into locals and awaits the store. The success message reads that member,
 * not the fields, so it describes the request that was made even if the form has been touched in
 * the meantime.
 */
#include "views/admin_dashboard/fee_dialogs.h"

#include "models/formatting.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/mode_tabs.h"
#include "views/widgets/number_field.h"

#include <QLineEdit>

namespace brevanta {

namespace {
const QString kPaymentMode = QStringLiteral("payment");
const QString kAdjustMode = QStringLiteral("adjust");
} // namespace

// The student is copied into the dialog, so the name in the title and message and the id in the
// request stay the same for as long as it is open.
RefundFeeDialog::RefundFeeDialog(AdminDashboard *dashboard, const StudentModel &student)
    : FormDialog(dashboard, dashboard->store(), QStringLiteral("Process Fee Refund: ") + student.name,
                 DialogPreset::Standard)
    , m_store(dashboard->store())
    , m_student(student)
{
    setObjectName(QStringLiteral("refundFeeDialog"));
    m_amount
        = addField(new NumberField(QStringLiteral("refundAmount"), QStringLiteral("Refund Amount (₹) *")));
    // One message covers a missing, an unreadable and a too small amount.
    const QString invalid = QStringLiteral("Enter valid amount");
    m_amount->setRequiredMessage(invalid);
    m_amount->setInvalidMessage(invalid);
    m_amount->setMinimum(0, invalid, true);
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_reason
        = addField(new LabelledField(QStringLiteral("refundReason"), QStringLiteral("Reason / Remarks")));

    setButtons(QStringLiteral("Cancel"), QStringLiteral("Process Refund"));
    AppTheme::setStyleProperty(primaryButton(), "filled", true);
    AppTheme::setStyleProperty(primaryButton(), "accent", QStringLiteral("violet"));
    setPrimarySpinner(false);
    keepEnabledWhileSaving(secondaryButton());
    setShowsErrorBanner(false);
    setBranchScoped(BranchWrite::Existing);
    // No failure text is given here, in line with the banner being switched off above.
    setSubmit({}, {}, [this] { return save(); });
    // m_savedAmount is set by save(), so this text is right only after a submit has started;
    // before that it would read 0.
    setSuccessMessage([this] {
        return SnackMessage {QStringLiteral("Refund of ₹") + NumFormatting::fixedAmount(m_savedAmount, 2)
                                 + QStringLiteral(" processed for ") + m_student.name + QLatin1Char('.'),
                             SnackKind::Plain, 4000};
    });
}

// Everything the call needs is read before the await, so edits made while the refund runs do not
// reach the request. An empty reason is sent as no value at all, unlike the manual dialog's note,
// which goes out even when empty.
QCoro::Task<ActionOutcome> RefundFeeDialog::save()
{
    m_savedAmount = m_amount->value().value_or(0);
    const QString text = m_reason->text();
    // A named value, not a conditional in the awaited call: GCC 12 destroys such temporaries twice.
    std::optional<QString> reason;
    if (!text.isEmpty())
        reason = text;
    const int id = m_student.id;
    const double amount = m_savedAmount;
    const BranchStamp readFrom = branchStamp();
    QPointer<LibraryStore> store(m_store);
    if (!store)
        co_return ActionOutcome {};
    co_return co_await store->refundStudentFee(readFrom, id, reason, amount);
}

// The order of the steps matters: the mode selector, both fields and the submit button must all
// exist before applyMode runs, because it writes to each of them. Their captions and texts start
// empty and are filled by that call at the end.
ManualFeeDialog::ManualFeeDialog(AdminDashboard *dashboard, const StudentModel &student)
    : FormDialog(dashboard, dashboard->store(), QStringLiteral("Fee Payment & Adjustment: ") + student.name,
                 DialogPreset::Payment)
    , m_store(dashboard->store())
    , m_student(student)
{
    setObjectName(QStringLiteral("manualFeeDialog"));
    setTitleIcon(QStringLiteral("account_balance_wallet"), AppTheme::primary());
    setTitleElided(true);

    m_mode = new ModeTabs(this);
    m_mode->addMode(kPaymentMode, QStringLiteral("add_card"), QStringLiteral("Record Fee Payment"),
                    AppTheme::successColor());
    m_mode->addMode(kAdjustMode, QStringLiteral("remove_circle_outline"),
                    QStringLiteral("Adjust / Refund Fee"), AppTheme::errorColor());
    addWidget(m_mode);
    // Connected only after both modes are added, so a change of mode while they are being added
    // cannot call applyMode before the fields exist. For the same reason, nothing between here and
    // the creation of m_submit may switch the mode.
    connect(m_mode, &ModeTabs::currentChanged, this, [this] {
        // An error left from a failed attempt belongs to the mode it was sent in and would mislead
        // under the other one.
        setErrorText(QString());
        applyMode();
    });

    m_amount = addField(new NumberField(QStringLiteral("feeAmount"), QString()));
    m_amount->setPrefixIcon(QStringLiteral("currency_rupee"));
    m_amount->setRequiredMessage(QStringLiteral("Amount is required"));
    m_amount->setInvalidMessage(QStringLiteral("Enter a valid amount greater than 0"));
    m_amount->setMinimum(0, QStringLiteral("Enter a valid amount greater than 0"), true);
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    m_note = addField(new LabelledField(QStringLiteral("feeNote"), QString()));
    m_note->setPrefixIcon(QStringLiteral("note_alt"));

    // The primary button spans the content; the row under it holds only "Cancel".
    m_submit = new BusyButton(QString(), this);
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setCursor(Qt::PointingHandCursor);
    AppTheme::setStyleProperty(m_submit, "filled", true);
    addWidget(m_submit);
    // This button is not created through setButtons, so its click and its busy state have to be
    // wired by hand: a click starts the shared submit path, and savingChanged turns the busy look
    // on and off.
    connect(m_submit, &QPushButton::clicked, this, &FormDialog::submit);
    connect(this, &DialogFrame::savingChanged, m_submit, [this](bool saving) { m_submit->setBusy(saving); });
    auto *cancel = addButton(QStringLiteral("Cancel"), ButtonRole::Text, QStringLiteral("cancelButton"));
    connect(cancel, &QPushButton::clicked, this, &Overlay::reject);

    setBranchScoped(BranchWrite::Existing);
    setSubmit({}, QStringLiteral("Operation failed. Please try again."), [this] { return save(); });
    setSuccessMessage([this] {
        // The mode the entry was sent in: the selector stays usable while it is saved.
        return m_savedPayment
            ? SnackMessage {QStringLiteral("Fee payment recorded successfully."), SnackKind::Success, 4000}
            : SnackMessage {QStringLiteral("Fee adjustment applied successfully."), SnackKind::WarningAccent,
                            4000};
    });
    applyMode();
}

// There are two modes, and whatever is not the payment mode is treated as an adjustment.
bool ManualFeeDialog::isPayment() const
{
    return m_mode->current() == kPaymentMode;
}

// Only captions, placeholders and the button's look change here. The typed amount and note are
// left alone, so they carry over when the user switches modes.
void ManualFeeDialog::applyMode()
{
    const bool payment = isPayment();
    m_amount->setCaption(payment ? QStringLiteral("Paid Fee Amount (₹)")
                                 : QStringLiteral("Adjustment Amount (₹)"));
    m_amount->setPlaceholder(payment ? QStringLiteral("1000") : QStringLiteral("100"));
    m_note->setCaption(payment ? QStringLiteral("Payment Mode / Note") : QStringLiteral("Reason / Note"));
    m_note->setPlaceholder(payment ? QStringLiteral("e.g. Cash / UPI / Fee Received")
                                   : QStringLiteral("e.g. Fee adjustment / Refund"));
    m_submit->setText(payment ? QStringLiteral("Record Manual Fee Payment")
                              : QStringLiteral("Confirm Fee Adjustment"));
    m_submit->setIcon(
        Icons::icon(payment ? QStringLiteral("check") : QStringLiteral("remove"), AppTheme::onSurface(), 20));
    AppTheme::setStyleProperty(m_submit, "accent",
                               payment ? QStringLiteral("success") : QStringLiteral("error"));
}

// The mode is read once, before the await, and both the request's type and the later success
// message come from that one value, so they cannot disagree. The direction lies in the type alone:
// taking off 100 is sent as "debit" with 100, not as -100.
QCoro::Task<ActionOutcome> ManualFeeDialog::save()
{
    const double amount = m_amount->value().value_or(0);
    const QString note = m_note->trimmedText();
    m_savedPayment = isPayment();
    const QString type = m_savedPayment ? QStringLiteral("credit") : QStringLiteral("debit");
    const int id = m_student.id;
    const BranchStamp readFrom = branchStamp();
    QPointer<LibraryStore> store(m_store);
    if (!store)
        co_return ActionOutcome {};
    co_return co_await store->manualRechargeStudent(readFrom, id, type, note, amount);
}

void _showRefundFeeDialog(AdminDashboard *dashboard, const StudentModel &student)
{
    (new RefundFeeDialog(dashboard, student))->open();
}

void _showManualRechargeDialog(AdminDashboard *dashboard, const StudentModel &student)
{
    (new ManualFeeDialog(dashboard, student))->open();
}

} // namespace brevanta
