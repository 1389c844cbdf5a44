/*
 * Puts painted pictures inside a QLineEdit without subclassing it: each icon is a child object of
 * the edit and an event filter on it. add() widens the edit's text margins by the icon's width and
 * remove() takes that width back. No separate list of icons is kept; the edit's direct children
 * are the record, and iconRect() works out an icon's place from their order. On a paint event the
 * filter lets the edit draw first, then draws over it.
 */
#include "views/widgets/line_edit_icon.h"

#include "theme/app_theme.h"
#include "theme/icons.h"

#include <QCoreApplication>
#include <QEvent>
#include <QPainter>
#include <QStyle>

#include <algorithm>

namespace brevanta {

namespace {

// The sizes QLineEdit gives the buttons of its actions, so that an icon stands where one did.
int lineEditIconExtent(const QLineEdit *edit)
{
    return edit->style()->pixelMetric(QStyle::PM_LineEditIconSize, nullptr, edit);
}

int lineEditIconMargin(const QLineEdit *edit)
{
    return edit->style()->pixelMetric(QStyle::PM_LineEditIconMargin, nullptr, edit);
}

QList<LineEditIcon *> lineEditIconsOf(const QLineEdit *edit)
{
    return edit->findChildren<LineEditIcon *>(QString(), Qt::FindDirectChildrenOnly);
}

bool lineEditIconAtLeft(const QLineEdit *edit, QLineEdit::ActionPosition position)
{
    // Leading in a left-to-right edit gives true == true, trailing in a right-to-left one false ==
    // false; both mean the left end.
    return (position == QLineEdit::LeadingPosition) == (edit->layoutDirection() == Qt::LeftToRight);
}

} // namespace

LineEditIcon::LineEditIcon(QLineEdit *edit, const QString &iconName, QLineEdit::ActionPosition position)
    : QObject(edit)
    , m_edit(edit)
    , m_iconName(iconName)
    , m_icon(Icons::icon(iconName, AppTheme::mutedText(), 20))
    , m_position(position)
{
    edit->installEventFilter(this);
}

LineEditIcon *LineEditIcon::add(QLineEdit *edit, const QString &iconName, QLineEdit::ActionPosition position)
{
    if (!edit || iconName.isEmpty())
        return nullptr;
    auto *icon = new LineEditIcon(edit, iconName, position);
    QMargins margins = edit->textMargins();
    if (lineEditIconAtLeft(edit, position))
        margins.setLeft(margins.left() + icon->width());
    else
        margins.setRight(margins.right() + icon->width());
    edit->setTextMargins(margins);
    edit->update();
    return icon;
}

void LineEditIcon::remove(QLineEdit *edit, QLineEdit::ActionPosition position)
{
    if (!edit)
        return;
    QMargins margins = edit->textMargins();
    // The list is a copy, so deleting an icon inside the loop does not disturb the iteration.
    for (LineEditIcon *icon : lineEditIconsOf(edit)) {
        if (icon->m_position != position)
            continue;
        if (lineEditIconAtLeft(edit, icon->m_position))
            margins.setLeft(std::max(0, margins.left() - icon->width()));
        else
            margins.setRight(std::max(0, margins.right() - icon->width()));
        delete icon;
    }
    edit->setTextMargins(margins);
    edit->update();
}

int LineEditIcon::room(const QLineEdit *edit, QLineEdit::ActionPosition position)
{
    int room = 0;
    for (const LineEditIcon *icon : lineEditIconsOf(edit)) {
        if (icon->m_position == position)
            room += icon->width();
    }
    return room;
}

int LineEditIcon::width() const
{
    // A button of QLineEdit is 6 wider than its icon and stands a margin in from the edge.
    return lineEditIconMargin(m_edit) + lineEditIconExtent(m_edit) + 6;
}

QRect LineEditIcon::iconRect() const
{
    // Further icons of the same end stand inside the earlier ones.
    int offset = lineEditIconMargin(m_edit);
    for (const LineEditIcon *icon : lineEditIconsOf(m_edit)) {
        if (icon == this)
            break;
        if (icon->m_position == m_position)
            offset += icon->width();
    }
    const int extent = lineEditIconExtent(m_edit);
    const int boxWidth = extent + 6;
    // With a margin of 4 and an extent of 16 a box is 22 wide and width() is 26: the first icon at
    // the left has its box at 4 and its picture at 7, the second at 30 and 33.
    const int x = lineEditIconAtLeft(m_edit, m_position) ? offset : m_edit->width() - offset - boxWidth;
    return QRect(x + 3, (m_edit->height() - extent) / 2, extent, extent);
}

bool LineEditIcon::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_edit || event->type() != QEvent::Paint || m_painting)
        return false;
    // The line edit paints itself first; the icon goes on top.
    m_painting = true;
    // Sending the event again runs this filter a second time; m_painting makes that pass return
    // false, so the edit draws itself instead of recursing without end.
    QCoreApplication::sendEvent(m_edit, event);
    m_painting = false;
    QPainter painter(m_edit);
    m_icon.paint(&painter, iconRect(), Qt::AlignCenter,
                 m_edit->isEnabled() ? QIcon::Normal : QIcon::Disabled);
    // The edit has already handled the event above; letting it through would paint the edit again
    // over the icon.
    return true;
}

} // namespace brevanta
