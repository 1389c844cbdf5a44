#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildStatsTab()
{
    return placeholderTab(0);
}

} // namespace brevanta
