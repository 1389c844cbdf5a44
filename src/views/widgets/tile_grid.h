#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

#include <functional>

namespace brevanta {

// Equal tiles in rows that do not scroll by themselves: how many stand in a row, and their shape (width
// divided by height), follow the width the grid gets. Its height follows from its width. Usage:
//   auto *grid = new TileGrid(16, this);
//   grid->setRule([](int width) { return TileGrid::Shape {width < 600 ? 2 : 4, width < 600 ? 1.05 : 1.35}; });
//   grid->addTile(studentsTile);  ...
class TileGrid : public QWidget
{
    Q_OBJECT
public:
    struct Shape
    {
        int columns = 2;
        double aspect = 1.0; // tile width / tile height
    };
    using Rule = std::function<Shape(int width)>;

    explicit TileGrid(int spacing = 16, QWidget *parent = nullptr);

    void setRule(Rule rule);
    void addTile(QWidget *tile);
    // The shape at the grid's current width.
    Shape shape() const { return shapeFor(width()); }
    Shape shapeFor(int width) const;

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void place();
    int tileWidth(int width, const Shape &shape) const;

    int m_spacing;
    Rule m_rule;
    QList<QPointer<QWidget>> m_tiles;
};

} // namespace brevanta
