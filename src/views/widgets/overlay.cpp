#include "views/widgets/overlay.h"

#include "theme/app_theme.h"
#include "theme/keyboard_focus.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/decorated_box.h"
#include "views/widgets/snack_bar.h"

#include <QAbstractButton>
#include <QApplication>
#include <QChildEvent>
#include <QCoro/QCoroSignal>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QStyleHints>

#include <algorithm>

namespace brevanta {

namespace {
quint64 g_nextSequence = 1;

// The second press of a double click whose first click closed an overlay would land on the content the
// overlay no longer covers: a row, or a button that opens another dialog. Qt delivers that press as a
// double-click event, which this drops for one double-click interval after the close.
class DoubleClickThroughGuard : public QObject
{
public:
    static void arm(QWidget *window)
    {
        static DoubleClickThroughGuard *guard = [] {
            auto *g = new DoubleClickThroughGuard(qApp);
            qApp->installEventFilter(g);
            return g;
        }();
        guard->m_window = window;
        guard->m_since.start();
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() != QEvent::MouseButtonDblClick || !m_window || !watched->isWidgetType())
            return false;
        if (m_since.hasExpired(QGuiApplication::styleHints()->mouseDoubleClickInterval())) {
            m_window = nullptr;
            return false;
        }
        auto *widget = static_cast<QWidget *>(watched);
        if (widget->window() != m_window)
            return false;
        // A dialog the first click opened takes its presses as usual.
        for (Overlay *overlay : Overlay::openOverlays(m_window)) {
            if (overlay == widget || overlay->isAncestorOf(widget))
                return false;
        }
        m_window = nullptr;
        return true;
    }

private:
    using QObject::QObject;
    QPointer<QWidget> m_window;
    QElapsedTimer m_since;
};
} // namespace

PanelSurface::PanelSurface(QWidget *parent)
    : QFrame(parent)
    , m_color(AppTheme::surface())
{
    setFrameShape(QFrame::NoFrame);
}

void PanelSurface::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void PanelSurface::setRadii(int topLeft, int topRight, int bottomRight, int bottomLeft)
{
    m_radii[0] = topLeft;
    m_radii[1] = topRight;
    m_radii[2] = bottomRight;
    m_radii[3] = bottomLeft;
    update();
}

void PanelSurface::setBorderColor(const QColor &color)
{
    m_border = color;
    update();
}

void PanelSurface::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The border's line lies inside the surface.
    const QRectF r = m_border.isValid() ? QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5) : QRectF(rect());
    const qreal radii[4] = {qreal(m_radii[0]), qreal(m_radii[1]), qreal(m_radii[2]), qreal(m_radii[3])};
    const QPainterPath path = roundedRectPath(r, radii);
    p.fillPath(path, m_color);
    if (m_border.isValid())
        p.strokePath(path, QPen(m_border, 1));
}

Overlay::Overlay(QWidget *anyWidgetInWindow)
    : QWidget(anyWidgetInWindow->window())
    , m_window(anyWidgetInWindow->window())
{
    setAttribute(Qt::WA_NoSystemBackground);
    setFocusPolicy(Qt::ClickFocus);
    QWidget::hide();
    m_window->installEventFilter(this);
    m_animation.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_animation, &QVariantAnimation::valueChanged, this, &Overlay::onAnimationStep);
    connect(&m_animation, &QVariantAnimation::finished, this, &Overlay::onAnimationFinished);
    connect(this, &Overlay::opened, this, [this] {
        if (m_initialFocus && m_initialFocus->isEnabled())
            m_initialFocus->setFocus(openedFromKeyboard() ? Qt::OtherFocusReason : Qt::MouseFocusReason);
    });
    // A dialog belongs to the screen that opened it: when that screen goes, so does the dialog.
    if (anyWidgetInWindow != m_window) {
        connect(anyWidgetInWindow, &QObject::destroyed, this, [this] {
            done(Rejected);
            m_animation.stop();
            QWidget::hide();
            deleteLater();
        });
    }
}

Overlay::~Overlay() = default;

QList<Overlay *> Overlay::openOverlays(QWidget *window)
{
    QList<Overlay *> list;
    if (!window)
        return list;
    for (QObject *child : window->children()) {
        auto *overlay = qobject_cast<Overlay *>(child);
        if (overlay && overlay->isOpen())
            list.append(overlay);
    }
    std::sort(list.begin(), list.end(), [](Overlay *a, Overlay *b) { return a->m_sequence < b->m_sequence; });
    return list;
}

void Overlay::restack(QWidget *window)
{
    for (Overlay *overlay : openOverlays(window))
        overlay->raise();
    if (SnackBarHost *host = SnackBarHost::existing(window))
        host->raise();
}

void Overlay::open()
{
    if (m_open)
        return;
    m_open = true;
    m_closing = false;
    m_result = Rejected;
    m_sequence = g_nextSequence++;
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    QWidget *focus = QApplication::focusWidget();
    m_previousFocus = (focus && focus->window() == m_window && !isAncestorOf(focus)) ? focus : nullptr;
    m_previousFocusShown = KeyboardFocus::showsRing(focus);
    // Opened by the action of a busy button, whose parent holds its focus meanwhile: the focus goes back
    // to the button, which is idle again by the time the overlay closes.
    if (BusyButton *opener = BusyButton::heldFocusOwner(m_previousFocus)) {
        m_previousFocus = opener;
        m_previousFocusShown = opener->heldFocusShowedRing();
    }
    setGeometry(m_window->rect());
    QWidget::show();
    restack(m_window);
    // Keys must no longer reach the content below; Tab then enters the panel.
    setFocus(Qt::OtherFocusReason);
    m_animation.stop();
    m_animation.setDuration(enterDurationMs());
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(1.0);
    layoutPanel(m_progress);
    if (enterDurationMs() > 0)
        m_animation.start();
    else
        onAnimationStep(1.0);
    emit opened();
}

void Overlay::done(int result)
{
    if (!m_open)
        return;
    m_open = false;
    m_closing = true;
    m_result = result;
    setAttribute(Qt::WA_TransparentForMouseEvents, true);
    DoubleClickThroughGuard::arm(m_window);
    // Back where it was, with its ring if it showed one before or the keyboard closed the overlay
    // (Escape, Enter): the user goes on from there by key.
    const bool ring = m_previousFocusShown || KeyboardFocus::lastInputWasKeyboard();
    auto *busyOpener = qobject_cast<BusyButton *>(m_previousFocus.data());
    if (busyOpener && busyOpener->isBusy() && busyOpener->isVisible())
        busyOpener->holdFocusUntilIdle(ring); // disabled until its action, which awaited us, ends
    else if (m_previousFocus && m_previousFocus->isVisible())
        m_previousFocus->setFocus(ring ? Qt::OtherFocusReason : Qt::MouseFocusReason);
    else if (isAncestorOf(QApplication::focusWidget()) || hasFocus())
        clearFocus();
    m_animation.stop();
    m_animation.setDuration(exitDurationMs());
    m_animation.setStartValue(m_progress);
    m_animation.setEndValue(0.0);
    QPointer<Overlay> self(this);
    emit finished(result);
    // A receiver may have deleted or reopened the overlay.
    if (!self || !m_closing)
        return;
    if (exitDurationMs() > 0)
        m_animation.start();
    else
        onAnimationFinished();
}

QCoro::Task<int> Overlay::exec()
{
    detail::OverlayResultRelay relay;
    connect(this, &Overlay::finished, &relay, &detail::OverlayResultRelay::done);
    connect(this, &QObject::destroyed, &relay, [r = &relay] { emit r->done(Rejected); });
    if (!isOpen())
        open();
    const int result = co_await qCoro(&relay, &detail::OverlayResultRelay::done);
    co_return result;
}

void Overlay::onAnimationStep(const QVariant &value)
{
    m_progress = value.toReal();
    layoutPanel(m_progress);
    update();
    // A bar showing keeps clear of what the panel brings in, such as a drawer's log-out.
    if (SnackBarHost *host = SnackBarHost::existing(m_window))
        host->updatePlacement();
}

void Overlay::onAnimationFinished()
{
    if (!m_closing)
        return;
    m_closing = false;
    m_progress = 0;
    QWidget::hide();
    if (SnackBarHost *host = SnackBarHost::existing(m_window))
        host->updatePlacement();
    if (m_deleteOnClose)
        deleteLater();
}

void Overlay::scheduleLayout()
{
    if (m_layoutScheduled)
        return;
    m_layoutScheduled = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_layoutScheduled = false;
            if (isVisible())
                layoutPanel(m_progress);
        },
        Qt::QueuedConnection);
}

QScrollArea *Overlay::createScrollArea(QWidget *panel, QWidget *content, const QString &objectName)
{
    auto *scroll = new QScrollArea(panel);
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Not a tab stop of its own: Tab goes to the controls inside, which the area scrolls into view.
    scroll->setFocusPolicy(Qt::NoFocus);
    content->setProperty("scrollContent", true);
    content->setAutoFillBackground(false);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    content->installEventFilter(this);
    return scroll;
}

void Overlay::paintEvent(QPaintEvent *)
{
    QColor scrim = AppTheme::scrim();
    scrim.setAlphaF(scrim.alphaF() * std::clamp(m_progress, 0.0, 1.0));
    QPainter p(this);
    p.fillRect(rect(), scrim);
}

void Overlay::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_open)
        return;
    // Presses that a disabled or inert widget of the panel passed up land here too.
    if (panel() && panel()->geometry().contains(event->position().toPoint()))
        return;
    if (m_dismissOnOutsideClick)
        reject();
}

void Overlay::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void Overlay::mouseDoubleClickEvent(QMouseEvent *event)
{
    event->accept();
}

void Overlay::wheelEvent(QWheelEvent *event)
{
    event->accept();
}

QAbstractButton *Overlay::enterButton() const
{
    QAbstractButton *button = primaryButton();
    return button && panel() && button->isVisibleTo(panel()) && button->isEnabled() ? button : nullptr;
}

void Overlay::keyPressEvent(QKeyEvent *event)
{
    event->accept();
    if (event->key() == Qt::Key_Escape && m_open && dismissOnEscape()) {
        reject();
        return;
    }
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (enter && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier && m_open) {
        // A held key repeats; one press, one action.
        if (QAbstractButton *button = enterButton(); button && !event->isAutoRepeat())
            button->click();
    }
}

bool Overlay::focusNextPrevChild(bool next)
{
    QWidget *p = panel();
    if (!p)
        return true;
    // Tab cycles through the panel only.
    QWidget *start = QApplication::focusWidget();
    if (!start || !p->isAncestorOf(start))
        start = p;
    QWidget *w = start;
    for (int guard = 0; guard < 1000; ++guard) {
        w = next ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == start)
            break;
        // A widget with a focus proxy hands the focus on (the line edit inside a spin box hands it back
        // to its box): Qt's own tab chain skips those, and so does this one.
        if (p->isAncestorOf(w) && w->isVisibleTo(p) && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus)
            && !w->focusProxy()) {
            w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
    }
    return true;
}

bool Overlay::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (event->type() == QEvent::Resize && isVisible()) {
            setGeometry(m_window->rect());
            layoutPanel(m_progress);
        } else if (event->type() == QEvent::ChildAdded && m_open) {
            auto *child = static_cast<QChildEvent *>(event)->child();
            if (child != this && child->isWidgetType())
                QMetaObject::invokeMethod(
                    m_window, [w = QPointer<QWidget>(m_window)] { restack(w); }, Qt::QueuedConnection);
        }
    } else if (event->type() == QEvent::LayoutRequest && isVisible()) {
        scheduleLayout();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace brevanta
