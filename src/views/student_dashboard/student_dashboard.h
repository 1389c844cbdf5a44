#pragma once

#include "views/dashboard_frame.h"

namespace brevanta {

// Everything a signed-in student sees beside the home layout's navigation: eight tabs, one shown at a
// time, in the order of the student's navigation list. The tab changes when the home layout passes a
// new selected index or when a control inside a tab jumps to another tab.
class StudentDashboard : public DashboardFrame
{
    Q_OBJECT
public:
    static constexpr int tabTotal = 8;
    // Wider windows cap the content at this width.
    static constexpr int wideBreakpoint = 900;
    static constexpr int maxContentWidth = 1100;

    // The store loaders of each tab, in tab order.
    static QList<Loader> defaultLoaders(LibraryStore *store);

    // `selectedIndex` is taken unclamped; the dashboard keeps its tab within 0..7.
    StudentDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                     QWidget *parent = nullptr);
    // With other loaders in place of the store's (tests).
    StudentDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                     QList<Loader> loaders, QWidget *parent = nullptr);

    void setSelectedIndex(int index) override;
    // A control inside a tab leads to another tab.
    void jumpToTab(int index);

protected:
    void _onTabChanged() override;
    DashboardTab *buildTab(int index) override;
    int contentMaxWidth(int windowWidth) const override;
    int progressPadding() const override { return 40; }
};

} // namespace brevanta
