/*
 * Paints a one-pixel line across the widget's middle, split around a centred caption if there is
 * one; hints and painting measure the caption in the same font, so the reserved room fits the
 * text.
 */
#include "views/widgets/divider.h"

#include "theme/app_theme.h"

#include <QPainter>

namespace brevanta {

namespace {
constexpr int kGap = 10;
} // namespace

Divider::Divider(QWidget *parent)
    : Divider(QString(), parent)
{ }

Divider::Divider(const QString &caption, QWidget *parent)
    : QWidget(parent)
    , m_caption(caption)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setFont(AppTheme::customFont(11, QFont::DemiBold));
    setAccessibleName(caption);
}

void Divider::setCaption(const QString &caption)
{
    m_caption = caption;
    setAccessibleName(caption);
    // The size hint depends on the caption, so the layout has to ask again; a repaint alone would
    // keep the old size.
    updateGeometry();
    update();
}

QSize Divider::sizeHint() const
{
    const int height = m_caption.isEmpty() ? 9 : fontMetrics().height() + 4;
    // At this width a 20-pixel line remains on each side, beyond the gap.
    const int width = m_caption.isEmpty() ? 40 : fontMetrics().horizontalAdvance(m_caption) + 2 * kGap + 40;
    return {width, height};
}

QSize Divider::minimumSizeHint() const
{
    return {m_caption.isEmpty() ? 0 : fontMetrics().horizontalAdvance(m_caption), sizeHint().height()};
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    const int mid = height() / 2;
    const QColor line = AppTheme::withAlpha(Qt::white, 0.14);
    if (m_caption.isEmpty()) {
        p.fillRect(QRect(0, mid, width(), 1), line);
        return;
    }
    const int textWidth = std::min(width(), fontMetrics().horizontalAdvance(m_caption));
    const int left = (width() - textWidth) / 2;
    // In a width of 200, a 60-pixel caption starts at 70, so the lines cover 0 to 60 and 140 to
    // 200. Where there is no room, the clamp makes them empty.
    p.fillRect(QRect(0, mid, std::max(0, left - kGap), 1), line);
    const int rightStart = left + textWidth + kGap;
    p.fillRect(QRect(rightStart, mid, std::max(0, width() - rightStart), 1), line);
    p.setPen(AppTheme::mutedText());
    p.drawText(QRect(left, 0, textWidth, height()), Qt::AlignCenter,
               fontMetrics().elidedText(m_caption, Qt::ElideRight, textWidth));
}

} // namespace brevanta
