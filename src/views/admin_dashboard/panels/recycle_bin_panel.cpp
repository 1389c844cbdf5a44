#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildRecycleBinTab()
{
    return placeholderTab(16);
}

} // namespace brevanta
