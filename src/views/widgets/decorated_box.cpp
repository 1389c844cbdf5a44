/*
 * Builds a rounded outline with a separate radius per corner and paints a box from it. The setters
 * store cleaned values and ask for a repaint; paintEvent() then works from back to front: fill,
 * edge lines clipped to the outline, and the border last, on top of both. Colour and gradient
 * exclude each other through m_gradient, so the setter called last decides the fill.
 */
#include "views/widgets/decorated_box.h"

#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace brevanta {

QPainterPath roundedRectPath(const QRectF &r, const qreal radii[4])
{
    // Radii larger than half a side would cross each other.
    const qreal limit = std::min(r.width(), r.height()) / 2;
    // In a box of 100 by 40 the limit is 20, so a radius of 30 is drawn as 20 and the two arcs on
    // a short side just meet.
    const qreal tl = std::min(radii[0], limit), tr = std::min(radii[1], limit);
    const qreal br = std::min(radii[2], limit), bl = std::min(radii[3], limit);
    QPainterPath path;
    path.moveTo(r.left() + tl, r.top());
    path.lineTo(r.right() - tr, r.top());
    // Qt measures angles anticlockwise from three o'clock, so starting at 90 with a sweep of -90
    // runs clockwise from the top to the right side. The other corners follow the same way round.
    // A radius of 0 leaves a square corner, because the neighbouring lines already meet there.
    path.arcTo(QRectF(r.right() - 2 * tr, r.top(), 2 * tr, 2 * tr), 90, -90);
    path.lineTo(r.right(), r.bottom() - br);
    path.arcTo(QRectF(r.right() - 2 * br, r.bottom() - 2 * br, 2 * br, 2 * br), 0, -90);
    path.lineTo(r.left() + bl, r.bottom());
    path.arcTo(QRectF(r.left(), r.bottom() - 2 * bl, 2 * bl, 2 * bl), 270, -90);
    path.lineTo(r.left(), r.top() + tl);
    path.arcTo(QRectF(r.left(), r.top(), 2 * tl, 2 * tl), 180, -90);
    path.closeSubpath();
    return path;
}

DecoratedBox::DecoratedBox(QWidget *parent)
    : QFrame(parent)
{
    setFrameShape(QFrame::NoFrame);
}

void DecoratedBox::setColor(const QColor &color)
{
    m_color = color;
    m_gradient = false;
    update();
}

void DecoratedBox::setGradient(const QColor &start, const QColor &end, QPointF from, QPointF to)
{
    m_gradientStart = start;
    m_gradientEnd = end;
    m_gradientFrom = from;
    m_gradientTo = to;
    m_gradient = true;
    update();
}

void DecoratedBox::setRadii(qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft)
{
    // Negative radii become 0; the upper limit depends on the box size and is applied when the
    // path is built.
    m_radii[0] = std::max<qreal>(0, topLeft);
    m_radii[1] = std::max<qreal>(0, topRight);
    m_radii[2] = std::max<qreal>(0, bottomRight);
    m_radii[3] = std::max<qreal>(0, bottomLeft);
    update();
}

void DecoratedBox::setBorder(const QColor &color, qreal width)
{
    m_borderColor = color;
    m_borderWidth = std::max<qreal>(0, width);
    update();
}

// The order top, right, bottom, left must match the order in which paintEvent() unpacks m_edges.
int DecoratedBox::edgeIndex(Qt::Edge edge)
{
    switch (edge) {
    case Qt::TopEdge:
        return 0;
    case Qt::RightEdge:
        return 1;
    case Qt::BottomEdge:
        return 2;
    case Qt::LeftEdge:
        return 3;
    }
    return 0;
}

void DecoratedBox::setEdgeLine(Qt::Edge edge, const QColor &color, int width)
{
    m_edges[edgeIndex(edge)] = {color, std::max(0, width)};
    update();
}

void DecoratedBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF r(rect());
    const QPainterPath shape = roundedRectPath(r, m_radii);
    if (m_gradient) {
        // The gradient's points are fractions of the box, so it stretches on resize: in a box of
        // 200 by 100, (1, 1) becomes the point (200, 100).
        QLinearGradient gradient(
            QPointF(r.left() + m_gradientFrom.x() * r.width(), r.top() + m_gradientFrom.y() * r.height()),
            QPointF(r.left() + m_gradientTo.x() * r.width(), r.top() + m_gradientTo.y() * r.height()));
        gradient.setColorAt(0, m_gradientStart);
        gradient.setColorAt(1, m_gradientEnd);
        p.fillPath(shape, gradient);
    } else if (m_color.alpha() > 0) {
        p.fillPath(shape, m_color);
    }

    // The clip trims the straight edge lines to the rounded corners; restore() lifts it again
    // before the border is drawn. Where two lines cross, the later one covers the earlier, so the
    // left line lies over the top and bottom ones.
    p.save();
    p.setClipPath(shape);
    const EdgeLine &top = m_edges[0], &right = m_edges[1], &bottom = m_edges[2], &left = m_edges[3];
    if (top.width > 0)
        p.fillRect(QRectF(r.left(), r.top(), r.width(), top.width), top.color);
    if (right.width > 0)
        p.fillRect(QRectF(r.right() - right.width, r.top(), right.width, r.height()), right.color);
    if (bottom.width > 0)
        p.fillRect(QRectF(r.left(), r.bottom() - bottom.width, r.width(), bottom.width), bottom.color);
    if (left.width > 0)
        p.fillRect(QRectF(r.left(), r.top(), left.width, r.height()), left.color);
    p.restore();

    if (m_borderWidth > 0 && m_borderColor.isValid() && m_borderColor.alpha() > 0) {
        // The stroke is centred on its path, so the path moves in by half the width and its radii
        // shrink by as much. With a border of 2 and a radius of 16, the path has radius 15 and the
        // stroke's outer side follows the fill's outline.
        const qreal half = m_borderWidth / 2;
        qreal inner[4];
        for (int i = 0; i < 4; ++i)
            inner[i] = std::max<qreal>(0, m_radii[i] - half);
        p.setPen(QPen(m_borderColor, m_borderWidth));
        p.setBrush(Qt::NoBrush);
        p.drawPath(roundedRectPath(r.adjusted(half, half, -half, -half), inner));
    }
}

} // namespace brevanta
