/*
 * Lays out, measures and paints the rows of a record list as cards, and tells which button or
 * shortened text is at a point. Heights come in two cached steps: measureRecordRow takes what does
 * not depend on the width, measureRowWidth adds what wrapping costs at one width, and rowHeight
 * sums both for sizeHint. Painting, hit tests and tool tips use geometry instead, which places the
 * parts again from the row. Both paths repeat the same arithmetic, so a change in one needs the
 * same change in the other, or parts no longer fit the row's height.
 */
#include "views/widgets/record_delegate.h"

#include "theme/app_theme.h"
#include "theme/icons.h"
#include "views/widgets/image_loader.h"
#include "views/widgets/record_list_model.h"

#include <QAbstractItemView>
#include <QAbstractProxyModel>
#include <QCache>
#include <QHelpEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTextDocument>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <optional>

namespace brevanta {

namespace {

constexpr int kGapY = 4; // above and below each card: 8 between two
constexpr int kPadWide = 16;
constexpr int kPadCompact = 12;
constexpr int kAvatar = 40;
constexpr int kAvatarGap = 12;
constexpr int kLineGap = 4;
constexpr int kTagsGap = 4; // more room above the tags than between lines
constexpr int kBadgeGap = 6;
constexpr int kBadgePadH = 8;
constexpr int kBadgeIcon = 14;
constexpr int kLineIcon = 14;
constexpr int kActionH = 32;
constexpr int kActionGap = 8;
constexpr int kIconButton = 32;
constexpr int kTextButtonPadH = 12;
constexpr int kButtonIcon = 18;
constexpr int kColGap = 16;
constexpr int kDividerGap = 10;
constexpr qreal kDisabledOpacity = 0.38;

// Fonts and line heights of the rows, measured again whenever the user's text scale changes.
struct Metrics
{
    // Differs from a real text scale, so the first call of metrics() fills the fonts.
    double scale = -1;
    // Goes up with each new measuring. Heights stamped with another number are stale and are
    // measured again.
    quint32 generation = 0;
    QFont title, line, lineBold, mono, body, bodyItalic, badge, trailing, action;
    int titleH = 0, lineH = 0, bodyLineH = 0, badgeH = 0, trailingH = 0;
};

// Returns one shared instance that is refilled in place when the text scale has changed. It is not
// kept per thread, so code that runs on the worker must use the copy it was given and pass it
// down.
const Metrics &metrics()
{
    static Metrics m;
    if (m.scale != AppTheme::textScale()) {
        m.scale = AppTheme::textScale();
        ++m.generation;
        m.title = AppTheme::customFont(15, QFont::DemiBold);
        m.line = AppTheme::customFont(13);
        m.lineBold = AppTheme::customFont(13, QFont::Bold);
        m.mono = m.line;
        m.mono.setFamilies({QStringLiteral("DejaVu Sans Mono"), QStringLiteral("monospace")});
        m.mono.setStyleHint(QFont::Monospace);
        m.body = AppTheme::customFont(13);
        m.bodyItalic = m.body;
        m.bodyItalic.setItalic(true);
        m.badge = AppTheme::customFont(11, QFont::Bold);
        m.trailing = AppTheme::customFont(15, QFont::Bold);
        m.action = AppTheme::customFont(13, QFont::DemiBold);
        m.titleH = QFontMetrics(m.title).height();
        // At least as high as the icon, so a small font does not cut the icon in front of the
        // text.
        m.lineH = std::max(QFontMetrics(m.line).height(), kLineIcon);
        m.bodyLineH = QFontMetrics(m.body).lineSpacing();
        m.badgeH = QFontMetrics(m.badge).height() + 6;
        m.trailingH = QFontMetrics(m.trailing).height();
    }
    return m;
}

// Text widths and elided texts, kept per font and text: rows measure and paint the same texts (a status,
// a seat tag, the same buttons) over and over, and each measuring shapes its text again. Each thread
// keeps its own (rows are measured on the worker too).
struct TextKey
{
    // Numbers are given out per thread, so a key means something only in the caches of the thread
    // that made it.
    int font = 0; // fontId
    QString text;
    int width = -1; // the room an elided text was cut to; -1 for an advance

    bool operator==(const TextKey &) const = default;
};

// Has to hash the same fields that the comparison looks at, so that equal keys land in the same
// bucket.
size_t qHash(const TextKey &key, size_t seed = 0)
{
    return qHashMulti(seed, key.font, key.text, key.width);
}

// Entries per cache and thread: each entry is inserted at the default cost of 1, so the cost limit
// is a count.
constexpr int kTextsKept = 4096;

// A number for each font measured on this thread; the fonts of the rows are a handful.
int fontId(const QFont &font)
{
    // The list only grows, so a number stands for the same font as long as the thread lives. After
    // a change of the text scale the new fonts get new numbers, and texts cached for the old ones
    // are not found by mistake.
    thread_local QList<QFont> fonts;
    for (qsizetype i = 0; i < fonts.size(); ++i) {
        if (fonts.at(i) == font)
            return int(i);
    }
    fonts.append(font);
    return int(fonts.size() - 1);
}

// What `measure` gives for a key, kept in `kept` (a cache of this thread).
template<typename T, typename Measure>
T keptMeasure(QCache<TextKey, T> &kept, TextKey key, const Measure &measure)
{
    // The cache owns the object and may delete it at a later insert, so the value is copied out
    // and no pointer leaves this function.
    if (const T *found = kept.object(key))
        return *found;
    T value = measure();
    // The cache takes ownership of the heap copy and drops the entries used least recently when it
    // is full.
    kept.insert(std::move(key), new T(value));
    return value;
}

// The fractional advance, which badgeWidth rounds up itself. It needs a cache apart from that of
// textWidth, which keeps whole pixels under the same keys.
qreal textAdvance(const QFont &font, const QString &text)
{
    thread_local QCache<TextKey, qreal> kept(kTextsKept);
    return keptMeasure(kept, {fontId(font), text},
                       [&] { return QFontMetricsF(font).horizontalAdvance(text); });
}

int textWidth(const QFont &font, const QString &text)
{
    thread_local QCache<TextKey, int> kept(kTextsKept);
    return keptMeasure(kept, {fontId(font), text},
                       [&] { return QFontMetrics(font).horizontalAdvance(text); });
}

// The width is part of the key, since the same text is cut differently for each room.
QString elidedText(const QFont &font, const QString &text, int width)
{
    thread_local QCache<TextKey, QString> kept(kTextsKept);
    return keptMeasure(kept, {fontId(font), text, width},
                       [&] { return QFontMetrics(font).elidedText(text, Qt::ElideRight, width); });
}

// Monospace wins over bold: a line with both flags gets the regular monospace font. The default
// for m reads the shared metrics, so measuring on the worker has to pass its own copy.
const QFont &lineFont(const RecordLine &line, const Metrics &m = metrics())
{
    return line.monospace ? m.mono : line.bold ? m.lineBold : m.line;
}

int padding(bool compact)
{
    return compact ? kPadCompact : kPadWide;
}

// An action without text gets the 32 pixel square whatever its style. One with text and an icon
// takes 2 * 12 for the padding, 18 for the icon, the label gap and the width of the text; paint()
// insets the content by the same amounts.
int actionWidth(const RecordAction &action, const Metrics &m)
{
    if (action.style == RecordAction::Style::Icon || action.text.isEmpty())
        return kIconButton;
    return 2 * kTextButtonPadH + textWidth(m.action, action.text)
        + (action.icon.isEmpty() ? 0 : kButtonIcon + Icons::labelGap);
}

QList<int> actionWidths(const RecordRow &row, const Metrics &m)
{
    QList<int> widths;
    widths.reserve(row.actions.size());
    for (const RecordAction &action : row.actions)
        widths.append(actionWidth(action, m));
    return widths;
}

// Gaps stand between items only: three widths of 40 with a gap of 8 give 120 + 16 = 136. An empty
// list gives 0 and not minus one gap.
int rowOfWidths(const QList<int> &widths, int gap)
{
    int total = 0;
    for (int w : widths)
        total += w;
    return widths.isEmpty() ? 0 : total + gap * int(widths.size() - 1);
}

// Items of the given widths laid out in lines of at most `room`: the index each line starts at.
QList<int> flowLines(const QList<int> &widths, int room, int gap)
{
    QList<int> starts;
    int x = 0;
    for (int i = 0; i < widths.size(); ++i) {
        // The first item opens a line even when it is wider than the room, so nothing is dropped.
        // With a room of 100, a gap of 8 and three items of 40, x goes 40, 88, then 136 would be
        // too much, so the lines start at 0 and 2.
        if (starts.isEmpty() || (x > 0 && x + gap + widths.at(i) > room)) {
            starts.append(i);
            x = widths.at(i);
        } else {
            x += gap + widths.at(i);
        }
    }
    return starts;
}

QList<int> badgeWidths(const QList<RecordBadge> &badges, const QFont &font)
{
    QList<int> widths;
    widths.reserve(badges.size());
    for (const RecordBadge &badge : badges)
        widths.append(RecordDelegate::badgeWidth(badge, font));
    return widths;
}

// The lines of a wrapped paragraph, at most maxLines (RecordRow::allLines: no limit), the last one cut with
// an ellipsis when the text goes on. Line breaks in the text are kept. The first line may be narrower
// (`firstWidth`, when it shares its line with something at the end).
QStringList wrapLines(QString text, const QFont &font, int width, int maxLines, int firstWidth = -1)
{
    QStringList lines;
    if (firstWidth < 0)
        firstWidth = width;
    // Without text or room the list is empty, and callers that need at least one line add an empty
    // one themselves. A negative maxLines is refused here, before allLines is turned into the
    // largest int.
    if (text.isEmpty() || width <= 0 || firstWidth <= 0 || maxLines < 0)
        return lines;
    if (maxLines == RecordRow::allLines)
        maxLines = std::numeric_limits<int>::max();
    // QTextLayout breaks lines at the line separator and not at a newline. One character replaces
    // one, so positions stay the same, and the text is a copy, so the caller's string is
    // untouched.
    text.replace(QLatin1Char('\n'), QChar::LineSeparator);
    const QFontMetrics fm(font);
    QTextLayout layout(text, font);
    QTextOption option;
    // Breaks inside a word when the word alone is wider than the line, so a long word without
    // blanks does not run out of the column.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    for (;;) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        // The narrower width holds for the first line only; the later ones use the full width.
        const int lineWidth = lines.isEmpty() ? firstWidth : width;
        line.setLineWidth(lineWidth);
        // The last line allowed. When the text goes on, the whole rest is handed to elidedText, so
        // the line is filled up to the ellipsis and does not stop at the last word break.
        // Separators become blanks, because the rest has to stand on one line.
        if (lines.size() == maxLines - 1) {
            const QString rest = text.mid(line.textStart());
            const bool more = line.textStart() + line.textLength() < text.size();
            QString last = more ? rest : text.mid(line.textStart(), line.textLength());
            last.replace(QChar::LineSeparator, QLatin1Char(' '));
            lines.append(fm.elidedText(last.trimmed(), Qt::ElideRight, lineWidth));
            break;
        }
        QString part = text.mid(line.textStart(), line.textLength());
        // The separator counts as part of the line it ends, so it is taken out before the line is
        // drawn by itself.
        part.remove(QChar::LineSeparator);
        lines.append(part.trimmed());
    }
    layout.endLayout();
    return lines;
}

const QFont &rowBodyFont(const RecordRow &row, const Metrics &m)
{
    return row.bodyItalic ? m.bodyItalic : m.body;
}

// The room a subtitle or footer line of a text column `width` wide leaves its text, after its icon.
int rowLineTextWidth(const RecordLine &line, int width)
{
    // The icon takes 14 and the gap after it 6, so a column of 200 leaves the text 180. The result
    // is not negative even in a column narrower than the icon.
    return std::max(0, width - (line.icon.isEmpty() ? 0 : kLineIcon + 6));
}

// The lines a subtitle or footer line shows in a text column `width` wide.
QStringList rowLineTexts(const RecordLine &line, int width, const Metrics &m = metrics())
{
    const QFont &font = lineFont(line, m);
    const int room = rowLineTextWidth(line, width);
    // A line that may not wrap, or whose text fits as it is, needs no text layout and comes from
    // the cache of elided texts.
    if (line.lines == 1 || textWidth(font, line.text) <= room)
        return {elidedText(font, line.text, room)};
    const QStringList lines = wrapLines(line.text, font, room, line.lines);
    // At least one entry, so that measureRowWidth can count size() - 1 further lines without going
    // below zero.
    return lines.isEmpty() ? QStringList {QString()} : lines;
}

// Whether the lines shown hold less than the whole text (wrapping only moves its blanks).
bool cutsText(const QStringList &shown, const QString &text)
{
    // Wrapping trims blanks and drops line breaks, so both sides are compared without them. "one
    // two" and "three" shown for "one two three" match, while an ellipsis or a missing word makes
    // the two differ.
    const auto bare = [](QString t) {
        t.removeIf([](QChar c) { return c.isSpace(); });
        return t;
    };
    return bare(shown.join(QString())) != bare(text);
}

// How a title that may wrap stands in its line's width: its lines, and whether the badges fit after it.
struct RowTitleLayout
{
    QStringList lines;
    bool badgesInline = true;
};

// The first line shares its width with the trailing text of a compact row (titleLineW); the lines under
// it have the text column's whole width (textW).
RowTitleLayout wrappedRowTitle(const RecordRow &row, const Metrics &m, int titleLineW, int textW, int badgesW,
                               int advance)
{
    // A line break in the title sends it through wrapLines even when its text would be narrow
    // enough for one line.
    const bool oneLine = advance <= titleLineW && !row.title.contains(QLatin1Char('\n'));
    RowTitleLayout t;
    t.lines = oneLine ? QStringList {row.title}
                      : wrapLines(row.title, m.title, textW, row.titleLines, titleLineW);
    // An empty title, or one without room, still counts as one line, because callers add size() -
    // 1 further lines.
    if (t.lines.isEmpty())
        t.lines = QStringList {QString()};
    // With a line of 300, a title of 220 and badges of 90 the sum is 310, so the badges go under
    // the title; from a line of 310 on they stand beside it. A title on several lines puts them
    // under it at each width.
    t.badgesInline = row.badges.isEmpty() || (oneLine && advance + badgesW <= titleLineW);
    return t;
}

int rowTrailingWidth(const RecordRow &row, const Metrics &m)
{
    return row.trailingText.isEmpty() ? 0 : textWidth(m.trailing, row.trailingText);
}

void keepWidths(const QList<int> &widths, qint16 (&kept)[RecordListModel::HeightCache::widthsKept],
                quint8 &count)
{
    // Either the full list is stored or none of it. Too many widths, or one that does not fit 16
    // bits, leave the unknown mark, and measureRowWidth then measures them again from the row.
    if (widths.size() > RecordListModel::HeightCache::widthsKept
        || std::any_of(widths.cbegin(), widths.cend(), [](int w) { return w > SHRT_MAX; })) {
        count = RecordListModel::HeightCache::widthsUnknown;
        return;
    }
    count = quint8(widths.size());
    for (qsizetype i = 0; i < widths.size(); ++i)
        kept[i] = qint16(widths.at(i));
}

// The kept widths, or none when they were not kept.
std::optional<QList<int>> keptWidths(const qint16 (&kept)[RecordListModel::HeightCache::widthsKept],
                                     quint8 count)
{
    // Unknown is not the same as a count of 0, which gives an empty list.
    if (count == RecordListModel::HeightCache::widthsUnknown)
        return std::nullopt;
    return QList<int>(std::begin(kept), std::begin(kept) + count);
}

// A row's measures at the given fonts, from the row alone: the UI thread and the worker thread (for rows
// prepared there, with a copy of the fonts) measure alike.
void measureRecordRow(const RecordRow &row, bool compact, const Metrics &m, RecordListModel::HeightCache &c)
{
    // Resetting the whole entry also drops the results kept for two widths, which were measured in
    // the old fonts.
    c = {};
    c.generation = m.generation;
    c.measured = true;
    const int pad = padding(compact);
    const bool avatar = !row.avatarText.isEmpty() || !row.avatarIcon.isEmpty() || !row.avatarImage.isEmpty();
    const bool actions = !row.actions.isEmpty();
    const QList<int> actionW = actionWidths(row, m);
    keepWidths(actionW, c.actionWidths, c.actionCount);
    c.actionsWidth = rowOfWidths(actionW, kActionGap);
    // A single tag cannot wrap, so its width is not kept; measureRowWidth asks for the kept widths
    // under the same condition.
    if (row.tags.size() > 1)
        keepWidths(badgeWidths(row.tags, m.badge), c.tagWidths, c.tagCount);
    const int trailingW = rowTrailingWidth(row, m);
    c.trailingWidth = trailingW;
    // Wide rows keep a column at the end for the trailing text and the buttons; compact rows put the
    // trailing text at the end of the title line only.
    const int endColumn = compact ? 0 : std::max(trailingW, actions ? c.actionsWidth : 0);
    // What the text column does not get. A wide row with an avatar and an end column of 120 has 32
    // + 52 + 136 = 220 here, so a row 600 wide leaves its text 380.
    c.fixedWidth = 2 * pad + (avatar ? kAvatar + kAvatarGap : 0) + (endColumn > 0 ? endColumn + kColGap : 0);
    // In a compact row the trailing text narrows the title line but not the lines under it, so it
    // is kept out of fixedWidth.
    const int titleReserve = compact && trailingW > 0 ? trailingW + kColGap : 0;

    int titleLine = m.titleH;
    // A one-line title without badges has the same height at each width, so its text need not be
    // measured here.
    if (!row.badges.isEmpty() || row.titleLines != 1)
        c.titleAdvance = textWidth(m.title, row.title);
    if (!row.badges.isEmpty()) {
        titleLine = std::max(titleLine, m.badgeH);
        // The added gap is the one between the title and the first badge. geometry() counts it in
        // badgesW in the same way.
        c.badgesWidth = rowOfWidths(badgeWidths(row.badges, m.badge), kBadgeGap) + kBadgeGap;
        // A title that wraps decides at each width (measureWidth).
        c.badgeWrapBelow = row.titleLines == 1 ? c.badgesWidth + c.titleAdvance + titleReserve : 0;
        // What the height grows by when the badges move to a line of their own under the title.
        c.badgeLine = kLineGap + m.badgeH;
    }
    // Each subtitle and footer line counts as a single line here; measureRowWidth adds the further
    // lines of those that wrap. The tags below are counted as one line in the same way.
    int text = titleLine + int(row.subtitles.size() + row.footer.size()) * (kLineGap + m.lineH);
    if (!row.tags.isEmpty())
        text += kLineGap + kTagsGap + m.badgeH;
    // Only the gap above the body, since the number of its lines depends on the width.
    if (!row.body.isEmpty())
        text += kLineGap;
    c.textBase = text;

    int end = 0;
    if (!row.trailingText.isEmpty())
        end = m.trailingH;
    // In a wide row the buttons stand under the trailing text in the end column, so their heights
    // add up. Compact rows have the buttons below the content, and chrome counts them.
    if (!compact && actions)
        end += (end > 0 ? kLineGap : 0) + kActionH;
    // Avatar, text and end column stand side by side, so the tallest one sets the height. This is
    // the least height that the text may not go below.
    c.sideMin = std::max(avatar ? kAvatar : 0, end);
    // Height around the content. A wide row has 8 for the gaps and 32 for the padding, 40 in all.
    // A compact row with actions has 8 + 24, two divider gaps of 10, the 1 pixel divider and a
    // button line of 32, which makes 85.
    c.chrome = 2 * kGapY + 2 * pad + (compact && actions ? 2 * kDividerGap + 1 + kActionH : 0);
}

// Gives the model's own cache entry for the row, with one slot for the wide form and one for the
// compact form. It is filled again only when it is unmeasured or was measured in another
// generation of fonts.
RecordListModel::HeightCache &measure(const RecordListModel &model, int sourceRow, bool compact)
{
    const Metrics &m = metrics();
    RecordListModel::HeightCache &c = model.heightCache(sourceRow, compact ? 1 : 0);
    if (!c.measured || c.generation != m.generation)
        measureRecordRow(model.row(sourceRow), compact, m, c);
    return c;
}

// What a row's height adds at a given width: a wrapped title, wrapped tags and body, and wrapped compact
// actions. Text is measured again only where it wraps.
void measureRowWidth(const RecordRow &row, bool compact, int width, const Metrics &m,
                     RecordListModel::HeightCache &c)
{
    // Needs an entry that measureRecordRow has filled, since it reads fixedWidth, the title and
    // badge widths and the kept widths from it.
    if (c.widthFor == width)
        return;
    // Two results are kept and trade places here; the three swaps belong together. With 400
    // current and 380 as the other, asking for 380 is answered by the swap alone. Asking for 360
    // overwrites the 380 result and keeps the 400 one, so a list that goes back and forth between
    // two widths does not wrap its texts each time.
    std::swap(c.widthFor, c.otherWidthFor);
    std::swap(c.textExtra, c.otherTextExtra);
    std::swap(c.rowsExtra, c.otherRowsExtra);
    if (c.widthFor == width)
        return;
    c.widthFor = width;
    c.textExtra = 0;
    c.rowsExtra = 0;
    const int textW = std::max(0, width - c.fixedWidth);
    if (row.titleLines != 1) {
        const int trailingW = c.trailingWidth;
        // The same title line width as in geometry(); a difference would make the title wrap into
        // another number of lines than the height allows for.
        const int titleLineW = std::max(0, textW - (compact && trailingW > 0 ? trailingW + kColGap : 0));
        const RowTitleLayout title
            = wrappedRowTitle(row, m, titleLineW, textW, c.badgesWidth, c.titleAdvance);
        // textBase already holds the first title line, so a title on three lines adds two. Badges
        // that no longer fit beside it add their own line.
        c.textExtra += int(title.lines.size() - 1) * m.titleH + (title.badgesInline ? 0 : c.badgeLine);
    }
    if (row.tags.size() > 1) {
        const auto kept = keptWidths(c.tagWidths, c.tagCount);
        // Widths that did not fit into the cache entry are measured again from the row.
        const QList<int> tagW = kept ? *kept : badgeWidths(row.tags, m.badge);
        const auto lines = flowLines(tagW, textW, kBadgeGap);
        c.textExtra += int(lines.size() - 1) * (kLineGap + m.badgeH);
    }
    // Counts each line of the body, because textBase holds just the gap above it. Without room
    // there are no lines and nothing is added.
    if (!row.body.isEmpty())
        c.textExtra
            += int(wrapLines(row.body, rowBodyFont(row, m), textW, row.bodyLines).size()) * m.bodyLineH;
    for (const QList<RecordLine> *lines : {&row.subtitles, &row.footer}) {
        for (const RecordLine &line : *lines) {
            // Lines limited to one cannot grow, so their texts are not measured at all.
            if (line.lines != 1)
                c.textExtra += int(rowLineTexts(line, textW, m).size() - 1) * m.lineH;
        }
    }
    // Compact buttons run under the whole content, avatar included, so they have the card's inner
    // width and not that of the text column.
    const int inner = width - 2 * padding(compact);
    if (compact && c.actionsWidth > inner) {
        const auto kept = keptWidths(c.actionWidths, c.actionCount);
        const QList<int> actionW = kept ? *kept : actionWidths(row, m);
        const auto lines = flowLines(actionW, inner, kActionGap);
        // Each line of buttons after the first adds 32 + 8 = 40.
        c.rowsExtra = int(lines.size() - 1) * (kActionH + kActionGap);
    }
}

// Reads the shared metrics, so it is for the UI thread; the worker calls measureRowWidth with its
// own copy.
void measureWidth(const RecordListModel &model, int sourceRow, bool compact, int width,
                  RecordListModel::HeightCache &c)
{
    measureRowWidth(model.row(sourceRow), compact, width, metrics(), c);
}

int rowHeight(const RecordListModel::HeightCache &c, int width)
{
    const int textW = width - c.fixedWidth;
    // The badge line is added for a one-line title whose column is too narrow: with badgeWrapBelow
    // at 300, a column of 299 gets it and one of 300 does not. geometry() draws the line at the
    // same width. A title that may wrap has its badge line in textExtra instead.
    const int text = c.textBase + (textW < c.badgeWrapBelow ? c.badgeLine : 0) + c.textExtra;
    return c.chrome + std::max(text, c.sideMin) + c.rowsExtra;
}

QColor orPrimary(const QColor &color)
{
    return color.isValid() ? color : AppTheme::primary();
}

void paintGlyph(QPainter &painter, const QRect &rect, const QString &icon, int size, const QColor &color);

// A subtitle or footer line: its icon, then its text cut with an ellipsis, on one line or the lines it
// wraps onto (each as high as a line of its own).
void paintRowLine(QPainter &p, const QRect &r, const RecordLine &line)
{
    // The icon takes the line's colour too, unless it has one of its own.
    const QColor color = line.color.isValid() ? line.color : AppTheme::mutedText();
    const int lineH = metrics().lineH;
    if (!line.icon.isEmpty()) {
        paintGlyph(p, QRect(r.left(), r.top(), kLineIcon, lineH), line.icon, kLineIcon,
                   line.iconColor.isValid() ? line.iconColor : color);
    }
    p.setFont(lineFont(line));
    p.setPen(color);
    const QStringList texts = rowLineTexts(line, r.width());
    // Worked out from the right edge, so the room left of the text is the same 20 pixels that
    // rowLineTextWidth took off for the icon. QRect::right() is the last pixel inside, hence the +
    // 1 here and in the layout below.
    const int left = r.right() + 1 - rowLineTextWidth(line, r.width());
    for (qsizetype i = 0; i < texts.size(); ++i)
        p.drawText(QRect(left, r.top() + int(i) * lineH, r.right() + 1 - left, lineH),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, texts.at(i));
}

void paintSpinner(QPainter &painter, const QRect &rect, const QColor &color, int angle)
{
    // Never larger than 18, so the spinner stays small in a wide button, and smaller where the
    // rectangle is.
    const int d = std::min({rect.width(), rect.height(), 18});
    const QRectF box(rect.center().x() - d / 2.0 + 0.5, rect.center().y() - d / 2.0 + 0.5, d - 1, d - 1);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(color, 2, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Angles count in sixteenths of a degree, counterclockwise. The minus sign makes the arc turn
    // clockwise as the angle grows, and 270 degrees leave a quarter of the circle open.
    painter.drawArc(box, -angle * 16, 270 * 16);
    painter.restore();
}

void paintGlyph(QPainter &painter, const QRect &rect, const QString &icon, int size, const QColor &color)
{
    const QString glyph = Icons::glyph(icon);
    // A name without a glyph draws nothing, but the room the layout reserved for the icon stays.
    if (glyph.isEmpty())
        return;
    painter.save();
    painter.setFont(Icons::font(size));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, glyph);
    painter.restore();
}

} // namespace

// Where the parts of one row stand, in the coordinates of the rectangle given to geometry(). The
// lists of rectangles run parallel to the row's own lists, so an index means the same item in
// both. A null avatar or trailing rectangle and a dividerY of -1 mean that the row has no such
// part.
struct RecordDelegate::Geometry
{
    QRect card;
    QRect inner;
    QRect avatar;
    QRect title;
    // For a title limited to one line, and filled only when geometry() is asked for the text; a
    // title that may wrap is in titleLines instead.
    QString titleText;
    QStringList titleLines; // a title that wraps, line by line
    bool titleElided = false;
    QList<QRect> badges;
    QRect trailing;
    QList<QRect> subtitles;
    QList<QRect> tags;
    QRect body;
    QStringList bodyLines;
    QList<QRect> footer;
    int dividerY = -1;
    QList<QRect> actions;
};

RecordDelegate::RecordDelegate(QObject *parent)
    : QStyledItemDelegate(parent)
{ }

// Selects the padding, the layout and the cache slot used from now on. Rows already laid out keep
// their old heights until the view asks for their sizes again.
void RecordDelegate::setCompact(bool compact)
{
    m_compact = compact;
}

void RecordDelegate::setActionsAlignment(Qt::Alignment alignment)
{
    // Only compact rows look at this. Each line of buttons goes to the right end with AlignRight
    // and starts at the left otherwise.
    m_actionsAlignment = alignment & Qt::AlignHorizontal_Mask;
}

// Stores what paint() highlights and asks for no repaint itself. The action is an index into the
// row's actions.
void RecordDelegate::setHover(const QModelIndex &index, int action)
{
    m_hoverIndex = index;
    m_hoverAction = action;
}

// Follows the index through the proxy models down to the source, since heights and rows are kept
// under source rows. Returns null for an invalid index or another kind of model, and then leaves
// sourceRow as it was.
const RecordListModel *RecordDelegate::recordModel(const QModelIndex &index, int *sourceRow)
{
    QModelIndex i = index;
    const QAbstractItemModel *model = i.model();
    while (const auto *proxy = qobject_cast<const QAbstractProxyModel *>(model)) {
        i = proxy->mapToSource(i);
        model = proxy->sourceModel();
    }
    const auto *records = qobject_cast<const RecordListModel *>(model);
    if (!records || !i.isValid())
        return nullptr;
    if (sourceRow)
        *sourceRow = i.row();
    return records;
}

int RecordDelegate::rowWidth(const QStyleOptionViewItem &option) const
{
    // When sizes are asked for, option.rect need not have the row's final width yet, so the
    // viewport's width counts where there is a view.
    if (const auto *view = qobject_cast<const QAbstractItemView *>(option.widget))
        return view->viewport()->width();
    return option.rect.width();
}

QSize RecordDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int sourceRow = 0;
    const RecordListModel *model = recordModel(index, &sourceRow);
    if (!model)
        return QStyledItemDelegate::sizeHint(option, index);
    // Counts the requests answered here, including those for which the cache already has the
    // height.
    ++m_rowsMeasured;
    const int width = rowWidth(option);
    // The order matters: measure() refills a stale entry, measureWidth() then adds the part for
    // this width, and rowHeight() just sums what both have stored.
    RecordListModel::HeightCache &c = measure(*model, sourceRow, m_compact);
    measureWidth(*model, sourceRow, m_compact, width, c);
    return {width, rowHeight(c, width)};
}

// Places the parts from top to bottom with a running y and has to end at the height that
// rowHeight() gives. Without withText the title's text is not cut or stored, as hit tests need
// rectangles only.
RecordDelegate::Geometry RecordDelegate::geometry(const QRect &rect, const RecordRow &row,
                                                  bool withText) const
{
    const Metrics &m = metrics();
    Geometry g;
    const int pad = padding(m_compact);
    g.card = rect.adjusted(0, kGapY, 0, -kGapY);
    g.inner = g.card.adjusted(pad, pad, -pad, -pad);
    const QRect &in = g.inner;
    const bool avatar = !row.avatarText.isEmpty() || !row.avatarIcon.isEmpty() || !row.avatarImage.isEmpty();
    if (avatar)
        g.avatar = QRect(in.left(), in.top(), kAvatar, kAvatar);

    // Measured from the row and not read from the height cache, so no filled entry is needed here.
    // The text caches keep this cheap.
    const QList<int> aWidths = actionWidths(row, m);
    const int actionsW = rowOfWidths(aWidths, kActionGap);
    const int trailingW = rowTrailingWidth(row, m);
    const int endColumn = m_compact ? 0 : std::max(trailingW, row.actions.isEmpty() ? 0 : actionsW);
    const int textX = in.left() + (avatar ? kAvatar + kAvatarGap : 0);
    // The same column as width - fixedWidth in the height cache. For a row 600 wide with an avatar
    // and an end column of 120 it runs from 68 and is 584 - 68 - 136 = 380 wide.
    const int textW = std::max(0, in.right() + 1 - textX - (endColumn > 0 ? endColumn + kColGap : 0));
    const int titleLineW = std::max(0, textW - (m_compact && trailingW > 0 ? trailingW + kColGap : 0));

    // The title line: the title, its badges beside it when they fit, the trailing text at the end.
    const int titleLine = row.badges.isEmpty() ? m.titleH : std::max(m.titleH, m.badgeH);
    const QList<int> bWidths = badgeWidths(row.badges, m.badge);
    const int badgesW = row.badges.isEmpty() ? 0 : rowOfWidths(bWidths, kBadgeGap) + kBadgeGap;
    const int titleAdvance = textWidth(m.title, row.title);
    // The badges stand beside the title while the whole title fits there, else on a line under it.
    bool badgesInline = row.badges.isEmpty() || titleLineW >= badgesW + titleAdvance;
    // Once the badges have moved under the title, the title has the full line for itself and is
    // cut only if it is wider than that.
    const int titleRoom = badgesInline ? titleLineW - badgesW : titleLineW;
    int titleW = std::min(titleAdvance, std::max(0, titleRoom));
    g.title = QRect(textX, in.top(), titleW, titleLine);
    if (row.titleLines != 1) {
        // Wrapped over the line's whole width, the badges after it only while it takes one line.
        const RowTitleLayout wrapped = wrappedRowTitle(row, m, titleLineW, textW, badgesW, titleAdvance);
        badgesInline = wrapped.badgesInline;
        // A title on one line is as wide as its text, so the badges can follow it directly. On
        // several lines it takes the whole text column.
        titleW = wrapped.lines.size() == 1 ? std::min(titleAdvance, titleLineW) : textW;
        g.title = QRect(textX, in.top(), titleW, titleLine + int(wrapped.lines.size() - 1) * m.titleH);
        if (withText)
            g.titleLines = wrapped.lines;
    } else if (withText) {
        g.titleText = elidedText(m.title, row.title, std::max(0, titleRoom));
        g.titleElided = g.titleText != row.title;
    }
    int y = g.title.bottom() + 1;
    // badgesW includes the gap before the first badge, which is not wanted at the end. With a line
    // of 300 and a badgesW of 90 the badges start at 300 - 84 = 216 and end exactly at 300.
    int bx = row.badgesAtEnd && badgesInline ? textX + titleLineW - (badgesW - kBadgeGap)
                                             : textX + titleW + kBadgeGap;
    int by = in.top() + (titleLine - m.badgeH) / 2;
    // The badges get a line of their own from the left edge, and y moves below them so that the
    // subtitles follow under the badges.
    if (!badgesInline) {
        bx = textX;
        by = y + kLineGap;
        y = by + m.badgeH;
    }
    const int badgeEnd = textX + (badgesInline ? titleLineW : textW);
    for (int w : bWidths) {
        // A badge past the end is narrowed, down to a width of 0, but keeps its place in the list,
        // so the indexes still match the row's badges.
        g.badges.append(QRect(bx, by, std::min(w, std::max(0, badgeEnd - bx)), m.badgeH));
        bx += w + kBadgeGap;
    }
    if (trailingW > 0)
        g.trailing = QRect(in.right() + 1 - trailingW, in.top() + std::max(0, (titleLine - m.trailingH) / 2),
                           trailingW, m.trailingH);

    // Moves y on with each call, so the calls have to come in the order in which the lines stand:
    // the subtitles here, the footer after the tags and the body.
    const auto lineRect = [&](const RecordLine &line) {
        y += kLineGap;
        const int lines = line.lines == 1 ? 1 : int(rowLineTexts(line, textW).size());
        const QRect r(textX, y, textW, lines * m.lineH);
        y += r.height();
        return r;
    };
    for (const RecordLine &line : row.subtitles)
        g.subtitles.append(lineRect(line));
    if (!row.tags.isEmpty()) {
        y += kLineGap + kTagsGap;
        const QList<int> tWidths = badgeWidths(row.tags, m.badge);
        const QList<int> lines = flowLines(tWidths, textW, kBadgeGap);
        // Takes the items from one line's start up to the start of the next; the last line runs to
        // the end of the list. y moves before each further line, and the height of the last one is
        // added after the loop.
        for (qsizetype line = 0; line < lines.size(); ++line) {
            if (line > 0)
                y += m.badgeH + kLineGap;
            const int end = line + 1 < lines.size() ? lines.at(line + 1) : int(tWidths.size());
            int x = textX;
            for (int i = lines.at(line); i < end; ++i) {
                // A tag wider than the whole column is narrowed to it, and paintBadge() then cuts
                // its text.
                g.tags.append(QRect(x, y, std::min(tWidths.at(i), std::max(0, textX + textW - x)), m.badgeH));
                x += tWidths.at(i) + kBadgeGap;
            }
        }
        y += m.badgeH;
    }
    if (!row.body.isEmpty()) {
        y += kLineGap;
        g.bodyLines = wrapLines(row.body, rowBodyFont(row, m), textW, row.bodyLines);
        g.body = QRect(textX, y, textW, int(g.bodyLines.size()) * m.bodyLineH);
        y += g.body.height();
    }
    for (const RecordLine &line : row.footer)
        g.footer.append(lineRect(line));

    // Repeats sideMin of the height cache: the content is at least as high as the avatar and as
    // the end column.
    int sideMin = avatar ? kAvatar : 0;
    int endH = trailingW > 0 ? m.trailingH : 0;
    if (!m_compact && !row.actions.isEmpty())
        endH += (endH > 0 ? kLineGap : 0) + kActionH;
    sideMin = std::max(sideMin, endH);
    const int contentBottom = std::max(y, in.top() + sideMin);

    if (!row.actions.isEmpty()) {
        if (m_compact) {
            // The divider has a gap of 10 above and below and is 1 pixel high. Together with a
            // button line of 32 these are the 53 that chrome counts for a compact row with
            // actions.
            g.dividerY = contentBottom + kDividerGap;
            int ay = g.dividerY + 1 + kDividerGap;
            // The same widths, room and gap as in measureRowWidth, so the buttons wrap into the
            // number of lines the height has room for.
            const QList<int> lines = flowLines(aWidths, in.width(), kActionGap);
            for (qsizetype line = 0; line < lines.size(); ++line) {
                const int first = lines.at(line);
                const int end = line + 1 < lines.size() ? lines.at(line + 1) : int(aWidths.size());
                const int lineW = rowOfWidths(aWidths.mid(first, end - first), kActionGap);
                // Each line is aligned by its own width, so a shorter last line also ends at the
                // right edge.
                int x = m_actionsAlignment & Qt::AlignRight ? in.right() + 1 - lineW : in.left();
                for (int i = first; i < end; ++i) {
                    g.actions.append(QRect(x, ay, aWidths.at(i), kActionH));
                    x += aWidths.at(i) + kActionGap;
                }
                ay += kActionH + kActionGap;
            }
        } else {
            // Under the trailing text when there is one, else centred on the height of the
            // content, which is never less than a button's.
            const int ay = trailingW > 0 ? in.top() + m.trailingH + kLineGap
                                         : in.top() + (contentBottom - in.top() - kActionH) / 2;
            int x = in.right() + 1 - actionsW;
            for (int w : aWidths) {
                g.actions.append(QRect(x, ay, w, kActionH));
                x += w + kActionGap;
            }
        }
    }
    return g;
}

int RecordDelegate::actionAt(const QStyleOptionViewItem &option, const QModelIndex &index, QPoint pos) const
{
    int sourceRow = 0;
    const RecordListModel *model = recordModel(index, &sourceRow);
    if (!model)
        return -1;
    // Disabled buttons are found too, so the caller has to check whether the action may run. The
    // position is in the same coordinates as option.rect, and one between two buttons gives -1.
    const Geometry g = geometry(option.rect, model->row(sourceRow), false);
    for (qsizetype i = 0; i < g.actions.size(); ++i) {
        if (g.actions.at(i).contains(pos))
            return int(i);
    }
    return -1;
}

QRect RecordDelegate::actionRect(const QStyleOptionViewItem &option, const QModelIndex &index,
                                 int action) const
{
    int sourceRow = 0;
    const RecordListModel *model = recordModel(index, &sourceRow);
    if (!model)
        return {};
    const Geometry g = geometry(option.rect, model->row(sourceRow), false);
    // An index out of range gives a null rectangle, as does an index of another model.
    return action >= 0 && action < g.actions.size() ? g.actions.at(action) : QRect();
}

// To be called on the UI thread, as it reads the shared metrics. The measurer keeps the fonts of
// that moment, and layout names the widths, the form and the font generation its heights are for.
RecordListModel::RowMeasurer RecordDelegate::rowMeasurer(int width, bool compact, int otherWidth)
{
    const Metrics &now = metrics();
    RecordListModel::RowMeasurer measurer;
    measurer.layout = {width, otherWidth, compact ? 1 : 0, int(now.generation)};
    // A copy of the fonts: the worker thread measures with them while the UI thread goes on.
    measurer.measure
        = [m = now, width, compact, otherWidth](const RecordRow &row, RecordListModel::HeightCache *heights) {
              // Measured already in these fonts (rows measured again for another width): only the width's
              // part.
              for (const bool form : {false, true}) {
                  // heights points to two entries, wide at 0 and compact at 1, as in measure().
                  // Both forms get the part that does not depend on the width.
                  RecordListModel::HeightCache &c = heights[form ? 1 : 0];
                  if (!c.measured || c.generation != m.generation)
                      measureRecordRow(row, form, m, c);
              }
              RecordListModel::HeightCache &c = heights[compact ? 1 : 0];
              // The other width goes first, so that the main one ends up as the current result and
              // the other is still kept beside it. A width of 0 or less is skipped.
              if (otherWidth > 0 && width > 0)
                  measureRowWidth(row, compact, otherWidth, m, c);
              if (width > 0)
                  measureRowWidth(row, compact, width, m, c);
          };
    return measurer;
}

// An advance of 41.3 with an icon gives 42 + 1 + 16 + 18 = 77. paintBadge() takes off the same
// padding, icon and gap, so the two have to change together.
int RecordDelegate::badgeWidth(const RecordBadge &badge, const QFont &font)
{
    // Rounded up, and a pixel more: a text measured a fraction too narrow would be cut with an ellipsis.
    return int(std::ceil(textAdvance(font, badge.text))) + 1 + 2 * kBadgePadH
        + (badge.icon.isEmpty() ? 0 : kBadgeIcon + 4);
}

void RecordDelegate::paintBadge(QPainter &painter, const QRect &rect, const RecordBadge &badge,
                                const QFont &font)
{
    // A badge narrowed to its padding or less has no room for text, so it is left out entirely.
    if (rect.width() <= 2 * kBadgePadH)
        return;
    const QColor color = badge.color.isValid() ? badge.color : AppTheme::mutedText();
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(AppTheme::withAlpha(color, 0.5), 1));
    painter.setBrush(AppTheme::withAlpha(color, 0.15));
    // Moved in by half a pixel so that the 1 pixel border falls on whole pixels and stays sharp.
    painter.drawRoundedRect(QRectF(rect).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
    QRect text = rect.adjusted(kBadgePadH, 0, -kBadgePadH, 0);
    if (!badge.icon.isEmpty()) {
        paintGlyph(painter, QRect(text.left(), rect.top(), kBadgeIcon, rect.height()), badge.icon, kBadgeIcon,
                   color);
        text.setLeft(text.left() + kBadgeIcon + 4);
    }
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(text, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine,
                     elidedText(font, badge.text, text.width()));
    painter.restore();
}

void RecordDelegate::paintAvatar(QPainter &painter, const QRect &rect, const QString &letters,
                                 const QString &icon, const QColor &color)
{
    const QColor c = orPrimary(color);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(AppTheme::withAlpha(c, 0.2));
    painter.drawEllipse(QRectF(rect));
    if (!letters.isEmpty()) {
        // Two fifths of the height, so 16 in an avatar of 40, and not below 10 in a small one.
        painter.setFont(AppTheme::customFont(std::max(10, rect.height() * 2 / 5), QFont::Bold));
        painter.setPen(c);
        painter.drawText(rect, Qt::AlignCenter | Qt::TextSingleLine, letters);
    } else {
        paintGlyph(painter, rect, icon, rect.height() / 2, c);
    }
    painter.restore();
}

void RecordDelegate::paintPicture(QPainter &painter, const QRect &rect, const QImage &image)
{
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(rect), 8, 8);
    painter.setClipPath(clip);
    // Cropped to fill the square, as a photo in an avatar is.
    const QSize scaled = image.size().scaled(rect.size(), Qt::KeepAspectRatioByExpanding);
    // QRect::center() rounds down for an even size, and the + 1 makes up for it. In a square of 40
    // at 0 the centre is 19, so a picture scaled to 80 by 40 starts at 19 - 40 + 1 = -20 and hangs
    // over by 20 on both sides, where the clip cuts it.
    const QRect target(rect.center().x() - scaled.width() / 2 + 1,
                       rect.center().y() - scaled.height() / 2 + 1, scaled.width(), scaled.height());
    painter.drawImage(target, image);
    painter.restore();
}

void RecordDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                           const QModelIndex &index) const
{
    int sourceRow = 0;
    const RecordListModel *model = recordModel(index, &sourceRow);
    if (!model) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    const Metrics &m = metrics();
    const RecordRow &row = model->row(sourceRow);
    // option.rect has to have the height from sizeHint(), as the content is placed from the top
    // and is not cut at the card's edge.
    const Geometry g = geometry(option.rect, row, true);
    const bool hovered = option.state & QStyle::State_MouseOver;
    const bool focused = option.state & QStyle::State_HasFocus;
    const bool busy = model->isRowBusy(row.key);
    // Empty while the row is busy means that no button stands for the work, and the spinner at the
    // end of this function is used.
    const QString busyAction = busy ? model->busyAction(row.key) : QString();
    // Taken from setHover() and used for the buttons; the card's own highlight follows the view's
    // mouse-over state.
    const bool rowHovered = m_hoverIndex.isValid() && m_hoverIndex == index;

    QPainter &p = *painter;
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The card.
    const QRectF card = QRectF(g.card).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = AppTheme::cardRadius - 4;
    p.setBrush(hovered ? AppTheme::fieldFill() : AppTheme::surface());
    if (row.accent.isValid())
        p.setPen(QPen(row.accent, 1.5));
    else
        p.setPen(QPen(AppTheme::hairline(), 1));
    p.drawRoundedRect(card, radius, radius);
    if (row.tint.isValid()) {
        p.setPen(Qt::NoPen);
        p.setBrush(AppTheme::withAlpha(row.tint, 0.14));
        p.drawRoundedRect(card, radius, radius);
    }
    // A focused action below 0 means that the focus is on the row itself.
    if (focused && m_focusedAction < 0) {
        AppTheme::paintFocusRing(p, g.card, radius);
    } else if (focused) {
        // The ring is on one of the buttons; the row still shows that it is the current one.
        p.setPen(QPen(AppTheme::withAlpha(AppTheme::focusRing(), 0.45), 1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(card, radius, radius);
    }

    if (!g.avatar.isNull()) {
        // While this stays null, because the picture is still loading or has failed, the letters
        // or the icon are painted instead.
        const QImage *picture = nullptr;
        if (!row.avatarImage.isEmpty()) {
            ImageLoader *loader = ImageLoader::instance();
            picture = loader->cached(row.avatarImage);
            // The view repaints when the loader reports the picture (RecordListView).
            if (!picture && !loader->hasFailed(row.avatarImage))
                loader->request(row.avatarImage);
        }
        if (picture)
            paintPicture(p, g.avatar, *picture);
        else
            paintAvatar(p, g.avatar, row.avatarText, row.avatarIcon, row.avatarColor);
    }

    p.setFont(m.title);
    p.setPen(AppTheme::textColor());
    // geometry() fills either titleLines or titleText. The rectangle is a pixel wider than the
    // measured title, so that rounding does not clip its end.
    if (g.titleLines.isEmpty()) {
        p.drawText(QRect(g.title.left(), g.title.top(), g.title.width() + 1, g.title.height()),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, g.titleText);
    }
    for (qsizetype i = 0; i < g.titleLines.size(); ++i) {
        // The first line shares the badges' height, the others follow at the title's own.
        const int lineH = i == 0 ? g.title.height() - int(g.titleLines.size() - 1) * m.titleH : m.titleH;
        // The later lines are counted from the bottom. With a first line of 22 and two more of 20
        // the title is 62 high, and the lines start at 0, 22 and 42.
        const int top
            = i == 0 ? g.title.top() : g.title.bottom() + 1 - int(g.titleLines.size() - i) * m.titleH;
        p.drawText(QRect(g.title.left(), top, g.title.width() + 1, lineH),
                   Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, g.titleLines.at(i));
    }
    for (qsizetype i = 0; i < g.badges.size(); ++i)
        paintBadge(p, g.badges.at(i), row.badges.at(i), m.badge);
    if (!g.trailing.isNull()) {
        p.setFont(m.trailing);
        p.setPen(row.trailingColor.isValid() ? row.trailingColor : AppTheme::textColor());
        p.drawText(g.trailing, Qt::AlignVCenter | Qt::AlignRight | Qt::TextSingleLine, row.trailingText);
    }

    for (qsizetype i = 0; i < g.subtitles.size(); ++i)
        paintRowLine(p, g.subtitles.at(i), row.subtitles.at(i));
    for (qsizetype i = 0; i < g.tags.size(); ++i)
        paintBadge(p, g.tags.at(i), row.tags.at(i), m.badge);
    if (!g.bodyLines.isEmpty()) {
        p.setFont(rowBodyFont(row, m));
        p.setPen(row.bodyColor.isValid() ? row.bodyColor : AppTheme::textColor());
        for (qsizetype i = 0; i < g.bodyLines.size(); ++i) {
            // The same line height that measureRowWidth multiplies by the number of lines.
            const QRect r(g.body.left(), g.body.top() + int(i) * m.bodyLineH, g.body.width(), m.bodyLineH);
            p.drawText(r, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, g.bodyLines.at(i));
        }
    }
    for (qsizetype i = 0; i < g.footer.size(); ++i)
        paintRowLine(p, g.footer.at(i), row.footer.at(i));

    if (g.dividerY >= 0) {
        p.setPen(QPen(AppTheme::hairline(), 1));
        // Half a pixel down, so that the 1 pixel line covers one row of pixels and is not spread
        // over two.
        p.drawLine(QPointF(g.inner.left(), g.dividerY + 0.5), QPointF(g.inner.right() + 1, g.dividerY + 0.5));
    }

    for (qsizetype i = 0; i < g.actions.size(); ++i) {
        const RecordAction &action = row.actions.at(i);
        const QRect r = g.actions.at(i);
        const QRectF box = QRectF(r).adjusted(0.5, 0.5, -0.5, -0.5);
        const QColor color = orPrimary(action.color);
        // A busy row blocks all its buttons, not just the one whose action runs.
        const bool available = action.enabled && !busy;
        const bool hot = available && rowHovered && m_hoverAction == i;
        const bool spinning = busy && busyAction == action.id;
        // Saved for each button, so that the opacity of a disabled one does not carry over to the
        // next.
        p.save();
        // The button whose action runs keeps its full opacity, so its spinner is easy to see among
        // the faded ones.
        if (!available && !spinning)
            p.setOpacity(kDisabledOpacity);
        QColor fg = color;
        switch (action.style) {
        case RecordAction::Style::Filled:
            p.setPen(Qt::NoPen);
            p.setBrush(hot ? color.lighter(115) : color);
            fg = Qt::white;
            break;
        case RecordAction::Style::Icon:
        case RecordAction::Style::Tinted:
            p.setPen(Qt::NoPen);
            p.setBrush(AppTheme::withAlpha(color, hot ? 0.26 : 0.14));
            break;
        case RecordAction::Style::Outlined:
            p.setPen(QPen(AppTheme::withAlpha(color, 0.7), 1));
            p.setBrush(hot ? AppTheme::withAlpha(color, 0.14) : QColor(Qt::transparent));
            break;
        }
        p.drawRoundedRect(box, 8, 8);
        // The spinner replaces both icon and text, while the button keeps its size, so nothing
        // moves when work starts.
        if (spinning) {
            paintSpinner(p, r, fg, m_spinnerAngle);
        } else if (action.style == RecordAction::Style::Icon || action.text.isEmpty()) {
            paintGlyph(p, r, action.icon, kButtonIcon, fg);
        } else {
            QRect content = r.adjusted(kTextButtonPadH, 0, -kTextButtonPadH, 0);
            if (!action.icon.isEmpty()) {
                paintGlyph(p, QRect(content.left(), r.top(), kButtonIcon, r.height()), action.icon,
                           kButtonIcon, fg);
                content.setLeft(content.left() + kButtonIcon + Icons::labelGap);
            }
            p.setFont(m.action);
            p.setPen(fg);
            p.drawText(content, Qt::AlignCenter | Qt::TextSingleLine, action.text);
        }
        p.restore();
        // Painted after the restore, so the ring has full opacity even around a disabled button.
        if (focused && m_focusedAction == i)
            AppTheme::paintFocusRing(p, QRectF(r).adjusted(-3, -3, 3, 3), 10);
    }
    if (busy && busyAction.isEmpty()) {
        // A row busy as a whole, without a button of its own, shows the spinner in its avatar's place.
        const QRect at
            = !g.avatar.isNull() ? g.avatar : QRect(g.title.right() + kBadgeGap, g.title.top(), 18, 18);
        // The avatar is already painted, so a circle in the card's own colour covers it before the
        // spinner is drawn there.
        if (!g.avatar.isNull()) {
            p.setPen(Qt::NoPen);
            p.setBrush(hovered ? AppTheme::fieldFill() : AppTheme::surface());
            p.drawEllipse(QRectF(at));
        }
        paintSpinner(p, at, AppTheme::primary(), m_spinnerAngle);
    }
    p.restore();
}

// Gives the full text of each shortened title, badge, subtitle, footer line, tag and body. The
// trailing text and the buttons are not looked at.
QStringList RecordDelegate::cutTexts(const QStyleOptionViewItem &option, const QModelIndex &index) const
{
    int sourceRow = 0;
    const RecordListModel *model = recordModel(index, &sourceRow);
    if (!model)
        return {};
    const RecordRow &row = model->row(sourceRow);
    // Asks for the text, because titleElided and titleLines are not set without it.
    const Geometry g = geometry(option.rect, row, true);
    QStringList cut;
    if (g.titleElided || (!g.titleLines.isEmpty() && cutsText(g.titleLines, row.title)))
        cut << row.title;
    for (qsizetype i = 0; i < g.badges.size(); ++i) {
        // geometry() narrows a badge only when it runs out of room, so a rectangle below the
        // badge's own width means that its text is cut or not shown at all.
        if (g.badges.at(i).width() < badgeWidth(row.badges.at(i), metrics().badge))
            cut << row.badges.at(i).text;
    }
    const auto lines = [&](const QList<QRect> &rects, const QList<RecordLine> &rowLines) {
        for (qsizetype i = 0; i < rects.size(); ++i) {
            // Wraps the line again at the width of its rectangle, which gives the same lines that
            // paintRowLine() draws.
            if (cutsText(rowLineTexts(rowLines.at(i), rects.at(i).width()), rowLines.at(i).text))
                cut << rowLines.at(i).text;
        }
    };
    lines(g.subtitles, row.subtitles);
    lines(g.footer, row.footer);
    for (qsizetype i = 0; i < g.tags.size(); ++i) {
        if (g.tags.at(i).width() < badgeWidth(row.tags.at(i), metrics().badge))
            cut << row.tags.at(i).text;
    }
    // A body without any room has no lines and so counts as cut.
    if (!row.body.isEmpty() && cutsText(g.bodyLines, row.body))
        cut << row.body;
    return cut;
}

// Handles tool tips on record rows and leaves the other events and models to the base class.
bool RecordDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                               const QModelIndex &index)
{
    int sourceRow = 0;
    const RecordListModel *model = recordModel(index, &sourceRow);
    if (!model || event->type() != QEvent::ToolTip)
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    const RecordRow &row = model->row(sourceRow);
    const Geometry g = geometry(option.rect, row, true);
    QString tip;
    // Also marks whether something was found: while it is null, the next kind of part is tried, so
    // a button comes before the title and the title before the lines. QToolTip hides the tip once
    // the pointer leaves this area.
    QRect area;
    for (qsizetype i = 0; i < g.actions.size(); ++i) {
        if (g.actions.at(i).contains(event->pos())) {
            // A button without a tool tip of its own shows its text.
            tip = row.actions.at(i).toolTip.isEmpty() ? row.actions.at(i).text : row.actions.at(i).toolTip;
            area = g.actions.at(i);
        }
    }
    if (area.isNull() && g.titleElided && g.title.contains(event->pos())) {
        tip = row.title;
        area = g.title;
    }
    const auto lineTip = [&](const QList<QRect> &rects, const QList<RecordLine> &lines) {
        for (qsizetype i = 0; area.isNull() && i < rects.size(); ++i) {
            const QRect r = rects.at(i);
            const RecordLine &line = lines.at(i);
            // Only a line that is really cut gets a tip; a text shown in full needs none.
            if (r.contains(event->pos()) && cutsText(rowLineTexts(line, r.width()), line.text)) {
                tip = line.text;
                area = r;
            }
        }
    };
    lineTip(g.subtitles, row.subtitles);
    lineTip(g.footer, row.footer);
    // Nothing to tell at this point, so a tip left over from another place is hidden. The event
    // still counts as handled, and the base class shows no tip of its own.
    if (tip.isEmpty()) {
        QToolTip::hideText();
        return true;
    }
    // Plain text, escaped: a tool tip that looks like HTML would otherwise be shown as rich text.
    QToolTip::showText(event->globalPos(), Qt::convertFromPlainText(tip, Qt::WhiteSpaceNormal),
                       view->viewport(), area);
    return true;
}

} // namespace brevanta
