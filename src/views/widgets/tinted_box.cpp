/*
 * Paints a rounded frame whose fill and border are both derived from one stored colour, so
 * changing that colour only needs a repaint.
 */
#include "views/widgets/tinted_box.h"

#include "theme/app_theme.h"

#include <QPainter>

namespace brevanta {

TintedBox::TintedBox(const QColor &color, QWidget *parent)
    : QFrame(parent)
    , m_color(color)
{
    setContentsMargins(AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL, AppTheme::spaceL);
}

void TintedBox::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void TintedBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::withAlpha(m_color, 0.3), 1));
    painter.setBrush(AppTheme::withAlpha(m_color, 0.1));
    // Half a pixel of inset centres the 1 wide border on whole pixels and keeps it from being cut
    // off at the edge.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), AppTheme::fieldRadius,
                            AppTheme::fieldRadius);
}

} // namespace brevanta
