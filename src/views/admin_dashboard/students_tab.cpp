#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildStudentsTab()
{
    return placeholderTab(5);
}

} // namespace brevanta
