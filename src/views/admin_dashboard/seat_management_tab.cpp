#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildSeatManagementTab()
{
    return placeholderTab(8);
}

} // namespace brevanta
