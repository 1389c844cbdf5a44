/*
 * Holds the administrators' tabs in one table of navigation item, load and content builder, and
 * finds a tab in it by position. The constructor hands the table's loads to the frame as loaders,
 * and buildTab runs a row's builder to make that tab's content. Moves come from two sides:
 * setSelectedIndex takes an index from outside, while _navigateToTab moves from within and the new
 * index has to be reported. Comparing currentIndex with the stored selectedIndex tells whether a
 * report is still due, so a move that both sides already know is not reported again.
 */
#include "views/admin_dashboard/admin_dashboard.h"

#include "services/library_store.h"
#include "views/admin_dashboard/admin_decisions.h"

#include <QDate>

#include <iterator>
#include <type_traits>

namespace brevanta {

namespace {

// Both icon fields of the item get the same name, so these tabs look for the same icon in either
// state.
NavItem adminNavItem(const char *label, const char *icon)
{
    return NavItem {QString::fromLatin1(icon), QString::fromLatin1(icon), QString::fromUtf8(label)};
}

// Today's sheet, with the date taken when the load starts (a refresh after midnight loads the new day).
QCoro::Task<> loadTodaysAttendance(LibraryStore &store)
{
    co_await store.loadAdminAttendance(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd")));
}

} // namespace

// The row order is the tab index used by selectedIndex, buildTab and the object names, so moving a
// row renumbers the tabs after it.
const QList<AdminDashboard::Tab> &AdminDashboard::tabs()
{
    using Store = LibraryStore &;
    // The loads are plain function pointers: a lambda here converts to one only while it captures
    // nothing, which is why the store comes in as a parameter. A C array is used because its
    // length is known to the compiler, as the assertion below needs.
    static const Tab table[] = {
        {adminNavItem("Dashboard", "dashboard"), [](Store s) { return s.loadAdminDashboard(); },
         &AdminDashboard::_buildStatsTab},
        {adminNavItem("Library Settings", "store"), [](Store s) { return s.loadBranchUpi(); },
         &AdminDashboard::_buildBranchSettingsTab},
        // The store keeps the last order asked for ("desc" until one is chosen).
        {adminNavItem("Library Photo Gallery", "photo_library"),
         [](Store s) { return s.loadGalleryPhotos(); }, &AdminDashboard::_buildLibraryPhotoGalleryTab},
        {adminNavItem("Student Ratings & Reviews", "star_half"), [](Store s) { return s.loadAdminRatings(); },
         &AdminDashboard::_buildStudentRatingsTab},
        {adminNavItem("Staff Management", "badge"), [](Store s) { return s.loadStaff(); },
         &AdminDashboard::_buildStaffTab},
        {adminNavItem("Students", "people"), [](Store s) { return s.loadAdminStudents(); },
         &AdminDashboard::_buildStudentsTab},
        {adminNavItem("Registration Requests", "how_to_reg"),
         [](Store s) { return s.loadRegistrationRequests(); },
         &AdminDashboard::_buildRegistrationRequestsTab},
        {adminNavItem("Attendance (WiFi)", "fact_check"), &loadTodaysAttendance,
         &AdminDashboard::_buildAttendanceTab},
        {adminNavItem("Manage Seats", "event_seat"), [](Store s) { return s.loadAdminAssets(); },
         &AdminDashboard::_buildSeatManagementTab},
        {adminNavItem("Manage Shifts", "schedule"), [](Store s) { return s.loadAdminAssets(); },
         &AdminDashboard::_buildShiftManagementTab},
        {adminNavItem("Library Plans", "local_offer"), [](Store s) { return s.loadAdminAssets(); },
         &AdminDashboard::_buildLibraryPlansTab},
        {adminNavItem("Bookings", "book_online"), [](Store s) { return s.loadAdminBookings(); },
         &AdminDashboard::_buildBookingsTab},
        {adminNavItem("Payments & Approvals", "payments"), [](Store s) { return s.loadPendingRecharges(); },
         &AdminDashboard::_buildPendingPaymentsTab},
        {adminNavItem("Finance & Reports", "account_balance_wallet"),
         [](Store s) { return s.loadExpenses(); }, &AdminDashboard::_buildExpensesTab},
        {adminNavItem("Reports", "bar_chart"), [](Store s) { return s.loadExpenses(); },
         &AdminDashboard::_buildReportsTab},
        {adminNavItem("Notifications", "campaign"), [](Store s) { return s.loadAdminNotices(); },
         &AdminDashboard::_buildNoticeBoardTab},
        {adminNavItem("Recycle Bin", "delete_sweep"), [](Store s) { return s.loadRecycleBin(); },
         &AdminDashboard::_buildRecycleBinTab},
    };
    static_assert(std::extent_v<decltype(table)> == tabTotal, "tabTotal counts the tab table");
    static const QList<Tab> list(std::begin(table), std::end(table));
    return list;
}

// The loaders keep the bare store pointer and dereference it when they run, so the store must
// outlive them.
QList<DashboardFrame::Loader> AdminDashboard::defaultLoaders(LibraryStore *store)
{
    QList<Loader> loaders;
    for (const Tab &tab : tabs())
        loaders.append([store, load = tab.load]() { return load(*store); });
    return loaders;
}

AdminDashboard::AdminDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                               QWidget *parent)
    : AdminDashboard(store, selectedIndex, std::move(onIndexChanged), defaultLoaders(store), parent)
{ }

// start comes last, in the body: by then m_decisions exists and is connected, and virtual calls
// reach this class's overrides, which they would not do from the base constructor.
AdminDashboard::AdminDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                               QList<Loader> loaders, QWidget *parent)
    : DashboardFrame(store, selectedIndex, std::move(onIndexChanged), std::move(loaders), parent)
    , m_decisions(new AdminDecisions(this))
{
    setObjectName(QStringLiteral("adminDashboard"));
    // A row's buttons follow its decision on whichever tab shows it.
    connect(m_decisions, &AdminDecisions::changed, this, &AdminDashboard::rebuild);
    start(selectedIndex);
}

// The index is stored before the move, so _onTabChanged then finds nothing to report. With tab 5
// already showing and 0 stored, a call with 5 only updates the stored value. A call that repeats
// the stored value moves nothing, whichever tab is showing.
void AdminDashboard::setSelectedIndex(int index)
{
    const int previous = selectedIndex();
    setSelectedIndexField(index);
    if (index == previous || index == currentIndex())
        return;
    setCurrentIndex(index);
}

// An index out of range is clamped first. When the target is already showing no tab change
// follows, so the two steps _onTabChanged would lead to are done here: loading the tab if it has
// no data yet, and reporting an index that differs from the stored one.
void AdminDashboard::_navigateToTab(int index)
{
    const int target = clampIndex(index);
    if (target != currentIndex()) {
        setCurrentIndex(target);
        return;
    }
    if (!isTabLoaded(target))
        _loadTabData(target);
    if (target != selectedIndex())
        reportIndex(target);
}

void AdminDashboard::_onTabChanged()
{
    const int index = currentIndex();
    showCurrentTab();
    if (index != selectedIndex())
        reportIndex(index);
}

// The index must lie within the table: unlike tabLabel and buildTab, this has no fallback.
DashboardTab *AdminDashboard::placeholderTab(int index)
{
    return new PlaceholderTab(tabs().at(index).item.label);
}

QString AdminDashboard::tabLabel(int index) const
{
    return index >= 0 && index < tabTotal ? tabs().at(index).item.label : QString();
}

// The object name keeps the index asked for, not the row used: index 40 builds the overview under
// the name adminTab40.
DashboardTab *AdminDashboard::buildTab(int index)
{
    // Any index outside the other tabs gives the overview.
    const int row = index >= 1 && index < tabTotal ? index : 0;
    DashboardTab *tab = (this->*tabs().at(row).build)();
    tab->setObjectName(QStringLiteral("adminTab%1").arg(index));
    return tab;
}

QMargins AdminDashboard::_responsiveScreenPadding() const
{
    return responsivePaddingFor(windowWidth());
}

// The limit itself counts as wide: 599 gives 10 at the sides and 12 above and below, 600 gives 24
// all round.
QMargins AdminDashboard::responsivePaddingFor(int windowWidth)
{
    if (windowWidth < 600)
        return {10, 12, 10, 12};
    return {24, 24, 24, 24};
}

} // namespace brevanta
