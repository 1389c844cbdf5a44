#pragma once

#include "support/widget_helpers.h"
#include "views/dashboard_frame.h"

#include <QCoreApplication>
#include <QScrollArea>
#include <QVBoxLayout>
#include <QWidget>

#include <memory>

namespace brevanta::testing {

// A shown, active window whose content is one screen: the widget that opens dialogs and pickers.
struct ScreenHost
{
    QWidget window;
    QWidget *screen = nullptr;

    explicit ScreenHost(QSize size = QSize(900, 700))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new QWidget(&window);
        screen->setObjectName(QStringLiteral("screen"));
        layout->addWidget(screen);
        showWindow(&window, size);
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
    }

    // Shows a dashboard tab in the screen as the dashboard frame holds it: filling the screen when the tab
    // says fillsViewport(), otherwise in a scroll area at its natural height.
    void hold(DashboardTab *tab)
    {
        auto *layout = new QVBoxLayout(screen);
        layout->setContentsMargins(0, 0, 0, 0);
        if (tab->fillsViewport()) {
            layout->addWidget(tab);
        } else {
            auto *scroll = new QScrollArea(screen);
            scroll->setWidgetResizable(true);
            scroll->setFrameShape(QFrame::NoFrame);
            scroll->setWidget(tab);
            layout->addWidget(scroll);
        }
    }

    // The open overlay of a type over the window, or none.
    template<typename T> T *open() const { return topOverlay<T>(const_cast<QWidget *>(&window)); }
};

// A dashboard tab in a window of its own, inside a scroll area as the dashboard holds it. Usage:
//   TabHost host(360);
//   auto *tab = host.show(new ProfileTab(store));
//   host.shot(QStringLiteral("profile_empty"));      // saves profile_empty_360, the whole tab
class TabHost
{
public:
    explicit TabHost(int width = 800, int height = 700)
        : m_width(width)
        , m_height(height)
    {
        applyTheme();
        m_window = std::make_unique<QWidget>();
        auto *layout = new QVBoxLayout(m_window.get());
        layout->setContentsMargins(0, 0, 0, 0);
        m_scroll = new QScrollArea(m_window.get());
        m_scroll->setWidgetResizable(true);
        m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        layout->addWidget(m_scroll);
    }

    template<typename Tab> Tab *show(Tab *tab)
    {
        m_tab = tab;
        m_scroll->setWidget(tab);
        showWindow(m_window.get(), QSize(m_width, m_height));
        settle();
        return tab;
    }

    QWidget *window() const { return m_window.get(); }
    QWidget *tab() const { return m_tab; }
    int width() const { return m_width; }

    void resize(int width)
    {
        m_width = width;
        m_window->resize(width, m_height);
        settle();
    }

    // Lets pending layouts and the kit's animations run.
    void settle() { waitUntilStill(m_window.get()); }

    // The whole tab, also the part below the window, as <name>_<width>.png.
    void shot(const QString &name)
    {
        settle();
        if (!m_tab)
            return;
        const QSize before = m_tab->size();
        const int height
            = m_tab->hasHeightForWidth() ? m_tab->heightForWidth(before.width()) : m_tab->sizeHint().height();
        m_tab->resize(before.width(), std::max(height, before.height()));
        saveScreenshot(m_tab, name + QStringLiteral("_") + QString::number(m_width));
        m_tab->resize(before);
    }

private:
    int m_width;
    int m_height;
    std::unique_ptr<QWidget> m_window;
    QScrollArea *m_scroll;
    QWidget *m_tab = nullptr;
};

} // namespace brevanta::testing
