/*
 * Builds a form for one student's fee payment and sends it to the store as a single collectFee()
 * call. The constructor does all the setup: a summary of the student, four fields, then the check
 * and the submit function that the form dialog runs later. That function reads the fields when it
 * is called, so it sends what they hold then. validAmount() serves both the check and the value
 * sent, which keeps the two in agreement.
 */
#include "views/admin_dashboard/collect_fee_dialog.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/admin_dashboard/overview_cards.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/card.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/number_field.h"
#include "views/widgets/snack_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include <cmath>

namespace brevanta {

// Keeps no pointer to the dialog, so its lifetime rests with the dialog's base class.
void _showCollectFeeDialog(AdminDashboard *dashboard, const QString &dueDate, const QString &name,
                           const QString &seat, int studentId, double amount)
{
    (new CollectFeeDialog(dashboard, dueDate, name, seat, studentId, amount))->open();
}

// Returns the number or nothing, never a zero or negative amount: " 250.50 " gives 250.5, while
// "0", "-5" and an empty field give nothing.
std::optional<double> CollectFeeDialog::validAmount(const QString &text)
{
    const auto value = NumberField::parse(text.trimmed(), NumberField::Kind::Decimal);
    // The empty case is tested first because the others read the value. The finite test is needed
    // besides the comparison: "not a number" is not less than or equal to 0 and would otherwise
    // pass.
    if (!value || !std::isfinite(*value) || *value <= 0)
        return std::nullopt;
    return value;
}

// Name, seat and due date are only displayed. The student id goes unchanged into the request, and
// the amount is just the field's starting value, which the user may overwrite.
CollectFeeDialog::CollectFeeDialog(AdminDashboard *dashboard, const QString &dueDate, const QString &name,
                                   const QString &seat, int studentId, double amount)
    : FormDialog(dashboard, dashboard->store(), QStringLiteral("Collect Student Fee Deposit"),
                 DialogPreset::Standard)
{
    setObjectName(QStringLiteral("collectFeeDialog"));
    setTitleIcon(QStringLiteral("receipt_long"), AppTheme::successColor());

    auto *summary = new QFrame(body());
    summary->setObjectName(QStringLiteral("collectFeeSummary"));
    AppTheme::setStyleProperty(summary, "tint", QStringLiteral("primary"));
    auto *summaryLayout = new QVBoxLayout(summary);
    summaryLayout->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM);
    summaryLayout->setSpacing(6);
    auto *who = new QHBoxLayout;
    who->setSpacing(AppTheme::spaceS);
    // The name gets the row's spare width through its stretch of 1, while the seat chip beside it
    // keeps its natural width.
    auto *nameLabel = serviceTextLabel(summary, QStringLiteral("collectFeeName"), ElidedLabel::nameLines, {},
                                       LabelWidth::FillsRoom);
    nameLabel->setFullText(name);
    styleAsName(nameLabel);
    auto *seatChip = new Chip(QStringLiteral("Seat #") + seat, summary);
    seatChip->setObjectName(QStringLiteral("collectFeeSeat"));
    who->addWidget(nameLabel, 1);
    who->addWidget(seatChip, 0, Qt::AlignVCenter);
    auto *due = serviceTextLabel(summary, QStringLiteral("collectFeeDue"), ElidedLabel::allLines, {},
                                 LabelWidth::FillsRoom);
    due->setFullText(QStringLiteral("Current Due Date: ") + dueDate);
    AppTheme::setStyleProperty(due, "tone", QStringLiteral("muted"));
    summaryLayout->addLayout(who);
    summaryLayout->addWidget(due);
    addWidget(summary);

    m_amount
        = addField(new LabelledField(QStringLiteral("amount"), QStringLiteral("Fee Deposit Amount (₹) *")));
    m_amount->setPrefixText(QStringLiteral("₹ "));
    m_amount->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // Two decimals with a point in every locale: 1500 shows as "1500.00" and 99.5 as "99.50". A
    // starting amount of 0 shows as "0.00", which the check below refuses until it is changed.
    m_amount->setText(QString::number(amount, 'f', 2));
    // The one check runs when the button is pressed; its message also comes as a red bar.
    QPointer<CollectFeeDialog> self(this);
    // An empty result means the text is accepted; otherwise the returned text is the field's
    // error. The guarded pointer is captured because the bar needs the dialog as its place, while
    // the check itself does not.
    m_amount->setValidator([self](const QString &text) -> std::optional<QString> {
        if (validAmount(text))
            return std::nullopt;
        const QString message = QStringLiteral("Please enter a valid amount.");
        if (self)
            SnackBar::show(self, message, SnackKind::StandardRed);
        return message;
    });

    m_method
        = addField(new DropDownField(QStringLiteral("paymentMethod"), QStringLiteral("Payment Method *")));
    // The first part of each pair is the value sent to the store, the second only its label, so
    // labels can be reworded without changing what is recorded.
    m_method->setItems({{QStringLiteral("cash"), QStringLiteral("Cash")},
                        {QStringLiteral("upi"), QStringLiteral("UPI / QR Code")},
                        {QStringLiteral("bank_transfer"), QStringLiteral("Bank Transfer")},
                        {QStringLiteral("other"), QStringLiteral("Other")}});
    m_method->setValue(QStringLiteral("cash"));

    m_months = addField(new DropDownField(QStringLiteral("months"), QStringLiteral("Extend Duration *")));
    // The values are whole months and are sent as they stand: "+ 3 Months (Quarterly)" sends 3.
    m_months->setItems({{1, QStringLiteral("+ 1 Month")},
                        {3, QStringLiteral("+ 3 Months (Quarterly)")},
                        {6, QStringLiteral("+ 6 Months (Half-Yearly)")},
                        {12, QStringLiteral("+ 12 Months (Yearly)")}});
    // Preselected like the payment method, so both drop-downs have a value from the start.
    m_months->setValue(1);

    m_note
        = addField(new LabelledField(QStringLiteral("note"), QStringLiteral("Receipt / Transaction Note")));
    m_note->setPlaceholder(QStringLiteral("e.g. Cash received at office / UTR #12345678"));

    setButtons(QStringLiteral("Cancel"), QStringLiteral("Record & Approve"));
    AppTheme::setStyleProperty(primaryButton(), "tone", QStringLiteral("success"));
    Icons::setLeadingIcon(primaryButton(), QStringLiteral("check"), Qt::white, 18);

    // The submit function captures these pointers by value. They point to the live fields, so
    // edits made after this line are seen.
    LibraryStore *store = dashboard->store();
    LabelledField *amountField = m_amount;
    DropDownField *method = m_method;
    DropDownField *months = m_months;
    LabelledField *note = m_note;
    // The student is the branch's the dialog was opened on.
    setBranchScoped(BranchWrite::Existing);
    setSubmit(
        QStringLiteral("Fee recorded & booking extended successfully!"), QStringLiteral("Failed."),
        [this, store, studentId, amountField, method, months, note]() {
            // A note of spaces only counts as none: it trims to an empty text and is sent as an
            // empty optional, not as an empty string.
            const QString notes = note->trimmedText();
            // The fallbacks cover fields without a usable value: 0 for an amount the check
            // refuses, "cash" for no method and 1 for no duration. The last two match the values
            // preselected above.
            return store->collectFee(
                branchStamp(),
                {.studentId = studentId,
                 .amount = validAmount(amountField->text()).value_or(0),
                 .paymentMethod = method->hasValue() ? method->value().toString() : QStringLiteral("cash"),
                 .months = months->hasValue() ? months->value().toInt() : 1,
                 .notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes)});
        });
    // Repeats the success text given to setSubmit() and adds how the bar looks, so a change of
    // wording belongs in both places.
    setSuccessMessage([]() {
        return SnackMessage {QStringLiteral("Fee recorded & booking extended successfully!"),
                             SnackKind::StandardGreen, 4000};
    });
}

} // namespace brevanta
