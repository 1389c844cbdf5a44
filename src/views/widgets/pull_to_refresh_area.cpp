#include "views/widgets/pull_to_refresh_area.h"

#include "theme/app_theme.h"
#include "theme/keyboard_focus.h"
#include "views/widgets/overlay.h"
#include "views/widgets/spinner.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <exception>

namespace brevanta {

namespace {

constexpr int kIndicatorSize = 40;
constexpr int kIndicatorRest = 16; // distance from the top while refreshing

// The area scrolls by keyboard (arrows, Page Down) and refreshes by F5 once it has the focus, so Tab stops
// on it; its content covers its own face, so the ring is drawn by a child standing over the content.
class FocusRingOverlay : public QWidget
{
public:
    explicit FocusRingOverlay(QWidget *parent)
        : QWidget(parent)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        hide();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        const qreal inset = AppTheme::focusRingWidth / 2.0;
        AppTheme::paintFocusRing(p, QRectF(rect()).adjusted(inset, inset, -inset, -inset),
                                 AppTheme::buttonRadius);
    }
};

} // namespace

PullToRefreshArea::PullToRefreshArea(QWidget *parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("pullToRefresh"));
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    viewport()->installEventFilter(this);

    m_ring = new FocusRingOverlay(this);
    m_ring->setObjectName(QStringLiteral("pullToRefreshFocusRing"));

    m_indicator = new PanelSurface(this);
    m_indicator->setObjectName(QStringLiteral("refreshIndicator"));
    m_indicator->setColor(AppTheme::fieldFill());
    m_indicator->setRadii(kIndicatorSize / 2, kIndicatorSize / 2, kIndicatorSize / 2, kIndicatorSize / 2);
    m_indicator->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_indicator->resize(kIndicatorSize, kIndicatorSize);
    m_spinner = new Spinner(m_indicator, 22, 2.5);
    m_spinner->setObjectName(QStringLiteral("refreshSpinner"));
    m_spinner->move((kIndicatorSize - 22) / 2, (kIndicatorSize - 22) / 2);
    m_indicator->hide();

    m_wheelPause.setSingleShot(true);
    m_wheelPause.setInterval(wheelPause);
    connect(&m_wheelPause, &QTimer::timeout, this, &PullToRefreshArea::endWheelGesture);
}

void PullToRefreshArea::setRefreshHandler(Handler handler)
{
    m_handler = std::move(handler);
}

void PullToRefreshArea::setIndicatorStrokeWidth(qreal width)
{
    m_spinner->setStrokeWidth(width);
}

QCoro::Task<> PullToRefreshArea::refresh()
{
    if (m_refreshing)
        co_return;
    QPointer<PullToRefreshArea> self(this);
    m_refreshing = true;
    // A wheel gesture under way when the refresh starts, by whatever means, refreshes nothing more.
    m_wheelSpent = true;
    m_spinner->setProgress(std::nullopt);
    placeIndicator(kIndicatorRest + kIndicatorSize);
    m_indicator->show();
    m_indicator->raise();
    emit refreshRequested();
    // A copy, so that replacing the handler during the refresh leaves the running one intact.
    const Handler handler = m_handler;
    if (self && handler) {
        try {
            co_await handler();
        } catch (const std::exception &e) {
            qWarning("Refresh failed: %s", e.what());
        } catch (...) {
            qWarning("Refresh failed");
        }
    }
    if (!self)
        co_return;
    m_refreshing = false;
    hideIndicator();
    emit refreshFinished();
}

QCoro::Task<> PullToRefreshArea::refreshDetached()
{
    try {
        co_await refresh();
    } catch (...) { }
}

void PullToRefreshArea::placeIndicator(int distance)
{
    // The indicator comes down with the pull, from just above the top edge to its resting place.
    const int y = std::min(distance, kIndicatorRest + kIndicatorSize) - kIndicatorSize;
    const QRect vp = viewport()->geometry();
    m_indicator->move(vp.x() + (vp.width() - kIndicatorSize) / 2, vp.y() + y);
}

void PullToRefreshArea::showPull(int distance)
{
    if (m_refreshing)
        return;
    if (distance <= 0) {
        hideIndicator();
        return;
    }
    m_spinner->setProgress(std::min(1.0, distance / static_cast<qreal>(pullThreshold)));
    placeIndicator(distance);
    m_indicator->show();
    m_indicator->raise();
}

void PullToRefreshArea::hideIndicator()
{
    if (!m_refreshing)
        m_indicator->hide();
}

void PullToRefreshArea::resizeEvent(QResizeEvent *event)
{
    QScrollArea::resizeEvent(event);
    m_ring->setGeometry(rect());
    if (m_indicator->isVisible())
        placeIndicator(m_refreshing ? kIndicatorRest + kIndicatorSize : m_pull);
}

void PullToRefreshArea::focusInEvent(QFocusEvent *event)
{
    QScrollArea::focusInEvent(event);
    m_ring->setGeometry(rect());
    m_ring->setVisible(event->reason() != Qt::MouseFocusReason && KeyboardFocus::showsRing(this));
    m_ring->raise();
}

void PullToRefreshArea::focusOutEvent(QFocusEvent *event)
{
    QScrollArea::focusOutEvent(event);
    m_ring->hide();
}

void PullToRefreshArea::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_F5 && event->modifiers() == Qt::NoModifier) {
        event->accept();
        refreshDetached();
        return;
    }
    QScrollArea::keyPressEvent(event);
}

bool PullToRefreshArea::atTop(QScrollBar *bar) const
{
    // A nested scroller pulls only while the area itself is at its top too.
    QScrollBar *own = verticalScrollBar();
    return bar->value() <= bar->minimum() && (bar == own || own->value() <= own->minimum());
}

bool PullToRefreshArea::handleWheel(QWheelEvent *event, QScrollBar *bar)
{
    const Qt::ScrollPhase phase = event->phase();
    if (phase == Qt::ScrollBegin || !m_wheelGesture) {
        m_wheelGesture = true;
        m_wheelSpent = false;
        m_wheelPull = 0;
    }
    // Also ends a gesture whose ScrollEnd never came.
    m_wheelPause.start();
    if (phase == Qt::ScrollEnd) {
        endWheelGesture();
        return false;
    }
    const int dy = event->angleDelta().y() != 0 ? event->angleDelta().y() : event->pixelDelta().y() * 2;
    if (dy == 0)
        return false;
    if (dy < 0 || !atTop(bar)) {
        // The content scrolls: this gesture is scrolling, and reaching the top does not make it a pull.
        m_wheelSpent = true;
        m_wheelPull = 0;
        showPull(0);
        return false;
    }
    // Further up at the top: nothing to scroll. Only a gesture that began at rest pulls, once; a flick's
    // momentum is no deliberate pull.
    if (m_refreshing || phase == Qt::ScrollMomentum)
        m_wheelSpent = true;
    if (m_wheelSpent)
        return true;
    m_wheelPull += dy;
    if (m_wheelPull >= wheelThreshold) {
        m_wheelPull = 0;
        refreshDetached();
    } else {
        showPull(m_wheelPull * pullThreshold / wheelThreshold);
    }
    return true;
}

void PullToRefreshArea::endWheelGesture()
{
    m_wheelPause.stop();
    m_wheelGesture = false;
    m_wheelPull = 0;
    // A pull the wheel left short goes.
    if (!m_pressed)
        showPull(0);
}

void PullToRefreshArea::addNestedScroller(QAbstractScrollArea *scroller)
{
    // Gone once its viewport is: that goes first while the scroller is destroyed.
    m_nested.removeIf([](const Nested &n) { return n.scroller.isNull() || n.viewport.isNull(); });
    if (!scroller || nestedFor(scroller))
        return;
    m_nested.append({scroller, scroller->viewport(), scroller->verticalScrollBar()});
    scroller->installEventFilter(this);
    scroller->viewport()->installEventFilter(this);
}

PullToRefreshArea *PullToRefreshArea::attachToEnclosing(QAbstractScrollArea *scroller)
{
    for (QWidget *w = scroller ? scroller->parentWidget() : nullptr; w; w = w->parentWidget()) {
        if (auto *area = qobject_cast<PullToRefreshArea *>(w)) {
            area->addNestedScroller(scroller);
            return area;
        }
    }
    return nullptr;
}

const PullToRefreshArea::Nested *PullToRefreshArea::nestedFor(QObject *watched) const
{
    for (const Nested &n : m_nested) {
        if (n.scroller && n.viewport && (watched == n.scroller || watched == n.viewport))
            return &n;
    }
    return nullptr;
}

bool PullToRefreshArea::handlePointer(QEvent *event, QScrollBar *bar, bool nested)
{
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() == Qt::LeftButton) {
            m_pressed = true;
            m_dragging = false;
            m_dragBar = bar;
            m_pressPos = me->globalPosition().toPoint();
            m_pressValue = bar->value();
            m_pull = 0;
            // A nested list takes the focus itself, for its current row.
            if (!nested)
                setFocus(Qt::MouseFocusReason);
        }
        return false;
    }
    case QEvent::MouseMove: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (!m_pressed || !m_dragBar || !(me->buttons() & Qt::LeftButton))
            return false;
        const int dy = me->globalPosition().toPoint().y() - m_pressPos.y();
        if (!m_dragging && std::abs(dy) < QApplication::startDragDistance())
            return false;
        m_dragging = true;
        // The content follows the pointer; what is left over above the top is the pull.
        const int wanted = m_pressValue - dy;
        m_dragBar->setValue(wanted);
        m_pull = atTop(m_dragBar) ? std::max(0, m_dragBar->minimum() - wanted) : 0;
        showPull(m_pull);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *me = static_cast<QMouseEvent *>(event);
        if (me->button() != Qt::LeftButton || !m_pressed)
            return false;
        const bool dragged = m_dragging;
        const bool pulled = m_pull >= pullThreshold;
        m_pressed = false;
        m_dragging = false;
        m_pull = 0;
        showPull(0);
        if (pulled)
            refreshDetached();
        // A nested view sees its release, to end its own press; it tells a drag from a click itself.
        return dragged && !nested;
    }
    case QEvent::Wheel:
        return handleWheel(static_cast<QWheelEvent *>(event), bar);
    default:
        return false;
    }
}

bool PullToRefreshArea::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == viewport()) {
        if (handlePointer(event, verticalScrollBar(), false))
            return true;
        return QScrollArea::eventFilter(watched, event);
    }
    if (const Nested *nested = nestedFor(watched)) {
        if (watched == nested->viewport) {
            if (!nested->bar)
                return false;
            // A list as tall as its rows has nothing to scroll: the pointer moves the page under it.
            QScrollBar *bar
                = nested->bar->maximum() > nested->bar->minimum() ? nested->bar.data() : verticalScrollBar();
            return handlePointer(event, bar, true);
        }
        if (event->type() == QEvent::KeyPress) {
            auto *key = static_cast<QKeyEvent *>(event);
            if (key->key() == Qt::Key_F5 && key->modifiers() == Qt::NoModifier) {
                refreshDetached();
                return true;
            }
        }
        return false;
    }
    return QScrollArea::eventFilter(watched, event);
}

} // namespace brevanta
