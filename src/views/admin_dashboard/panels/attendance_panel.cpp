#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildAttendanceTab()
{
    return placeholderTab(7);
}

} // namespace brevanta
