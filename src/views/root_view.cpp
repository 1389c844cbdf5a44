#include "views/root_view.h"

#include "services/library_store.h"
#include "views/auth_view.h"
#include "views/home_layout.h"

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
        next = new HomeLayout(m_store, [this]() { rebuild(); }, this);
    else
        next = new AuthView(m_store, [this]() { rebuild(); }, this);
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
    // The window opens at a comfortable size the platform may change: most of the screen, up to a
    // laptop-sized window, and never less than the content's own minimum.
    QSize hint(1280, 800);
    if (const QScreen *screen = this->screen())
        hint = hint.boundedTo(screen->availableSize() * 0.9);
    return hint.expandedTo(minimumContentSize);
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

double clampTextScale(std::optional<double> platformScale)
{
    if (!platformScale)
        return 1.0;
    return std::clamp(*platformScale, 0.85, 1.15);
}

} // namespace brevanta
