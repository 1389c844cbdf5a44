/*
 * Draws a line edit's placeholder over the field, on as many lines as its width asks for, and sets
 * the field's height to fit them. The event filter drives it: changes of size, font, style or
 * direction lead to updateHeight(), and a paint event goes through the field first and is then
 * followed by paintHint(). Measuring and painting both use textRoom() and linesAt(), so they break
 * the text alike.
 */
#include "views/widgets/wrapped_hint.h"

#include "theme/app_theme.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QTextLayout>

#include <algorithm>

namespace brevanta {

namespace {

// QLineEdit keeps this much clear at either side of its text, inside the text margins.
constexpr int kLineEditMargin = 2;

} // namespace

WrappedHint::WrappedHint(QLineEdit *edit)
    : QObject(edit)
    , m_edit(edit)
    , m_minHeight(edit->minimumHeight())
    , m_maxHeight(edit->maximumHeight())
{
    edit->installEventFilter(this);
    hideOwnPlaceholder();
    updateHeight();
}

WrappedHint *WrappedHint::add(QLineEdit *edit)
{
    if (!edit)
        return nullptr;
    // A second object on the same field would take the raised height for the field's own limits
    // and paint the hint twice.
    if (WrappedHint *existing = of(edit))
        return existing;
    return new WrappedHint(edit);
}

WrappedHint *WrappedHint::of(const QLineEdit *edit)
{
    return edit ? edit->findChild<WrappedHint *>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

QRect WrappedHint::textRoom() const
{
    QStyleOptionFrame option;
    option.initFrom(m_edit);
    option.rect = m_edit->rect();
    option.lineWidth = m_edit->hasFrame()
        ? m_edit->style()->pixelMetric(QStyle::PM_DefaultFrameWidth, &option, m_edit)
        : 0;
    option.midLineWidth = 0;
    option.state |= QStyle::State_Sunken;
    QRect room = m_edit->style()->subElementRect(QStyle::SE_LineEditContents, &option, m_edit);
    room = room.marginsRemoved(m_edit->textMargins());
    // The buttons of the line edit's actions stand at its ends.
    for (const QWidget *side : m_edit->findChildren<QWidget *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (!side->isVisibleTo(m_edit))
            continue;
        const QRect at = side->geometry();
        // A button belongs to the half its centre lies in: in a field 300 wide, one at x 276 to
        // 295 has its centre at 285 and brings the right edge to 275 at most.
        if (at.center().x() < m_edit->width() / 2)
            room.setLeft(std::max(room.left(), at.right() + 1));
        else
            room.setRight(std::min(room.right(), at.left() - 1));
    }
    return room.adjusted(kLineEditMargin, 0, -kLineEditMargin, 0);
}

QStringList WrappedHint::linesAt(int width) const
{
    const QString hint = m_edit->placeholderText();
    // The list has at least one entry, even for an empty hint. While the field has no usable width
    // the hint counts as one line, so nothing grows too early.
    if (hint.isEmpty() || width <= 0)
        return {hint};
    QTextLayout layout(hint, m_edit->font());
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width decides how much text this line takes, and the next createLine() starts where
        // it ends.
        line.setLineWidth(width);
        lines.append(hint.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines.isEmpty() ? QStringList {hint} : lines;
}

QStringList WrappedHint::lines() const
{
    return linesAt(textRoom().width());
}

int WrappedHint::heightFor(int lines) const
{
    // The size hint already holds one line with frame and margins: with a hint of 32 and a spacing
    // of 16, three lines give 32 + 2 * 16 = 64.
    return m_edit->sizeHint().height() + std::max(0, lines - 1) * m_edit->fontMetrics().lineSpacing();
}

bool WrappedHint::isCut() const
{
    return m_edit->height() < heightFor(int(lines().size()));
}

void WrappedHint::updateHeight()
{
    const int count = int(lines().size());
    if (count == m_lines)
        return;
    // Stored before the height is set: the resize that follows comes back here through the filter
    // and must find the count unchanged.
    m_lines = count;
    if (count <= 1) {
        m_edit->setMinimumHeight(m_minHeight);
        m_edit->setMaximumHeight(m_maxHeight);
    } else {
        m_edit->setFixedHeight(heightFor(count));
    }
}

void WrappedHint::hideOwnPlaceholder()
{
    // The line edit would paint the hint on one line, cut; this paints it over the field instead.
    QPalette palette = m_edit->palette();
    bool shown = false;
    for (const auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled})
        shown = shown || palette.color(group, QPalette::PlaceholderText).alpha() != 0;
    // setPalette() below sends a PaletteChange that leads back here; that second pass finds all
    // three groups transparent and stops.
    if (!shown)
        return;
    palette.setColor(QPalette::PlaceholderText, Qt::transparent);
    m_edit->setPalette(palette);
}

bool WrappedHint::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit)
        return false;
    switch (event->type()) {
    case QEvent::Polish:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        // A style sheet's polish sets the palette afresh.
        hideOwnPlaceholder();
        if (event->type() == QEvent::StyleChange) {
            // The count may stay the same while the height of a line changes, so it is forgotten
            // to get past the early return.
            m_lines = -1;
            updateHeight();
        }
        break;
    case QEvent::FontChange:
        m_lines = -1;
        updateHeight();
        break;
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::LayoutDirectionChange:
        updateHeight();
        break;
    case QEvent::Paint:
        if (!m_painting) {
            m_painting = true;
            // The field gets the same event again, and with m_painting set this filter lets it
            // through to draw itself. The hint then goes on top, still within the paint event, and
            // returning true keeps the field from drawing over it.
            QCoreApplication::sendEvent(m_edit, event);
            m_painting = false;
            paintHint();
            return true;
        }
        break;
    default:
        break;
    }
    return false;
}

void WrappedHint::paintHint()
{
    const Qt::Alignment align = QStyle::visualAlignment(m_edit->layoutDirection(), m_edit->alignment());
    // As QLineEdit: no hint once there is text, nor in a centred field that has the focus.
    if (!m_edit->text().isEmpty() || m_edit->placeholderText().isEmpty()
        || ((align & Qt::AlignHCenter) && m_edit->hasFocus()))
        return;
    const QRect room = textRoom();
    QStringList shown = linesAt(room.width());
    // A new hint or a first layout: the height follows once this paint is done.
    if (int(shown.size()) != m_lines)
        QMetaObject::invokeMethod(this, &WrappedHint::updateHeight, Qt::QueuedConnection);
    const QFontMetrics metrics(m_edit->font());
    // The last line needs no leading: with a height of 46, a leading of 2 and a spacing of 16, (46
    // + 2) / 16 = 3 lines fit.
    const int fit = std::max(1, (room.height() + metrics.leading()) / metrics.lineSpacing());
    if (shown.size() > fit) {
        // Until the field has grown, the lines that do not fit are joined onto the last one that
        // does and elided there.
        const QString rest = shown.mid(fit - 1).join(QLatin1Char(' '));
        shown = shown.mid(0, fit - 1);
        shown.append(metrics.elidedText(rest, Qt::ElideRight, room.width()));
    }
    const int block = int(shown.size()) * metrics.lineSpacing() - metrics.leading();
    int y = room.top() + std::max(0, (room.height() - block + 1) / 2);
    QPainter painter(m_edit);
    painter.setFont(m_edit->font());
    painter.setPen(AppTheme::mutedText());
    const int flags = int(align & Qt::AlignHorizontal_Mask) | Qt::AlignTop | Qt::TextSingleLine;
    for (const QString &line : shown) {
        painter.drawText(QRect(room.left(), y, room.width(), metrics.height()), flags, line);
        y += metrics.lineSpacing();
    }
}

} // namespace brevanta
