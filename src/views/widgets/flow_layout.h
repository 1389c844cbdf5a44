#pragma once

#include <QLayout>
#include <QList>

namespace brevanta {

// Lays its items out left to right and wraps onto further lines when the width runs out; its height
// follows the width. Usage:
//   auto *chips = new FlowLayout(container, /*horizontalSpacing*/ 8, /*verticalSpacing*/ 8);
//   chips->addWidget(new Chip(QStringLiteral("Wi-Fi")));
// A grid of equal tiles (seat maps): setMaxTileWidth(75) makes every item the same width, as many per
// line as fit at that width or less, spread over the whole line; setSquareTiles(true) makes them square.
class FlowLayout : public QLayout
{
public:
    explicit FlowLayout(QWidget *parent = nullptr, int horizontalSpacing = 8, int verticalSpacing = 8);
    ~FlowLayout() override;

    void setHorizontalSpacing(int spacing);
    void setVerticalSpacing(int spacing);
    int horizontalSpacing() const { return m_hSpace; }
    int verticalSpacing() const { return m_vSpace; }
    // Where the items of a line sit when they do not fill it: Qt::AlignLeft (default), AlignHCenter,
    // AlignRight.
    void setLineAlignment(Qt::Alignment alignment);
    // 0 (default) keeps every item at its own size.
    void setMaxTileWidth(int width);
    void setSquareTiles(bool square);

    // Removes and deletes every item and its widget.
    void clear();

    void addItem(QLayoutItem *item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem *itemAt(int index) const override;
    QLayoutItem *takeAt(int index) override;
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize minimumSize() const override;
    QSize sizeHint() const override;
    void setGeometry(const QRect &rect) override;

private:
    int doLayout(const QRect &rect, bool apply) const;
    int tileColumns(int width) const;

    QList<QLayoutItem *> m_items;
    int m_hSpace;
    int m_vSpace;
    Qt::Alignment m_lineAlignment = Qt::AlignLeft;
    int m_maxTile = 0;
    bool m_square = false;
};

} // namespace brevanta
