/*
 * Paints one line of text, shrinking the font when the text is wider than the widget. The fitted
 * size is worked out afresh at each paint from the current text, font and width, so a resize needs
 * no handling of its own.
 */
#include "views/widgets/fit_label.h"

#include "theme/app_theme.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace brevanta {

FitLabel::FitLabel(QWidget *parent)
    : QWidget(parent)
    , m_color(AppTheme::textColor())
{
    // The height follows the full-size font, so the row does not jump when the text shrinks.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void FitLabel::setText(const QString &text)
{
    if (text == m_text)
        return;
    m_text = text;
    setAccessibleName(text);
    update();
}

void FitLabel::setTextColor(const QColor &color)
{
    m_color = color;
    update();
}

void FitLabel::setAlignment(Qt::Alignment alignment)
{
    m_alignment = alignment;
    update();
}

QFont FitLabel::fittedFont() const
{
    QFont f = font();
    const qreal natural = QFontMetricsF(f).horizontalAdvance(m_text);
    const int room = std::max(1, width());
    // An empty text has no width and leaves here, before the division by natural.
    if (natural <= room || natural <= 0)
        return f;
    // A font set in points has a pixel size of -1, so the resolved size is asked for instead.
    const int base = f.pixelSize() > 0 ? f.pixelSize() : QFontInfo(f).pixelSize();
    // A 22 pixel font whose text takes 200 pixels in a room of 150 gives 22 * 150 / 200 = 16.5, so
    // 16.
    int size = std::max(1, static_cast<int>(std::floor(base * room / natural)));
    f.setPixelSize(size);
    // Rounding of glyph advances can leave it a pixel too wide.
    while (size > 1 && QFontMetricsF(f).horizontalAdvance(m_text) > room)
        f.setPixelSize(--size);
    return f;
}

int FitLabel::shownPixelSize() const
{
    return fittedFont().pixelSize();
}

QSize FitLabel::sizeHint() const
{
    const QFontMetrics fm(font());
    return {fm.horizontalAdvance(m_text) + 1, fm.height()};
}

QSize FitLabel::minimumSizeHint() const
{
    // Any width will do: the text shrinks.
    return {0, QFontMetrics(font()).height()};
}

void FitLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(fittedFont());
    p.setPen(isEnabled() ? m_color : AppTheme::mutedText());
    p.drawText(rect(), static_cast<int>(m_alignment) | Qt::TextSingleLine, m_text);
}

void FitLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        update();
    }
}

} // namespace brevanta
