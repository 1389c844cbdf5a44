/*
 * Creates every widget once, in the constructor, and afterwards only switches which of them are
 * visible. setPayment picks the state from what it is given, fills the widgets of that state and
 * calls refresh, the one place that sets visibility. Image, drawn code and plain symbol share the
 * panel; the link line and the unavailable block sit below it in the outer layout.
 */
#include "views/widgets/payment_qr_view.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/network_image.h"
#include "views/widgets/qr_code_view.h"
#include "views/widgets/tinted_panel.h"

#include <QLabel>
#include <QVBoxLayout>

namespace brevanta {

namespace {

// Blank text counts as missing, so a value of spaces falls through to the next choice in
// setPayment.
bool present(const std::optional<QString> &text)
{
    return text && !text->trimmed().isEmpty();
}

} // namespace

PaymentQrView::PaymentQrView(int side, QWidget *parent)
    : QWidget(parent)
    , m_side(side)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(AppTheme::spaceS);

    m_panel = new TintedPanel(Qt::white, this);
    m_panel->setObjectName(QStringLiteral("qrPanel"));
    m_panel->setSolidFill(Qt::white);
    m_panel->setBorderWidth(0);
    m_panel->setRadius(12);
    m_panel->contentLayout()->setContentsMargins(12, 12, 12, 12);

    m_image = new NetworkImage(m_panel);
    m_image->setObjectName(QStringLiteral("qrImage"));
    m_image->setFixedSize(side, side);
    m_image->setFit(NetworkImage::Fit::Contain);
    m_image->setPlaceholderColor(Qt::white);
    // The failure icon is half the side: 90 for a side of 180.
    m_image->setFailureIcon(QStringLiteral("qr_code"), QColor(0x61, 0x61, 0x61), side / 2);
    m_image->setAccessibleName(QStringLiteral("Payment QR code"));

    m_code = new QrCodeView(m_panel);
    m_code->setObjectName(QStringLiteral("qrLocalCode"));
    m_code->setFixedSize(side, side);
    m_code->setAccessibleName(QStringLiteral("Payment QR code"));

    m_symbol = iconPictureLabel(QStringLiteral("qr_code_2"), QColor(0x21, 0x21, 0x21), 120, m_panel, false);
    m_symbol->setAlignment(Qt::AlignCenter);
    m_symbol->setObjectName(QStringLiteral("qrSymbol"));

    // The casts give the braced list a single element type; with three different pointer types it
    // could not be deduced.
    for (QWidget *w :
         {static_cast<QWidget *>(m_image), static_cast<QWidget *>(m_code), static_cast<QWidget *>(m_symbol)})
        m_panel->contentLayout()->addWidget(w, 0, Qt::AlignCenter);
    layout->addWidget(m_panel, 0, Qt::AlignHCenter);

    m_upiLine = new QLabel(this);
    m_upiLine->setObjectName(QStringLiteral("upiLinkLine"));
    // Plain text keeps a link with markup characters from being rendered as rich text.
    m_upiLine->setTextFormat(Qt::PlainText);
    m_upiLine->setWordWrap(true);
    m_upiLine->setAlignment(Qt::AlignCenter);
    m_upiLine->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_upiLine->setFont(AppTheme::customFont(11));
    AppTheme::setStyleProperty(m_upiLine, "tone", QStringLiteral("muted"));
    layout->addWidget(m_upiLine);

    m_unavailable = new QWidget(this);
    m_unavailable->setObjectName(QStringLiteral("qrUnavailable"));
    auto *unavailable = new QVBoxLayout(m_unavailable);
    unavailable->setContentsMargins(0, 0, 0, 0);
    unavailable->setSpacing(AppTheme::spaceS);
    QLabel *scanner = iconPictureLabel(QStringLiteral("qr_code_scanner"), AppTheme::mutedText(), 48,
                                       m_unavailable, false);
    scanner->setAlignment(Qt::AlignCenter);
    unavailable->addWidget(scanner);
    m_unavailableLabel = new QLabel(m_unavailable);
    m_unavailableLabel->setObjectName(QStringLiteral("qrUnavailableText"));
    m_unavailableLabel->setTextFormat(Qt::PlainText);
    m_unavailableLabel->setWordWrap(true);
    m_unavailableLabel->setAlignment(Qt::AlignCenter);
    AppTheme::setStyleProperty(m_unavailableLabel, "tone", QStringLiteral("muted"));
    unavailable->addWidget(m_unavailableLabel);
    layout->addWidget(m_unavailable);

    // No unavailable text is set yet, so until the first setPayment the panel shows the plain
    // symbol.
    refresh(Shown::Unavailable);
}

void PaymentQrView::setUnavailableText(const QString &text)
{
    m_unavailableText = text;
    m_unavailableLabel->setText(text);
    // Applies the current state again, because whether the text is empty decides between the panel
    // and the unavailable block. In the other two states the text is only stored for later.
    refresh(m_shown);
}

// The image wins when both values are present, and the link is then not shown at all. Widgets of
// the states not chosen keep their old content and are merely hidden.
void PaymentQrView::setPayment(const std::optional<QString> &qrCode, const std::optional<QString> &upiLink)
{
    if (present(qrCode)) {
        m_image->setSource(*qrCode);
        refresh(Shown::Image);
    } else if (present(upiLink)) {
        // The code must have its text before refresh runs, since refresh asks isValid() to choose
        // between the code and the symbol.
        m_code->setText(upiLink->trimmed());
        m_upiLine->setText(QStringLiteral("UPI: ") + upiLink->trimmed());
        refresh(Shown::LocalCode);
    } else {
        refresh(Shown::Unavailable);
    }
}

// Sets every visibility from the state, the code's validity and the unavailable text, so it can be
// called again at any time. At most one of image, code and symbol is shown.
void PaymentQrView::refresh(Shown shown)
{
    m_shown = shown;
    const bool withText = !m_unavailableText.isEmpty();
    m_image->setVisible(shown == Shown::Image);
    // A link that cannot be encoded keeps the plain symbol on the panel.
    m_code->setVisible(shown == Shown::LocalCode && m_code->isValid());
    m_symbol->setVisible((shown == Shown::LocalCode && !m_code->isValid())
                         || (shown == Shown::Unavailable && !withText));
    // The link line stays even when the link could not be encoded, so it can still be read and
    // selected.
    m_upiLine->setVisible(shown == Shown::LocalCode);
    // Only an unavailable payment with a text hides the panel, and the block below then takes its
    // place; these two conditions are exact opposites, so one of the two is always shown.
    m_panel->setVisible(shown != Shown::Unavailable || !withText);
    m_unavailable->setVisible(shown == Shown::Unavailable && withText);
}

} // namespace brevanta
