#include "views/root_view.h"

#include "core/off_thread_job.h"
#include "services/library_store.h"
#include "services/store_reader.h"
#include "views/auth_view.h"
#include "views/home_layout.h"

#include "theme/app_theme.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace brevanta {

namespace {

// What the window shows while the saved session is read: the sign-in screen's backdrop with the
// application's name, drawn by itself, so the first frame comes before any screen has been built.
class RestoringScreen : public QWidget
{
public:
    RestoringScreen(const StoreReader *store, QWidget *parent)
        : QWidget(parent)
        , m_read(store)
    {
        setObjectName(QStringLiteral("restoringScreen"));
        setAccessibleName(QStringLiteral("Loading"));
        setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        AuthView::paintBackdrop(p, rect());
        p.setFont(AppTheme::customFont(28, QFont::Bold));
        p.setPen(AppTheme::textColor());
        p.drawText(rect().adjusted(24, 24, -24, -24), Qt::AlignCenter | Qt::TextWordWrap,
                   m_read->app().appName);
    }

private:
    const StoreReader *m_read;
};

} // namespace

RootView::RootView(LibraryStore *store, QWidget *parent)
    : RootView(store, Start::Ready, defaultRestoreLimit, parent)
{ }

RootView::RootView(LibraryStore *store, Start start, std::chrono::milliseconds restoreLimit, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
    , m_read(new StoreReader(store, this))
    , m_restoring(start == Start::RestoringSession)
{
    setObjectName(QStringLiteral("rootView"));
    connect(store, &LibraryStore::changed, this, &RootView::rebuild);
    if (m_restoring) {
        // A keychain that waits on the user (a locked keyring's prompt) must not keep the window blank.
        m_restoreLimit = new QTimer(this);
        m_restoreLimit->setSingleShot(true);
        connect(m_restoreLimit, &QTimer::timeout, this, &RootView::finishRestore);
        m_restoreLimit->start(restoreLimit);
    }
    rebuild();
}

void RootView::finishRestore()
{
    if (!m_restoring)
        return;
    m_restoring = false;
    if (m_restoreLimit)
        m_restoreLimit->stop();
    rebuild();
}

void RootView::rebuild()
{
    if (QWidget *window = this->window())
        window->setWindowTitle(m_read->app().appName);
    Screen wanted = Screen::Home;
    if (!m_read->hasToken())
        wanted = m_restoring ? Screen::Restoring : Screen::SignIn;
    if (m_shown == wanted && m_screen)
        return;
    m_shown = wanted;
    QWidget *next = nullptr;
    switch (wanted) {
    case Screen::Home:
        next = new HomeLayout(
            m_store, [this]() { rebuild(); }, this);
        break;
    case Screen::SignIn:
        next = new AuthView(
            m_store, [this]() { rebuild(); }, this);
        break;
    case Screen::Restoring:
        // Neither screen's controls, so nothing to flash or to focus.
        next = new RestoringScreen(m_read, this);
        break;
    }
    if (m_screen) {
        m_screen->hide();
        m_screen->deleteLater();
    }
    m_screen = next;
    placeScreen();
    next->show();
}

QSize RootView::sizeHint() const
{
    const QScreen *screen = this->screen();
    return initialWindowSize(screen ? screen->availableSize() : QSize(1280, 800));
}

void RootView::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    placeScreen();
}

void RootView::placeScreen()
{
    // No layout: a layout would hand the content's minimum on to the window.
    if (m_screen)
        m_screen->setGeometry(QRect(QPoint(0, 0), size().expandedTo(minimumContentSize)));
}

QSize initialWindowSize(const QSize &available)
{
    // Room for a title bar and the frame, which the size does not include.
    constexpr int frameWidth = 16;
    constexpr int frameHeight = 40;
    const int width = std::min({1280, available.width() * 9 / 10, available.width() - frameWidth});
    const int height = std::min({800, available.height() * 9 / 10, available.height() - frameHeight});
    return QSize(width, height).expandedTo(RootView::minimumContentSize);
}

QMainWindow *createMainWindow(LibraryStore *store, RootView::Start start,
                              std::chrono::milliseconds restoreLimit)
{
    auto *window = new QMainWindow;
    // On the window itself, so no window manager can make it smaller and cut the screen off.
    window->setMinimumSize(RootView::minimumContentSize);
    window->setCentralWidget(new RootView(store, start, restoreLimit, window));
    return window;
}

namespace {

// The rest of the start, after the window is up: the configuration only once the restore has ended.
QCoro::Task<void> configureAfterRestore(LibraryStore *store, QPointer<RootView> root,
                                        QCoro::Task<void> restore)
{
    const QPointer<LibraryStore> alive(store);
    co_await restore;
    if (root)
        root->finishRestore();
    if (alive)
        store->loadAppConfig();
}

} // namespace

QMainWindow *startMainWindow(LibraryStore *store, std::chrono::milliseconds restoreLimit)
{
    // The keychain's answer can take a while (a bus to reach, a keyring to open): the window opens
    // meanwhile, and a restored session then goes straight to its home.
    QCoro::Task<void> restore = store->initPersistence();
    // Without a saved session's records the sign-in screen is what the window shows, from its first frame;
    // a token whose records were lost still brings its home once read, as after a slow read.
    const auto start
        = store->hasSavedSessionRecords() ? RootView::Start::RestoringSession : RootView::Start::Ready;
    QMainWindow *window = createMainWindow(store, start, restoreLimit);
    showMainWindow(window);
    configureAfterRestore(store, qobject_cast<RootView *>(window->centralWidget()), std::move(restore));
    return window;
}

void showMainWindow(QMainWindow *window)
{
    const QScreen *screen = window->screen() ? window->screen() : QGuiApplication::primaryScreen();
    const QRect available = screen ? screen->availableGeometry() : QRect(0, 0, 1280, 800);
    // Without a size of our own the window would open at two thirds of the screen, too small for the
    // wide layout on a laptop.
    window->resize(initialWindowSize(available.size()));
    window->show();
    // The frame is known once shown: centre it on the free area, its title bar never above it.
    QRect frame = window->frameGeometry();
    frame.moveCenter(available.center());
    frame.moveTop(std::max(frame.top(), available.top()));
    frame.moveLeft(std::max(frame.left(), available.left()));
    window->move(frame.topLeft());
}

void endProgram(QMainWindow *window, LibraryStore *store)
{
    // Jobs still on the workers stop at their next step; their owners go next, and with them what the
    // jobs would have handed their results to.
    OffThreadJob::cancelAll();
    delete window;
    delete store;
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    OffThreadJob::waitForWorkers();
}

double clampTextScale(std::optional<double> platformScale)
{
    if (!platformScale)
        return 1.0;
    return std::clamp(*platformScale, 0.85, 1.15);
}

} // namespace brevanta
