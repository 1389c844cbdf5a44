#pragma once

#include "views/dashboard_frame.h"

#include <QMargins>

namespace brevanta {

// The dashboard of administrators and staff: 17 tabs, one shown at a time, in the order of their
// navigation list. Tabs are chosen in the home layout's navigation and by links inside the tabs
// (navigateToTab), which report the new index back.
class AdminDashboard : public DashboardFrame
{
    Q_OBJECT
public:
    static constexpr int tabTotal = 17;

    // The store loaders of each tab, in tab order.
    static QList<Loader> defaultLoaders(LibraryStore *store);

    AdminDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                   QWidget *parent = nullptr);
    // With other loaders in place of the store's (tests).
    AdminDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                   QList<Loader> loaders, QWidget *parent = nullptr);

    void setSelectedIndex(int index) override;
    void _navigateToTab(int index);

    // The page padding of the students, seats and notice-board tabs.
    QMargins _responsiveScreenPadding() const;

protected:
    void _onTabChanged() override;
    DashboardTab *buildTab(int index) override;
};

} // namespace brevanta
