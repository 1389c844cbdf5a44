#include "views/widgets/wheel_guard.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QPointer>
#include <QScrollBar>
#include <QWheelEvent>

namespace brevanta {

namespace {

bool isValueControl(const QWidget *widget)
{
    return qobject_cast<const QComboBox *>(widget) || qobject_cast<const QAbstractSpinBox *>(widget)
        || (qobject_cast<const QAbstractSlider *>(widget) && !qobject_cast<const QScrollBar *>(widget));
}

// The value control a widget is, or is the text field of (a spin box's, an editable combo box's).
QWidget *valueControlOf(QWidget *widget)
{
    if (isValueControl(widget))
        return widget;
    QWidget *parent = widget->parentWidget();
    return parent && isValueControl(parent) ? parent : nullptr;
}

// Delivers the wheel to the control's parents as Qt does with one a widget ignores: up to the window,
// until one takes it. Qt would not do it here: it hands on only events from the window system, and not
// those an event filter has taken.
void handToPage(QWidget *control, const QWheelEvent *event)
{
    QPointF pos = event->position();
    QWidget *widget = control;
    while (!widget->isWindow() && !widget->testAttribute(Qt::WA_NoMousePropagation)) {
        pos = widget->mapToParent(pos);
        widget = widget->parentWidget();
        if (!widget)
            return;
        QWheelEvent handed(pos, event->globalPosition(), event->pixelDelta(), event->angleDelta(),
                           event->buttons(), event->modifiers(), event->phase(), event->inverted(),
                           event->source(), event->pointingDevice());
        handed.setTimestamp(event->timestamp());
        if (QCoreApplication::sendEvent(widget, &handed) && handed.isAccepted())
            return;
    }
}

class Guard : public QObject
{
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        const QEvent::Type type = event->type();
        if (!isWatched(type) || !watched->isWidgetType())
            return false;
        auto *widget = static_cast<QWidget *>(watched);
        QWidget *control = valueControlOf(widget);
        if (!control)
            return false;
        switch (type) {
        case QEvent::Polish:
            // Qt focuses a control whose policy has the wheel's bit before the wheel reaches it (combo
            // and spin boxes have it by default): it would always find itself focused.
            if (widget == control && (control->focusPolicy() & Qt::WheelFocus) == Qt::WheelFocus)
                control->setFocusPolicy(Qt::StrongFocus);
            return false;
        case QEvent::MouseButtonPress:
        case QEvent::KeyPress:
            m_chosen = control;
            return false;
        case QEvent::FocusIn:
            if (isChoosing(static_cast<QFocusEvent *>(event)->reason()))
                m_chosen = control;
            return false;
        case QEvent::FocusOut:
            // The box's own list takes the focus while it is open.
            if (control == m_chosen && !isReturning(static_cast<QFocusEvent *>(event)->reason())
                && !QApplication::activePopupWidget())
                m_chosen = nullptr;
            return false;
        default:
            break;
        }
        // A spin box's text field ignores the wheel, and Qt passes it on to the box.
        if (widget != control || (control == m_chosen && control->hasFocus()))
            return false;
        event->accept();
        handToPage(control, static_cast<QWheelEvent *>(event));
        return true;
    }

private:
    static bool isWatched(QEvent::Type type)
    {
        return type == QEvent::Wheel || type == QEvent::Polish || type == QEvent::MouseButtonPress
            || type == QEvent::KeyPress || type == QEvent::FocusIn || type == QEvent::FocusOut;
    }
    // The user moved the focus there themselves (a dialog that focuses its first field does not).
    static bool isChoosing(Qt::FocusReason reason)
    {
        return reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason
            || reason == Qt::ShortcutFocusReason;
    }
    // The focus leaves for a moment and comes back: a popup, another window.
    static bool isReturning(Qt::FocusReason reason)
    {
        return reason == Qt::PopupFocusReason || reason == Qt::ActiveWindowFocusReason
            || reason == Qt::MenuBarFocusReason;
    }

    // The focused value control the user clicked, typed in or moved to by the keyboard: the one the
    // wheel may change.
    QPointer<QWidget> m_chosen;
};

} // namespace

void WheelGuard::install(QApplication &app)
{
    static QPointer<Guard> guard;
    if (guard)
        return;
    guard = new Guard(&app);
    app.installEventFilter(guard);
}

} // namespace brevanta
