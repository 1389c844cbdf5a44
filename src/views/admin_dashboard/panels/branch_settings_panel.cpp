#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildBranchSettingsTab()
{
    return placeholderTab(1);
}

} // namespace brevanta
