#pragma once

#include "support/widget_helpers.h"
#include "views/widgets/overlay.h"

#include <QVBoxLayout>
#include <QWidget>

namespace brevanta::testing {

// A shown, active window whose content is one screen: the widget that opens dialogs and pickers.
struct ScreenHost
{
    QWidget window;
    QWidget *screen = nullptr;

    explicit ScreenHost(QSize size = QSize(900, 700))
    {
        auto *layout = new QVBoxLayout(&window);
        layout->setContentsMargins(0, 0, 0, 0);
        screen = new QWidget(&window);
        screen->setObjectName(QStringLiteral("screen"));
        layout->addWidget(screen);
        showWindow(&window, size);
        window.activateWindow();
        if (!QTest::qWaitForWindowActive(&window))
            qWarning("the test window did not become active");
    }

    // The open overlay of a type over the window, or none.
    template<typename T> T *open() const
    {
        for (Overlay *overlay : Overlay::openOverlays(const_cast<QWidget *>(&window))) {
            if (auto *typed = qobject_cast<T *>(overlay))
                return typed;
        }
        return nullptr;
    }
};

} // namespace brevanta::testing
