#include "views/student_dashboard/student_dashboard.h"

#include "platform/online_checkout.h"
#include "platform/url_launcher.h"
#include "services/background_attendance_service.h"
#include "services/library_store.h"
#include "views/navigation.h"

#include <QTimer>

namespace brevanta {

namespace {

QCoro::Task<> loadBookings(LibraryStore *store)
{
    co_await store->fetchBookings();
}

QCoro::Task<> loadNotificationsTab(LibraryStore *store)
{
    co_await store->loadStudentNotifications();
    co_await store->loadStudentDashboard();
}

} // namespace

QList<DashboardFrame::Loader> StudentDashboard::defaultLoaders(LibraryStore *store)
{
    return {
        [store]() { return store->loadStudentDashboard(); },
        [store]() { return loadBookings(store); },
        [store]() { return store->loadSeatsAndPlans(); },
        [store]() { return store->loadStudentWallet(); },
        [store]() { return store->loadStudentAttendance(); },
        [store]() { return store->loadStudentRatings(); },
        [store]() { return loadNotificationsTab(store); },
        [store]() { return store->loadStudentDashboard(); },
    };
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
    start(selectedIndex);
    // The presence ping starts with the first student dashboard of the run and is never stopped; the
    // service ignores later starts, so a dashboard built again after a new login starts no second timer.
    BackgroundAttendanceService::instance().startAutoPingService();
}

StudentDashboard::~StudentDashboard()
{
    // An outcome that arrives after the dashboard has gone is heard by nobody; the listener closes.
    _razorpay->clearHandlers();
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
    rebuild();
    const int index = currentIndex();
    // Reported once the change has settled, so the home layout is never re-entered from its own rebuild.
    QTimer::singleShot(0, this, [this, index]() { reportIndex(index); });
    if (!isTabLoaded(index))
        _loadTabData(index);
}

DashboardTab *StudentDashboard::placeholderTab(int index)
{
    return new PlaceholderTab(Navigation::studentItems().at(index).label);
}

DashboardTab *StudentDashboard::buildTab(int index)
{
    using Builder = DashboardTab *(StudentDashboard::*)();
    static constexpr Builder builders[tabTotal] = {
        &StudentDashboard::_buildDashboardHomeTab,     &StudentDashboard::_buildBookingsListTab,
        &StudentDashboard::_buildBookSeatTab,          &StudentDashboard::_buildReceiptsTab,
        &StudentDashboard::_buildAttendanceHistoryTab, &StudentDashboard::_buildRatingsTab,
        &StudentDashboard::_buildNotificationsTab,     &StudentDashboard::_buildProfileTab,
    };
    // Any index other than 1 to 7 gives the home tab.
    // A named local: GCC 12's UBSan reports the guarded ?: inside the member-pointer subscript.
    const int builderIndex = index >= 1 && index < tabTotal ? index : 0;
    DashboardTab *tab = (this->*builders[builderIndex])();
    tab->setObjectName(QStringLiteral("studentTab%1").arg(index));
    return tab;
}

int StudentDashboard::contentMaxWidth(int windowWidth) const
{
    return windowWidth > wideBreakpoint ? maxContentWidth : 0;
}

} // namespace brevanta
