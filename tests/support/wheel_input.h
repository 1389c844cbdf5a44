#pragma once

#include <QPoint>

class QWidget;

namespace brevanta::testing {

// Turns the mouse wheel over a shown widget (its middle, or a point of it) as the window system does: the
// window hands the event to whatever is under that point, Qt focuses a widget whose policy takes the
// focus by the wheel, and passes the event from a widget that ignores it to its parents. Notches above
// zero turn the wheel away from the user (up the page), below zero towards them; delivered before it
// returns.
//     turnWheel(genderBox, -1);
void turnWheel(QWidget *widget, int notches, QPoint pos = QPoint(-1, -1));

} // namespace brevanta::testing
