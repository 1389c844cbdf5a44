/*
 * Builds a panel whose content sits in a scroll area, and places it against the bottom edge of the
 * overlay. layoutPanel computes the whole geometry from the overlay's size, the content's height
 * and a progress from 0 to 1; the setters for width and scroll control store their value and
 * schedule a new layout.
 */
#include "views/widgets/bottom_sheet.h"

#include "theme/app_theme.h"

#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brevanta {

BottomSheet::BottomSheet(QWidget *anyWidgetInWindow, int topRadius)
    : Overlay(anyWidgetInWindow)
{
    setObjectName(QStringLiteral("bottomSheet"));
    m_panel = new PanelSurface(this);
    m_panel->setObjectName(QStringLiteral("bottomSheetPanel"));
    m_panel->setColor(AppTheme::surface());
    auto *layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, 0, 0, 0);
    m_content = new QWidget;
    m_content->setObjectName(QStringLiteral("bottomSheetContent"));
    m_contentLayout = new QVBoxLayout(m_content);
    m_contentLayout->setContentsMargins(24, 24, 24, 24);
    m_contentLayout->setSpacing(16);
    m_scroll = createScrollArea(m_panel, m_content, QStringLiteral("bottomSheetScroll"));
    layout->addWidget(m_scroll);
    setTopRadius(topRadius);
}

QWidget *BottomSheet::panel() const
{
    return m_panel;
}

void BottomSheet::setScrollControlled(bool scrollControlled)
{
    m_scrollControlled = scrollControlled;
    scheduleLayout();
}

void BottomSheet::setMaxWidth(int width)
{
    m_maxWidth = width;
    scheduleLayout();
}

void BottomSheet::setTopRadius(int radius)
{
    // The lower corners stay square because they meet the window's bottom edge.
    m_panel->setRadii(radius, radius, 0, 0);
}

void BottomSheet::layoutPanel(qreal progress)
{
    const QRect area = rect();
    const int width = std::min(area.width(), m_maxWidth);
    const int room = m_scrollControlled ? area.height() : area.height() * 9 / 16;
    // Wrapped content grows taller as it gets narrower, so its height is asked for at the capped
    // width, not at the window's.
    const int natural
        = m_content->hasHeightForWidth() ? m_content->heightForWidth(width) : m_content->sizeHint().height();
    const int height = std::clamp(natural, 0, room);
    const int shown = static_cast<int>(std::lround(height * std::clamp(progress, 0.0, 1.0)));
    // The panel keeps its full height and slides, so its content isn't laid out anew at each step.
    // QRect::bottom() is one less than the real edge, hence the + 1: in an area 800 high, a panel
    // of 300 at progress 0.5 starts at 650.
    m_panel->setGeometry(area.x() + (area.width() - width) / 2, area.bottom() + 1 - shown, width, height);
}

} // namespace brevanta
