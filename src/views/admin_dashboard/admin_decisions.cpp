#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

bool AdminDashboard::_beginDecision(const QString &rowKey, const QString &actionId)
{
    if (_decisionsInFlight.contains(rowKey))
        return false;
    _decisionsInFlight.insert(rowKey, actionId);
    rebuild();
    return true;
}

void AdminDashboard::_endDecision(const QString &rowKey)
{
    if (_decisionsInFlight.remove(rowKey) > 0)
        rebuild();
}

} // namespace brevanta
