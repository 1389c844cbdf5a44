/*
 * Lays its children out through one QBoxLayout whose direction flips between row and column when
 * the measured width crosses the breakpoint. Resizes of the box, resizes of the watched window and
 * breakpoint changes lead to reconsider(), which compares the width with m_breakpoint and, only
 * when the mode changes, calls apply() and emits compactChanged. apply() writes direction, spacing
 * and shared alignment for the current mode, so the spacing and alignment setters call it after
 * storing their values. In Window mode watchWindow() keeps an event filter on the top-level widget
 * and moves it when the box lands in another window.
 */
#include "views/widgets/responsive_box.h"

#include <QEvent>

#include <algorithm>

namespace brevanta {

ResponsiveBox::ResponsiveBox(int breakpoint, Measure measure, QWidget *parent)
    : QWidget(parent)
    , m_breakpoint(breakpoint)
    , m_measure(measure)
    , m_layout(new QBoxLayout(QBoxLayout::LeftToRight, this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    // Set directly rather than through reconsider(), so the starting mode is not announced by
    // compactChanged; isCompact() tells it.
    m_compact = measuredWidth() < m_breakpoint;
    apply();
    watchWindow();
}

void ResponsiveBox::addWidget(QWidget *widget, int stretch, Qt::Alignment alignment)
{
    // The two lists run in parallel by index. An empty alignment marks a widget that follows the
    // shared alignment, which apply() sets again on each change of mode.
    m_widgets.append(widget);
    m_widgetAlignments.append(alignment);
    m_layout->addWidget(widget, stretch,
                        alignment ? alignment : (m_compact ? m_columnAlignment : m_rowAlignment));
}

void ResponsiveBox::addLayout(QLayout *layout, int stretch)
{
    m_layout->addLayout(layout, stretch);
}

void ResponsiveBox::addStretch(int stretch)
{
    m_layout->addStretch(stretch);
}

void ResponsiveBox::setBreakpoint(int breakpoint)
{
    m_breakpoint = breakpoint;
    reconsider();
}

void ResponsiveBox::setSpacings(int rowSpacing, int columnSpacing)
{
    m_rowSpacing = rowSpacing;
    m_columnSpacing = columnSpacing;
    apply();
}

void ResponsiveBox::setAlignments(Qt::Alignment rowAlignment, Qt::Alignment columnAlignment)
{
    m_rowAlignment = rowAlignment;
    m_columnAlignment = columnAlignment;
    apply();
}

int ResponsiveBox::measuredWidth() const
{
    if (m_measure == Measure::Window) {
        const QWidget *top = window();
        return top ? top->width() : width();
    }
    return width();
}

QSize ResponsiveBox::minimumSizeHint() const
{
    QSize hint = QWidget::minimumSizeHint();
    if (m_measure != Measure::Self || m_compact)
        return hint;
    // A row's own minimum is the sum of its items, which would keep a parent layout from ever
    // shrinking the box below the breakpoint. Items of 200 and 300 therefore ask for 300 here, not
    // for 500 plus spacing.
    int widest = 0;
    for (int i = 0; i < m_layout->count(); ++i)
        widest = std::max(widest, m_layout->itemAt(i)->minimumSize().width());
    const QMargins margins = m_layout->contentsMargins();
    hint.setWidth(widest + margins.left() + margins.right());
    return hint;
}

void ResponsiveBox::watchWindow()
{
    if (m_measure != Measure::Window)
        return;
    QWidget *top = window();
    if (top == m_window)
        return;
    // When the box is itself the top-level widget no filter is installed, because its own
    // resizeEvent() already reports the change.
    if (m_window && m_window != this)
        m_window->removeEventFilter(this);
    m_window = top;
    if (m_window && m_window != this)
        m_window->installEventFilter(this);
    reconsider();
}

void ResponsiveBox::reconsider()
{
    const bool compact = measuredWidth() < m_breakpoint;
    if (compact == m_compact)
        return;
    m_compact = compact;
    apply();
    emit compactChanged(compact);
}

void ResponsiveBox::apply()
{
    m_layout->setDirection(m_compact ? QBoxLayout::TopToBottom : QBoxLayout::LeftToRight);
    // minimumSizeHint() depends on the mode, so parent layouts have to ask for it again.
    updateGeometry();
    m_layout->setSpacing(m_compact ? m_columnSpacing : m_rowSpacing);
    const Qt::Alignment common = m_compact ? m_columnAlignment : m_rowAlignment;
    for (int i = 0; i < m_widgets.size(); ++i) {
        // A destroyed widget leaves a null entry behind, which keeps the indices of both lists
        // matched.
        if (m_widgets.at(i) && !m_widgetAlignments.at(i))
            m_layout->setAlignment(m_widgets.at(i), common);
    }
}

bool ResponsiveBox::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window && event->type() == QEvent::Resize)
        reconsider();
    return QWidget::eventFilter(watched, event);
}

void ResponsiveBox::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    reconsider();
}

bool ResponsiveBox::event(QEvent *event)
{
    // Moving into another window (being put into a layout, a dialog shown) changes what is measured.
    if (event->type() == QEvent::ParentChange || event->type() == QEvent::Show)
        watchWindow();
    return QWidget::event(event);
}

} // namespace brevanta
