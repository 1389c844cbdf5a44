/*
 * Maps a point of a widget to window and screen coordinates and queues a wheel event there through
 * Qt's platform interface.
 */
#include "support/wheel_input.h"

#include <qpa/qwindowsysteminterface.h>

#include <QWidget>
#include <QWindow>

namespace brevanta::testing {

void turnWheel(QWidget *widget, int notches, QPoint pos)
{
    if (pos == QPoint(-1, -1))
        pos = widget->rect().center();
    QWidget *window = widget->window();
    const QPoint inWindow = widget->mapTo(window, pos);
    // Wheel angles count eighths of a degree, so -2 notches send -240.
    QWindowSystemInterface::handleWheelEvent(window->windowHandle(), inWindow, widget->mapToGlobal(pos),
                                             QPoint(), QPoint(0, 120 * notches));
    QWindowSystemInterface::flushWindowSystemEvents();
}

} // namespace brevanta::testing
