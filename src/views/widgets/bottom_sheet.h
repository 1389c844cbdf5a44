#pragma once

#include "theme/app_theme.h"
#include "views/widgets/overlay.h"

class QScrollArea;
class QVBoxLayout;

namespace brevanta {

// A modal panel that slides up from the bottom of the window over a scrim; a click outside closes it.
// Its content scrolls once it is taller than the room it gets: 9/16 of the window's height, or the whole
// height when scroll-controlled.
class BottomSheet : public Overlay
{
    Q_OBJECT
public:
    static constexpr int defaultMaxWidth = 640;

    explicit BottomSheet(QWidget *anyWidgetInWindow, int topRadius = AppTheme::sheetRadius);

    QVBoxLayout *contentLayout() const { return m_contentLayout; }
    QWidget *content() const { return m_content; }
    void setScrollControlled(bool scrollControlled);
    void setMaxWidth(int width);
    void setTopRadius(int radius);

    QWidget *panel() const override;

protected:
    void layoutPanel(qreal progress) override;

private:
    PanelSurface *m_panel;
    QScrollArea *m_scroll;
    QWidget *m_content;
    QVBoxLayout *m_contentLayout;
    bool m_scrollControlled = false;
    int m_maxWidth = defaultMaxWidth;
};

} // namespace brevanta
