/*
 * Lays tiles out in equal cells whose column count and proportions come from a rule evaluated for
 * the current width. Adding a tile, changing the rule and resizing all lead to the same placement
 * pass, while the height reported to the parent layout uses the same shape and tile width.
 */
#include "views/widgets/tile_grid.h"

#include <algorithm>
#include <cmath>

namespace brevanta {

TileGrid::TileGrid(int spacing, QWidget *parent)
    : QWidget(parent)
    , m_spacing(spacing)
{
    QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TileGrid::setRule(Rule rule)
{
    m_rule = std::move(rule);
    updateGeometry();
    place();
}

void TileGrid::addTile(QWidget *tile)
{
    tile->setParent(this);
    m_tiles.append(tile);
    // Reparenting hides a widget, and a child added to a visible parent stays hidden until shown.
    tile->show();
    updateGeometry();
    place();
}

TileGrid::Shape TileGrid::shapeFor(int width) const
{
    Shape shape = m_rule ? m_rule(width) : Shape {};
    // Both values are divisors later, so a rule's zero or negative result is replaced here.
    shape.columns = std::max(1, shape.columns);
    shape.aspect = shape.aspect > 0 ? shape.aspect : 1.0;
    return shape;
}

int TileGrid::tileWidth(int width, const Shape &shape) const
{
    return std::max(0, (width - (shape.columns - 1) * m_spacing) / shape.columns);
}

int TileGrid::heightForWidth(int width) const
{
    const Shape shape = shapeFor(width);
    const int count = static_cast<int>(m_tiles.size());
    // Rounds up. At width 600 with 4 columns, spacing 16 and aspect 1.35, a tile is (600 - 48) / 4
    // = 138 wide and 102 high; 5 tiles take 2 rows, 220 in all.
    const int rows = (count + shape.columns - 1) / shape.columns;
    if (rows == 0)
        return 0;
    const int tileHeight = static_cast<int>(std::lround(tileWidth(width, shape) / shape.aspect));
    return rows * tileHeight + (rows - 1) * m_spacing;
}

QSize TileGrid::sizeHint() const
{
    const int w = std::max(width(), 320);
    return {w, heightForWidth(w)};
}

QSize TileGrid::minimumSizeHint() const
{
    return {0, 0};
}

void TileGrid::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    place();
}

void TileGrid::place()
{
    const Shape shape = shapeFor(width());
    const int w = tileWidth(width(), shape);
    const int h = static_cast<int>(std::lround(w / shape.aspect));
    int i = 0;
    for (const QPointer<QWidget> &tile : std::as_const(m_tiles)) {
        if (!tile)
            continue;
        const int row = i / shape.columns;
        const int column = i % shape.columns;
        tile->setGeometry(column * (w + m_spacing), row * (h + m_spacing), w, h);
        // Advances only for a placed tile, so those after a destroyed one move up into its cell.
        ++i;
    }
}

} // namespace brevanta
