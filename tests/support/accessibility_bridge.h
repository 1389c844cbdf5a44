#pragma once

#include <QAccessible>

namespace brevanta::testing {

// Switches the platform's accessibility bridge on while it lives, with `handler` hearing every update, as a
// screen reader's bridge would. Qt sends accessibility events only while the bridge is active, which it
// never is offscreen, and only the platform's own interface can switch it on:
//   const AccessibilityBridgeOn bridge(&Listener::hear);
class AccessibilityBridgeOn
{
public:
    explicit AccessibilityBridgeOn(QAccessible::UpdateHandler handler);
    ~AccessibilityBridgeOn();
    AccessibilityBridgeOn(const AccessibilityBridgeOn &) = delete;
    AccessibilityBridgeOn &operator=(const AccessibilityBridgeOn &) = delete;

    // Whether the platform offers a bridge to switch on.
    static bool available();

private:
    QAccessible::UpdateHandler m_previous;
};

} // namespace brevanta::testing
