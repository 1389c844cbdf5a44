#pragma once

#include "views/dashboard_frame.h"
#include "views/home_sidebar.h"
#include "views/widgets/drawer.h"

#include <QCoroTask>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <chrono>
#include <functional>

class QFrame;
class QHBoxLayout;
class QLabel;
class QToolButton;
class QVBoxLayout;

namespace brevanta {

class ElidedLabel;
class LibraryStore;
class StoreReader;
class Spinner;

// The signed-in frame: the dashboard of the role beside its navigation (a fixed sidebar on wide windows,
// a drawer on compact ones) under a top bar with the heading, "Sync Data" and logout. It also shows every
// error text the store reports in a red snack bar, and reloads the role's data silently on a timer.
class HomeLayout : public QWidget
{
    Q_OBJECT
public:
    static constexpr int wideBreakpoint = 900;
    static constexpr int sidebarWidth = 250;
    static constexpr std::chrono::milliseconds defaultRefreshInterval {120000};

    using Loader = std::function<QCoro::Task<>()>;
    // The loaders a refresh runs for a role.
    using RefreshLoaders = std::function<QList<Loader>(const QString &role)>;
    static QList<Loader> defaultRefreshLoaders(LibraryStore *store, const QString &role);

    // The navigation of each role, from its dashboard's tab table: students get their list,
    // administrators and staff share one list, any other role gets none.
    static const QList<NavItem> &studentItems();
    static const QList<NavItem> &adminItems();
    static const QList<NavItem> &itemsFor(const QString &role);

    HomeLayout(LibraryStore *store, std::function<void()> onLogout, QWidget *parent = nullptr,
               std::chrono::milliseconds refreshInterval = defaultRefreshInterval);
    ~HomeLayout() override;

    // Replaces the store's loaders of a refresh (tests).
    void setRefreshLoaders(RefreshLoaders loaders);

    void rebuild();

    int selectedIndex() const { return m_selectedIndex; }
    QString heading() const;
    bool isWide() const;
    bool isRefreshing() const { return m_isRefreshing; }
    bool isSilentRefreshRunning() const { return m_silentRunning; }
    DashboardFrame *dashboard() const { return m_dashboard; }
    const QTimer &refreshTimer() const { return m_refreshTimer; }
    // The drawer of compact windows, once it has been opened.
    Drawer *drawer() const { return m_drawer; }

    QCoro::Task<> _handleRefresh(bool silent = false);
    // The "Sync Data" button's action.
    QCoro::Task<> _syncData();
    void _handleLogout();
    void _onDashboardIndexChanged(int index);
    void openDrawer();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool focusNextPrevChild(bool next) override;

private:
    enum class RoleView { None, Student, Admin, Other };

    void _onStoreChanged();
    void _onRefreshTick();
    void updateSilence();
    void updateWidthMode();
    void updateRoleView();
    void chooseItem(int index, bool fromDrawer);
    // The order Tab walks the frame in.
    QList<QWidget *> tabOrder() const;
    // The first focus of the frame: the selected navigation item, or the menu button of compact windows.
    void focusNavigation();
    QWidget *buildTopBar();

    LibraryStore *m_store;
    QPointer<LibraryStore> m_storeGuard;
    StoreReader *m_read;
    std::function<void()> m_onLogout;
    RefreshLoaders m_refreshLoaders;

    int m_selectedIndex = 0;
    int m_shownIndex = -1;
    QTimer m_refreshTimer;
    bool m_isRefreshing = false;
    bool m_silentRunning = false;
    bool m_rebuilding = false;
    bool m_rebuildAgain = false;
    bool m_wide = false;
    bool m_focusPlaced = false;

    QFrame *m_sidebar = nullptr;
    SidebarContents *m_sidebarContents = nullptr;
    QPointer<Drawer> m_drawer;
    QPointer<SidebarContents> m_drawerContents;
    QFrame *m_topBar = nullptr;
    QHBoxLayout *m_topBarLayout = nullptr;
    QToolButton *m_menuButton = nullptr;
    QLabel *m_topBarIcon = nullptr;
    ElidedLabel *m_heading = nullptr;
    QToolButton *m_syncButton = nullptr;
    Spinner *m_syncSpinner = nullptr;
    QLabel *m_roleBadge = nullptr;
    QToolButton *m_logoutButton = nullptr;
    QWidget *m_body = nullptr;
    QVBoxLayout *m_bodyLayout = nullptr;
    RoleView m_roleView = RoleView::None;
    QPointer<DashboardFrame> m_dashboard;
    QPointer<QLabel> m_diagnostic;
};

} // namespace brevanta
