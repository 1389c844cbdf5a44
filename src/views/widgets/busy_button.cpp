#include "views/widgets/busy_button.h"

#include "theme/app_theme.h"
#include "theme/keyboard_focus.h"
#include "views/widgets/build_helpers.h"
#include "views/widgets/spinner.h"

#include "views/widgets/elided_label.h"

#include <QCursor>
#include <QEvent>
#include <QPixmap>
#include <QStyleOptionButton>
#include <QStylePainter>

#include <exception>

namespace brevanta {

BusyButton::BusyButton(const QString &text, QWidget *parent)
    : BusyButton(text, Variant::Raised, parent)
{ }

BusyButton::BusyButton(const QString &text, Variant variant, QWidget *parent)
    : QPushButton(literalCaption(text), parent)
{
    m_spinner = new Spinner(this, 18, 2.0);
    m_spinner->setObjectName(QStringLiteral("busySpinner"));
    m_spinner->hide();
    setVariant(variant);
    connect(this, &QAbstractButton::clicked, this, &BusyButton::onClicked);
}

void BusyButton::setVariant(Variant variant)
{
    switch (variant) {
    case Variant::Raised:
        AppTheme::setStyleProperty(this, "variant", QVariant());
        m_spinner->setColor(Qt::white);
        break;
    case Variant::Outlined:
        AppTheme::setStyleProperty(this, "variant", QStringLiteral("outlined"));
        m_spinner->setColor(AppTheme::textColor());
        break;
    case Variant::Text:
        AppTheme::setStyleProperty(this, "variant", QStringLiteral("text"));
        m_spinner->setColor(AppTheme::primary());
        break;
    }
}

void BusyButton::setAction(Action action)
{
    m_action = std::move(action);
}

void BusyButton::onClicked()
{
    if (m_busy || !m_action)
        return;
    runDetached(m_action);
}

QCoro::Task<> BusyButton::runDetached(Action action)
{
    // Nobody awaits this task, so it must not let an exception escape.
    try {
        co_await run(std::move(action));
    } catch (...) { }
}

QCoro::Task<> BusyButton::run(Action action)
{
    if (m_busy || !action)
        co_return;
    QPointer<BusyButton> self(this);
    // The busy state is set before the first suspension, so a click already queued finds it.
    setBusy(true);
    try {
        co_await action();
    } catch (const std::exception &e) {
        qWarning("Button action failed: %s", e.what());
    } catch (...) {
        qWarning("Button action failed");
    }
    if (self)
        setBusy(false);
}

void BusyButton::setBusy(bool busy, bool showSpinner)
{
    if (m_busy == busy)
        return;
    if (busy)
        m_wantEnabled = !testAttribute(Qt::WA_ForceDisabled);
    m_busy = busy;
    if (busy)
        holdFocus();
    m_applying = true;
    QPushButton::setEnabled(!busy && m_wantEnabled);
    m_applying = false;
    if (!busy)
        restoreFocus();
    const bool spinner = busy && showSpinner;
    const bool labelled = busy && !m_busyText.isEmpty();
    if (labelled && !m_labelled) {
        m_idleText = text();
        m_idleIcon = icon();
        QPushButton::setText(literalCaption(m_busyText));
        // A blank icon of the spinner's size keeps its room beside the label.
        QPixmap blank(iconSize());
        blank.fill(Qt::transparent);
        setIcon(spinner ? QIcon(blank) : QIcon());
    } else if (!labelled && m_labelled) {
        QPushButton::setText(m_idleText);
        setIcon(m_idleIcon);
    }
    m_labelled = labelled;
    AppTheme::setStyleProperty(this, "busy", spinner && !labelled);
    placeSpinner();
    m_spinner->setVisible(spinner);
    emit busyChanged(busy);
}

namespace {
const char *const kHeldFocusFor = "_heldFocusFor";
}

BusyButton *BusyButton::heldFocusOwner(const QWidget *widget)
{
    if (!widget)
        return nullptr;
    const QPointer<BusyButton> owner = widget->property(kHeldFocusFor).value<QPointer<BusyButton>>();
    return owner && owner->m_focusHolder == widget ? owner.data() : nullptr;
}

void BusyButton::holdFocus()
{
    // A disabled widget hands its focus to the next one in the chain; the parent takes it instead.
    if (hasFocus())
        holdFocusOn(KeyboardFocus::showsRing(this));
}

void BusyButton::holdFocusUntilIdle(bool ring)
{
    if (m_busy)
        holdFocusOn(ring);
}

void BusyButton::holdFocusOn(bool ring)
{
    QWidget *holder = parentWidget();
    if (!holder)
        return;
    m_focusRing = ring;
    m_focusHolder = holder;
    holder->setProperty(kHeldFocusFor, QVariant::fromValue(QPointer<BusyButton>(this)));
    holder->setFocus(Qt::OtherFocusReason);
}

void BusyButton::restoreFocus()
{
    QWidget *holder = m_focusHolder;
    m_focusHolder = nullptr;
    if (holder)
        holder->setProperty(kHeldFocusFor, QVariant());
    if (!holder || !isEnabled() || !isVisible())
        return;
    // Only when nothing else took the focus in the meantime.
    const QWidget *focus = window()->focusWidget();
    if (focus && focus != holder)
        return;
    setFocus(m_focusRing ? Qt::OtherFocusReason : Qt::MouseFocusReason);
}

void BusyButton::setEnabled(bool enabled)
{
    m_wantEnabled = enabled;
    m_applying = true;
    QPushButton::setEnabled(enabled && !m_busy);
    m_applying = false;
}

void BusyButton::changeEvent(QEvent *event)
{
    QPushButton::changeEvent(event);
    // A disabled widget gets no leave event: a pointer that left while the button was busy would keep
    // it drawn as hovered until the pointer came back.
    if (event->type() == QEvent::EnabledChange && isEnabled() && testAttribute(Qt::WA_UnderMouse)
        && !rect().contains(mapFromGlobal(QCursor::pos()))) {
        setAttribute(Qt::WA_UnderMouse, false);
        update();
    }
    // Someone enabled the button through a base-class pointer while busy: keep it disabled until done.
    if (event->type() == QEvent::EnabledChange && m_busy && !m_applying && isEnabled()) {
        m_wantEnabled = true;
        m_applying = true;
        QPushButton::setEnabled(false);
        m_applying = false;
    }
}

void BusyButton::resizeEvent(QResizeEvent *event)
{
    QPushButton::resizeEvent(event);
    placeSpinner();
}

void BusyButton::setLabel(const QString &text)
{
    if (m_labelled)
        m_idleText = literalCaption(text);
    else
        QPushButton::setText(literalCaption(text));
}

QString BusyButton::caption() const
{
    return shownCaption(m_labelled ? m_idleText : text());
}

void BusyButton::setCaptionWraps(bool wraps)
{
    if (wraps == m_captionWraps)
        return;
    m_captionWraps = wraps;
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(wraps);
    // A push button never shrinks below its hint, nor grows in height; a wrapping one may shrink down to
    // its widest word, and take the height its lines need (a layout caps a fixed height at the hint).
    if (wraps) {
        if (policy.horizontalPolicy() == QSizePolicy::Minimum)
            policy.setHorizontalPolicy(QSizePolicy::Preferred);
        if (policy.verticalPolicy() == QSizePolicy::Fixed)
            policy.setVerticalPolicy(QSizePolicy::Preferred);
    }
    setSizePolicy(policy);
    updateGeometry();
    update();
}

QSize BusyButton::hintFor(const QString &text) const
{
    // As QPushButton::sizeHint measures its own text.
    QStyleOptionButton option;
    initStyleOption(&option);
    int width = 0;
    int height = 0;
    if (!icon().isNull()) {
        width += option.iconSize.width() + 4;
        height = option.iconSize.height();
    }
    const QSize textSize
        = fontMetrics().size(Qt::TextShowMnemonic, text.isEmpty() ? QStringLiteral("XXXX") : text);
    if (!text.isEmpty() || width == 0)
        width += textSize.width();
    if (!text.isEmpty() || height == 0)
        height = std::max(height, textSize.height());
    option.rect.setSize(QSize(width, height));
    return style()->sizeFromContents(QStyle::CT_PushButton, &option, QSize(width, height), this);
}

QStringList BusyButton::linesAt(int width) const
{
    const QString caption = shownCaption(text());
    if (!m_captionWraps || caption.isEmpty() || width >= sizeHint().width())
        return {caption};
    return ElidedLabel::wrapLines(caption, font(), width - spaceBesideCaption(this), ElidedLabel::allLines);
}

QStringList BusyButton::shownLines() const
{
    return linesAt(width());
}

QSize BusyButton::minimumSizeHint() const
{
    if (!m_captionWraps)
        return QPushButton::minimumSizeHint();
    // As narrow as its widest word; the height a width needs comes from heightForWidth.
    const QStringList words = shownCaption(text()).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    return {hintFor(literalCaption(words.join(QLatin1Char('\n')))).width(), sizeHint().height()};
}

bool BusyButton::hasHeightForWidth() const
{
    return m_captionWraps;
}

int BusyButton::heightForWidth(int width) const
{
    if (!m_captionWraps)
        return QPushButton::heightForWidth(width);
    return hintFor(literalCaption(linesAt(width).join(QLatin1Char('\n')))).height();
}

void BusyButton::paintEvent(QPaintEvent *event)
{
    const QStringList lines = linesAt(width());
    if (lines.size() < 2) {
        QPushButton::paintEvent(event);
        return;
    }
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text = literalCaption(lines.join(QLatin1Char('\n')));
    painter.drawControl(QStyle::CE_PushButton, option);
}

void BusyButton::placeSpinner()
{
    const QSize s = m_spinner->sizeHint();
    int left = (width() - s.width()) / 2;
    if (m_labelled) {
        // Where the icon's glyph stands: the icon and the label are centred together, and a leading
        // icon's glyph fills the square at the left of its room.
        const int content = iconSize().width() + 4 + fontMetrics().horizontalAdvance(shownCaption(text()));
        left = (width() - content) / 2 + (iconSize().height() - s.width()) / 2;
    }
    m_spinner->setGeometry(left, (height() - s.height()) / 2, s.width(), s.height());
}

} // namespace brevanta
