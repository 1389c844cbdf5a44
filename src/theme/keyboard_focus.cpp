#include "theme/keyboard_focus.h"

#include "theme/app_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

#include <algorithm>
#include <utility>

namespace brevanta {

namespace {

// Whether a widget's focus is to be kept quiet: true when it came from a mouse press or came by itself
// with the window (the first control of a new window), false when the keyboard or the program moved it.
const char *const kQuietFocus = "_quietFocus";

bool optedOut(const QWidget *widget)
{
    const QVariant ring = widget->property("focusRing");
    return ring.isValid() && !ring.toBool();
}

bool isEnterKey(const QKeyEvent *key)
{
    return (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

} // namespace

void KeyboardFocus::install(QApplication &app)
{
    static QPointer<KeyboardFocus> installed;
    if (installed && installed->parent() == &app)
        return;
    installed = new KeyboardFocus(&app);
    app.installEventFilter(installed);
}

bool KeyboardFocus::showsRing(const QWidget *widget)
{
    return widget && widget->hasFocus() && !widget->property(kQuietFocus).toBool();
}

qreal KeyboardFocus::ringRadius(const QWidget *widget)
{
    const QVariant radius = widget->property("focusRadius");
    if (radius.isValid())
        return radius.toReal();
    if (qobject_cast<const QToolButton *>(widget))
        return std::min(widget->width(), widget->height()) / 2.0;
    if (widget->property("chip").toBool())
        return AppTheme::chipRadius;
    return AppTheme::buttonRadius;
}

QList<QWidget *> KeyboardFocus::tabStops(const QWidget *root)
{
    QList<QWidget *> stops;
    if (!root)
        return stops;
    // Children made after their parent's place in the chain sit further along it: walk the window's
    // whole chain.
    QWidget *window = root->window();
    for (QWidget *w = window->nextInFocusChain(); w && w != window; w = w->nextInFocusChain()) {
        if ((w->focusPolicy() & Qt::TabFocus) == Qt::TabFocus && !w->focusProxy() && w->isEnabled()
            && root->isAncestorOf(w) && w->isVisibleTo(window) && !stops.contains(w))
            stops.append(w);
    }
    return stops;
}

bool KeyboardFocus::moveFocus(const QList<QWidget *> &order, bool next, bool wrap)
{
    QWidget *focus = QApplication::focusWidget();
    const qsizetype at = order.indexOf(focus);
    if (at < 0 || order.isEmpty())
        return false;
    qsizetype to = at + (next ? 1 : -1);
    if (to < 0 || to >= order.size()) {
        if (!wrap)
            return false;
        to = (to + order.size()) % order.size();
    }
    QWidget *target = order.at(to);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    for (QWidget *w = target->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(target, 0, 8);
            break;
        }
    }
    return true;
}

bool KeyboardFocus::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::FocusIn: {
        if (!watched->isWidgetType())
            break;
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        const bool returning = reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason
            || reason == Qt::MenuBarFocusReason;
        // Coming back to the window or from a popup keeps what the focus last came from.
        if (m_hiddenFocusQuiet)
            watched->setProperty(kQuietFocus, *std::exchange(m_hiddenFocusQuiet, std::nullopt));
        else if (!returning)
            watched->setProperty(kQuietFocus, reason == Qt::MouseFocusReason);
        else if (!watched->property(kQuietFocus).isValid())
            watched->setProperty(kQuietFocus, true);
        break;
    }
    case QEvent::Hide: {
        // Qt moves the focus on, as by Tab, right after it has hidden the widget holding it.
        QWidget *focus = QApplication::focusWidget();
        auto *hidden = qobject_cast<QWidget *>(watched);
        if (!focus || !hidden || m_hiddenFocusQuiet || (hidden != focus && !hidden->isAncestorOf(focus)))
            break;
        m_hiddenFocusQuiet = !showsRing(focus);
        // No focus move follows when the focus has nowhere to go.
        QMetaObject::invokeMethod(
            this, [this] { m_hiddenFocusQuiet.reset(); }, Qt::QueuedConnection);
        break;
    }
    case QEvent::MouseButtonPress:
        s_keyboardInput = false;
        break;
    case QEvent::KeyPress: {
        s_keyboardInput = true;
        // A widget hidden while its row was hidden keeps the focus (Qt moves the focus only off a widget
        // that was shown): its keys go to the nearest shown widget around it instead, so Enter in a
        // dialog whose step changed runs the dialog's primary button, not the hidden one.
        if (auto *hidden = qobject_cast<QWidget *>(watched);
            hidden && hidden == QApplication::focusWidget() && !hidden->isVisible()) {
            QWidget *shown = hidden->parentWidget();
            while (shown && !shown->isVisible())
                shown = shown->parentWidget();
            if (shown) {
                shown->setFocus(Qt::OtherFocusReason);
                QCoreApplication::sendEvent(shown, event);
            }
            // Handled here: the widgets around the hidden one must not get it a second time.
            event->accept();
            return true;
        }
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || !button->hasFocus())
            break;
        // Keys in use: from now on the focus shows.
        if (button->property(kQuietFocus).toBool()) {
            button->setProperty(kQuietFocus, false);
            button->update();
        }
        auto *key = static_cast<QKeyEvent *>(event);
        // A check box ticks by Space only; Enter goes on to its form, which submits.
        if (!isEnterKey(key) || qobject_cast<QCheckBox *>(button))
            break;
        if (!key->isAutoRepeat() && button->isEnabled())
            button->click();
        return true;
    }
    case QEvent::Paint: {
        auto *button = qobject_cast<QAbstractButton *>(watched);
        if (!button || button == m_painting || optedOut(button) || !showsRing(button))
            break;
        // The button paints itself first; the ring goes on top.
        QWidget *outer = m_painting;
        m_painting = button;
        QCoreApplication::sendEvent(button, event);
        m_painting = outer;
        QPainter painter(button);
        AppTheme::paintFocusRing(painter, QRectF(button->rect()), ringRadius(button));
        return true;
    }
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace brevanta
