#pragma once

#include <QCoro/QCoroTask>
#include <QList>
#include <QPoint>
#include <QPointer>
#include <QScrollArea>
#include <QTimer>

#include <chrono>
#include <functional>

namespace brevanta {

class Spinner;
class PanelSurface;

// A scroll area that the mouse can drag, and that refreshes when pulled down past its top: by a mouse
// drag, by turning the wheel further up while already at the top, by F5 while it has focus, or by a call
// to refresh(). A spinner shows at the top while the refresh runs; a pull during a refresh does nothing.
// The content can always be pulled, also when it is shorter than the area.
//
// The wheel pulls once per gesture: from a ScrollBegin to its ScrollEnd where the device sends phases (a
// touchpad), otherwise a run of wheel events with less than wheelPause between them (a mouse). A gesture
// pulls only while the content rested at the top when it began: one that scrolled the content (up to
// the top, too), met a refresh or already refreshed pulls no more, and a flick's momentum never pulls.
// So scrolling up to the top and on refreshes nothing; a pause, then turning on, does.
//
// A list inside the content (a QListView or QTableView) is attached with attachToEnclosing(view), which
// RecordList and RecordTable do when shown: then the wheel turned further up at the list's top, a drag
// down at its top and F5 in it refresh too, and a drag elsewhere in the list scrolls it. A list that
// cannot scroll itself (one as tall as its rows, in a page that scrolls as a whole) moves the page.
class PullToRefreshArea : public QScrollArea
{
    Q_OBJECT
public:
    using Handler = std::function<QCoro::Task<>()>;

    static constexpr int pullThreshold = 80;
    static constexpr int wheelThreshold = 360; // three notches past the top
    // The pause that ends a wheel gesture of a device without phases.
    static constexpr std::chrono::milliseconds wheelPause {500};

    explicit PullToRefreshArea(QWidget *parent = nullptr);

    // The refresh action; exceptions that escape it are caught here.
    void setRefreshHandler(Handler handler);
    void setIndicatorStrokeWidth(qreal width);
    bool isRefreshing() const { return m_refreshing; }

    // Runs the refresh as a pull would; returns when it has finished (at once when one is running).
    QCoro::Task<> refresh();

    // Lets a scroll area inside the content pull this one from its own top (see above).
    void addNestedScroller(QAbstractScrollArea *scroller);
    // Adds the scroller to the area that encloses it, if any, and returns that area.
    static PullToRefreshArea *attachToEnclosing(QAbstractScrollArea *scroller);

signals:
    void refreshRequested();
    void refreshFinished();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;

private:
    QCoro::Task<> refreshDetached();
    void showPull(int distance);
    void hideIndicator();
    void placeIndicator(int distance);
    bool handleWheel(class QWheelEvent *event, QScrollBar *bar);
    void endWheelGesture();
    // Drag and wheel over the area's viewport (bar: its own) or a nested scroller's (bar: the scroller's).
    bool handlePointer(QEvent *event, QScrollBar *bar, bool nested);
    struct Nested;
    const Nested *nestedFor(QObject *watched) const;
    bool atTop(QScrollBar *bar) const;

    Handler m_handler;
    QWidget *m_ring; // the focus ring over the scrolled content, shown while focused by the keyboard
    PanelSurface *m_indicator;
    Spinner *m_spinner;
    bool m_refreshing = false;
    // Mouse drag state.
    bool m_pressed = false;
    bool m_dragging = false;
    QPoint m_pressPos;
    int m_pressValue = 0;
    int m_pull = 0;
    // The bar a drag moves: the area's own or a nested scroller's, chosen at the press.
    QPointer<QScrollBar> m_dragBar;
    // The wheel gesture running, if any: whether it may still pull, and how far it pulled. A pause in
    // the wheel ends it and lets a short pull go.
    bool m_wheelGesture = false;
    bool m_wheelSpent = false;
    int m_wheelPull = 0;
    QTimer m_wheelPause;
    // A nested scroller is known by its objects alone, never through a call on it: events reach the
    // filter while it is being destroyed, when it is no longer a scroll area.
    struct Nested
    {
        QPointer<QObject> scroller;
        QPointer<QObject> viewport;
        QPointer<QScrollBar> bar;
    };
    QList<Nested> m_nested;
};

} // namespace brevanta
