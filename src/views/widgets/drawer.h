#pragma once

#include "views/widgets/overlay.h"

class QVBoxLayout;

namespace brevanta {

// A modal side panel that slides in from the left edge over a scrim; a click outside closes it. It is
// kept for the next opening rather than deleted when it closes.
class Drawer : public Overlay
{
    Q_OBJECT
public:
    explicit Drawer(QWidget *anyWidgetInWindow, int width = 250);

    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    QWidget *content() const { return m_panel; }
    void setDrawerWidth(int width);
    int drawerWidth() const { return m_width; }

    QWidget *panel() const override;

protected:
    void layoutPanel(qreal progress) override;

private:
    PanelSurface *m_panel;
    QVBoxLayout *m_contentLayout;
    int m_width;
};

} // namespace brevanta
