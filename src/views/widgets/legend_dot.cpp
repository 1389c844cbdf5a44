/*
 * Paints a dot and its label directly, with no child widgets. The constructor sets the font,
 * sizeHint() measures the label in it, and paintEvent() places dot and text from the same two
 * constants, so a change to either constant moves both.
 */
#include "views/widgets/legend_dot.h"

#include "theme/app_theme.h"

#include <QPainter>

namespace brevanta {

namespace {
constexpr int kDot = 12;
constexpr int kGap = 6;
} // namespace

LegendDot::LegendDot(const QColor &color, const QString &label, QWidget *parent)
    : QWidget(parent)
    , m_color(color)
    , m_label(label)
{
    setFont(AppTheme::customFont(12));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(label);
}

QSize LegendDot::sizeHint() const
{
    const QFontMetrics metrics = fontMetrics();
    return {kDot + kGap + metrics.horizontalAdvance(m_label) + 1, std::max(kDot, metrics.height())};
}

void LegendDot::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(m_color);
    // In a height of 17 the dot starts 2.5 pixels down.
    p.drawEllipse(QRectF(0, (height() - kDot) / 2.0, kDot, kDot));
    p.setPen(AppTheme::mutedText());
    p.drawText(QRect(kDot + kGap, 0, width() - kDot - kGap, height()), Qt::AlignVCenter | Qt::AlignLeft,
               m_label);
}

} // namespace brevanta
