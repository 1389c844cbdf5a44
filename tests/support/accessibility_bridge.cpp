/*
 * Swaps in an accessibility update handler and activates the platform's bridge for an object's
 * lifetime, then undoes both in reverse order; where the platform has no bridge, only the handler
 * changes.
 */
#include "support/accessibility_bridge.h"

#include <private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

namespace brevanta::testing {

namespace {

QPlatformAccessibility *bridge()
{
    return QGuiApplicationPrivate::platformIntegration()->accessibility();
}

} // namespace

AccessibilityBridgeOn::AccessibilityBridgeOn(QAccessible::UpdateHandler handler)
    : m_previous(QAccessible::installUpdateHandler(handler))
{
    // The handler is already installed here, so it hears updates from the moment the bridge turns
    // active.
    if (QPlatformAccessibility *platform = bridge())
        platform->setActive(true);
}

AccessibilityBridgeOn::~AccessibilityBridgeOn()
{
    if (QPlatformAccessibility *platform = bridge())
        platform->setActive(false);
    QAccessible::installUpdateHandler(m_previous);
}

bool AccessibilityBridgeOn::available()
{
    return bridge() != nullptr;
}

} // namespace brevanta::testing
