#pragma once

#include "views/dashboard_frame.h"

#include <QHash>
#include <QMargins>
#include <QString>

namespace brevanta {

struct StudentModel;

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

    // --- admin students: the dialogs of the students tab, opened over the dashboard; each returns at once
    //     (students_tab's dialog files) ---
    void _showAddStudentDialog(); // student_form_dialog.cpp; also the overview's "Add Student"
    void _showEditStudentDialog(const StudentModel &student); // student_form_dialog.cpp
    void _showStudentProfileDialog(const StudentModel &student); // student_profile_dialog.cpp
    void _showManualRechargeDialog(const StudentModel &student); // fee_dialogs.cpp
    void _showRefundFeeDialog(const StudentModel &student); // fee_dialogs.cpp
    void _showAdminAttendanceDialog(); // daily_attendance_dialog.cpp
    // --- end ---
    // --- overview, payments and registrations ---
    // Opens the collect-fee dialog for one student whose fee is due (pending_fees.cpp).
    void _showCollectFeeDialog(const QString &dueDate, const QString &name, const QString &seat, int studentId,
                               double amount);
    // The UTR typed into each pending payment's card, by transaction id: it survives every rebuild and
    // tab change until the request is no longer pending.
    QHash<int, QString> _utrDrafts;
    // A request on a row (approve, reject, deny, a notice's switch) keeps that row's buttons disabled
    // until the answer, on every tab that shows the row, also one built anew meanwhile. Keyed
    // "shift:<id>", "recharge:<id>", "registration:<id>", "notice:<id>" (admin_decisions.h); the value
    // names the action that runs. Begin refuses a row whose request runs (admin_decisions.cpp).
    bool _beginDecision(const QString &rowKey, const QString &actionId);
    void _endDecision(const QString &rowKey);
    bool _isDeciding(const QString &rowKey) const { return _decisionsInFlight.contains(rowKey); }
    QString _decisionAction(const QString &rowKey) const { return _decisionsInFlight.value(rowKey); }
    QHash<QString, QString> _decisionsInFlight;
    // --- end ---

    // A tab still to be built: its title alone.
    static DashboardTab *placeholderTab(int index);

protected:
    void _onTabChanged() override;
    DashboardTab *buildTab(int index) override;
};

} // namespace brevanta
