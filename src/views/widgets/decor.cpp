#include "views/widgets/decor.h"

#include "theme/icons.h"

#include <QEvent>
#include <QPainter>
#include <QTextLayout>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brevanta {

// --- IconLabel ---

IconLabel::IconLabel(const QString &iconName, const QColor &color, int size, QWidget *parent)
    : QWidget(parent)
    , m_name(iconName)
    , m_color(color)
    , m_size(size)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void IconLabel::setIcon(const QString &iconName)
{
    if (m_name == iconName)
        return;
    m_name = iconName;
    update();
}

void IconLabel::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    update();
}

void IconLabel::setIconSize(int size)
{
    m_size = size;
    updateGeometry();
    update();
}

QSize IconLabel::sizeHint() const
{
    return {m_size, m_size};
}

void IconLabel::paintEvent(QPaintEvent *)
{
    if (m_name.isEmpty())
        return;
    QPainter p(this);
    p.setRenderHint(QPainter::TextAntialiasing);
    p.setFont(Icons::font(m_size));
    p.setPen(isEnabled() ? m_color : AppTheme::withAlpha(m_color, 0.38));
    p.drawText(rect(), Qt::AlignCenter, Icons::glyph(m_name));
}

// --- TintBox ---

TintBox::TintBox(QWidget *parent, int padding, int radius)
    : QFrame(parent)
    , m_layout(new QVBoxLayout(this))
    , m_fill(AppTheme::fieldFill())
    , m_border(AppTheme::hairline())
    , m_radius(radius)
{
    setFrameShape(QFrame::NoFrame);
    m_layout->setContentsMargins(padding, padding, padding, padding);
    m_layout->setSpacing(AppTheme::spaceS);
}

void TintBox::setTint(const QColor &color, qreal fillAlpha, qreal borderAlpha, qreal borderWidth)
{
    setColors(AppTheme::withAlpha(color, fillAlpha), AppTheme::withAlpha(color, borderAlpha), borderWidth);
}

void TintBox::setColors(const QColor &fill, const QColor &border, qreal borderWidth)
{
    if (m_fill == fill && m_border == border && m_borderWidth == borderWidth)
        return;
    m_fill = fill;
    m_border = border;
    m_borderWidth = borderWidth;
    update();
}

void TintBox::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void TintBox::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const qreal inset = m_borderWidth / 2.0;
    const QRectF r = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
    p.setBrush(m_fill);
    if (m_borderWidth > 0 && m_border.alpha() > 0)
        p.setPen(QPen(m_border, m_borderWidth));
    else
        p.setPen(Qt::NoPen);
    p.drawRoundedRect(r, m_radius, m_radius);
}

// --- Divider ---

Divider::Divider(Qt::Orientation orientation, QWidget *parent)
    : QWidget(parent)
    , m_orientation(orientation)
{
    setAttribute(Qt::WA_TransparentForMouseEvents);
    if (orientation == Qt::Horizontal) {
        setFixedHeight(1);
        setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    } else {
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }
}

QSize Divider::sizeHint() const
{
    return m_orientation == Qt::Horizontal ? QSize(16, 1) : QSize(1, 16);
}

void Divider::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.fillRect(rect(), AppTheme::hairline());
}

// --- ClampedLabel ---

ClampedLabel::ClampedLabel(int maxLines, QWidget *parent)
    : QWidget(parent)
    , m_maxLines(std::max(1, maxLines))
{
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedLabel::setText(const QString &text)
{
    if (m_text == text)
        return;
    m_text = text;
    setAccessibleName(text);
    updateGeometry();
    refreshToolTip();
    update();
}

void ClampedLabel::setMaxLines(int maxLines)
{
    m_maxLines = std::max(1, maxLines);
    updateGeometry();
    refreshToolTip();
    update();
}

ClampedLabel::Lines ClampedLabel::linesFor(int width) const
{
    Lines result;
    if (m_text.isEmpty() || width <= 0)
        return result;
    const QFontMetrics metrics(font());
    // Line breaks in the text start new lines; each paragraph wraps at word boundaries.
    QString shown = m_text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    QTextLayout layout(shown, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (result.lines.size() == m_maxLines - 1) {
            // The last line allowed: the rest of the text, cut to fit.
            const QString rest = shown.mid(line.textStart()).replace(QChar::LineSeparator, QLatin1Char(' '));
            const QString cut = metrics.elidedText(rest, Qt::ElideRight, width);
            result.clamped = cut != rest;
            result.lines.append(cut);
            break;
        }
        result.lines.append(shown.mid(line.textStart(), line.textLength()).remove(QChar::LineSeparator));
    }
    layout.endLayout();
    return result;
}

bool ClampedLabel::isClamped() const
{
    return linesFor(contentsRect().width()).clamped;
}

int ClampedLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    const int lines = static_cast<int>(linesFor(width - m.left() - m.right()).lines.size());
    return std::max(1, lines) * QFontMetrics(font()).lineSpacing() + m.top() + m.bottom();
}

QSize ClampedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const int width = std::min(metrics.horizontalAdvance(m_text) + 1, 400);
    return {width, heightForWidth(width)};
}

QSize ClampedLabel::minimumSizeHint() const
{
    const QFontMetrics metrics(font());
    return {metrics.horizontalAdvance(QStringLiteral("Mm…")), metrics.lineSpacing()};
}

void ClampedLabel::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setFont(font());
    p.setPen(palette().color(isEnabled() ? QPalette::Active : QPalette::Disabled, QPalette::WindowText));
    const QRect area = contentsRect();
    const int spacing = QFontMetrics(font()).lineSpacing();
    const Lines shown = linesFor(area.width());
    int y = area.top();
    for (const QString &line : shown.lines) {
        p.drawText(QRect(area.left(), y, area.width(), spacing), Qt::AlignLeft | Qt::AlignVCenter, line);
        y += spacing;
    }
}

void ClampedLabel::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateGeometry();
        refreshToolTip();
    }
}

void ClampedLabel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    refreshToolTip();
}

void ClampedLabel::refreshToolTip()
{
    // Given as escaped rich text: a plain tool tip that looks like HTML would be drawn as HTML.
    setToolTip(isClamped() ? QStringLiteral("<p>%1</p>").arg(m_text.toHtmlEscaped()) : QString());
}

} // namespace brevanta
