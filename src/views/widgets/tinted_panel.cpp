/*
 * Paints a rounded panel behind a vertical content layout. The setters store appearance values and
 * schedule a repaint, and painting derives everything from them, so they can be called in any
 * order.
 */
#include "views/widgets/tinted_panel.h"

#include "theme/app_theme.h"

#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>

namespace brevanta {

TintedPanel::TintedPanel(const QColor &accent, QWidget *parent)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
    , m_accent(accent)
{
    m_layout->setContentsMargins(AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM, AppTheme::spaceM);
    m_layout->setSpacing(AppTheme::spaceS);
}

void TintedPanel::setAccent(const QColor &accent)
{
    if (accent == m_accent)
        return;
    m_accent = accent;
    update();
}

void TintedPanel::setTint(qreal fillAlpha, qreal borderAlpha)
{
    m_fillAlpha = fillAlpha;
    m_borderAlpha = borderAlpha;
    update();
}

void TintedPanel::setBorderWidth(qreal width)
{
    m_borderWidth = width;
    update();
}

void TintedPanel::setSolidFill(const QColor &fill)
{
    m_solidFill = fill;
    update();
}

void TintedPanel::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void TintedPanel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // A stroke is centred on its path, so half its width is kept free: a border of 2 moves the
    // path in by 1.
    const qreal inset = m_borderWidth / 2;
    QPainterPath path;
    path.addRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
    // A valid solid fill wins over the tint; setting an invalid QColor brings the tint back. The
    // border uses the accent either way.
    p.fillPath(path, m_solidFill.isValid() ? m_solidFill : AppTheme::withAlpha(m_accent, m_fillAlpha));
    if (m_borderWidth > 0) {
        p.setPen(QPen(AppTheme::withAlpha(m_accent, m_borderAlpha), m_borderWidth));
        p.drawPath(path);
    }
}

} // namespace brevanta
