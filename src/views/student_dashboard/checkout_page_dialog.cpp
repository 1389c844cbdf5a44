#include "views/student_dashboard/checkout_page_dialog.h"

#include "platform/url_launcher.h"
#include "theme/app_theme.h"
#include "theme/keyboard_focus.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/spinner.h"

#include <QApplication>
#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

namespace brevanta {

CheckoutPageDialog::CheckoutPageDialog(QWidget *anyWidgetInWindow)
    : DialogFrame(anyWidgetInWindow, QStringLiteral("Opening the Payment Page"), DialogPreset::Basic)
{
    setObjectName(QStringLiteral("checkoutPageDialog"));
    setTitleIcon(QStringLiteral("open_in_browser"), AppTheme::primary());
    // Modal: a stray click beside it must not end the payment; Escape is a choice, and cancels it.
    setDismissOnOutsideClick(false);
    setDismissOnEscape(true);
    // Room for the whole address where the window has it.
    setBasicWidth(580);

    m_opening = new QWidget(body());
    auto *row = new QHBoxLayout(m_opening);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(AppTheme::spaceM);
    m_spinner = new Spinner(m_opening, 22, 2.5);
    m_spinner->setObjectName(QStringLiteral("checkoutPageSpinner"));
    m_spinner->setColor(AppTheme::primary());
    row->addWidget(m_spinner, 0, Qt::AlignTop);
    m_message = plainLabel(QStringLiteral("Opening the payment page in your browser…"), m_opening,
                           QStringLiteral("checkoutPageMessage"), true,
                           {.style = AppTheme::TextStyle::DialogContent});
    row->addWidget(m_message, 1);
    bodyLayout()->addWidget(m_opening);

    m_rootHint = plainLabel(QStringLiteral("This program runs as root, and browsers refuse to run for root. "
                                           "Open the address in the browser of a normal user on this "
                                           "computer, or cancel and pay by UPI instead."),
                            body(), QStringLiteral("checkoutPageRootHint"), true,
                            {.style = AppTheme::TextStyle::DialogContent, .tone = QStringLiteral("muted")});
    m_rootHint->hide();
    bodyLayout()->addWidget(m_rootHint);

    // Read-only, so the whole address can be selected and copied from the keyboard too.
    m_address = new LabelledField(QStringLiteral("checkoutPageAddress"),
                                  QStringLiteral("Payment page address"), body());
    m_address->setReadOnly(true);
    m_address->hide();
    bodyLayout()->addWidget(m_address);

    m_cancel = addButton(QStringLiteral("Cancel"), ButtonRole::Text, QStringLiteral("checkoutPageCancel"));
    m_copy
        = addButton(QStringLiteral("Copy Address"), ButtonRole::Primary, QStringLiteral("checkoutPageCopy"));
    m_copy->hide();
    connect(m_cancel, &QPushButton::clicked, this, [this]() { reject(); });
    connect(m_copy, &QPushButton::clicked, this, [this]() {
        QGuiApplication::clipboard()->setText(address());
        m_copy->setText(QStringLiteral("Address Copied"));
    });
    connect(this, &Overlay::finished, this, [this](int result) {
        if (result != Accepted)
            emit cancelled();
    });
    setInitialFocus(m_cancel);
}

void CheckoutPageDialog::setPage(const QUrl &pageUrl)
{
    m_hasPage = true;
    m_address->setText(pageUrl.toString());
    // A narrow field shows where the address begins.
    m_address->lineEdit()->setCursorPosition(0);
}

void CheckoutPageDialog::showFallback(Reason reason)
{
    const bool first = !m_fallback;
    m_fallback = true;
    setTitle(QStringLiteral("Open the Payment Page"));
    m_spinner->hide();
    m_message->setText(reason == Reason::BrowserFailed
                           ? QStringLiteral("Your browser could not be started. Open this address in a "
                                            "browser on this computer to pay:")
                           : QStringLiteral("The payment page has not opened in your browser. Open this "
                                            "address in a browser on this computer to pay:"));
    // Why it did not open, where the program can tell: a browser started as root gives up at once.
    m_rootHint->setVisible(urlLauncher()->runsAsSuperuser());
    m_address->show();
    m_copy->show();
    // Copying is what is left to do: the focus the dialog gave to Cancel goes there.
    QWidget *focus = QApplication::focusWidget();
    if (first && isOpen() && (!focus || focus == this || isAncestorOf(focus)))
        m_copy->setFocus(KeyboardFocus::showsRing(focus) ? Qt::OtherFocusReason : Qt::MouseFocusReason);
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
