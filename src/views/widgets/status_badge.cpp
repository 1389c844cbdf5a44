/*
 * Paints a short text, with an optional icon before it, on a rounded shape coloured according to
 * the look. QLabel holds the text and font, while paintEvent does the drawing itself. sizeHint
 * asks for room for the whole text, textLeft places the content in the width actually given, and
 * paintEvent and isElided both measure from there, so they agree on when the text is cut. Setters
 * that affect the size call updateGeometry; those for colour, look and radius only repaint.
 */
#include "views/widgets/status_badge.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace brevanta {

namespace {
constexpr int kBadgePadV = 4;
constexpr qreal kBadgeTint = 0.15;
} // namespace

StatusBadge::StatusBadge(QWidget *parent)
    : StatusBadge(QString(), AppTheme::mutedText(), parent)
{ }

StatusBadge::StatusBadge(const QString &text, const QColor &color, QWidget *parent)
    : QLabel(parent)
    , m_color(color)
    , m_textColor(Qt::white)
{
    setTextFormat(Qt::PlainText);
    setFont(AppTheme::customFont(m_fontPixels, QFont::Bold));
    // Maximum lets a tight layout shrink the badge below its hint, where the text is elided, but
    // does not let it grow beyond the hint.
    setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Fixed);
    setText(text);
}

void StatusBadge::setBadge(const QString &text, const QColor &color)
{
    m_color = color;
    setText(text);
    updateGeometry();
    update();
}

void StatusBadge::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void StatusBadge::setLook(Look look)
{
    m_look = look;
    update();
}

void StatusBadge::setIcon(const QString &iconName)
{
    m_icon = iconName;
    updateGeometry();
    update();
}

void StatusBadge::setTextColor(const QColor &color)
{
    m_textColor = color;
    update();
}

void StatusBadge::setRadius(int radius)
{
    m_radius = radius;
    update();
}

void StatusBadge::setSymbolTile(int side)
{
    // The icon is as tall as the font; with no side padding it stands in the middle of the square.
    setFontPixelSize(side / 2);
    setHorizontalPadding(0);
    // The fixed size overrides the hints in a layout, so font height and vertical padding cannot
    // pull the tile out of square.
    setFixedSize(side, side);
}

void StatusBadge::setFontPixelSize(int pixelSize)
{
    m_fontPixels = pixelSize;
    // The size and this flag are set before setFont, which sends FontChange at once; with the old
    // size still stored, changeEvent could put that one back.
    m_sizeSet = true;
    setFont(AppTheme::customFont(pixelSize, QFont::Bold));
    updateGeometry();
}

// With the default padding of 10, a text advance of 50.2 and no icon, the width is 20 + 51 + 1 =
// 72.
QSize StatusBadge::sizeHint() const
{
    const QFontMetrics fm(font());
    const int iconSide = fm.height();
    // Advances are fractional; rounding down would cut the last letter.
    int w = 2 * m_padH + int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    if (!m_icon.isEmpty())
        w += iconSide + (text().isEmpty() ? 0 : AppTheme::spaceXs);
    return {w, fm.height() + 2 * kBadgePadV};
}

QSize StatusBadge::minimumSizeHint() const
{
    const QFontMetrics fm(font());
    const int least = 2 * m_padH + (m_icon.isEmpty() ? 0 : fm.height() + AppTheme::spaceXs)
        + fm.horizontalAdvance(QStringLiteral("W…"));
    // A text narrower than "W…" needs less than that room, so the smaller width is taken and the
    // minimum stays within the hint.
    return {std::min(least, sizeHint().width()), sizeHint().height()};
}

void StatusBadge::setHorizontalPadding(int pixels)
{
    m_padH = std::max(0, pixels);
    updateGeometry();
    update();
}

int StatusBadge::textLeft() const
{
    const QFontMetrics fm(font());
    const int iconSide = fm.height();
    const int content = width() - 2 * m_padH;
    // Rounded exactly as in sizeHint, so at the hinted width the content fills the room and starts
    // right at the padding.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text()))) + 1;
    const int used
        = textWidth + (m_icon.isEmpty() ? 0 : iconSide + (text().isEmpty() ? 0 : AppTheme::spaceXs));
    // Icon and text are centred as one group: width 100, padding 10 and 52 used give 10 + (80 -
    // 52) / 2 = 24. When they do not fit, the start stays at the padding and only the right end is
    // cut.
    int x = m_padH + std::max(0, (content - used) / 2);
    // The gap is added even without a text, because paintEvent steps back by the icon and the gap
    // to place the icon.
    if (!m_icon.isEmpty())
        x += iconSide + AppTheme::spaceXs;
    return x;
}

bool StatusBadge::isElided() const
{
    const int room = width() - m_padH - textLeft();
    return fontMetrics().elidedText(text(), Qt::ElideRight, room) != text();
}

void StatusBadge::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() != QEvent::FontChange)
        return;
    // A re-polish (the badge moved under another parent) puts back the font the style sheet saw at the
    // first polish, which may predate the size set here.
    // Only the size is compared: the font as set takes what it leaves open from the parent.
    const QFont own = AppTheme::customFont(m_fontPixels, QFont::Bold);
    // The comparison also ends the recursion: setFont sends another FontChange, which then finds
    // the sizes equal.
    if (m_sizeSet && font().pixelSize() != own.pixelSize())
        setFont(own);
    updateGeometry();
}

void StatusBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // Moved in by half a pixel, a one-pixel outline falls wholly inside the widget instead of
    // losing its outer half.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = m_radius < 0 ? box.height() / 2 : m_radius;
    QPainterPath path;
    path.addRoundedRect(box, radius, radius);
    const bool filled = m_look == Look::Filled;
    p.fillPath(path, filled ? m_color : AppTheme::withAlpha(m_color, kBadgeTint));
    if (m_look == Look::Outlined) {
        p.setPen(QPen(m_color, 1));
        p.drawPath(path);
    }
    const QColor ink = filled ? m_textColor : m_color;
    const QFontMetrics fm(font());
    const int iconSide = fm.height();
    int x = textLeft();
    if (!m_icon.isEmpty()) {
        Icons::icon(m_icon, ink, iconSide)
            .paint(&p,
                   QRect(x - iconSide - AppTheme::spaceXs, (height() - iconSide) / 2, iconSide, iconSide));
    }
    const int room = width() - m_padH - x;
    p.setPen(ink);
    p.setFont(font());
    p.drawText(QRect(x, 0, room, height()), Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
               fm.elidedText(text(), Qt::ElideRight, room));
}

} // namespace brevanta
