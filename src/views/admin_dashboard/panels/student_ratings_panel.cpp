#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildStudentRatingsTab()
{
    return placeholderTab(3);
}

} // namespace brevanta
