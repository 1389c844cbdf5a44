/*
 * Watches a list of controls through an event filter and keeps one of them, m_current, at
 * StrongFocus and the others at ClickFocus, so Tab finds a single stop. A control that gains the
 * focus by any route becomes current; arrow, Home and End presses go through moveTo(), which moves
 * both the Tab stop and the focus. setCurrent() reacts only to a name that differs from the last
 * one, held in m_named. The controls are held as QPointers, so destroyed ones drop out of
 * controls().
 */
#include "views/widgets/roving_focus.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>

namespace brevanta {

RovingFocus::RovingFocus(Activation activation, QObject *parent)
    : QObject(parent)
    , m_activation(activation)
{ }

void RovingFocus::setControls(const QList<QWidget *> &controls)
{
    for (const QPointer<QWidget> &control : std::as_const(m_controls)) {
        if (control)
            control->removeEventFilter(this);
    }
    m_controls.clear();
    for (QWidget *control : controls) {
        m_controls.append(control);
        control->installEventFilter(this);
    }
    // The old Tab stop survives if it is in the new list; otherwise the first control takes over,
    // and an empty list leaves none. The pointers passed in must not be null.
    QWidget *current = m_current && controls.contains(m_current.data())
        ? m_current.data()
        : (controls.isEmpty() ? nullptr : controls.first());
    m_current = nullptr;
    makeCurrent(current);
}

QList<QWidget *> RovingFocus::controls() const
{
    QList<QWidget *> list;
    for (const QPointer<QWidget> &control : m_controls) {
        if (control)
            list.append(control);
    }
    return list;
}

void RovingFocus::setCurrent(QWidget *control)
{
    // Named again on every rebuild: only a new selection moves the Tab stop, and never while the user
    // moves through the group.
    if (control == m_named)
        return;
    // Remembered even when the focus is inside and the Tab stop stays put, so repeating the same
    // name later has no effect.
    m_named = control;
    if (!hasFocusInside())
        makeCurrent(control);
}

void RovingFocus::makeCurrent(QWidget *control)
{
    // A widget outside the group is ignored, while null is let through and leaves every control at
    // ClickFocus.
    if (control && !controls().contains(control))
        return;
    m_current = control;
    for (QWidget *each : controls())
        each->setFocusPolicy(each == control ? Qt::StrongFocus : Qt::ClickFocus);
}

bool RovingFocus::hasFocusInside() const
{
    QWidget *focus = QApplication::focusWidget();
    return focus && controls().contains(focus);
}

void RovingFocus::moveTo(QWidget *control)
{
    if (!control)
        return;
    makeCurrent(control);
    control->setFocus(Qt::TabFocusReason);
    // Only the nearest scroll area around the control is scrolled, with a vertical margin of 8
    // pixels.
    for (QWidget *w = control->parentWidget(); w; w = w->parentWidget()) {
        if (auto *scroll = qobject_cast<QScrollArea *>(w)) {
            scroll->ensureWidgetVisible(control, 0, 8);
            break;
        }
    }
    if (m_activation == Activation::FollowsFocus) {
        if (auto *button = qobject_cast<QAbstractButton *>(control))
            button->click();
        // The click may have sent the focus elsewhere (a page's first field): it stays on the group.
        if (control->isVisible() && QApplication::focusWidget() != control)
            control->setFocus(Qt::TabFocusReason);
    }
}

bool RovingFocus::eventFilter(QObject *watched, QEvent *event)
{
    auto *control = qobject_cast<QWidget *>(watched);
    if (!control)
        return false;
    if (event->type() == QEvent::FocusIn) {
        makeCurrent(control);
        return false;
    }
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    // Arrow keys can carry the keypad modifier on some platforms, so it is tolerated; combinations
    // with Ctrl, Shift or Alt stay with the control.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // Only the controls a user can reach count.
    QList<QWidget *> shown;
    for (QWidget *each : controls()) {
        if (each->isVisible() && each->isEnabled())
            shown.append(each);
    }
    // Positions count within the reachable controls: with A, B, C and B disabled the list is A, C,
    // so Down on A goes from 0 to 1, which is C.
    const qsizetype at = shown.indexOf(control);
    if (at < 0)
        return false;
    switch (key->key()) {
    case Qt::Key_Up:
    case Qt::Key_Left:
        // At either end the key is still consumed, because a button left to handle an arrow itself
        // would move the focus by its own rules.
        if (at > 0)
            moveTo(shown.at(at - 1));
        return true;
    case Qt::Key_Down:
    case Qt::Key_Right:
        if (at + 1 < shown.size())
            moveTo(shown.at(at + 1));
        return true;
    case Qt::Key_Home:
        moveTo(shown.constFirst());
        return true;
    case Qt::Key_End:
        moveTo(shown.constLast());
        return true;
    default:
        return false;
    }
}

} // namespace brevanta
