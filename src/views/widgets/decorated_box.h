#pragma once

#include <QColor>
#include <QFrame>
#include <QPointF>

class QPainterPath;
class QRectF;

namespace brevanta {

// A rectangle with its own radius at each corner (top left, top right, bottom right, bottom left), for
// surfaces that paint themselves; radii larger than half a side are cut to it.
QPainterPath roundedRectPath(const QRectF &rect, const qreal radii[4]);

// A box that paints its own decoration behind its children: a colour or a linear gradient, per-corner
// radii, a border, and coloured lines along single edges (an accent bar on the left, a rule along the
// bottom), everything clipped to the rounded shape. Give it a layout like any widget. Usage:
//   auto *band = new DecoratedBox(this);
//   band->setGradient(AppTheme::hue(AppTheme::Hue::Indigo, 950), AppTheme::hue(AppTheme::Hue::Indigo, 800));
//   band->setRadii(16, 16, 0, 0);
//   band->setEdgeLine(Qt::BottomEdge, AppTheme::primary(), 3);
//   auto *row = new QHBoxLayout(band);
// The padding a layout needs to stay clear of the border and the edge lines is the caller's.
class DecoratedBox : public QFrame
{
    Q_OBJECT
public:
    explicit DecoratedBox(QWidget *parent = nullptr);

    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    // From `start` to `end`, at points given as fractions of the box (top left to bottom right unless
    // set); replaces the colour.
    void setGradient(const QColor &start, const QColor &end, QPointF from = {0, 0}, QPointF to = {1, 1});
    void setRadius(qreal radius) { setRadii(radius, radius, radius, radius); }
    void setRadii(qreal topLeft, qreal topRight, qreal bottomRight, qreal bottomLeft);
    // No colour (or a width of 0) for none.
    void setBorder(const QColor &color, qreal width);
    // A line `width` thick just inside one edge; a width of 0 removes it.
    void setEdgeLine(Qt::Edge edge, const QColor &color, int width);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    struct EdgeLine
    {
        QColor color;
        int width = 0;
    };
    static int edgeIndex(Qt::Edge edge);

    QColor m_color = Qt::transparent;
    QColor m_gradientStart;
    QColor m_gradientEnd;
    QPointF m_gradientFrom;
    QPointF m_gradientTo;
    bool m_gradient = false;
    qreal m_radii[4] = {0, 0, 0, 0};
    QColor m_borderColor;
    qreal m_borderWidth = 0;
    EdgeLine m_edges[4];
};

} // namespace brevanta
