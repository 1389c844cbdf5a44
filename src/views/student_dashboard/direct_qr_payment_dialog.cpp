/*
 * Offers a student two ways to pay a fee: a button that leads on to the online checkout, or a UPI
 * QR code with a field for the number of the finished transfer. The constructor lays out both and
 * connects them. The online button closes the dialog and then runs the caller's callback; the
 * other way goes through _handleSubmit(), which checks the number, sends it with the amount to the
 * store, and either closes the dialog or shows the failure at the field.
 */
#include "views/student_dashboard/direct_qr_payment_dialog.h"

#include "models/formatting.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/divider.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/payment_qr_view.h"
#include "views/widgets/snack_bar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace brevanta {

namespace {

} // namespace

// The store is kept as a plain pointer and used later, so it has to outlive the dialog's use of
// it. The amount shown is the one sent with the number. An empty onPayOnline is allowed: the
// online button then only closes the dialog.
DirectQrPaymentDialog::DirectQrPaymentDialog(QWidget *anyWidgetInWindow, LibraryStore *store, double amount,
                                             std::optional<QString> qrCode, std::optional<QString> upiLink,
                                             std::function<void()> onPayOnline)
    : DialogFrame(anyWidgetInWindow, QStringLiteral("Direct Fee Payment via QR"), DialogPreset::Payment)
    , m_store(store)
    , m_amount(amount)
    , m_onPayOnline(std::move(onPayOnline))
{
    setObjectName(QStringLiteral("directQrPaymentDialog"));
    setTitleIcon(QStringLiteral("qr_code_2"), AppTheme::successColor());
    // This local hides the method of the same name, which is why the widgets below are given
    // this->body() as their parent.
    QVBoxLayout *body = bodyLayout();
    body->setSpacing(AppTheme::spaceM);

    auto *fee = plainLabel(QStringLiteral("Fee Amount: ₹") + NumFormatting::fixedAmount(amount, 2),
                           this->body(), QStringLiteral("qrFeeAmount"), true,
                           {.font = AppTheme::customFont(18, QFont::Bold),
                            .tone = QStringLiteral("success"),
                            .alignment = Qt::AlignCenter});
    body->addWidget(fee);

    auto *payOnline = new BusyButton(QStringLiteral("Pay Online via Razorpay (Instant)"), this->body());
    payOnline->setObjectName(QStringLiteral("qrPayOnlineButton"));
    payOnline->setCaptionWraps(true);
    Icons::setLeadingIcon(payOnline, QStringLiteral("bolt"), Qt::white, 18);
    connect(payOnline, &QPushButton::clicked, this, [this]() {
        // Closed first: the checkout then opens over the dashboard, not over this dialog.
        const auto payOnlineNow = m_onPayOnline;
        // The callback was copied to a local first, so the call after closing no longer reads a
        // member of the dialog.
        reject();
        if (payOnlineNow)
            payOnlineNow();
    });
    body->addWidget(payOnline);

    body->addWidget(new Divider(QStringLiteral("OR SCAN UPI QR MANUALLY"), this->body()));

    m_qr = new PaymentQrView(180, this->body());
    m_qr->setObjectName(QStringLiteral("qrPaymentArea"));
    m_qr->setUnavailableText(QStringLiteral("QR code not available. Contact admin for payment details."));
    m_qr->setPayment(qrCode, upiLink);
    body->addWidget(m_qr);

    auto *hint = plainLabel(
        QStringLiteral("Scan using Google Pay, PhonePe, Paytm or any UPI App"), this->body(),
        QStringLiteral("qrScanHint"), true,
        {.font = AppTheme::customFont(12), .tone = QStringLiteral("muted"), .alignment = Qt::AlignCenter});
    body->addWidget(hint);
    body->addWidget(new Divider(this->body()));

    // The heading is the field's caption, so a screen reader announces it with the field.
    m_utr = new LabelledField(QStringLiteral("qrUtr"), QStringLiteral("Enter Transaction ID / UTR No."),
                              this->body());
    m_utr->captionLabel()->setFont(AppTheme::customFont(14, QFont::Bold));
    m_utr->setPrefixIcon(QStringLiteral("receipt"));
    m_utr->setPlaceholder(QStringLiteral("e.g. 12-digit UTR or Txn ID"));
    body->addWidget(m_utr);

    addButton(QStringLiteral("Cancel"), ButtonRole::Text, QStringLiteral("qrCancelButton"));
    m_submit = addButton(QStringLiteral("Submit Verification"), ButtonRole::Primary,
                         QStringLiteral("qrSubmitButton"));
    AppTheme::setStyleProperty(m_submit, "tone", QStringLiteral("success"));
    // Cancel is the first button because it was added first; adding another one before it would
    // connect this handler to the wrong button.
    connect(buttons().constFirst(), &QPushButton::clicked, this, [this]() { reject(); });
    m_submit->setAction([this]() { return _handleSubmit(); });
    // Submitting from the field clicks the button instead of calling _handleSubmit() itself, so
    // both ways run through the button's action.
    connect(m_utr, &LabelledField::submitted, m_submit, &QPushButton::click);
    setInitialFocus(m_utr->lineEdit());
}

QCoro::Task<> DirectQrPaymentDialog::_handleSubmit()
{
    // A copy taken before the wait, so later typing cannot change what is sent.
    const QString utr = m_utr->trimmedText();
    if (utr.isEmpty()) {
        m_utr->setErrorText(QStringLiteral("Please enter your Transaction ID or UTR number."));
        co_return;
    }
    // Counts characters after trimming, not digits alone: "12345" is refused, while "123456" and
    // "TXN123" pass. The empty field was handled above with a message of its own.
    if (utr.size() < 6) {
        m_utr->setErrorText(QStringLiteral("Transaction ID must be at least 6 digits/characters."));
        co_return;
    }
    m_isSubmitting = true;
    // Clears the message of an earlier try before the new request starts.
    m_utr->setErrorText({});
    // The dialog may be destroyed during the wait, so the pointer is taken before it and tested
    // before any member is used again.
    QPointer<DirectQrPaymentDialog> self(this);
    LibraryStore *store = m_store;
    const ActionOutcome submitted = co_await store->submitQrPayment(utr, m_amount);
    // Closed meanwhile (a click outside, or the online payment): the outcome is dropped.
    if (!self || !isOpen())
        co_return;
    m_isSubmitting = false;
    if (submitted) {
        SnackBar::show(this,
                       QStringLiteral("Payment verification submitted! Waiting for library admin approval."),
                       SnackKind::Success);
        accept();
        co_return;
    }
    // A missing failure text and an empty one are treated alike and give the general message. The
    // dialog stays open with the number still in the field, so the student can correct it and
    // submit again.
    const QString text = submitted.failureText.value_or(QString());
    m_utr->setErrorText(text.isEmpty() ? QStringLiteral("Failed to submit payment verification.") : text);
}

} // namespace brevanta
