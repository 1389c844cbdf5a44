#include "views/student_dashboard/student_dashboard.h"

namespace brevanta {

DashboardTab *StudentDashboard::_buildProfileTab()
{
    return placeholderTab(7);
}

} // namespace brevanta
