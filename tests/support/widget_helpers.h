#pragma once

#include "views/widgets/overlay.h"
#include "views/widgets/snack_bar.h"

#include <QAbstractButton>
#include <QLabel>
#include <QObject>
#include <QPoint>
#include <QSize>
#include <QString>
#include <QWidget>
#include <QtTest>

#include <optional>

namespace brevanta::testing {

// Applies the application theme once per test program (style, palette, fonts, style sheet), and installs
// the kit's accessible interfaces and its wheel guard as main does.
void applyTheme();

// Shows a top-level widget at a size and waits until it is exposed.
bool showWindow(QWidget *window, QSize size = QSize(800, 600));

// Waits until the window that `anyWidget` is in has come to rest: the events its widgets posted have run,
// none of the kit's animations that end (an overlay sliding, a navigation tile changing, a pager turning)
// runs any more, and its layouts have stopped moving widgets. Use it where a test would otherwise wait a
// fixed time before it measures geometry or saves a screenshot:
//     click(menuButton);
//     QVERIFY(waitUntilStill(home));
// False when an animation still runs after `timeoutMs`; the generous default suits a loaded machine.
bool waitUntilStill(QWidget *anyWidget, int timeoutMs = 20000);

// The object names of every descendant, for failure messages.
QString describeChildren(const QObject *root);
QString missingChildMessage(const QObject *root, const QString &name);

template<typename T = QWidget> T *findChild(const QObject *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}

// The overlay of a type (dialog, question, picker) open over the window that `anyWidget` is in, the last
// opened first; none when there is none.
template<typename T = Overlay> T *topOverlay(QWidget *anyWidget)
{
    const QList<Overlay *> open = Overlay::openOverlays(anyWidget);
    for (auto it = open.crbegin(); it != open.crend(); ++it) {
        if (auto *typed = qobject_cast<T *>(*it))
            return typed;
    }
    return nullptr;
}

// The text and the kind of the last snack bar shown; empty and none before any.
inline QString lastSnackText()
{
    const auto last = SnackBar::last();
    return last ? last->text : QString();
}
inline std::optional<SnackKind> lastSnackKind()
{
    const auto last = SnackBar::last();
    return last ? std::optional<SnackKind>(last->kind) : std::nullopt;
}

// Left click in the middle of a widget (or at a point of it).
void click(QWidget *widget, QPoint pos = QPoint());
// Replaces a line edit's text as typing would.
void typeInto(QWidget *lineEdit, const QString &text);

// The widest piece of a plain label's text that must stand on one line: a whole line when it does not
// wrap, the longest word when it does; a label narrower than this clips its text.
int widestUnbroken(const QLabel *label);

// The controls a screen reader would meet without a name (buttons, check boxes, tabs, list rows ...)
// among what `root` shows, each as "role objectName"; empty when every one is named.
QStringList namelessControls(QWidget *root);

// The empty columns between the ink of a button's icon and the ink of its caption, as drawn now; -1 for a
// button without both.
int iconCaptionGap(QAbstractButton *button);

// The colour a widget's text or icon is drawn in, as its window shows it now: of the pixels in the widget's
// area, the one that differs most from the area's commonest (its background). Invalid for a blank area.
QColor drawnInk(QWidget *widget);
// How many columns of the widget's area, from the first to the last, hold pixels other than the commonest.
int inkWidth(QWidget *widget);

// Saves widget->grab() as <folder>/<name>.png when BREVANTA_SCREENSHOTS names a folder, once its window
// is still (waitUntilStill); returns whether it saved. Does nothing otherwise.
bool saveScreenshot(QWidget *widget, const QString &name);

} // namespace brevanta::testing

// Declares `var` as the descendant of `root` named `name`, failing the test with the names that exist.
#define BREVANTA_FIND(var, Type, root, name)                                                                 \
    auto *var = ::brevanta::testing::findChild<Type>((root), (name));                                        \
    QVERIFY2(var != nullptr, qPrintable(::brevanta::testing::missingChildMessage((root), (name))))
