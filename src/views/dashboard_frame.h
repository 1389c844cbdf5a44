#pragma once

#include "services/store_reader.h"

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <functional>
#include <optional>

class QHBoxLayout;
class QScrollBar;
class QVBoxLayout;

namespace brevanta {

class LibraryStore;
class PullToRefreshArea;
class Spinner;

// A tab of a dashboard. The frame builds only the tab that is shown, once per showing, after the tab's
// first load; the tab reads the store through its reader (read()), hears every area it has read and
// brings itself up to date in place. rebuild() reads the whole store again (also a test's way to show
// what it put into the store).
//
// A tab scrolls in the frame's pull-to-refresh area as a whole, unless it holds a long list that scrolls
// by itself (RecordList, RecordTable): such a tab returns true from fillsViewport(), and the frame gives it
// exactly the visible height, so the list shows only the rows in sight; pulling the list at its top
// refreshes the tab as a pull on the area does.
class DashboardTab : public QWidget
{
    Q_OBJECT
public:
    // A tab without a store shows nothing of it.
    explicit DashboardTab(LibraryStore *store, QWidget *parent = nullptr);
    virtual void rebuild() { }
    virtual bool fillsViewport() const { return false; }

protected:
    const StoreReader &read() const { return *m_reader; }
    // What a notification of the areas read changes; by default, everything.
    virtual void storeChanged(StoreAreas areas);

private:
    StoreReader *m_reader = nullptr;
    friend class DashboardFrame;
    // Where the frame places the tab it is building: a tab made without a parent is made there, so that
    // its widgets are made in the window. Moved into it when finished, the whole tab would be polished by
    // the style sheet once more.
    static inline QWidget *s_buildParent = nullptr;
};

// A tab whose content is still to come: its title alone.
class PlaceholderTab : public DashboardTab
{
    Q_OBJECT
public:
    PlaceholderTab(const QString &title, QWidget *parent = nullptr);
};

// What a student dashboard and the administrators' dashboard share: one tab shown at a time without a
// tab bar, each tab's data loaded the first time the tab is shown, pull-to-refresh reloading the shown
// tab, and a progress indicator in place of a tab whose first load runs.
class DashboardFrame : public QWidget
{
    Q_OBJECT
public:
    // Loads one tab's data. Store loaders report their own failures and complete normally; anything
    // that escapes one is dropped and leaves the tab unmarked.
    using Loader = std::function<QCoro::Task<>()>;
    using IndexCallback = std::function<void(int)>;

    ~DashboardFrame() override;

    int tabCount() const { return static_cast<int>(m_loaders.size()); }
    int currentIndex() const { return m_current; }
    int selectedIndex() const { return m_selectedIndex; }
    // A tab's mark: its load ended for the branch the store holds now. A branch switch clears every
    // mark, and the tab on screen loads again at once, in place.
    bool isTabLoaded(int index) const { return m_loadedTabs.contains(index); }
    bool isTabLoading() const { return m_isTabLoading; }
    bool isShowingProgress() const { return m_shownProgress; }
    DashboardTab *currentTab() const { return m_tab; }
    PullToRefreshArea *refreshArea() const { return m_refresh; }
    LibraryStore *store() const { return m_store; }
    // How the dashboard's own actions read the store.
    const StoreReader &read() const { return *m_read; }

    // The home layout rebuilt the dashboard with its selected navigation index.
    virtual void setSelectedIndex(int index) = 0;
    // Brings the shown tab up to date with the store.
    void rebuild();

    QCoro::Task<> _loadTabData(int index);
    QCoro::Task<> _refreshActiveTab();

protected:
    DashboardFrame(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                   QList<Loader> loaders, QWidget *parent);

    // Opens on a tab and starts loading it; the subclass calls it at the end of its constructor.
    void start(int initialIndex);
    // Shows a tab, as the tab controller's index setter would: the change settles at once and
    // _onTabChanged runs before this returns.
    void setCurrentIndex(int index);
    // Shows the current tab: a tab not loaded yet starts its load first, so that it is built once, when
    // its data has arrived.
    void showCurrentTab();
    virtual void _onTabChanged() = 0;
    virtual DashboardTab *buildTab(int index) = 0;
    // The navigation label of a tab: what a screen reader calls the area the tab scrolls in.
    virtual QString tabLabel(int) const { return {}; }
    // The widest the content may be in a window of the given width; 0 for no limit.
    virtual int contentMaxWidth(int windowWidth) const;
    virtual int progressPadding() const { return 0; }

    void reportIndex(int index);
    void setSelectedIndexField(int index) { m_selectedIndex = index; }
    int clampIndex(int index) const;
    // The width the layout decisions use: the window's.
    int windowWidth() const;

    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // `inPlace`: the tab stays on screen while its data loads (after a branch switch), instead of the
    // progress indicator.
    QCoro::Task<> loadTab(int index, bool inPlace);
    void followBranchScope();
    void updateContent();
    // The keyboard's focus while the content it stood in is replaced (a link inside a tab): it waits
    // on the frame, then goes on to the new tab's first control, not to what follows in the window.
    void holdFocusFrom(const QList<QWidget *> &leaving);
    void passHeldFocusTo(QWidget *content);
    void updateWidthCap();
    void updateFill();
    // Each tab's own scroll offset: the top when first shown, where the user left it when shown again, in
    // a window as wide as it was then. A tab that fills the viewport keeps the offset of its own list.
    void rememberScroll();
    void restoreScroll();
    // Holds a bar at an offset until the user scrolls it, as the content under it grows.
    void followScroll(QScrollBar *bar, int offset);
    void onScrollRangeChanged();

    LibraryStore *m_store;
    IndexCallback m_onIndexChanged;
    QList<Loader> m_loaders;
    int m_selectedIndex;
    int m_current = 0;
    QSet<int> m_loadedTabs;
    QSet<int> m_loadsInFlight;
    bool m_isTabLoading = false;
    quint64 m_branchGeneration = 0;

    PullToRefreshArea *m_refresh;
    QHBoxLayout *m_hostLayout;
    QWidget *m_column;
    QVBoxLayout *m_columnLayout;
    QPointer<DashboardTab> m_tab;
    QPointer<QWidget> m_progress;
    int m_shownIndex = -1;
    bool m_shownProgress = false;
    struct KeptScroll
    {
        int offset = 0;
        // The window's width when the offset was taken.
        int width = 0;
        // Whose offset it is: in a tab that fills the viewport, the place of its scrolled list among the
        // tab's scroll areas; -1 for the page.
        int list = -1;
    };
    QHash<int, KeptScroll> m_scrollOffsets;
    // The offset the shown tab goes back to as its content grows tall enough; none once the user (or a
    // control coming into view) scrolled it.
    std::optional<int> m_pendingScroll;
    QPointer<QScrollBar> m_pendingBar;
    QList<QMetaObject::Connection> m_pendingBarConnections;
    bool m_settingScroll = false;
    // Whether the frame holds the focus for the tab to come, and whether it showed when it left.
    bool m_holdsFocus = false;
    bool m_heldFocusShowed = false;
    StoreReader *m_read;
};

} // namespace brevanta
