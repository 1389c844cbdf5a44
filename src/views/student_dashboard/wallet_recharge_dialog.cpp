/*
 * Runs a recharge in three steps: choose an amount, scan a UPI code, hand in the payment's
 * reference number. The widgets are built once, and rebuild() shows or hides them from _step,
 * _isBusy and _errorMessage, so a change to these shows only after it is called. Paying online
 * leaves from the first step, closing the dialog and passing the amount to a callback. The manual
 * way sends a request through the store, then reads the payment details and the transaction id
 * back from the store's student data.
 */
#include "views/student_dashboard/wallet_recharge_dialog.h"

#include "models/formatting.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/card.h"
#include "views/widgets/flow_layout.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/payment_qr_view.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/spinner.h"
#include "views/widgets/tinted_panel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRegularExpression>
#include <QVBoxLayout>

#include <cmath>

namespace brevanta {

namespace {

// A payment detail as the service sent it: none when absent, empty or the text "null".
std::optional<QString> paymentDetail(const std::optional<QString> &value)
{
    if (!value || value->isEmpty() || *value == QLatin1String("null"))
        return std::nullopt;
    return value;
}

// Gives none rather than 0 when there is no booking or price, so that the callers can put
// fallbackAmount in its place.
std::optional<double> bookingFee(const StoreReader &store)
{
    if (!store.studentData().activeBooking)
        return std::nullopt;
    if (store.studentData().activeBooking->planPrice)
        return store.studentData().activeBooking->planPrice;
    if (store.studentData().activeBooking->libraryPlan)
        return store.studentData().activeBooking->libraryPlan->price;
    return std::nullopt;
}

// One chip's label and its multiplier on the monthly price; the months also end the chip's object
// name, as in "rechargeChip12".
struct ChipCycle
{
    const char *label;
    int months;
};
constexpr ChipCycle kCycles[] = {{"1 Month", 1}, {"3 Months", 3}, {"6 Months", 6}, {"1 Year", 12}};

} // namespace

double RechargeDialog::defaultAmount(const StoreReader &store)
{
    // Pending fees come first, then the booking's price: with 1200 pending and a price of 800 the
    // result is 1200, with nothing pending 800.
    const double amount = store.studentData().pendingFeesTotal > 0
        ? store.studentData().pendingFeesTotal
        : bookingFee(store).value_or(fallbackAmount);
    // Catches a booking whose price is 0, which value_or() lets through because a value is
    // present.
    return amount > 0 ? amount : fallbackAmount;
}

// The price the chips multiply. Unlike defaultAmount() it leaves pending fees out, so "3 Months"
// at 800 is 2400 whatever is owed.
double RechargeDialog::monthPrice(const StoreReader &store)
{
    return bookingFee(store).value_or(fallbackAmount);
}

std::optional<double> RechargeDialog::parseAmount(const QString &text)
{
    static const QRegularExpression decimal(QStringLiteral("^[+-]?(\\d+(\\.\\d*)?|\\.\\d+)$"));
    const QString trimmed = text.trimmed();
    if (!decimal.match(trimmed).hasMatch())
        return std::nullopt;
    return trimmed.toDouble();
}

RechargeDialog::RechargeDialog(QWidget *anyWidgetInWindow, LibraryStore *store,
                               std::function<void(double)> onPayOnline)
    : DialogFrame(anyWidgetInWindow, QString(), DialogPreset::Standard)
    , m_store(store)
    , m_read(new StoreReader(store, this))
    , m_onPayOnline(std::move(onPayOnline))
{
    setObjectName(QStringLiteral("rechargeDialog"));
    setDismissOnOutsideClick(false);
    QVBoxLayout *body = bodyLayout();
    body->setSpacing(AppTheme::spaceM);

    // While a request runs.
    m_busyView = new QWidget(this->body());
    m_busyView->setObjectName(QStringLiteral("rechargeBusy"));
    auto *busy = new QVBoxLayout(m_busyView);
    busy->setContentsMargins(0, AppTheme::spaceXl, 0, AppTheme::spaceXl);
    busy->setSpacing(AppTheme::spaceL);
    auto *spinner = new Spinner(m_busyView, 36, 3);
    spinner->setColor(AppTheme::primary());
    busy->addWidget(spinner, 0, Qt::AlignHCenter);
    auto *busyText = plainLabel(QStringLiteral("Processing request, please wait..."), m_busyView,
                                QStringLiteral("rechargeBusyText"), true, {.alignment = Qt::AlignCenter});
    busy->addWidget(busyText);
    body->addWidget(m_busyView);

    // One label above the steps serves both the amount and the proof step; rebuild() decides when
    // it shows.
    m_errorLine = plainLabel(QString(), this->body(), QStringLiteral("rechargeError"), true,
                             {.tone = QStringLiteral("error")});
    body->addWidget(m_errorLine);

    // Step 1: the amount.
    m_amountStep = new QWidget(this->body());
    m_amountStep->setObjectName(QStringLiteral("rechargeAmountStep"));
    auto *amount = new QVBoxLayout(m_amountStep);
    amount->setContentsMargins(0, 0, 0, 0);
    amount->setSpacing(AppTheme::spaceM);
    auto *due = new TintedPanel(AppTheme::successColor(), m_amountStep);
    due->contentLayout()->addWidget(
        plainLabel(QStringLiteral("Default Fee Due Amount:"), due, QStringLiteral("rechargeDueCaption")));
    m_defaultAmount
        = plainLabel(QString(), due, QStringLiteral("rechargeDueAmount"), true,
                     {.font = AppTheme::customFont(20, QFont::Bold), .tone = QStringLiteral("success")});
    due->contentLayout()->addWidget(m_defaultAmount);
    amount->addWidget(due);
    amount->addWidget(plainLabel(QStringLiteral("Select Cycle / Multiplier:"), m_amountStep,
                                 QStringLiteral("rechargeCycleCaption")));
    auto *chips = new QWidget(m_amountStep);
    auto *chipFlow = new FlowLayout(chips, AppTheme::spaceS, AppTheme::spaceS);
    chipFlow->setContentsMargins(0, 0, 0, 0);
    // The chips are made without text, as setAmount() writes their labels. They must be appended
    // in the order of kCycles, because setAmount() pairs the two by index.
    for (int i = 0; i < 4; ++i) {
        auto *chip = new Chip(QString(), chips, true);
        chip->setObjectName(QStringLiteral("rechargeChip%1").arg(kCycles[i].months));
        // The price is read at the click, not when the chip is made, so a changed booking is taken
        // into account.
        connect(chip, &QPushButton::clicked, this,
                [this, i]() { setAmount(kCycles[i].months * monthPrice(*m_read), true); });
        chipFlow->addWidget(chip);
        m_chips.append(chip);
    }
    amount->addWidget(chips);
    m_amountField
        = new LabelledField(QStringLiteral("rechargeAmount"), QStringLiteral("Amount (₹)"), m_amountStep);
    m_amountField->setPrefixText(QStringLiteral("₹ "));
    m_amountField->lineEdit()->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    // "9.99" is refused and "10" passes. A text that passes has also been parsed, which
    // validateAndSaveAmount() relies on when it dereferences the result.
    m_amountField->setValidator([](const QString &text) -> std::optional<QString> {
        const std::optional<double> value = parseAmount(text);
        if (!value || *value < 10)
            return QStringLiteral("Minimum recharge ₹10");
        return std::nullopt;
    });
    amount->addWidget(m_amountField);
    m_amountHelp = plainLabel(QStringLiteral("Auto-filled with default due amount"), m_amountStep,
                              QStringLiteral("rechargeAmountHelp"), true,
                              {.font = AppTheme::customFont(12), .tone = QStringLiteral("muted")});
    amount->addWidget(m_amountHelp);
    body->addWidget(m_amountStep);

    // Step 2: scan and pay.
    m_scanStep = new QWidget(this->body());
    m_scanStep->setObjectName(QStringLiteral("rechargeScanStep"));
    auto *scan = new QVBoxLayout(m_scanStep);
    scan->setContentsMargins(0, 0, 0, 0);
    scan->setSpacing(AppTheme::spaceM);
    m_qr = new PaymentQrView(160, m_scanStep);
    m_qr->setObjectName(QStringLiteral("rechargeQr"));
    scan->addWidget(m_qr);
    m_scanRequest = plainLabel(QString(), m_scanStep, QStringLiteral("rechargeScanRequest"), true,
                               {.alignment = Qt::AlignCenter});
    scan->addWidget(m_scanRequest);
    auto *upiBox = new TintedPanel(AppTheme::primary(), m_scanStep);
    m_upiBox = upiBox;
    m_upiBox->setObjectName(QStringLiteral("rechargeUpiBox"));
    m_upiId = plainLabel(QString(), upiBox, QStringLiteral("rechargeUpiId"));
    m_upiId->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    m_upiId->setFont(AppTheme::customFont(14, QFont::Bold));
    m_payee = plainLabel(QString(), upiBox, QStringLiteral("rechargePayee"));
    m_upiAmount
        = plainLabel(QString(), upiBox, QStringLiteral("rechargeUpiAmount"), true,
                     {.font = AppTheme::customFont(14, QFont::Bold), .tone = QStringLiteral("success")});
    for (QLabel *label : {m_upiId, m_payee, m_upiAmount})
        upiBox->contentLayout()->addWidget(label);
    scan->addWidget(m_upiBox);
    auto *after
        = plainLabel(QStringLiteral("After completing the payment, click Next to submit your UTR number."),
                     m_scanStep, QStringLiteral("rechargeAfterPayment"), true,
                     {.tone = QStringLiteral("muted"), .alignment = Qt::AlignCenter});
    scan->addWidget(after);
    body->addWidget(m_scanStep);

    // Step 3: the proof.
    m_proofStep = new QWidget(this->body());
    m_proofStep->setObjectName(QStringLiteral("rechargeProofStep"));
    auto *proof = new QVBoxLayout(m_proofStep);
    proof->setContentsMargins(0, 0, 0, 0);
    m_utrField = new LabelledField(QStringLiteral("rechargeUtr"),
                                   QStringLiteral("UTR / Transaction Reference Number *"), m_proofStep);
    m_utrField->setPlaceholder(QStringLiteral("e.g. 123456789012"));
    // Only blank input is refused; the length and form of the number are not checked here.
    m_utrField->setValidator([](const QString &text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return QStringLiteral("UTR number is required");
        return std::nullopt;
    });
    proof->addWidget(m_utrField);
    body->addWidget(m_proofStep);

    m_cancel = addButton(QStringLiteral("Cancel"), ButtonRole::Text, QStringLiteral("rechargeCancelButton"));
    m_back = addButton(QStringLiteral("Back"), ButtonRole::Text, QStringLiteral("rechargeBackButton"));
    m_payOnline = addButton(QStringLiteral("Pay Online (Razorpay)"), ButtonRole::Primary,
                            QStringLiteral("rechargePayOnlineButton"));
    Icons::setLeadingIcon(m_payOnline, QStringLiteral("bolt"), Qt::white, 18);
    m_manual = addButton(QStringLiteral("Manual UPI QR"), ButtonRole::Secondary,
                         QStringLiteral("rechargeManualButton"));
    m_next = addButton(QStringLiteral("Next"), ButtonRole::Primary, QStringLiteral("rechargeNextButton"));
    m_submit
        = addButton(QStringLiteral("Submit"), ButtonRole::Primary, QStringLiteral("rechargeSubmitButton"));
    AppTheme::setStyleProperty(m_submit, "tone", QStringLiteral("success"));

    // The requests run through plain clicks: the busy view, not a button spinner, shows them.
    connect(m_cancel, &QPushButton::clicked, this, [this]() { reject(); });
    connect(m_payOnline, &QPushButton::clicked, this, &RechargeDialog::payOnline);
    connect(m_manual, &QPushButton::clicked, this, [this]() { _submitAmountStep(); });
    // Needs no request, because the recharge was already registered when step 2 was reached.
    connect(m_next, &QPushButton::clicked, this, [this]() {
        _step = 3;
        rebuild();
        m_utrField->lineEdit()->setFocus();
    });
    // Goes back to the scan step only. No handler returns to step 1, whose request has been sent
    // by then.
    connect(m_back, &QPushButton::clicked, this, [this]() {
        _step = 2;
        rebuild();
    });
    connect(m_submit, &QPushButton::clicked, this, [this]() { _submitProofStep(); });
    // Submitting the amount field takes the online way, not the manual one; going through click()
    // runs the same handler as the button.
    connect(m_amountField, &LabelledField::submitted, m_payOnline, &QPushButton::click);
    connect(m_utrField, &LabelledField::submitted, m_submit, &QPushButton::click);

    // Both calls use widgets made above, the chips, fields and buttons included, so they must stay
    // after all of them.
    setAmount(defaultAmount(*m_read), true);
    rebuild();
    // The dialog's first control, so that Tab walks it as it reads, the chips before the amount under
    // them; the amount comes one Tab later, already filled in.
    setInitialFocus(m_chips.constFirst());
}

// Makes `amount` the current one and brings the figure in the panel and the chips into line with
// it. `intoField` is true when the value comes from the defaults or a chip, and false when it was
// read from the field, so that the student's own typing is not rewritten.
void RechargeDialog::setAmount(double amount, bool intoField)
{
    _amount = amount;
    if (intoField)
        m_amountField->setText(NumFormatting::toSmartString(amount));
    m_defaultAmount->setText(rupees(amount));
    const double price = monthPrice(*m_read);
    for (int i = 0; i < m_chips.size(); ++i) {
        const double chipAmount = kCycles[i].months * price;
        m_chips[i]->setText(
            QStringLiteral("%1 (%2)").arg(QLatin1String(kCycles[i].label), rupees(chipAmount)));
        // Exact comparison works for a clicked chip, since its handler computes the same product.
        // At 500 a month, 1500 checks "3 Months" and 750 checks none.
        m_chips[i]->setChecked(chipAmount == amount);
    }
}

// Both ways of paying pass through here before they use _amount, because typing in the field does
// not update it by itself.
bool RechargeDialog::validateAndSaveAmount()
{
    const bool valid = m_amountField->validate();
    // The help line gives way to the field's error and comes back once the amount is valid.
    m_amountHelp->setVisible(valid && _step == 1);
    if (!valid) {
        m_amountField->lineEdit()->setFocus();
        return false;
    }
    setAmount(*parseAmount(m_amountField->text()), false);
    return true;
}

void RechargeDialog::payOnline()
{
    if (_isBusy || !validateAndSaveAmount())
        return;
    // The callback and the amount are copied out first, so nothing after reject() reads a member
    // of the closed dialog.
    const auto onPayOnline = m_onPayOnline;
    const double amount = _amount;
    reject();
    if (onPayOnline)
        onPayOnline(amount);
}

// Sends the manual request and moves to the scan step only if it succeeds; after a failure the
// amount step comes back with the error.
QCoro::Task<> RechargeDialog::_submitAmountStep()
{
    if (_isBusy || !validateAndSaveAmount())
        co_return;
    // Set before the first suspension, so a second click finds the flag and sends no second
    // request.
    _isBusy = true;
    _errorMessage.reset();
    rebuild();
    QPointer<RechargeDialog> self(this);
    LibraryStore *store = m_store;
    const ActionOutcome requested = co_await store->submitRechargeRequest(_amount);
    // The dialog may be destroyed or closed while the request runs. The QPointer is tested first,
    // because isOpen() and every member below need a living object.
    if (!self || !isOpen())
        co_return;
    _isBusy = false;
    if (requested)
        _step = 2;
    else
        showError(requested, QStringLiteral("Recharge failed."));
    rebuild();
}

// Sends the reference number for the transaction the store holds as pending. Success closes the
// dialog; a failure keeps it on the proof step with the number still in its field.
QCoro::Task<> RechargeDialog::_submitProofStep()
{
    if (_isBusy || !m_utrField->validate()) {
        m_utrField->lineEdit()->setFocus();
        co_return;
    }
    _utrNumber = m_utrField->trimmedText();
    LibraryStore *store = m_store;
    // Checked before the busy state begins, so this exit only has to show its message and leaves
    // no flag to reset.
    if (!m_read->studentData().pendingRechargeTransaction) {
        _errorMessage = QStringLiteral("No active transaction found.");
        rebuild();
        co_return;
    }
    _isBusy = true;
    _errorMessage.reset();
    rebuild();
    QPointer<RechargeDialog> self(this);
    // The id is copied before the wait, so the call does not depend on the store's student data
    // staying unchanged.
    const int transactionId = m_read->studentData().pendingRechargeTransaction->id;
    const ActionOutcome submitted = co_await store->submitPaymentProof(transactionId, _utrNumber);
    if (!self || !isOpen())
        co_return;
    _isBusy = false;
    if (submitted) {
        SnackBar::show(this, QStringLiteral("Payment proof submitted!"), SnackKind::Success, 4000);
        accept();
        co_return;
    }
    showError(submitted, QStringLiteral("Submission failed."));
    rebuild();
}

void RechargeDialog::showError(const ActionOutcome &outcome, const QString &fallback)
{
    // An empty failure text counts as none, so the error line is not shown blank.
    const QString text = outcome.failureText.value_or(QString());
    _errorMessage = text.isEmpty() ? fallback : text;
}

// Brings every widget into line with the state. While a request runs only the busy view shows,
// without title, steps or buttons. _step must be 1 to 3, as it indexes the titles.
void RechargeDialog::rebuild()
{
    static const QString titles[] = {QStringLiteral("Add Fee Payment / Recharge"),
                                     QStringLiteral("Scan & Pay"), QStringLiteral("Submit Payment Proof")};
    setTitle(_isBusy ? QString() : titles[_step - 1]);
    m_busyView->setVisible(_isBusy);
    m_errorLine->setText(_errorMessage.value_or(QString()));
    // The scan step shows no error: one left from the proof step is hidden after Back and appears
    // again after Next.
    m_errorLine->setVisible(!_isBusy && _errorMessage && _step != 2);
    m_amountStep->setVisible(!_isBusy && _step == 1);
    m_scanStep->setVisible(!_isBusy && _step == 2);
    m_proofStep->setVisible(!_isBusy && _step == 3);
    m_cancel->setVisible(!_isBusy && _step <= 2);
    m_payOnline->setVisible(!_isBusy && _step == 1);
    m_manual->setVisible(!_isBusy && _step == 1);
    m_next->setVisible(!_isBusy && _step == 2);
    m_back->setVisible(!_isBusy && _step == 3);
    m_submit->setVisible(!_isBusy && _step == 3);

    // Read from the store on each rebuild in this step, since the payment details are used only
    // once the request has gone through.
    if (_step == 2) {
        m_qr->setPayment(m_read->studentData().paymentQrCode, m_read->studentData().paymentUpiLink);
        // Rounded to whole rupees for this sentence: 1249.5 reads "₹1250". The 'f' format keeps
        // large amounts out of exponent notation.
        m_scanRequest->setText(QStringLiteral("Please scan and pay ₹%1 to the branch UPI ID.")
                                   .arg(QString::number(std::round(_amount), 'f', 0)));
        const std::optional<QString> upiId = paymentDetail(m_read->studentData().paymentUpiId);
        const std::optional<QString> payee = paymentDetail(m_read->studentData().paymentPayeeName);
        // Without a UPI id the whole box goes, and the payee and amount inside it too; a missing
        // payee hides just its own line.
        m_upiBox->setVisible(upiId.has_value());
        m_upiId->setText(QStringLiteral("UPI ID: ") + upiId.value_or(QString()));
        m_payee->setText(QStringLiteral("Payee: ") + payee.value_or(QString()));
        m_payee->setVisible(payee.has_value());
        m_upiAmount->setText(QStringLiteral("Amount: ") + rupees(_amount));
    }
}

void RechargeDialog::keyPressEvent(QKeyEvent *event)
{
    // A click outside keeps the dialog, Escape does not, unless a request is running.
    if (event->key() == Qt::Key_Escape && isOpen()) {
        // Accepted even while a request runs, so the key is used up here and neither the base
        // class nor a parent widget acts on it.
        event->accept();
        if (!_isBusy)
            reject();
        return;
    }
    DialogFrame::keyPressEvent(event);
}

} // namespace brevanta
