#include "views/student_dashboard/checkout_page_dialog.h"

#include "theme/app_theme.h"
#include "views/widgets/labelled_field.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>

namespace brevanta {

CheckoutPageDialog::CheckoutPageDialog(QWidget *anyWidgetInWindow, Reason reason, const QUrl &pageUrl)
    : DialogFrame(anyWidgetInWindow, QStringLiteral("Open the Payment Page"), DialogPreset::Basic)
{
    setObjectName(QStringLiteral("checkoutPageDialog"));
    setTitleIcon(QStringLiteral("open_in_browser"), AppTheme::primary());
    // Room for the whole address where the window has it.
    setBasicWidth(580);
    m_message = addMessage(QString(), QStringLiteral("checkoutPageMessage"));
    // Read-only, so the whole address can be selected and copied from the keyboard too.
    m_address = new LabelledField(QStringLiteral("checkoutPageAddress"),
                                  QStringLiteral("Payment page address"), body());
    m_address->setReadOnly(true);
    m_address->setText(pageUrl.toString());
    // A narrow field shows where the address begins.
    m_address->lineEdit()->setCursorPosition(0);
    bodyLayout()->addWidget(m_address);

    auto *cancel
        = addButton(QStringLiteral("Cancel"), ButtonRole::Text, QStringLiteral("checkoutPageCancel"));
    m_copy
        = addButton(QStringLiteral("Copy Address"), ButtonRole::Primary, QStringLiteral("checkoutPageCopy"));
    connect(cancel, &QPushButton::clicked, this, [this]() { reject(); });
    connect(m_copy, &QPushButton::clicked, this, [this]() {
        QGuiApplication::clipboard()->setText(address());
        m_copy->setText(QStringLiteral("Address Copied"));
    });
    connect(this, &Overlay::finished, this, [this](int result) {
        if (result != Accepted)
            emit cancelled();
    });
    setInitialFocus(m_copy);
    setReason(reason);
}

void CheckoutPageDialog::setReason(Reason reason)
{
    m_message->setText(reason == Reason::BrowserFailed
                           ? QStringLiteral("Your browser could not be started. Open this address in a "
                                            "browser on this computer to pay:")
                           : QStringLiteral("The payment page has not opened in your browser. Open this "
                                            "address in a browser on this computer to pay:"));
}

QString CheckoutPageDialog::address() const
{
    return m_address->text();
}

void CheckoutPageDialog::dismiss()
{
    if (isOpen())
        done(Accepted);
}

} // namespace brevanta
