/*
 * Keeps a full-height panel at the overlay's left edge and turns the progress given to layoutPanel
 * into its horizontal position, so sliding moves the panel without resizing it.
 */
#include "views/widgets/drawer.h"

#include "theme/app_theme.h"

#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace brevanta {

Drawer::Drawer(QWidget *anyWidgetInWindow, int width)
    : Overlay(anyWidgetInWindow)
    , m_width(width)
{
    setObjectName(QStringLiteral("drawer"));
    setDeleteOnClose(false);
    m_panel = new PanelSurface(this);
    m_panel->setObjectName(QStringLiteral("drawerPanel"));
    m_panel->setColor(AppTheme::surface());
    m_panel->setRadii(0, 16, 16, 0);
    m_contentLayout = new QVBoxLayout(m_panel);
    m_contentLayout->setContentsMargins(0, 0, 0, 0);
    m_contentLayout->setSpacing(0);
}

QWidget *Drawer::panel() const
{
    return m_panel;
}

void Drawer::setDrawerWidth(int width)
{
    m_width = width;
    scheduleLayout();
}

void Drawer::layoutPanel(qreal progress)
{
    const QRect area = rect();
    // The requested width stays in m_width, so a drawer narrowed by a small window widens again
    // with it.
    const int width = std::min(m_width, area.width());
    const int shown = static_cast<int>(std::lround(width * std::clamp(progress, 0.0, 1.0)));
    // With width 250, progress 0 puts x at -250, just out of sight, 0.5 at -125 and 1 at the edge.
    m_panel->setGeometry(area.x() - width + shown, area.y(), width, area.height());
}

} // namespace brevanta
