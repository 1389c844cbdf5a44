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
    const int textWidth = int(std::ceil(naturalWidth())) + 1;
    return {textWidth + margins.left() + margins.right() + 2 * margin(),
            metrics.height() + margins.top() + margins.bottom() + 2 * margin()};
}

bool ElidedLabel::hasHeightForWidth() const
{
    return m_maxLines > 1;
}

void ElidedLabel::forgetHeights()
{
    m_wrapped.fill(Wrapped {});
    m_naturalWidth = -1;
}

qreal ElidedLabel::naturalWidth() const
{
    if (m_naturalWidth < 0) {
        const QFontMetricsF metrics(font());
        m_naturalWidth = metrics.horizontalAdvance(m_laidOut);
        // Covers a last glyph reaching past its advance, which the line breaker counts near the edge.
        m_oneLineMargin = std::abs(metrics.minRightBearing()) + metrics.height() / 2;
    }
    return m_naturalWidth;
}

namespace {

// Whether a line break of the text's own could end a line before its room does.
bool breaksItself(const QString &text)
{
    return std::any_of(text.cbegin(), text.cend(), [](QChar c) {
        return c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    });
}

} // namespace

const ElidedLabel::Wrapped &ElidedLabel::wrapped(int room) const
{
    for (const Wrapped &known : m_wrapped) {
        if (known.room == room)
            return known;
    }
    Wrapped &fresh = m_wrapped[m_nextWrapped];
    m_nextWrapped = (m_nextWrapped + 1) % m_wrapped.size();
    fresh.room = room;
    fresh.height = -1;
    // Well inside its room, a text is one line whatever the room: it need not be laid out again.
    const qreal natural = naturalWidth();
    if (natural + m_oneLineMargin < room && !m_laidOut.trimmed().isEmpty() && !breaksItself(m_laidOut)) {
        fresh.lines = QStringList {m_laidOut.trimmed()};
        fresh.elided = false;
        return fresh;
    }
    fresh.lines = wrapLines(m_laidOut, font(), room, m_maxLines, &fresh.elided);
    return fresh;
}

int ElidedLabel::heightForWidth(int width) const
{
    const QFontMetrics metrics(font());
    const int frame = height() - contentsRect().height() + 2 * margin();
    if (m_maxLines <= 1)
        return metrics.lineSpacing() + frame;
    auto &known = const_cast<Wrapped &>(wrapped(textRoom(width)));
    if (known.height < 0) {
        // Unwrapped, a block of lines is as tall at any width: the same lines at another room are not
        // measured again.
        for (const Wrapped &other : m_wrapped) {
            if (other.height >= 0 && other.lines == known.lines) {
                known.height = other.height;
                return known.height + frame;
            }
        }
        // Measured as QLabel lays the lines out: whole lines of fractional height, so a count of rounded
        // line heights would cut the last line's descenders.
        const QRect block = metrics.boundingRect(QRect(0, 0, std::max(known.room, 1), QWIDGETSIZE_MAX),
                                                 Qt::AlignLeft, known.lines.join(QLatin1Char('\n')));
        known.height = std::max(block.height(), metrics.height());
    }
    return known.height + frame;
}

void ElidedLabel::resizeEvent(QResizeEvent *event)
{
    QLabel::resizeEvent(event);
    updateShown();
}

void ElidedLabel::changeEvent(QEvent *event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange) {
        forgetHeights();
        updateShown();
        updateGeometry();
    }
}

void ElidedLabel::updateShown()
{
    // Not given a size yet, the label has no room to fit its text into; its first resize (at the latest
    // when it is shown) brings the lines.
    if (!testAttribute(Qt::WA_Resized) && !isVisible())
        return;
    const int room = textRoom(width());
    QString shown;
    if (m_maxLines > 1) {
        const Wrapped &known = wrapped(room);
        shown = known.lines.join(QLatin1Char('\n'));
        m_elided = known.elided;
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
