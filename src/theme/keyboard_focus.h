#pragma once

#include <QObject>

#include <optional>

class QApplication;
class QWidget;

namespace brevanta {

// Keyboard use of every button in the application, installed once by AppTheme::apply:
//  - a focused button (any QAbstractButton: raised, outlined and text buttons, icon buttons, chips,
//    navigation tiles, a password field's eye) shows the theme's focus ring, drawn over the button once
//    it has painted itself. A button that took focus from a mouse press, or that a new window focused by
//    itself, shows none until a key is pressed on it: the pointer already tells where the user is.
//  - Enter and Return click a focused button once, as Space does (a held key does not repeat); a check box
//    leaves them to its form, which submits.
//  - When the focused widget is hidden (a sidebar giving way to a drawer), the focus Qt moves on to the
//    next control shows as the hidden one did: a ring only if the keyboard had brought it there.
//  - Keys never reach a hidden widget that kept the focus: the nearest shown widget around it takes the
//    focus and the key.
//
// A widget that draws its own ring opts out with the dynamic property focusRing=false; the property
// focusRadius sets the ring's corner radius (default: the button radius; a circle for icon buttons).
// Widgets that are not buttons and paint themselves call AppTheme::paintFocusRing, when showsRing says so.
class KeyboardFocus : public QObject
{
    Q_OBJECT
public:
    static void install(QApplication &app);

    // Whether the widget's focus is to be shown: it has focus, moved there by the keyboard or the program.
    static bool showsRing(const QWidget *widget);
    static qreal ringRadius(const QWidget *widget);
    // Whether the user's last press was a key rather than a mouse button: a screen that places the
    // focus by itself after the user's action (a sign-in) shows it only when the keyboard is in use.
    static bool lastInputWasKeyboard() { return s_keyboardInput; }

    // A custom tab order, for a screen whose widgets are made in another order than they are walked (Qt's
    // own setTabOrder cannot move the last widget of a window's chain). A screen overrides
    // focusNextPrevChild and calls moveFocus with its order, falling back to the base class when it
    // returns false:
    //     bool focusNextPrevChild(bool next) override
    //     {
    //         return KeyboardFocus::moveFocus(tabStops(sidebar) + tabStops(content), next)
    //             || QWidget::focusNextPrevChild(next);
    //     }
    // The widgets under root that Tab stops at, in focus-chain order: shown, enabled, taking the focus
    // by Tab.
    static QList<QWidget *> tabStops(const QWidget *root);
    // Moves the focus from the focused widget to the one after it (or before it) in `order`, round at the
    // ends when `wrap`, and scrolls it into view. False when the focused widget is not in `order`, or at
    // an end without `wrap`.
    static bool moveFocus(const QList<QWidget *> &order, bool next, bool wrap = true);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    using QObject::QObject;

    static inline bool s_keyboardInput = false;
    QWidget *m_painting = nullptr;
    // Set while Qt moves the focus away from a widget being hidden: whether that widget's was quiet.
    std::optional<bool> m_hiddenFocusQuiet;
};

} // namespace brevanta
