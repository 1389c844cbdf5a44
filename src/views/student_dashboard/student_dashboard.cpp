#include "views/student_dashboard/student_dashboard.h"

#include "platform/url_launcher.h"
#include "services/background_attendance_service.h"
#include "services/library_store.h"
#include "views/student_dashboard/checkout_page_dialog.h"

#include <QTimer>

#include <iterator>
#include <type_traits>

namespace brevanta {

namespace {

// A tile draws `icon` in the outlined style and `activeIcon` in the filled one.
NavItem studentNavItem(const char *label, const char *icon, const char *activeIcon = nullptr)
{
    return NavItem {QString::fromLatin1(icon), QString::fromLatin1(activeIcon ? activeIcon : icon),
                    QString::fromUtf8(label)};
}

QCoro::Task<> loadBookingsTab(LibraryStore &store)
{
    co_await store.fetchBookings();
}

QCoro::Task<> loadNotificationsTab(LibraryStore &store)
{
    co_await store.loadStudentNotifications();
    co_await store.loadStudentDashboard();
}

} // namespace

const QList<StudentDashboard::Tab> &StudentDashboard::tabs()
{
    using Store = LibraryStore &;
    static const Tab table[] = {
        {studentNavItem("Dashboard", "dashboard"), [](Store s) { return s.loadStudentDashboard(); },
         &StudentDashboard::_buildDashboardHomeTab},
        // The outlined font draws "bookmark" filled, so this item names the outline glyph itself.
        {studentNavItem("My Bookings", "bookmark_border", "bookmark"), &loadBookingsTab,
         &StudentDashboard::_buildBookingsListTab},
        {studentNavItem("My Reserved Seat", "chair"), [](Store s) { return s.loadSeatsAndPlans(); },
         &StudentDashboard::_buildBookSeatTab},
        {studentNavItem("Receipts", "receipt_long"), [](Store s) { return s.loadStudentWallet(); },
         &StudentDashboard::_buildReceiptsTab},
        {studentNavItem("Attendance History", "history_toggle_off"),
         [](Store s) { return s.loadStudentAttendance(); }, &StudentDashboard::_buildAttendanceHistoryTab},
        {studentNavItem("Rate & Review", "star_outline", "star"),
         [](Store s) { return s.loadStudentRatings(); }, &StudentDashboard::_buildRatingsTab},
        {studentNavItem("Notifications", "notifications"), &loadNotificationsTab,
         &StudentDashboard::_buildNotificationsTab},
        {studentNavItem("My Profile", "account_circle"), [](Store s) { return s.loadStudentDashboard(); },
         &StudentDashboard::_buildProfileTab},
    };
    static_assert(std::extent_v<decltype(table)> == tabTotal, "tabTotal counts the tab table");
    static const QList<Tab> list(std::begin(table), std::end(table));
    return list;
}

QList<DashboardFrame::Loader> StudentDashboard::defaultLoaders(LibraryStore *store)
{
    QList<Loader> loaders;
    for (const Tab &tab : tabs())
        loaders.append([store, load = tab.load]() { return load(*store); });
    return loaders;
}

StudentDashboard::StudentDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                                   QWidget *parent)
    : StudentDashboard(store, selectedIndex, std::move(onIndexChanged), defaultLoaders(store), parent)
{ }

StudentDashboard::StudentDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                                   QList<Loader> loaders, QWidget *parent)
    : DashboardFrame(store, selectedIndex, std::move(onIndexChanged), std::move(loaders), parent)
{
    setObjectName(QStringLiteral("studentDashboard"));
    // The checkout exists before the first tab is built, since a tab may pay through it at once. The
    // launcher is looked up at each launch, so whatever launcher is installed then opens the page.
    _razorpay = new OnlineCheckout([](const QUrl &url) { return urlLauncher()->launch(url); }, this);
    _razorpay->setSuccessHandler([this](const CheckoutSuccess &payload) { _handleRazorpaySuccess(payload); });
    _razorpay->setErrorHandler([this](const CheckoutError &payload) { _handleRazorpayError(payload); });
    _razorpay->setExternalWalletHandler(
        [this](const CheckoutExternalWallet &payload) { _handleRazorpayExternalWallet(payload); });
    _razorpay->setPageHandler([this](OnlineCheckout::PageEvent event) { _handleCheckoutPage(event); });
    start(selectedIndex);
    // The presence ping starts with the first student dashboard of the run and is never stopped; the
    // service ignores later starts, so a dashboard built again after a new login starts no second timer.
    BackgroundAttendanceService::instance().startAutoPingService();
}

StudentDashboard::~StudentDashboard()
{
    // An outcome that arrives after the dashboard has gone is heard by nobody; the listener closes.
    _razorpay->clearHandlers();
    // The page's dialog closes as its opener goes, later than this: it cancels nothing here any more.
    if (_checkoutPageDialog)
        disconnect(_checkoutPageDialog, nullptr, this, nullptr);
}

void StudentDashboard::setSelectedIndex(int index)
{
    const int previous = selectedIndex();
    setSelectedIndexField(index);
    // Equal to the tab shown: the dashboard moved there itself and reported it.
    if (index == previous || index == currentIndex())
        return;
    setCurrentIndex(index);
}

void StudentDashboard::jumpToTab(int index)
{
    if (clampIndex(index) == currentIndex())
        return;
    setCurrentIndex(index);
}

void StudentDashboard::_onTabChanged()
{
    const int index = currentIndex();
    showCurrentTab();
    // Reported once the change has settled, so the home layout is never re-entered from its own rebuild.
    QTimer::singleShot(0, this, [this, index]() { reportIndex(index); });
}

DashboardTab *StudentDashboard::placeholderTab(int index)
{
    return new PlaceholderTab(tabs().at(index).item.label);
}

QString StudentDashboard::tabLabel(int index) const
{
    return index >= 0 && index < tabTotal ? tabs().at(index).item.label : QString();
}

DashboardTab *StudentDashboard::buildTab(int index)
{
    // Any index other than 1 to 7 gives the home tab.
    const int row = index >= 1 && index < tabTotal ? index : 0;
    DashboardTab *tab = (this->*tabs().at(row).build)();
    tab->setObjectName(QStringLiteral("studentTab%1").arg(index));
    return tab;
}

int StudentDashboard::contentMaxWidth(int windowWidth) const
{
    return windowWidth > wideBreakpoint ? maxContentWidth : 0;
}

} // namespace brevanta
