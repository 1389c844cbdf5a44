#include "views/widgets/elided_label.h"

#include "theme/app_theme.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>
#include <cmath>

namespace brevanta {

ElidedLabel::ElidedLabel(QWidget *parent)
    : ElidedLabel(QString(), parent)
{ }

ElidedLabel::ElidedLabel(const QString &text, QWidget *parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    setWordWrap(false);
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    setFullText(text);
}

void ElidedLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    m_laidOut = laidOutText(text);
    forgetHeights();
    setAccessibleName(m_laidOut);
    updateShown();
    updateGeometry();
}

void ElidedLabel::setMaximumLines(int lines)
{
    lines = std::max(1, lines);
    if (lines == m_maxLines)
        return;
    m_maxLines = lines;
    forgetHeights();
    QSizePolicy policy = sizePolicy();
    policy.setHeightForWidth(lines > 1);
    setSizePolicy(policy);
    updateShown();
    updateGeometry();
}

QString ElidedLabel::laidOutText(const QString &text)
{
    if (text.size() <= laidOutLength)
        return text;
    return text.left(laidOutLength) + QChar(0x2026);
}

QStringList ElidedLabel::wrapLines(const QString &whole, const QFont &font, int width, int maxLines,
                                   bool *elided)
{
    const QString text = laidOutText(whole);
    const QFontMetrics metrics(font);
    width = std::max(width, 0);
    QStringList lines;
    bool cut = false;
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (lines.size() < maxLines) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        if (lines.size() == maxLines - 1) {
            // The last line takes the rest of the text, cut to fit.
            const QString rest = text.mid(line.textStart()).trimmed();
            const QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
            cut = shown != rest;
            lines << shown;
            break;
        }
        lines << text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    if (elided)
        *elided = cut || text.size() != whole.size();
    return lines;
}

QStringList ElidedLabel::shownLines() const
{
    return QLabel::text().split(QLatin1Char('\n'));
}

int ElidedLabel::textRoom(int width) const
{
    return width - (this->width() - contentsRect().width()) - 2 * margin();
}

QSize ElidedLabel::minimumSizeHint() const
{
    // Wrapped, the lines shown at the present width are the least height: a page squeezed in height
    // (one measured at a wider width than it got) must not cut them.
    if (m_maxLines > 1 && width() > 0)
        return {0, heightForWidth(width())};
    return {0, fontMetrics().height()};
}

QSize ElidedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins margins = contentsMargins();
    // Advances are fractional; rounding down would cut the last letter.
    const int textWidth = int(std::ceil(QFontMetricsF(font()).horizontalAdvance(m_laidOut))) + 1;
    return {textWidth + margins.left() + margins.right() + 2 * margin(),
            metrics.height() + margins.top() + margins.bottom() + 2 * margin()};
}

bool ElidedLabel::hasHeightForWidth() const
{
    return m_maxLines > 1;
}

void ElidedLabel::forgetHeights()
{
    m_heights.fill(Height {});
}

int ElidedLabel::heightForWidth(int width) const
{
    for (const Height &known : m_heights) {
        if (known.width == width && known.margin == margin())
            return known.height;
    }
    const QFontMetrics metrics(font());
    const int frame = height() - contentsRect().height() + 2 * margin();
    if (m_maxLines <= 1)
        return metrics.lineSpacing() + frame;
    // Measured as QLabel lays the lines out: whole lines of fractional height, so a count of rounded
    // line heights would cut the last line's descenders.
    const int room = textRoom(width);
    const QStringList lines = wrapLines(m_laidOut, font(), room, m_maxLines);
    const QRect block = metrics.boundingRect(QRect(0, 0, std::max(room, 1), QWIDGETSIZE_MAX), Qt::AlignLeft,
                                             lines.join(QLatin1Char('\n')));
    const int height = std::max(block.height(), metrics.height()) + frame;
    m_heights[m_nextHeight] = {width, margin(), height};
    m_nextHeight = (m_nextHeight + 1) % m_heights.size();
    return height;
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateShown();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::ContentsRectChange)
        forgetHeights();
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        forgetHeights();
        updateShown();
        updateGeometry();
    }
}

void ElidedLabel::updateShown()
{
    const int room = textRoom(width());
    QString shown;
    if (m_maxLines > 1) {
        shown = wrapLines(m_laidOut, font(), room, m_maxLines, &m_elided).join(QLatin1Char('\n'));
    } else {
        shown = fontMetrics().elidedText(m_laidOut, Qt::ElideRight, std::max(room, 0));
        m_elided = shown != m_laidOut;
    }
    m_elided = m_elided || m_laidOut.size() != m_fullText.size();
    setToolTip(m_elided ? AppTheme::plainToolTip(m_laidOut) : QString());
    if (QLabel::text() != shown) {
        const bool linesChanged = QLabel::text().count(QLatin1Char('\n')) != shown.count(QLatin1Char('\n'));
        QLabel::setText(shown);
        if (linesChanged)
            updateGeometry();
    }
}

} // namespace brevanta
