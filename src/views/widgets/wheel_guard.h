#pragma once

class QApplication;

namespace brevanta {

// The wheel over a value control (a combo box, a spin box or date field, a slider; any class of them,
// the kit's or Qt's own) changes its value only while the control has the keyboard focus, and the user
// gave it that focus: clicked it, typed in it or moved to it by the keyboard. A control that a dialog
// focused when it opened does not count until then. Otherwise the control lets the wheel pass to the
// page under it, which scrolls (or, at the top of a PullToRefreshArea, pulls) as if the pointer were
// over the page itself: a user scrolling a form never changes a choice in passing. Scroll bars keep the
// wheel.
//
// Installed once for the whole application, before the first window is made (main and the tests'
// applyTheme do it); a screen installs nothing of its own:
//     WheelGuard::install(app);
namespace WheelGuard {

void install(QApplication &app);

} // namespace WheelGuard

} // namespace brevanta
