#pragma once

#include "views/dashboard_frame.h"
#include "views/nav_item.h"

#include <QHash>
#include <QMargins>
#include <QString>

namespace brevanta {

class AdminDecisions;

// The dashboard of administrators and staff: 17 tabs, one shown at a time, in the order of their
// navigation list. Tabs are chosen in the home layout's navigation and by links inside the tabs
// (navigateToTab), which report the new index back.
class AdminDashboard : public DashboardFrame
{
    Q_OBJECT
public:
    static constexpr int tabTotal = 17;

    // One tab: its navigation item, the load of its first showing (and of a pull-to-refresh) and the
    // builder of its content.
    struct Tab
    {
        NavItem item;
        QCoro::Task<> (*load)(LibraryStore &store);
        DashboardTab *(AdminDashboard::*build)();
    };
    // The tabs in navigation order; a tab's position is its index.
    static const QList<Tab> &tabs();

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
    static QMargins responsivePaddingFor(int windowWidth);

    // The students tab's search text and status filter, kept while the dashboard lives so the tab shows
    // them again when it is shown again.
    QString _searchQuery;
    QString _statusFilter = QStringLiteral("all");
    // The payments tab's sub-view.
    int _paymentsSubTab = 0;

    // The tabs' contents, in tab order; each is defined in its tab's own file.
    DashboardTab *_buildStatsTab(); // overview_tab.cpp
    DashboardTab *_buildBranchSettingsTab(); // panels/branch_settings_panel.cpp
    DashboardTab *_buildLibraryPhotoGalleryTab(); // panels/photo_gallery_panel.cpp
    DashboardTab *_buildStudentRatingsTab(); // panels/student_ratings_panel.cpp
    DashboardTab *_buildStaffTab(); // panels/staff_management_panel.cpp
    DashboardTab *_buildStudentsTab(); // students_tab.cpp
    DashboardTab *_buildRegistrationRequestsTab(); // panels/registration_requests_panel.cpp
    DashboardTab *_buildAttendanceTab(); // panels/attendance_panel.cpp
    DashboardTab *_buildSeatManagementTab(); // seat_management_tab.cpp
    DashboardTab *_buildShiftManagementTab(); // panels/shift_management_panel.cpp
    DashboardTab *_buildLibraryPlansTab(); // panels/library_plans_panel.cpp
    DashboardTab *_buildBookingsTab(); // bookings_tab.cpp
    DashboardTab *_buildPendingPaymentsTab(); // payments_tab.cpp
    DashboardTab *_buildExpensesTab(); // finance_tab.cpp
    DashboardTab *_buildReportsTab(); // reports_tab.cpp
    DashboardTab *_buildNoticeBoardTab(); // notice_board_tab.cpp
    DashboardTab *_buildRecycleBinTab(); // panels/recycle_bin_panel.cpp

    // The decisions running on rows and the UTRs typed into pending payments, shared by the tabs that
    // show those rows and kept while the dashboard lives.
    AdminDecisions *decisions() const { return m_decisions; }

    // A tab still to be built: its title alone.
    static DashboardTab *placeholderTab(int index);

protected:
    void _onTabChanged() override;
    DashboardTab *buildTab(int index) override;
    QString tabLabel(int index) const override;

private:
    AdminDecisions *m_decisions;
};

} // namespace brevanta
