#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildShiftManagementTab()
{
    return placeholderTab(9);
}

} // namespace brevanta
