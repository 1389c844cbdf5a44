/*
 * Paints a two-state switch and wraps it in a form row beside its caption and subtitle. The button
 * base class holds the checked state; painting only reads it, and the row keeps no copy of its
 * own. A click on either text is caught by an event filter and turned into a click on the switch,
 * so user and program changes both leave through the switch's own toggled signal.
 */
#include "views/widgets/switch_field.h"

#include "theme/app_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QVBoxLayout>

namespace brevanta {

namespace {
constexpr int kTrackWidth = 44;
constexpr int kTrackHeight = 24;
constexpr int kRing = 4; // room around the track for the focus ring
} // namespace

ToggleSwitch::ToggleSwitch(QWidget *parent)
    : QAbstractButton(parent)
{
    setCheckable(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The application's focus ring goes round the track.
    setProperty("focusRadius", kTrackHeight / 2.0 + kRing);
}

QSize ToggleSwitch::sizeHint() const
{
    // The ring's room is added on both sides: 44 + 2 * 4 by 24 + 2 * 4 gives 52 by 32.
    return {kTrackWidth + 2 * kRing, kTrackHeight + 2 * kRing};
}

void ToggleSwitch::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF track(kRing, (height() - kTrackHeight) / 2.0, kTrackWidth, kTrackHeight);
    // The fade multiplies the other opacities, so a disabled outline in the off state is drawn at
    // 0.6 * 0.38, about 0.23.
    const qreal alpha = isEnabled() ? 1.0 : 0.38;
    const bool on = isChecked();
    p.setPen(on ? Qt::NoPen : QPen(AppTheme::withAlpha(AppTheme::mutedText(), 0.6 * alpha), 1.5));
    p.setBrush(on ? AppTheme::withAlpha(AppTheme::primary(), alpha)
                  : AppTheme::withAlpha(AppTheme::fieldFill(), alpha));
    // The inset is half the 1.5 wide pen, which keeps the whole outline inside the track.
    p.drawRoundedRect(track.adjusted(0.75, 0.75, -0.75, -0.75), kTrackHeight / 2.0, kTrackHeight / 2.0);
    // The knob is 18 across when on and 14 when off. Its centre lies half a track height from the
    // end: with the track from 4 to 48, at x = 36 when on and x = 16 when off.
    const qreal knob = on ? kTrackHeight - 6 : kTrackHeight - 10;
    const qreal cx = on ? track.right() - kTrackHeight / 2.0 : track.left() + kTrackHeight / 2.0;
    p.setPen(Qt::NoPen);
    p.setBrush(on ? AppTheme::withAlpha(Qt::white, alpha)
                  : AppTheme::withAlpha(AppTheme::mutedText(), alpha));
    p.drawEllipse(QPointF(cx, track.center().y()), knob / 2, knob / 2);
}

SwitchField::SwitchField(const QString &name, const QString &title, const QString &subtitle, QWidget *parent)
    : FormField(name, title, parent)
{
    auto *row = new QWidget(this);
    row->setObjectName(name + QStringLiteral("Row"));
    auto *rowLayout = new QHBoxLayout(row);
    rowLayout->setContentsMargins(0, 0, 0, 0);
    rowLayout->setSpacing(AppTheme::spaceM);
    auto *texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The caption stands in the row, beside the switch.
    QLabel *caption = captionLabel();
    fieldLayout()->removeWidget(caption);
    // The text layout has no parent widget until it joins the row's layout, so the caption is
    // moved to the row by hand.
    caption->setParent(row);
    texts->addWidget(caption);
    m_subtitle = new QLabel(subtitle, row);
    m_subtitle->setObjectName(name + QStringLiteral("Subtitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setWordWrap(true);
    m_subtitle->setFont(AppTheme::customFont(12));
    AppTheme::setStyleProperty(m_subtitle, "tone", QStringLiteral("muted"));
    // A hidden label takes no room in the layout, so a row without a subtitle leaves no empty
    // line.
    m_subtitle->setVisible(!subtitle.isEmpty());
    texts->addWidget(m_subtitle);
    rowLayout->addLayout(texts, 1);
    m_switch = new ToggleSwitch(row);
    rowLayout->addWidget(m_switch, 0, Qt::AlignVCenter);
    setControl(m_switch, row);
    m_switch->setAccessibleDescription(subtitle);
    for (QLabel *label : {caption, m_subtitle}) {
        label->installEventFilter(this);
        label->setCursor(Qt::PointingHandCursor);
    }
    connect(m_switch, &ToggleSwitch::toggled, this, &SwitchField::toggled);
}

bool SwitchField::isChecked() const
{
    return m_switch->isChecked();
}

// Setting the state it already has emits nothing; a real change emits toggled just as a click
// does.
void SwitchField::setChecked(bool checked)
{
    m_switch->setChecked(checked);
}

void SwitchField::setSubtitle(const QString &subtitle)
{
    m_subtitle->setText(subtitle);
    m_subtitle->setVisible(!subtitle.isEmpty());
    m_switch->setAccessibleDescription(subtitle);
}

bool SwitchField::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonRelease && m_switch->isEnabled()
        && static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton
        && (watched == captionLabel() || watched == m_subtitle)) {
        // click() rather than setChecked() runs the button's normal path, with its clicked signal
        // as well as toggled. The release is then consumed. With the switch disabled, the event
        // goes to the base class instead.
        m_switch->click();
        m_switch->setFocus(Qt::MouseFocusReason);
        return true;
    }
    return FormField::eventFilter(watched, event);
}

} // namespace brevanta
