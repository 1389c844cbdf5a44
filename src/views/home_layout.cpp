/*
 * Builds the home screen around one dashboard and keeps navigation, heading, role badge and page
 * in step. The session's active role picks the dashboard, and m_selectedIndex is the state they
 * share: the sidebar, the drawer and the dashboard all change it and then call rebuild(), which
 * updates the parts in place. A timer starts silent refreshes and the sync button visible ones;
 * both run through _handleRefresh(), and the flags m_silentRunning and m_isRefreshing decide
 * through updateSilence() whether the store reports failures. The window's width switches between
 * the sidebar and a menu button that opens the same navigation in a drawer.
 */
#include "views/home_layout.h"

#include "services/library_store.h"
#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/icons.h"
#include "theme/keyboard_focus.h"
#include "views/admin_dashboard/admin_dashboard.h"
#include "views/home_sidebar.h"
#include "views/navigation.h"
#include "views/student_dashboard/student_dashboard.h"
#include "views/widgets/drawer.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/pull_to_refresh_area.h"
#include "views/widgets/snack_bar.h"
#include "views/widgets/spinner.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

#include <vector>

namespace brevanta {

namespace {

// Gives the bookings fetch the shape of a loader, dropping whatever the awaited call returns. The
// pointer is a parameter, so the coroutine's frame holds its own copy; a lambda's capture would
// last only as long as the loader list, which _handleRefresh() lets go once the tasks are started.
QCoro::Task<> fetchBookingsOf(LibraryStore *store)
{
    co_await store->fetchBookings();
}

// Puts quotes around a value so that an empty one still shows in the diagnostic text. Quotes
// inside the value are not escaped.
QString quoted(const QString &value)
{
    return QLatin1Char('"') + value + QLatin1Char('"');
}

// Keeps the order of Dashboard::tabs(), so that a navigation index and a tab index mean the same
// entry.
template<typename Dashboard> QList<NavItem> itemsOf()
{
    QList<NavItem> list;
    for (const typename Dashboard::Tab &tab : Dashboard::tabs())
        list.append(tab.item);
    return list;
}

} // namespace

// The list is built on the first call and kept until the program ends, so callers may hold the
// reference; a later change in what tabs() returns would not reach it.
const QList<NavItem> &HomeLayout::studentItems()
{
    static const QList<NavItem> items = itemsOf<StudentDashboard>();
    return items;
}

const QList<NavItem> &HomeLayout::adminItems()
{
    static const QList<NavItem> items = itemsOf<AdminDashboard>();
    return items;
}

// A role that is neither student nor admin gets a static empty list rather than a temporary,
// because the result is a reference.
const QList<NavItem> &HomeLayout::itemsFor(const QString &role)
{
    static const QList<NavItem> none;
    if (Navigation::isStudentRole(role))
        return studentItems();
    if (Navigation::isAdminRole(role))
        return adminItems();
    return none;
}

// Only lists the calls; nothing is fetched until _handleRefresh() invokes each loader. The lambdas
// keep the bare store pointer, so the store must be alive when they are called. For an unknown
// role the list is empty and a refresh ends at once.
QList<HomeLayout::Loader> HomeLayout::defaultRefreshLoaders(LibraryStore *store, const QString &role)
{
    if (Navigation::isAdminRole(role)) {
        return {
            [store]() { return store->loadAdminDashboard(); },
            [store]() { return store->loadStaff(); },
            [store]() { return store->loadAdminStudents(); },
            [store]() { return store->loadAdminAssets(); },
            [store]() { return store->loadAdminBookings(); },
            [store]() { return store->loadPendingRecharges(); },
            [store]() { return store->loadAdminNotices(); },
            [store]() { return store->loadRegistrationRequests(); },
            [store]() { return store->loadBranchUpi(); },
            [store]() { return store->loadExpenses(); },
        };
    }
    if (Navigation::isStudentRole(role)) {
        return {
            [store]() { return store->loadStudentDashboard(); },
            [store]() { return store->loadStudentWallet(); },
            [store]() { return store->loadSeatsAndPlans(); },
            [store]() { return fetchBookingsOf(store); },
        };
    }
    return {};
}

HomeLayout::HomeLayout(LibraryStore *store, std::function<void()> onLogout, QWidget *parent,
                       std::chrono::milliseconds refreshInterval)
    : QWidget(parent)
    , m_store(store)
    , m_storeGuard(store)
    , m_read(new StoreReader(store, this))
    , m_onLogout(std::move(onLogout))
    , m_refreshLoaders([store](const QString &role) { return defaultRefreshLoaders(store, role); })
{
    setObjectName(QStringLiteral("homeLayout"));
    AppTheme::markPage(this);

    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);

    m_sidebar = new QFrame(this);
    m_sidebar->setObjectName(QStringLiteral("sidebar"));
    m_sidebar->setFixedWidth(sidebarWidth);
    AppTheme::setStyleProperty(m_sidebar, "bar", QStringLiteral("side"));
    // Snack bars float beside the sidebar, never over its log-out.
    SnackBarHost::keepClear(m_sidebar);
    auto *sidebarLayout = new QVBoxLayout(m_sidebar);
    // One pixel stays free on the right, so the contents do not cover the frame's own edge there.
    sidebarLayout->setContentsMargins(0, 0, 1, 0);
    m_sidebarContents = new SidebarContents(m_read, m_sidebar);
    m_sidebarContents->setObjectName(QStringLiteral("sidebarContents"));
    sidebarLayout->addWidget(m_sidebarContents);
    connect(m_sidebarContents, &SidebarContents::itemChosen, this,
            [this](int index) { chooseItem(index, false); });
    connect(m_sidebarContents, &SidebarContents::logoutRequested, this, &HomeLayout::_handleLogout);
    row->addWidget(m_sidebar);

    auto *column = new QVBoxLayout;
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(buildTopBar());
    m_body = new QWidget(this);
    m_body->setObjectName(QStringLiteral("roleView"));
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_body, 1);
    row->addLayout(column, 1);

    // The store is heard in two ways: this signal serves only to pick up error messages, while the
    // reader's handler below redraws the frame's texts.
    connect(store, &LibraryStore::changed, this, &HomeLayout::_onStoreChanged);
    // The frame's own texts follow what they read (the session, the signed-in account); the dashboards'
    // tabs follow their own areas.
    m_read->setHandler([this](StoreAreas) {
        // Signed out, the sign-in screen takes over; nothing here is shown any more.
        if (m_read->hasToken())
            rebuild();
    });
    // The first tick comes from the event loop, one interval after the start, so it cannot run
    // into a half-built layout.
    m_refreshTimer.setObjectName(QStringLiteral("autoRefreshTimer"));
    m_refreshTimer.setInterval(refreshInterval);
    connect(&m_refreshTimer, &QTimer::timeout, this, &HomeLayout::_onRefreshTick);
    m_refreshTimer.start();

    // Both calls need the widgets made above. The width found here may not be final, as the window
    // may not have its size yet; showEvent() and resizeEvent() work it out again.
    updateWidthMode();
    rebuild();
}

// Once the layout is gone, the waiting _handleRefresh() sees its guard empty and returns before
// its own clean-up, so the silence has to be lifted here.
HomeLayout::~HomeLayout()
{
    // A silent refresh still in flight must not leave the store dropping messages.
    if (m_silentRunning && m_storeGuard)
        m_storeGuard->silenceRefreshFailures(false);
}

// Makes the widgets without their changing parts: rebuild() fills in heading, badge and sync icon,
// and updateWidthMode() sets the margins, the heading's font and which widgets show. The heading
// alone stretches, which pushes the actions to the right edge.
QWidget *HomeLayout::buildTopBar()
{
    m_topBar = new QFrame(this);
    m_topBar->setObjectName(QStringLiteral("topBar"));
    AppTheme::setStyleProperty(m_topBar, "bar", QStringLiteral("top"));
    m_topBarLayout = new QHBoxLayout(m_topBar);
    m_topBarLayout->setSpacing(8);

    m_menuButton = new QToolButton(m_topBar);
    m_menuButton->setObjectName(QStringLiteral("menuButton"));
    m_menuButton->setIcon(Icons::icon(QStringLiteral("menu"), Qt::white, 24));
    m_menuButton->setIconSize(QSize(24, 24));
    m_menuButton->setFixedSize(38, 38);
    m_menuButton->setAccessibleName(QStringLiteral("Open navigation menu"));
    m_menuButton->setToolTip(QStringLiteral("Open navigation menu"));
    connect(m_menuButton, &QToolButton::clicked, this, &HomeLayout::openDrawer);
    m_topBarLayout->addWidget(m_menuButton);

    m_topBarIcon = new QLabel(Icons::glyph(QStringLiteral("local_library")), m_topBar);
    m_topBarIcon->setObjectName(QStringLiteral("topBarIcon"));
    m_topBarIcon->setFont(Icons::font(24));
    AppTheme::setStyleProperty(m_topBarIcon, "tone", QStringLiteral("primary"));
    m_topBarLayout->addWidget(m_topBarIcon);

    m_heading = new ElidedLabel(m_topBar);
    m_heading->setObjectName(QStringLiteral("heading"));
    AppTheme::setStyleProperty(m_heading, "tone", QStringLiteral("text"));
    m_topBarLayout->addWidget(m_heading, 1);

    m_syncButton = new QToolButton(m_topBar);
    m_syncButton->setObjectName(QStringLiteral("syncButton"));
    m_syncButton->setIconSize(QSize(22, 22));
    m_syncButton->setFixedSize(38, 38);
    m_syncButton->setAccessibleName(QStringLiteral("Sync Data"));
    m_syncButton->setToolTip(QStringLiteral("Sync Data"));
    m_syncSpinner = new Spinner(m_syncButton, 16, 2);
    m_syncSpinner->setObjectName(QStringLiteral("syncSpinner"));
    m_syncSpinner->setColor(Qt::white);
    // The spinner is a child of the button, outside any layout, so it is centred by hand: (38 -
    // 16) / 2 puts it 11 pixels from the left and the top. A change of either size must be made
    // here too.
    m_syncSpinner->move((38 - 16) / 2, (38 - 16) / 2);
    m_syncSpinner->hide();
    // The returned task is dropped; a QCoro task runs on without its handle, so the click does not
    // wait for the refresh.
    connect(m_syncButton, &QToolButton::clicked, this, [this]() { _syncData(); });
    m_topBarLayout->addWidget(m_syncButton);

    m_roleBadge = new QLabel(m_topBar);
    m_roleBadge->setObjectName(QStringLiteral("roleBadge"));
    m_roleBadge->setTextFormat(Qt::PlainText);
    m_roleBadge->setFont(AppTheme::customFont(11, QFont::Bold));
    AppTheme::setStyleProperty(m_roleBadge, "badge", QStringLiteral("primary"));
    m_roleBadge->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    m_topBarLayout->addWidget(m_roleBadge, 0, Qt::AlignVCenter);

    m_logoutButton = new QToolButton(m_topBar);
    m_logoutButton->setObjectName(QStringLiteral("logoutButton"));
    m_logoutButton->setIcon(Icons::icon(QStringLiteral("logout"), AppTheme::errorColor(), 22));
    m_logoutButton->setIconSize(QSize(22, 22));
    m_logoutButton->setFixedSize(38, 38);
    m_logoutButton->setAccessibleName(QStringLiteral("Log Out"));
    m_logoutButton->setToolTip(QStringLiteral("Log Out"));
    connect(m_logoutButton, &QToolButton::clicked, this, &HomeLayout::_handleLogout);
    m_topBarLayout->addWidget(m_logoutButton);
    return m_topBar;
}

// Takes effect at the next refresh; one already running keeps the tasks it has started. The
// function must not be empty, as _handleRefresh() calls it unchecked, though single loaders in its
// list may be.
void HomeLayout::setRefreshLoaders(RefreshLoaders loaders)
{
    m_refreshLoaders = std::move(loaders);
}

// Measures the window, not this widget. A window exactly as wide as the breakpoint still counts as
// narrow.
bool HomeLayout::isWide() const
{
    return window()->width() > wideBreakpoint;
}

// An index outside the role's items falls back to the role's default heading: with 4 items, 3
// gives the last label, while 4 and -1 give the default.
QString HomeLayout::heading() const
{
    const QList<NavItem> &items = itemsFor(m_read->session().activeRole);
    if (!items.isEmpty() && m_selectedIndex >= 0 && m_selectedIndex < items.size())
        return items.at(m_selectedIndex).label;
    return Navigation::defaultHeading(m_read->session().activeRole);
}

// Safe to call from inside itself: a nested call only asks for another pass. Say the index is 2
// and the dashboard, handed 2, reports 0: _onDashboardIndexChanged() stores 0, its rebuild()
// returns at once, and the second pass draws heading and tiles for 0. The loop ends when a pass
// brings no new index.
void HomeLayout::rebuild()
{
    if (m_rebuilding) {
        // A dashboard reported a tab while we were handing it the index: go round once more.
        m_rebuildAgain = true;
        return;
    }
    m_rebuilding = true;
    do {
        m_rebuildAgain = false;
        const QString &role = m_read->session().activeRole;
        m_heading->setFullText(heading());
        m_roleBadge->setText(Navigation::roleLabel(role));
        m_sidebarContents->rebuild(itemsFor(role), m_selectedIndex);
        // The drawer's contents exist only after the drawer was first opened; until then there is
        // nothing to keep up to date.
        if (m_drawerContents)
            m_drawerContents->rebuild(itemsFor(role), m_selectedIndex);
        m_syncButton->setEnabled(!m_isRefreshing);
        m_syncButton->setIcon(
            m_isRefreshing ? QIcon() : Icons::icon(QStringLiteral("sync"), AppTheme::mutedText(), 22));
        m_syncSpinner->setVisible(m_isRefreshing);
        updateRoleView();
        // Scrolls only when the selection has changed. A rebuild caused by the store or a refresh
        // leaves the sidebar where the user scrolled it.
        if (m_selectedIndex != m_shownIndex) {
            m_shownIndex = m_selectedIndex;
            m_sidebarContents->scrollToSelected();
        }
    } while (m_rebuildAgain);
    m_rebuilding = false;
}

QList<QWidget *> HomeLayout::tabOrder() const
{
    // The navigation (the sidebar's tiles, or the menu button that opens them), the page, then the top
    // bar's actions; the sidebar's log-out comes last, as the other actions do.
    QList<QWidget *> order;
    const bool sidebar = m_sidebar->isVisible();
    if (sidebar) {
        // The log-out button is held back here and added at the very end, so that it appears in
        // the order once.
        for (QWidget *stop : m_sidebarContents->tabStops()) {
            if (stop != m_sidebarContents->logoutButton())
                order.append(stop);
        }
    }
    const QList<QWidget *> topBar = KeyboardFocus::tabStops(m_topBar);
    if (topBar.contains(m_menuButton))
        order.append(m_menuButton);
    order += KeyboardFocus::tabStops(m_body);
    for (QWidget *stop : topBar) {
        if (stop != m_menuButton)
            order.append(stop);
    }
    if (sidebar)
        order.append(m_sidebarContents->logoutButton());
    return order;
}

// Qt passes Tab up from a focused child through its parents, so the key arrives here from the
// controls inside too. Qt's own order is used only when moveFocus() reports that it did not move
// the focus.
bool HomeLayout::focusNextPrevChild(bool next)
{
    return KeyboardFocus::moveFocus(tabOrder(), next) || QWidget::focusNextPrevChild(next);
}

void HomeLayout::focusNavigation()
{
    // Asks the window rather than the application, because a window that is not active yet already
    // knows which widget will get the focus. A visible control in this layout that has it keeps
    // it.
    QWidget *focus = window()->focusWidget();
    if (focus && isAncestorOf(focus) && focus->isVisible())
        return;
    QWidget *start = isWide() ? static_cast<QWidget *>(m_sidebarContents->selectedTile()) : m_menuButton;
    if (!start)
        return;
    // Signed in from the keyboard, the focus shows where the keyboard goes on; after a click, or in a
    // window that opened on a saved session, it waits there quietly.
    start->setFocus(KeyboardFocus::lastInputWasKeyboard() ? Qt::TabFocusReason : Qt::MouseFocusReason);
}

// Swaps the page only when the kind of view changes. Two roles of the same kind keep the same
// dashboard, with its loaded tabs and scroll offsets, and only the index is handed on.
void HomeLayout::updateRoleView()
{
    const QString &role = m_read->session().activeRole;
    const RoleView wanted = Navigation::isStudentRole(role) ? RoleView::Student
        : Navigation::isAdminRole(role)                     ? RoleView::Admin
                                                            : RoleView::Other;
    const int itemCount = static_cast<int>(itemsFor(role).size());
    // The admin dashboard gets only an index that exists: with 9 items, 8 stays 8, while 9 and -1
    // become 0. The student dashboard gets the index as it is.
    const int adminIndex = m_selectedIndex >= 0 && m_selectedIndex < itemCount ? m_selectedIndex : 0;
    auto onIndexChanged = [this](int index) { _onDashboardIndexChanged(index); };
    if (wanted != m_roleView) {
        for (QWidget *old :
             {static_cast<QWidget *>(m_dashboard.data()), static_cast<QWidget *>(m_diagnostic.data())}) {
            if (!old)
                continue;
            // The old page leaves the layout and the screen now but is deleted from the event
            // loop, since a call from the old dashboard may still be on the stack.
            m_bodyLayout->removeWidget(old);
            old->hide();
            old->deleteLater();
        }
        // deleteLater() leaves the old objects alive for a while, so the pointers are cleared by
        // hand; otherwise the code below would go on using the dashboard that is leaving.
        m_dashboard = nullptr;
        m_diagnostic = nullptr;
        m_roleView = wanted;
        if (wanted == RoleView::Student) {
            m_dashboard = new StudentDashboard(m_store, m_selectedIndex, onIndexChanged, m_body);
        } else if (wanted == RoleView::Admin) {
            m_dashboard = new AdminDashboard(m_store, adminIndex, onIndexChanged, m_body);
        } else {
            auto *label = new QLabel(m_body);
            label->setObjectName(QStringLiteral("diagnosticText"));
            label->setTextFormat(Qt::PlainText);
            label->setAlignment(Qt::AlignCenter);
            label->setWordWrap(true);
            AppTheme::setStyleProperty(label, "tone", QStringLiteral("white"));
            m_diagnostic = label;
        }
        QWidget *shown = m_dashboard ? static_cast<QWidget *>(m_dashboard.data()) : m_diagnostic.data();
        m_bodyLayout->addWidget(shown);
        shown->show();
    }
    if (m_dashboard)
        m_dashboard->setSelectedIndex(wanted == RoleView::Admin ? adminIndex : m_selectedIndex);
    // Filled on each pass, so the text follows the session. A missing user or student reads
    // "null", and of the token only its presence is told, as "true" or "false".
    if (m_diagnostic) {
        const QString userRole
            = m_read->session().currentUser ? m_read->session().currentUser->role : QStringLiteral("null");
        const QString studentId = m_read->studentData().currentStudent
            ? QString::number(m_read->studentData().currentStudent->id)
            : QStringLiteral("null");
        const QString token = m_read->hasToken() ? QStringLiteral("true") : QStringLiteral("false");
        m_diagnostic->setText(QStringList {QStringLiteral("Unauthorized view."),
                                           QStringLiteral("Active role: ") + quoted(role),
                                           QStringLiteral("Current User role: ") + quoted(userRole),
                                           QStringLiteral("Current Student: ") + quoted(studentId),
                                           QStringLiteral("Token: ") + quoted(token)}
                                  .join(QLatin1Char('\n')));
    }
}

// The comparison stops the echo: an index that updateRoleView() has just handed down and that
// comes straight back changes nothing.
void HomeLayout::_onDashboardIndexChanged(int index)
{
    if (index == m_selectedIndex)
        return;
    m_selectedIndex = index;
    rebuild();
}

// Choosing the item already selected still rebuilds and closes the drawer. The page is switched
// before the drawer closes.
void HomeLayout::chooseItem(int index, bool fromDrawer)
{
    m_selectedIndex = index;
    rebuild();
    if (fromDrawer && !isWide() && m_drawer)
        m_drawer->done(0);
}

void HomeLayout::openDrawer()
{
    if (!m_drawer) {
        m_drawer = new Drawer(this, sidebarWidth);
        m_drawerContents = new SidebarContents(m_read, m_drawer->content());
        m_drawerContents->setObjectName(QStringLiteral("drawerContents"));
        m_drawerContents->setFocusCycles(true);
        m_drawer->contentLayout()->addWidget(m_drawerContents);
        connect(m_drawerContents, &SidebarContents::itemChosen, this,
                [this](int index) { chooseItem(index, true); });
        connect(m_drawerContents, &SidebarContents::logoutRequested, this, &HomeLayout::_handleLogout);
        // Earlier rebuilds passed the drawer by because it did not exist, so new contents are
        // filled here once; from now on rebuild() keeps them current.
        m_drawerContents->rebuild(itemsFor(m_read->session().activeRole), m_selectedIndex);
        SnackBarHost::keepClear(m_drawerContents->logoutButton());
    }
    // Opened from the keyboard, the focus shows on the selected tile; opened by a click, it waits there.
    const bool fromKeyboard = KeyboardFocus::showsRing(m_menuButton);
    // Whether the menu button shows its focus ring is read before this call, since opening the
    // drawer can take the focus away from it.
    m_drawer->open();
    m_drawerContents->scrollToSelected();
    if (NavTile *tile = m_drawerContents->selectedTile())
        tile->setFocus(fromKeyboard ? Qt::TabFocusReason : Qt::MouseFocusReason);
}

void HomeLayout::_onStoreChanged()
{
    // Signed out: the sign-in screen takes over, and with it the store's message.
    if (!m_read->hasToken())
        return;
    if (const std::optional<QString> message = m_store->takeErrorMessage())
        SnackBar::show(this, *message, SnackKind::Failure);
}

// Must follow each change of either flag. If the user syncs during a silent refresh, the silence
// is lifted; if that sync ends first, the silence returns until the silent refresh is done.
void HomeLayout::updateSilence()
{
    // Silence belongs to the silent refresh alone: while the user's own refresh runs, failures show.
    m_store->silenceRefreshFailures(m_silentRunning && !m_isRefreshing);
}

// The layout may be destroyed during a wait, so members are touched only before the first wait and
// after the check of the guard. The loop in between uses just the task list, which lives in the
// coroutine's frame.
QCoro::Task<> HomeLayout::_handleRefresh(bool silent)
{
    QPointer<HomeLayout> self(this);
    if (silent) {
        m_silentRunning = true;
        updateSilence();
    }
    // All loaders start at once (tasks run up to their first wait when made); the refresh takes as
    // long as the slowest.
    std::vector<QCoro::Task<>> running;
    // The loader list is a temporary that goes when this loop ends, while the tasks run on. A
    // loader that is itself a coroutine lambda must therefore not read its captures after its
    // first wait.
    for (const Loader &loader : m_refreshLoaders(m_read->session().activeRole)) {
        if (loader)
            running.push_back(loader());
    }
    // Waiting in turn costs no extra time: with loads of 1, 3 and 2 seconds the waits end after 1,
    // 3 and 3 seconds. The try stands inside the loop so that one failure does not cut short the
    // wait for the others.
    for (auto &task : running) {
        try {
            co_await std::move(task);
        } catch (...) {
            // Loaders report their own failures; anything else ends here.
        }
    }
    if (!self)
        co_return;
    if (silent) {
        m_silentRunning = false;
        updateSilence();
    }
}

// A second call during a sync returns at once. The first rebuild() disables the button and shows
// the spinner before the wait, the last one undoes both. A silent refresh already in flight is not
// stopped; the two run side by side.
QCoro::Task<> HomeLayout::_syncData()
{
    if (m_isRefreshing)
        co_return;
    QPointer<HomeLayout> self(this);
    m_isRefreshing = true;
    updateSilence();
    rebuild();
    co_await _handleRefresh(false);
    if (!self)
        co_return;
    m_isRefreshing = false;
    updateSilence();
    rebuild();
}

// A skipped tick is not made up for; the next chance comes one interval later.
void HomeLayout::_onRefreshTick()
{
    // One silent refresh at a time, and none while the user's own refresh runs.
    if (m_isRefreshing || m_silentRunning)
        return;
    _handleRefresh(true);
}

// The timer stops first so that no new refresh starts, and the silence ends before the store logs
// out. Clearing m_silentRunning also leaves the destructor nothing to undo. The callback comes
// last, and nothing after it touches the layout.
void HomeLayout::_handleLogout()
{
    m_refreshTimer.stop();
    if (m_silentRunning) {
        m_silentRunning = false;
        m_store->silenceRefreshFailures(false);
    }
    if (m_drawer && m_drawer->isOpen())
        m_drawer->done(0);
    m_store->logout();
    if (m_onLogout)
        m_onLogout();
}

// Runs on each resize, not only when the breakpoint is crossed, so each step must do no harm when
// repeated.
void HomeLayout::updateWidthMode()
{
    const bool wide = isWide();
    m_wide = wide;
    // With the sidebar on screen, an open drawer would show the same navigation twice.
    if (wide && m_drawer && m_drawer->isOpen())
        m_drawer->done(0);
    // The focus on the part that goes moves to its counterpart, showing as it showed: from the sidebar to
    // the menu button, from the menu button to the sidebar's selected item. Left to Qt, it would fall on
    // the next control of the window, the content.
    QWidget *focus = QApplication::focusWidget();
    QWidget *heir = nullptr;
    if (focus && !wide && m_sidebar->isAncestorOf(focus))
        heir = m_menuButton;
    else if (focus && wide && focus == m_menuButton)
        heir = m_sidebarContents->selectedTile();
    // The part that comes shows first, so that it can take the focus before the other one goes.
    (wide ? static_cast<QWidget *>(m_sidebar) : m_menuButton)->setVisible(true);
    // The ring is read from the old control before setFocus() runs, while that control still has
    // the focus.
    if (heir)
        heir->setFocus(KeyboardFocus::showsRing(focus) ? Qt::TabFocusReason : Qt::MouseFocusReason);
    // The part that comes is visible already, so of these two calls only the one that hides its
    // part has an effect.
    m_sidebar->setVisible(wide);
    m_menuButton->setVisible(!wide);
    m_topBarIcon->setVisible(wide);
    m_roleBadge->setVisible(wide);
    m_topBarLayout->setContentsMargins(wide ? 24 : 8, 12, wide ? 24 : 8, 12);
    m_heading->setFont(AppTheme::customFont(wide ? 16 : 14, QFont::Bold));
}

void HomeLayout::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateWidthMode();
}

void HomeLayout::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // Comes before the focus is placed: focusNavigation() picks the tile or the menu button by
    // width, and the one it picks must be visible by then.
    updateWidthMode();
    // Once: afterwards the focus is the user's.
    if (!m_focusPlaced) {
        m_focusPlaced = true;
        focusNavigation();
    }
}

} // namespace brevanta
