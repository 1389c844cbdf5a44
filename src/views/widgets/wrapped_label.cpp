/*
 * Answers heightForWidth() from a few remembered widths and asks QLabel only for a width not among
 * them. Each call first compares shape() with the one they were measured under and forgets them on
 * a difference, so a further property that is to reset them must be added to Shape.
 */
#include "views/widgets/wrapped_label.h"

namespace brevanta {

WrappedLabel::WrappedLabel(QWidget *parent)
    : QLabel(parent)
{ }

WrappedLabel::WrappedLabel(const QString &text, QWidget *parent)
    : QLabel(text, parent)
{ }

WrappedLabel::Shape WrappedLabel::shape() const
{
    return {.text = text(),
            .font = font(),
            .contents = contentsMargins(),
            .margin = margin(),
            .indent = indent(),
            .frameWidth = frameWidth(),
            .minimumWidth = minimumWidth(),
            .alignment = int(alignment()),
            .format = int(textFormat()),
            .interaction = int(textInteractionFlags()),
            .direction = int(layoutDirection()),
            .wrap = wordWrap()};
}

int WrappedLabel::heightForWidth(int width) const
{
    // Compared at every call: QLabel's setters are not virtual and tell a subclass nothing.
    Shape now = shape();
    if (!(now == m_shape)) {
        m_shape = std::move(now);
        m_heights.fill(Height {});
    }
    for (const Height &known : m_heights) {
        if (known.width == width)
            return known.height;
    }
    const int height = QLabel::heightForWidth(width);
    m_heights[m_nextHeight] = {width, height};
    // Slots are reused in turn: after slot 7 comes (7 + 1) % 8 = 0, so a ninth width replaces the
    // oldest.
    m_nextHeight = (m_nextHeight + 1) % m_heights.size();
    return height;
}

} // namespace brevanta
