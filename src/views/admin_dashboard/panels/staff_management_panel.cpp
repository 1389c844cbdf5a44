#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildStaffTab()
{
    return placeholderTab(4);
}

} // namespace brevanta
