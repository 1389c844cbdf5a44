/*
 * Arranges layout items in rows, either in free flow at each item's own size or, once m_maxTile is
 * above 0, as a grid of equally wide tiles. Both modes live in doLayout: heightForWidth runs it
 * with apply false to measure, and setGeometry runs it with apply true to place, so measured and
 * placed rows come from the same arithmetic. The setters store a value and call invalidate, which
 * makes Qt ask for sizes again. The layout owns the QLayoutItem objects in m_items until takeAt
 * hands one out.
 */
#include "views/widgets/flow_layout.h"

#include <QWidget>

#include <algorithm>

namespace brevanta {

FlowLayout::FlowLayout(QWidget *parent, int horizontalSpacing, int verticalSpacing)
    : QLayout(parent)
    , m_hSpace(horizontalSpacing)
    , m_vSpace(verticalSpacing)
{
    setContentsMargins(0, 0, 0, 0);
}

FlowLayout::~FlowLayout()
{
    // Only the items are deleted here; their widgets belong to their parent widget. takeAt
    // shortens the list each time, which ends the loop.
    while (QLayoutItem *item = takeAt(0))
        delete item;
}

void FlowLayout::setHorizontalSpacing(int spacing)
{
    m_hSpace = spacing;
    invalidate();
}

void FlowLayout::setVerticalSpacing(int spacing)
{
    m_vSpace = spacing;
    invalidate();
}

void FlowLayout::setLineAlignment(Qt::Alignment alignment)
{
    m_lineAlignment = alignment;
    invalidate();
}

void FlowLayout::setMaxTileWidth(int width)
{
    m_maxTile = std::max(0, width);
    invalidate();
}

void FlowLayout::setSquareTiles(bool square)
{
    m_square = square;
    invalidate();
}

void FlowLayout::clear()
{
    // The item has left the list before its widget dies, so the layout cannot find it again while
    // the child is being removed. An item without a widget returns null, which delete accepts.
    while (QLayoutItem *item = takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

void FlowLayout::addItem(QLayoutItem *item)
{
    m_items.append(item);
    invalidate();
}

QLayoutItem *FlowLayout::itemAt(int index) const
{
    // Qt walks a layout by counting up until itemAt returns null, so an index past the end must
    // give null.
    return index >= 0 && index < m_items.size() ? m_items.at(index) : nullptr;
}

QLayoutItem *FlowLayout::takeAt(int index)
{
    if (index < 0 || index >= m_items.size())
        return nullptr;
    QLayoutItem *item = m_items.takeAt(index);
    invalidate();
    return item;
}

int FlowLayout::heightForWidth(int width) const
{
    return doLayout(QRect(0, 0, width, 0), false);
}

QSize FlowLayout::minimumSize() const
{
    QSize size;
    for (const QLayoutItem *item : m_items) {
        // The largest single item counts, not the sum, because items can wrap onto lines of their
        // own. Tiles shrink with the layout, so in tile mode their content sets no minimum.
        if (!item->isEmpty())
            size = size.expandedTo(m_maxTile > 0 ? QSize(1, 1) : item->minimumSize());
    }
    const QMargins m = contentsMargins();
    return size + QSize(m.left() + m.right(), m.top() + m.bottom());
}

QSize FlowLayout::sizeHint() const
{
    // One line when there is room for it: the width all items would take side by side.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem *item : m_items) {
        if (item->isEmpty())
            continue;
        const QSize hint = m_maxTile > 0 ? QSize(m_maxTile, m_square ? m_maxTile : item->sizeHint().height())
                                         : item->sizeHint();
        width += hint.width();
        height = std::max(height, hint.height());
        ++shown;
    }
    // Three shown items have two gaps; the max keeps an empty layout from subtracting one.
    width += std::max(0, shown - 1) * m_hSpace;
    const QMargins m = contentsMargins();
    return {width + m.left() + m.right(), height + m.top() + m.bottom()};
}

void FlowLayout::setGeometry(const QRect &rect)
{
    QLayout::setGeometry(rect);
    doLayout(rect, true);
}

// Rounds (width + gap) / (m_maxTile + gap) up. With width 320, gap 8 and m_maxTile 75 this is 410
// / 83 = 4 columns, and doLayout makes each tile (320 - 24) / 4 = 74 wide; 3 columns would give
// 101, over the limit.
int FlowLayout::tileColumns(int width) const
{
    // As many as fit at most m_maxTile wide: the fewest columns whose tiles are not wider than that.
    const int columns = (width + m_hSpace + m_maxTile + m_hSpace - 1) / (m_maxTile + m_hSpace);
    return std::max(1, columns);
}

namespace {

// An item at its own size, no wider than a line; one narrower than it asks for takes the height its
// wrapped lines need there.
QSize flowItemSize(const QLayoutItem *item, int lineWidth)
{
    const QSize hint = item->sizeHint();
    if (hint.width() <= lineWidth)
        return hint;
    return {lineWidth, item->hasHeightForWidth() ? item->heightForWidth(lineWidth) : hint.height()};
}

} // namespace

int FlowLayout::doLayout(const QRect &rect, bool apply) const
{
    const QMargins m = contentsMargins();
    const QRect area = rect.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
    // Margins wider than the rect would leave a negative width, so at least one pixel is kept.
    const int areaWidth = std::max(1, area.width());
    QList<QLayoutItem *> shown;
    for (QLayoutItem *item : m_items)
        if (!item->isEmpty())
            shown.append(item);

    int y = area.top();
    if (m_maxTile > 0) {
        const int columns = tileColumns(areaWidth);
        // Integer division can leave a few pixels unused at the right edge: 322 wide with 4
        // columns and gap 8 still gives 74.
        const int tile = std::max(1, (areaWidth - (columns - 1) * m_hSpace) / columns);
        const auto heightOf = [&](const QLayoutItem *item) {
            const int content
                = item->hasHeightForWidth() ? item->heightForWidth(tile) : item->sizeHint().height();
            // Square, unless the content needs more.
            return m_square ? std::max(tile, content) : content;
        };
        for (qsizetype start = 0; start < shown.size(); start += columns) {
            const qsizetype end = std::min<qsizetype>(start + columns, shown.size());
            int rowHeight = 0;
            for (qsizetype i = start; i < end; ++i)
                rowHeight = std::max(rowHeight, heightOf(shown.at(i)));
            if (start > 0)
                y += m_vSpace;
            // While measuring, this loop is skipped but y still advances below, so the returned
            // height is the same.
            for (qsizetype i = start; apply && i < end; ++i) {
                // Square tiles of a line stay alike: all as high as the highest.
                const int h = m_square ? rowHeight : heightOf(shown.at(i));
                const int column = int(i - start);
                shown.at(i)->setGeometry(QRect(area.left() + column * (tile + m_hSpace), y, tile, h));
            }
            y += rowHeight;
        }
        return y - area.top() + m.top() + m.bottom();
    }

    // Free flow: fill a line, then place it with the line alignment.
    int start = 0;
    while (start < shown.size()) {
        int end = start;
        int lineWidth = 0;
        int lineHeight = 0;
        while (end < shown.size()) {
            const QSize size = flowItemSize(shown.at(end), areaWidth);
            const int next = lineWidth + (end > start ? m_hSpace : 0) + size.width();
            // The first item of a line is always accepted, so the outer loop always moves on. With
            // 200 available and gap 8, widths 90 and 90 reach 188; a further 60 would reach 256
            // and starts the next line.
            if (end > start && next > areaWidth)
                break;
            lineWidth = next;
            lineHeight = std::max(lineHeight, size.height());
            ++end;
        }
        if (apply) {
            int x = area.left();
            // lineWidth has no trailing gap, so the line is centred exactly: 188 in 200 starts 6
            // pixels in.
            if (m_lineAlignment & Qt::AlignHCenter)
                x += (areaWidth - lineWidth) / 2;
            else if (m_lineAlignment & Qt::AlignRight)
                x += areaWidth - lineWidth;
            for (int i = start; i < end; ++i) {
                QLayoutItem *item = shown.at(i);
                const QSize size = flowItemSize(item, areaWidth);
                // Lower items are centred in the line's height.
                item->setGeometry(QRect(QPoint(x, y + (lineHeight - size.height()) / 2), size));
                x += size.width() + m_hSpace;
            }
        }
        y += lineHeight;
        start = end;
        if (start < shown.size())
            y += m_vSpace;
    }
    return y - area.top() + m.top() + m.bottom();
}

} // namespace brevanta
