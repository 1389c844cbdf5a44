/*
 * Places the shown buttons side by side when each one's stretch share covers its hinted width, and
 * otherwise stacks them at full width. The size hints and arrange() both rely on shownItems() and
 * fitsInRow(), so the height promised to a layout matches the placement made at that width. Hidden
 * or deleted buttons take neither space nor spacing.
 */
#include "views/widgets/button_row.h"

#include <algorithm>

namespace brevanta {

ButtonRow::ButtonRow(QWidget *parent)
    : ArrangingWidget(parent)
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ButtonRow::addButton(QWidget *button, int stretch)
{
    // A stretch below 1 is raised to 1, because a share of 0 could never cover a button's width
    // and the whole set would stack.
    m_items.append({button, std::max(1, stretch)});
    adopt(button);
}

void ButtonRow::setSpacing(int spacing)
{
    m_spacing = spacing;
    rearrange();
}

QList<ButtonRow::Item> ButtonRow::shownItems() const
{
    QList<Item> shown;
    for (const Item &item : m_items) {
        // isHidden() rather than isVisible(), since buttons in a window not yet shown are not
        // visible but must still count for the hints.
        if (item.widget && !item.widget->isHidden())
            shown.append(item);
    }
    return shown;
}

bool ButtonRow::fitsInRow(int width) const
{
    const QList<Item> shown = shownItems();
    int stretches = 0;
    for (const Item &item : shown)
        stretches += item.stretch;
    // With width 412, spacing 12 and stretches 3 and 1, room is 400 and the shares are 300 and
    // 100. With nothing shown the test passes.
    const int room = width - m_spacing * std::max<int>(0, int(shown.size()) - 1);
    return std::all_of(shown.begin(), shown.end(), [&](const Item &item) {
        return room * item.stretch / std::max(1, stretches) >= item.widget->sizeHint().width();
    });
}

int ButtonRow::heightForWidth(int width) const
{
    const QList<Item> shown = shownItems();
    int row = 0;
    int column = 0;
    for (const Item &item : shown) {
        const int h = item.widget->sizeHint().height();
        row = std::max(row, h);
        column += (column > 0 ? m_spacing : 0) + h;
    }
    return fitsInRow(width) ? row : column;
}

QSize ButtonRow::sizeHint() const
{
    int width = 0;
    for (const Item &item : shownItems())
        width += (width > 0 ? m_spacing : 0) + item.widget->sizeHint().width();
    return {width, heightForWidth(width)};
}

QSize ButtonRow::minimumSizeHint() const
{
    int width = 0;
    for (const Item &item : shownItems())
        width = std::max(width, item.widget->sizeHint().width());
    return {width, heightForWidth(width)};
}

void ButtonRow::arrange()
{
    const QList<Item> shown = shownItems();
    const int width = this->width();
    m_stacked = !fitsInRow(width);
    if (m_stacked) {
        int y = 0;
        for (const Item &item : shown) {
            const int h = item.widget->sizeHint().height();
            item.widget->setGeometry(0, y, width, h);
            y += h + m_spacing;
        }
        return;
    }
    int stretches = 0;
    int height = 0;
    for (const Item &item : shown) {
        stretches += item.stretch;
        height = std::max(height, item.widget->sizeHint().height());
    }
    const int room = width - m_spacing * std::max<int>(0, int(shown.size()) - 1);
    int x = 0;
    int given = 0;
    for (int i = 0; i < shown.size(); ++i) {
        // Ends come from the running stretch total, so rounding errors do not pile up: room 100
        // with three equal stretches and no spacing ends at 33, 66 and 100.
        given += shown.at(i).stretch;
        // The last one takes what rounding left, so the row ends at the right edge.
        const int end = i + 1 == shown.size() ? width : room * given / std::max(1, stretches) + i * m_spacing;
        shown.at(i).widget->setGeometry(x, 0, end - x, height);
        x = end + m_spacing;
    }
}

} // namespace brevanta
