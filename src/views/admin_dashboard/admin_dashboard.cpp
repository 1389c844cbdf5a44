#include "views/admin_dashboard/admin_dashboard.h"

#include "services/library_store.h"
#include "views/navigation.h"

#include <QDate>

namespace brevanta {

namespace {
// Today's sheet, with the date taken when the load starts (a refresh after midnight loads the new day).
QCoro::Task<> loadTodaysAttendance(LibraryStore *store)
{
    co_await store->loadAdminAttendance(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}
} // namespace

QList<DashboardFrame::Loader> AdminDashboard::defaultLoaders(LibraryStore *store)
{
    return {
        [store]() { return store->loadAdminDashboard(); }, // Dashboard
        [store]() { return store->loadBranchUpi(); }, // Library Settings
        [store]() { return store->loadGalleryPhotos(); }, // Library Photo Gallery
        [store]() { return store->loadAdminRatings(); }, // Student Ratings & Reviews
        [store]() { return store->loadStaff(); }, // Staff Management
        [store]() { return store->loadAdminStudents(); }, // Students
        [store]() { return store->loadRegistrationRequests(); }, // Registration Requests
        [store]() { return loadTodaysAttendance(store); }, // Attendance (WiFi)
        [store]() { return store->loadAdminAssets(); }, // Manage Seats
        [store]() { return store->loadAdminAssets(); }, // Manage Shifts
        [store]() { return store->loadAdminAssets(); }, // Library Plans
        [store]() { return store->loadAdminBookings(); }, // Bookings
        [store]() { return store->loadPendingRecharges(); }, // Payments & Approvals
        [store]() { return store->loadExpenses(); }, // Finance & Reports
        [store]() { return store->loadExpenses(); }, // Reports
        [store]() { return store->loadAdminNotices(); }, // Notifications
        [store]() { return store->loadRecycleBin(); }, // Recycle Bin
    };
}

AdminDashboard::AdminDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                               QWidget *parent)
    : AdminDashboard(store, selectedIndex, std::move(onIndexChanged), defaultLoaders(store), parent)
{ }

AdminDashboard::AdminDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                               QList<Loader> loaders, QWidget *parent)
    : DashboardFrame(store, selectedIndex, std::move(onIndexChanged), std::move(loaders), parent)
{
    setObjectName(QStringLiteral("adminDashboard"));
    start(selectedIndex);
}

void AdminDashboard::setSelectedIndex(int index)
{
    const int previous = selectedIndex();
    setSelectedIndexField(index);
    if (index == previous || index == currentIndex())
        return;
    setCurrentIndex(index);
    rebuild();
}

void AdminDashboard::_navigateToTab(int index)
{
    const int target = clampIndex(index);
    if (target != currentIndex()) {
        setCurrentIndex(target);
    } else {
        if (!isTabLoaded(target))
            _loadTabData(target);
        if (target != selectedIndex())
            reportIndex(target);
    }
    rebuild();
}

void AdminDashboard::_onTabChanged()
{
    rebuild();
    const int index = currentIndex();
    if (index != selectedIndex())
        reportIndex(index);
    if (!isTabLoaded(index))
        _loadTabData(index);
}

DashboardTab *AdminDashboard::placeholderTab(int index)
{
    return new PlaceholderTab(Navigation::adminItems().at(index).label);
}

DashboardTab *AdminDashboard::buildTab(int index)
{
    using Builder = DashboardTab *(AdminDashboard::*)();
    static constexpr Builder builders[tabTotal] = {
        &AdminDashboard::_buildStatsTab,
        &AdminDashboard::_buildBranchSettingsTab,
        &AdminDashboard::_buildLibraryPhotoGalleryTab,
        &AdminDashboard::_buildStudentRatingsTab,
        &AdminDashboard::_buildStaffTab,
        &AdminDashboard::_buildStudentsTab,
        &AdminDashboard::_buildRegistrationRequestsTab,
        &AdminDashboard::_buildAttendanceTab,
        &AdminDashboard::_buildSeatManagementTab,
        &AdminDashboard::_buildShiftManagementTab,
        &AdminDashboard::_buildLibraryPlansTab,
        &AdminDashboard::_buildBookingsTab,
        &AdminDashboard::_buildPendingPaymentsTab,
        &AdminDashboard::_buildExpensesTab,
        &AdminDashboard::_buildReportsTab,
        &AdminDashboard::_buildNoticeBoardTab,
        &AdminDashboard::_buildRecycleBinTab,
    };
    // Any index outside the other tabs gives the overview.
    // A named local: GCC 12's UBSan reports the guarded ?: inside the member-pointer subscript.
    const int builderIndex = index >= 1 && index < tabTotal ? index : 0;
    DashboardTab *tab = (this->*builders[builderIndex])();
    tab->setObjectName(QStringLiteral("adminTab%1").arg(index));
    return tab;
}

QMargins AdminDashboard::_responsiveScreenPadding() const
{
    return responsivePaddingFor(windowWidth());
}

QMargins AdminDashboard::responsivePaddingFor(int windowWidth)
{
    if (windowWidth < 600)
        return {10, 12, 10, 12};
    return {24, 24, 24, 24};
}

} // namespace brevanta
