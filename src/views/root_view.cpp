#include "views/root_view.h"

#include "services/library_store.h"
#include "views/auth_view.h"
#include "views/home_layout.h"

#include <QGuiApplication>
#include <QMainWindow>
#include <QResizeEvent>
#include <QScreen>

#include <algorithm>

namespace brevanta {

RootView::RootView(LibraryStore *store, QWidget *parent)
    : QWidget(parent)
    , m_store(store)
{
    setObjectName(QStringLiteral("rootView"));
    connect(store, &LibraryStore::changed, this, &RootView::rebuild);
    rebuild();
}

void RootView::rebuild()
{
    if (QWidget *window = this->window())
        window->setWindowTitle(m_store->appName);
    const bool signedIn = m_store->api->token.has_value();
    if (m_signedIn == signedIn && m_screen)
        return;
    m_signedIn = signedIn;
    QWidget *next = nullptr;
    if (signedIn)
        next = new HomeLayout(
            m_store, [this]() { rebuild(); }, this);
    else
        next = new AuthView(
            m_store, [this]() { rebuild(); }, this);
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

QMainWindow *createMainWindow(LibraryStore *store)
{
    auto *window = new QMainWindow;
    // On the window itself, so no window manager can make it smaller and cut the screen off.
    window->setMinimumSize(RootView::minimumContentSize);
    window->setCentralWidget(new RootView(store, window));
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

double clampTextScale(std::optional<double> platformScale)
{
    if (!platformScale)
        return 1.0;
    return std::clamp(*platformScale, 0.85, 1.15);
}

} // namespace brevanta
