#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildReportsTab()
{
    return placeholderTab(14);
}

} // namespace brevanta
