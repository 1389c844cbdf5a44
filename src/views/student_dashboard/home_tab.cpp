#include "views/student_dashboard/student_dashboard.h"

namespace brevanta {

DashboardTab *StudentDashboard::_buildDashboardHomeTab()
{
    return placeholderTab(0);
}

} // namespace brevanta
