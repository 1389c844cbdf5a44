/*
 * Two small painted widgets that take their default colours from the theme. TintBox keeps fill,
 * border and radius as state, and its setters ask for a repaint, which draws one rounded rectangle
 * behind whatever sits in its layout. HairlineRule has no state but its direction, which fixes its
 * thickness at one pixel.
 */
#include "views/widgets/decor.h"

#include "theme/icons.h"

#include <QPainter>
#include <QVBoxLayout>

namespace brevanta {

// --- TintBox ---

TintBox::TintBox(QWidget *parent, int padding, int radius)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
    , m_fill(AppTheme::fieldFill())
    , m_border(AppTheme::hairline())
    , m_radius(radius)
{
    setFrameShape(QFrame::NoFrame);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(AppTheme::spaceS);
}

void TintBox::setTint(const QColor &color, qreal fillAlpha, qreal borderAlpha, qreal borderWidth)
{
    setColors(AppTheme::withAlpha(color, fillAlpha), AppTheme::withAlpha(color, borderAlpha), borderWidth);
}

void TintBox::setColors(const QColor &fill, const QColor &border, qreal borderWidth)
{
    // Setting the same look again costs no repaint, so callers may call this on each refresh.
    if (m_fill == fill && m_border == border && m_borderWidth == borderWidth)
        return;
    m_fill = fill;
    m_border = border;
    m_borderWidth = borderWidth;
    update();
}

void TintBox::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void TintBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A pen is centred on its path, so the rectangle moves in by half the border: 0.75 pixels for
    // a width of 1.5. Without this the outer half would be cut off at the widget's edge.
    const qreal inset = m_borderWidth / 2.0;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setBrush(m_fill);
    if (m_borderWidth > 0 && m_border.alpha() > 0)
        p.setPen(QPen(m_border, m_borderWidth));
    else
        p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, m_radius, m_radius);
}

// --- HairlineRule ---

HairlineRule::HairlineRule(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    // Clicks on the line go to the widget beneath it.
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

QSize HairlineRule::sizeHint() const
{
    // The 16 is just a preferred length; the expanding policy lets the layout stretch it.
    return m_orientation == Qt::Horizontal ? QSize(16, 1) : QSize(1, 16);
}

void HairlineRule::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::hairline());
}

} // namespace brevanta
