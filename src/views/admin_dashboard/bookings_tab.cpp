#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildBookingsTab()
{
    return placeholderTab(11);
}

} // namespace brevanta
