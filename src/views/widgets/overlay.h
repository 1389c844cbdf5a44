#pragma once

#include <QColor>
#include <QCoro/QCoroTask>
#include <QFrame>
#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

class QAbstractButton;
class QScrollArea;

namespace brevanta {

namespace detail {
// Carries an overlay's result to an awaiting task, also when the overlay is destroyed first.
class OverlayResultRelay : public QObject
{
    Q_OBJECT
signals:
    void done(int result);
};
} // namespace detail

// A panel surface with its own colour and corner radii; dialogs, sheets and the drawer sit on one.
class PanelSurface : public QFrame
{
    Q_OBJECT
public:
    explicit PanelSurface(QWidget *parent = nullptr);
    void setColor(const QColor &color);
    QColor color() const { return m_color; }
    void setRadii(int topLeft, int topRight, int bottomRight, int bottomLeft);
    // A one-pixel line around the surface; none when invalid (the default).
    void setBorderColor(const QColor &color);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QColor m_color;
    QColor m_border;
    int m_radii[4] = {0, 0, 0, 0};
};

// The base of the in-window modal layers: a translucent scrim over the whole window's content that takes
// every click, with a panel above it. It is a child of the top-level window, so it covers whatever the
// window shows; it closes when the widget that opened it goes.
class Overlay : public QWidget
{
    Q_OBJECT
public:
    enum Result { Rejected = 0, Accepted = 1 };

    explicit Overlay(QWidget *anyWidgetInWindow);
    ~Overlay() override;

    void setDismissOnOutsideClick(bool dismiss) { m_dismissOnOutsideClick = dismiss; }
    bool dismissOnOutsideClick() const { return m_dismissOnOutsideClick; }
    // Whether Escape rejects it; unless set, as an outside click does. A dialog that only its own
    // buttons and Escape close:
    //     setDismissOnOutsideClick(false);
    //     setDismissOnEscape(true);
    void setDismissOnEscape(bool dismiss) { m_dismissOnEscape = dismiss; }
    bool dismissOnEscape() const { return m_dismissOnEscape.value_or(m_dismissOnOutsideClick); }
    // Whether the overlay deletes itself once closed (the default).
    void setDeleteOnClose(bool deleteOnClose) { m_deleteOnClose = deleteOnClose; }

    bool isOpen() const { return m_open; }
    int result() const { return m_result; }

    void open();
    // Closes with a result; emits finished at once, then animates out.
    void done(int result);
    void accept() { done(Accepted); }
    void reject() { done(Rejected); }
    // Opens the overlay (unless already open) and waits until it closes; Rejected when it is destroyed.
    QCoro::Task<int> exec();

    // The open overlays of a window, in the order they were opened.
    static QList<Overlay *> openOverlays(QWidget *window);

    virtual QWidget *panel() const = 0;
    // The button that Enter runs when the focused control leaves the key alone (a field, a list): the
    // primary one, while it is shown and enabled. A sheet names its own:
    //     setPrimaryButton(m_confirm);
    void setPrimaryButton(QAbstractButton *button) { m_primaryButton = button; }
    // The widget that gets the keyboard focus once the overlay is open (opening focuses the overlay
    // itself); its ring shows only if the control that opened it showed one:
    //     setInitialFocus(m_amountField->lineEdit());
    void setInitialFocus(QWidget *widget) { m_initialFocus = widget; }
    virtual QAbstractButton *primaryButton() const { return m_primaryButton; }
    virtual QAbstractButton *enterButton() const;
    // The open animation's state: 0 closed, 1 fully open.
    qreal progress() const { return m_progress; }

signals:
    void opened();
    void finished(int result);

protected:
    // Places the panel for an animation state between 0 (closed) and 1 (open).
    virtual void layoutPanel(qreal progress) = 0;
    virtual int enterDurationMs() const { return 250; }
    virtual int exitDurationMs() const { return 200; }
    QWidget *hostWindow() const { return m_window; }
    // Whether the focus the overlay took over showed its ring (the user was on the keyboard).
    bool openedFromKeyboard() const { return m_previousFocusShown; }
    // Lays the panel out again on the next turn of the event loop; calls coalesce.
    void scheduleLayout();
    // A frameless, vertically scrolling area over the panel's surface holding `content`, whose layout
    // changes lay the panel out again.
    QScrollArea *createScrollArea(QWidget *panel, QWidget *content, const QString &objectName);

    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void restack(QWidget *window);
    void onAnimationStep(const QVariant &value);
    void onAnimationFinished();

    QWidget *m_window;
    // A child of the overlay, as the kit's other animations are of their widgets, so a test can wait
    // until none in a window runs (tests/support/widget_helpers.h, waitUntilStill).
    QVariantAnimation m_animation {this};
    qreal m_progress = 0;
    bool m_open = false;
    bool m_closing = false;
    bool m_layoutScheduled = false;
    bool m_dismissOnOutsideClick = true;
    std::optional<bool> m_dismissOnEscape;
    bool m_deleteOnClose = true;
    int m_result = Rejected;
    quint64 m_sequence = 0;
    QPointer<QWidget> m_previousFocus;
    bool m_previousFocusShown = false;
    QPointer<QAbstractButton> m_primaryButton;
    QPointer<QWidget> m_initialFocus;
};

} // namespace brevanta
