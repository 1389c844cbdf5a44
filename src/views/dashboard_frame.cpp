#include "views/dashboard_frame.h"

#include "services/store_reader.h"
#include "theme/app_theme.h"
#include "theme/keyboard_focus.h"
#include "views/widgets/pull_to_refresh_area.h"
#include "views/widgets/spinner.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace brevanta {

DashboardTab::DashboardTab(LibraryStore *store, QWidget *parent)
    : QWidget(parent ? parent : s_buildParent)
{
    if (store)
        m_reader = new StoreReader(store, this, [this](StoreAreas changed) { storeChanged(changed); });
}

void DashboardTab::storeChanged(StoreAreas)
{
    rebuild();
}

PlaceholderTab::PlaceholderTab(const QString &title, QWidget *parent)
    : DashboardTab(nullptr, parent)
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 24, 24, 24);
    auto *label = new QLabel(title, this);
    label->setObjectName(QStringLiteral("tabTitle"));
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    AppTheme::setTextStyle(label, AppTheme::TextStyle::HeadlineMedium);
    layout->addWidget(label);
    layout->addStretch(1);
}

DashboardFrame::DashboardFrame(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                               QList<Loader> loaders, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_onIndexChanged(std::move(onIndexChanged))
    , m_loaders(std::move(loaders))
    , m_selectedIndex(selectedIndex)
    , m_read(new StoreReader(store, this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_refresh = new PullToRefreshArea(this);
    m_refresh->setObjectName(QStringLiteral("dashboardRefresh"));
    m_refresh->setIndicatorStrokeWidth(2.5);
    m_refresh->setRefreshHandler([this]() { return _refreshActiveTab(); });
    layout->addWidget(m_refresh);

    auto *host = new QWidget;
    host->setObjectName(QStringLiteral("dashboardContent"));
    host->setProperty("scrollContent", true);
    auto *hostLayout = new QHBoxLayout(host);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    m_column = new QWidget(host);
    m_column->setObjectName(QStringLiteral("dashboardColumn"));
    m_column->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    m_columnLayout = new QVBoxLayout(m_column);
    m_columnLayout->setContentsMargins(0, 0, 0, 0);
    m_hostLayout = hostLayout;
    hostLayout->addWidget(m_column);
    m_refresh->setWidget(host);
    m_refresh->viewport()->installEventFilter(this);
    m_branchGeneration = m_read->branchScope().generation;
    m_read->setHandler([this](StoreAreas) { followBranchScope(); });
}

void DashboardFrame::followBranchScope()
{
    const quint64 generation = m_read->branchScope().generation;
    if (generation == m_branchGeneration)
        return;
    m_branchGeneration = generation;
    // Every tab's data was the old branch's: each loads again when it is shown, the shown one now. A
    // load still running notices the switch when it ends.
    m_loadedTabs.clear();
    // The other tabs show another branch's data when next shown: from their tops.
    const KeptScroll kept = m_scrollOffsets.value(m_current);
    m_scrollOffsets.clear();
    m_scrollOffsets.insert(m_current, kept);
    if (!m_loadsInFlight.contains(m_current))
        loadTab(m_current, true);
}

DashboardFrame::~DashboardFrame() = default;

int DashboardFrame::clampIndex(int index) const
{
    return std::clamp(index, 0, tabCount() - 1);
}

int DashboardFrame::windowWidth() const
{
    return window()->width();
}

int DashboardFrame::contentMaxWidth(int) const
{
    return 0;
}

void DashboardFrame::start(int initialIndex)
{
    m_current = clampIndex(initialIndex);
    updateWidthCap();
    showCurrentTab();
}

void DashboardFrame::showCurrentTab()
{
    if (m_loadedTabs.contains(m_current))
        updateContent();
    else
        _loadTabData(m_current);
}

void DashboardFrame::setCurrentIndex(int index)
{
    const int next = clampIndex(index);
    if (next == m_current)
        return;
    m_current = next;
    _onTabChanged();
}

void DashboardFrame::reportIndex(int index)
{
    if (m_onIndexChanged)
        m_onIndexChanged(index);
}

void DashboardFrame::rebuild()
{
    updateContent();
    if (m_tab)
        m_tab->rebuild();
}

QCoro::Task<> DashboardFrame::_loadTabData(int index)
{
    co_await loadTab(index, false);
}

QCoro::Task<> DashboardFrame::loadTab(int index, bool inPlace)
{
    if (index < 0 || index >= tabCount() || m_loadedTabs.contains(index))
        co_return;
    QPointer<DashboardFrame> self(this);
    bool completed = false;
    // A copy: the load must not depend on the frame's list once it has started.
    const Loader loader = m_loaders.at(index);
    const quint64 generation = m_read->branchScope().generation;
    try {
        if (loader) {
            auto running = loader();
            // The loading state comes before the tab: a tab whose data is still to come is not built
            // until it has arrived. A load that ended at once fetched nothing and shows no progress.
            if (!running.isReady()) {
                m_loadsInFlight.insert(index);
                if (!inPlace) {
                    m_isTabLoading = true;
                    updateContent();
                }
            }
            co_await running;
        }
        completed = true;
    } catch (...) {
        // Dropped without a message; the tab stays unmarked so that showing it again retries.
    }
    if (!self)
        co_return;
    m_loadsInFlight.remove(index);
    // What a load begun before a branch switch brought was dropped: the tab is not loaded.
    const bool sameBranch = generation == m_read->branchScope().generation;
    if (completed && sameBranch)
        m_loadedTabs.insert(index);
    if (!inPlace)
        m_isTabLoading = false;
    updateContent();
    if (!sameBranch && index == m_current && !m_loadsInFlight.contains(index))
        loadTab(index, true);
}

QCoro::Task<> DashboardFrame::_refreshActiveTab()
{
    m_loadedTabs.remove(m_current);
    co_await _loadTabData(m_current);
}

void DashboardFrame::updateContent()
{
    const bool progress = m_isTabLoading && !m_loadedTabs.contains(m_current);
    if (m_shownIndex == m_current && m_shownProgress == progress
        && (progress ? bool(m_progress) : bool(m_tab)))
        return;
    holdFocusFrom({m_tab.data(), m_progress.data()});
    rememberScroll();
    // The old content may be the sender of what brought us here (a link inside a tab): delete it later.
    for (QWidget *old : {static_cast<QWidget *>(m_tab.data()), m_progress.data()}) {
        if (!old)
            continue;
        m_columnLayout->removeWidget(old);
        old->hide();
        old->deleteLater();
    }
    m_tab = nullptr;
    m_progress = nullptr;
    m_shownIndex = m_current;
    m_shownProgress = progress;
    if (progress) {
        auto *box = new QWidget(m_column);
        box->setObjectName(QStringLiteral("tabProgress"));
        auto *boxLayout = new QVBoxLayout(box);
        const int pad = progressPadding();
        boxLayout->setContentsMargins(pad, pad, pad, pad);
        auto *spinner = new Spinner(box, 36, 3);
        spinner->setObjectName(QStringLiteral("tabProgressSpinner"));
        spinner->setColor(AppTheme::primary());
        boxLayout->addWidget(spinner, 0, Qt::AlignCenter);
        m_progress = box;
        m_columnLayout->addWidget(box);
        box->show();
    } else {
        DashboardTab::s_buildParent = m_column;
        DashboardTab *tab = buildTab(m_current);
        DashboardTab::s_buildParent = nullptr;
        tab->setParent(m_column);
        m_tab = tab;
        m_columnLayout->addWidget(tab);
        tab->show();
        passHeldFocusTo(tab);
    }
    updateFill();
    restoreScroll();
    // The page's first Tab stop is the area it scrolls in, not anything in the tab: it carries the page's
    // name, so a screen reader says where Tab went.
    m_refresh->setAccessibleName(tabLabel(m_current));
    m_refresh->setAccessibleDescription(QStringLiteral("Scrolls with the arrow keys; F5 refreshes the page"));
}

void DashboardFrame::rememberScroll()
{
    if (!m_tab || m_shownProgress || m_shownIndex < 0)
        return;
    KeptScroll kept {.offset = m_refresh->verticalScrollBar()->value(), .width = windowWidth()};
    if (m_tab->fillsViewport()) {
        // The page stands still; the list the user scrolled is the one shown that is off its top.
        kept.offset = 0;
        const QList<QAbstractScrollArea *> areas = m_tab->findChildren<QAbstractScrollArea *>();
        for (qsizetype i = 0; i < areas.size(); ++i) {
            const int value = areas.at(i)->verticalScrollBar()->value();
            if (areas.at(i)->isVisible() && value > 0) {
                kept.offset = value;
                kept.list = int(i);
                break;
            }
        }
    }
    m_scrollOffsets.insert(m_shownIndex, kept);
}

void DashboardFrame::restoreScroll()
{
    // The spinner of a first load stands at the top; a tab at its own offset, which its content may
    // reach only once laid out. At another width the content is laid out anew, and an offset taken
    // before would open the tab somewhere in its middle.
    const KeptScroll kept = m_shownProgress ? KeptScroll {} : m_scrollOffsets.value(m_current);
    const int offset = kept.width == windowWidth() ? kept.offset : 0;
    QScrollBar *bar = m_refresh->verticalScrollBar();
    if (m_tab && !m_shownProgress && kept.list >= 0) {
        const QList<QAbstractScrollArea *> areas = m_tab->findChildren<QAbstractScrollArea *>();
        if (kept.list < areas.size())
            bar = areas.at(kept.list)->verticalScrollBar();
    }
    followScroll(bar, offset);
}

void DashboardFrame::followScroll(QScrollBar *bar, int offset)
{
    for (const QMetaObject::Connection &connection : std::as_const(m_pendingBarConnections))
        disconnect(connection);
    m_pendingBarConnections = {
        connect(bar, &QScrollBar::rangeChanged, this, &DashboardFrame::onScrollRangeChanged),
        connect(bar, &QScrollBar::valueChanged, this,
                [this]() {
                    // The user (or a focus moving into view) scrolled the new tab: its offset is theirs now.
                    if (!m_settingScroll)
                        m_pendingScroll.reset();
                }),
    };
    m_pendingBar = bar;
    m_pendingScroll = offset;
    onScrollRangeChanged();
}

void DashboardFrame::onScrollRangeChanged()
{
    if (!m_pendingScroll || !m_pendingBar)
        return;
    QScrollBar *bar = m_pendingBar;
    const int target = *m_pendingScroll;
    // Held until the user scrolls: the content's height settles over several layout passes (and
    // images), each of which may cut the offset to what fits at that moment.
    m_settingScroll = true;
    bar->setValue(std::min(target, bar->maximum()));
    m_settingScroll = false;
}

void DashboardFrame::holdFocusFrom(const QList<QWidget *> &leaving)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    for (QWidget *old : leaving) {
        if (!old || !old->isAncestorOf(focus))
            continue;
        m_heldFocusShowed = KeyboardFocus::showsRing(focus);
        m_holdsFocus = true;
        // Hiding the focused content would hand the focus to the next control of the window.
        setFocus(Qt::OtherFocusReason);
        return;
    }
}

void DashboardFrame::passHeldFocusTo(QWidget *content)
{
    if (!std::exchange(m_holdsFocus, false) || !hasFocus())
        return;
    const QList<QWidget *> stops = KeyboardFocus::tabStops(content);
    if (!stops.isEmpty())
        stops.constFirst()->setFocus(m_heldFocusShowed ? Qt::OtherFocusReason : Qt::MouseFocusReason);
}

void DashboardFrame::updateFill()
{
    // A tab that fills the viewport is held to its height, however tall its content would like to be.
    const bool fill = m_tab && m_tab->fillsViewport() && !m_shownProgress;
    QWidget *host = m_refresh->widget();
    m_refresh->setVerticalScrollBarPolicy(fill ? Qt::ScrollBarAlwaysOff : Qt::ScrollBarAsNeeded);
    host->setMaximumHeight(fill ? m_refresh->viewport()->height() : QWIDGETSIZE_MAX);
    if (fill)
        m_refresh->verticalScrollBar()->setValue(0);
}

bool DashboardFrame::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_refresh->viewport() && event->type() == QEvent::Resize) {
        // A scroll bar coming or going changes the room the capped column is centred in.
        updateWidthCap();
        updateFill();
    }
    return QWidget::eventFilter(watched, event);
}

void DashboardFrame::updateWidthCap()
{
    // A capped column stands in the middle of the room; margins centre it.
    const int cap = contentMaxWidth(windowWidth());
    const int room = m_refresh->viewport()->width();
    const int side = cap > 0 && room > cap ? (room - cap) / 2 : 0;
    m_hostLayout->setContentsMargins(side, 0, side, 0);
    m_column->setMaximumWidth(cap > 0 ? cap : QWIDGETSIZE_MAX);
}

void DashboardFrame::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    updateWidthCap();
}

void DashboardFrame::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    updateWidthCap();
}

} // namespace brevanta
