/*
 * Arranges a wrapping title, an optional leading widget and trailing widgets by computing geometry
 * directly. One test of the title's unwrapped width decides whether the trailing widgets share its
 * line or go below it. Height calculation and placement both use that test and the same helpers
 * for room, row breaks and row heights, so a change to one must be matched in the other or the
 * content will not fit the height reported. Hidden and destroyed trailing widgets are left out of
 * every measurement.
 */
#include "views/widgets/title_row.h"

#include "theme/app_theme.h"

#include <QLabel>

#include <algorithm>

namespace brevanta {

namespace {
constexpr int kGap = 12;
constexpr int kLineGap = 8;

// A trailing widget's size in a row `width` wide: never wider than it, and as tall as it then needs (a
// group of buttons that wraps).
QSize trailingPlacedSize(const QWidget *widget, int width)
{
    const QSize hint = widget->sizeHint();
    const int w = std::max(0, std::min(hint.width(), width));
    // Height for width matters only when the widget was narrowed; at its full hinted width the
    // hinted height holds.
    return {w, widget->hasHeightForWidth() && w < hint.width() ? widget->heightForWidth(w) : hint.height()};
}
} // namespace

TitleRow::TitleRow(const QString &title, QWidget *parent)
    : ArrangingWidget(parent)
    , m_title(new QLabel(title, this))
{
    m_title->setTextFormat(Qt::PlainText);
    m_title->setWordWrap(true);
    AppTheme::setTextStyle(m_title, AppTheme::TextStyle::TitleLarge);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
}

void TitleRow::setLeading(QWidget *widget)
{
    m_leading = widget;
    adopt(widget);
}

void TitleRow::addTrailing(QWidget *widget)
{
    m_trailing << widget;
    adopt(widget);
}

QList<QWidget *> TitleRow::shownTrailing() const
{
    QList<QWidget *> shown;
    for (const QPointer<QWidget> &w : m_trailing) {
        // isHidden() is used because isVisible() is also false while a parent is not shown yet,
        // which would drop widgets from early size calculations.
        if (w && !w->isHidden())
            shown.append(w);
    }
    return shown;
}

int TitleRow::trailingWidth() const
{
    int width = 0;
    // The gap goes between widgets, not before the first: widths 60 and 40 give 60 + 8 + 40 = 108.
    for (const QWidget *w : shownTrailing())
        width += (width > 0 ? kLineGap : 0) + w->sizeHint().width();
    return width;
}

QList<int> TitleRow::trailingRows(int width) const
{
    const QList<QWidget *> shown = shownTrailing();
    QList<int> starts;
    int x = 0;
    for (int i = 0; i < shown.size(); ++i) {
        const int w = shown.at(i)->sizeHint().width();
        // The first widget starts a row even if it is too wide; its width is capped when placed.
        // Three widgets of 100 in a width of 220 fill 208 with two, and the third would need 316,
        // so the starts are 0 and 2.
        if (starts.isEmpty() || x + kLineGap + w > width) {
            starts.append(i);
            x = w;
        } else {
            x += kLineGap + w;
        }
    }
    return starts;
}

int TitleRow::rowHeight(int first, int end, int width) const
{
    const QList<QWidget *> shown = shownTrailing();
    int height = 0;
    for (int i = first; i < end; ++i)
        height = std::max(height, trailingPlacedSize(shown.at(i), width).height());
    return height;
}

int TitleRow::titleRoom(int width, bool stacked) const
{
    const int leading = m_leading ? m_leading->sizeHint().width() + kLineGap : 0;
    const int trailing = trailingWidth();
    // With width 400, a leading widget of 24 and trailing widgets of 100, the title gets 400 - 32
    // - 112 = 256 beside them, or 368 when stacked. The floor of 1 keeps the width positive in a
    // very narrow row.
    return std::max(1, width - leading - (stacked || trailing == 0 ? 0 : trailing + kGap));
}

bool TitleRow::stackedAt(int width) const
{
    const int trailing = trailingWidth();
    if (trailing == 0)
        return false;
    // Beside the title only while the title needs no second line there.
    const int natural = m_title->fontMetrics().horizontalAdvance(m_title->text()) + 2;
    // Always asks for the unstacked room, since the question is whether the title would fit there
    // on one line.
    return natural > titleRoom(width, false);
}

int TitleRow::heightForWidth(int width) const
{
    const bool stacked = stackedAt(width);
    const int titleHeight = m_title->heightForWidth(titleRoom(width, stacked));
    const int leadingHeight = m_leading ? m_leading->sizeHint().height() : 0;
    const int count = int(shownTrailing().size());
    if (stacked) {
        const QList<int> rows = trailingRows(width);
        int trailingHeight = 0;
        for (int r = 0; r < rows.size(); ++r)
            trailingHeight
                += kLineGap + rowHeight(rows.at(r), r + 1 < rows.size() ? rows.at(r + 1) : count, width);
        // Each row brings its own gap above it: a line of 28 and two rows of 32 give 28 + 40 + 40
        // = 108.
        return std::max(titleHeight, leadingHeight) + trailingHeight;
    }
    return std::max({titleHeight, leadingHeight, rowHeight(0, count, width)});
}

QSize TitleRow::sizeHint() const
{
    // Mirrors titleRoom(), so at exactly this width the title fits on one line and nothing is
    // stacked.
    const int width = m_title->fontMetrics().horizontalAdvance(m_title->text()) + 2 + trailingWidth() + kGap
        + (m_leading ? m_leading->sizeHint().width() + kLineGap : 0);
    return {width, heightForWidth(width)};
}

QSize TitleRow::minimumSizeHint() const
{
    return {0, 0};
}

void TitleRow::arrange()
{
    const int width = this->width();
    // Kept for isStacked(), which therefore reports the last arrangement rather than measuring
    // again.
    m_stacked = stackedAt(width);
    int x = 0;
    const int room = titleRoom(width, m_stacked);
    const int titleHeight = m_title->heightForWidth(room);
    int lineHeight = titleHeight;
    if (m_leading) {
        const QSize s = m_leading->sizeHint();
        lineHeight = std::max(lineHeight, s.height());
        // Only the size is final here; the vertical position waits until the line's full height is
        // known.
        m_leading->setGeometry(0, 0, s.width(), s.height());
        x = s.width() + kLineGap;
    }
    const QList<QWidget *> shown = shownTrailing();
    const int count = int(shown.size());
    // Stacked widgets stand below the line, so they must not make it taller.
    if (!m_stacked)
        lineHeight = std::max(lineHeight, rowHeight(0, count, width));
    m_title->setGeometry(x, (lineHeight - titleHeight) / 2, room, titleHeight);
    if (m_leading)
        m_leading->move(0, (lineHeight - m_leading->height()) / 2);

    // Trailing widgets: at the end of the title's line, or in rows from the start of the lines below it.
    if (!m_stacked) {
        // Starting at the width less the trailing total makes the last widget end at the right
        // edge.
        int tx = width - trailingWidth();
        for (QWidget *w : shown) {
            const QSize s = w->sizeHint();
            w->setGeometry(tx, (lineHeight - s.height()) / 2, s.width(), s.height());
            tx += s.width() + kLineGap;
        }
        return;
    }
    const QList<int> rows = trailingRows(width);
    int ty = lineHeight;
    for (int r = 0; r < rows.size(); ++r) {
        const int end = r + 1 < rows.size() ? rows.at(r + 1) : count;
        ty += kLineGap;
        int tx = 0;
        for (int i = rows.at(r); i < end; ++i) {
            const QSize s = trailingPlacedSize(shown.at(i), width);
            shown.at(i)->setGeometry(tx, ty, s.width(), s.height());
            tx += s.width() + kLineGap;
        }
        // Moves to the row's bottom edge; the next pass adds the gap. With a line of 28 and rows
        // of 32, the rows start at 36 and 76.
        ty += rowHeight(rows.at(r), end, width);
    }
}

} // namespace brevanta
