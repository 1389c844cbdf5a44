/*
 * Breaks a text into a limited number of lines itself and hands QLabel the finished lines joined
 * by newlines. linesFor() does the breaking both for display and for the height queries, so the
 * two agree at a given width. m_fullText is the source: a new text, line limit, font or size runs
 * updateShown(), which derives the label text, m_elided and the tool tip from it.
 */
#include "views/widgets/clamped_label.h"

#include "views/widgets/plain_tool_tip.h"

#include <QEvent>
#include <QFontMetrics>
#include <QTextLayout>

#include <algorithm>

namespace brevanta {

ClampedLabel::ClampedLabel(int maxLines, QWidget *parent)
    : QLabel(parent)
    , m_maxLines(std::max(1, maxLines))
{
    setTextFormat(Qt::PlainText);
    // The lines come ready broken, so QLabel must not wrap them a second time.
    setWordWrap(false);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void ClampedLabel::setFullText(const QString &text)
{
    if (text == m_fullText)
        return;
    m_fullText = text;
    setAccessibleName(text);
    updateShown();
    updateGeometry();
}

void ClampedLabel::setMaxLines(int lines)
{
    m_maxLines = std::max(1, lines);
    updateShown();
    updateGeometry();
}

QStringList ClampedLabel::linesFor(int width, bool *elided) const
{
    QStringList lines;
    if (elided)
        *elided = false;
    if (m_fullText.isEmpty() || width <= 0)
        return lines;
    const QFontMetrics metrics(font());
    QTextLayout layout(m_fullText, font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        // With maxLines 2, the first line is taken as laid out and the second one lands here with
        // all the remaining text. simplified() turns line breaks into spaces, so the rest can be
        // elided as one line.
        if (lines.size() == m_maxLines - 1) {
            // The last allowed line takes the rest of the text, cut to fit.
            const QString rest = m_fullText.mid(line.textStart()).simplified();
            const QString shown = metrics.elidedText(rest, Qt::ElideRight, width);
            if (elided)
                *elided = shown != rest || layout.createLine().isValid();
            lines.append(shown);
            break;
        }
        lines.append(m_fullText.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

int ClampedLabel::heightForWidth(int width) const
{
    const QMargins m = contentsMargins();
    // An empty text yields no lines but still gets the height of one.
    const int lines = std::max<int>(1, static_cast<int>(linesFor(width - m.left() - m.right()).size()));
    return lines * QFontMetrics(font()).lineSpacing() + m.top() + m.bottom();
}

QSize ClampedLabel::sizeHint() const
{
    const QFontMetrics metrics(font());
    const QMargins m = contentsMargins();
    // The hint asks for the whole text on one line. The minimum width of 0 lets a layout go
    // narrower, and the height then grows through heightForWidth().
    const int width = metrics.horizontalAdvance(m_fullText) + m.left() + m.right();
    return {width, heightForWidth(width)};
}

QSize ClampedLabel::minimumSizeHint() const
{
    const QMargins m = contentsMargins();
    return {0, QFontMetrics(font()).lineSpacing() + m.top() + m.bottom()};
}

void ClampedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateShown();
}

void ClampedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateShown();
        updateGeometry();
    }
}

void ClampedLabel::updateShown()
{
    const QMargins m = contentsMargins();
    bool elided = false;
    const QStringList lines = linesFor(width() - m.left() - m.right(), &elided);
    m_elided = elided;
    const QString shown = lines.join(QLatin1Char('\n'));
    // Setting an unchanged text would make QLabel ask for a new layout on each resize.
    if (shown != QLabel::text())
        QLabel::setText(shown);
    setToolTip(elided ? plainToolTip(m_fullText) : QString());
}

} // namespace brevanta
