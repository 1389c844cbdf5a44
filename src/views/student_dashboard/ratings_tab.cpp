#include "views/student_dashboard/student_dashboard.h"

namespace brevanta {

DashboardTab *StudentDashboard::_buildRatingsTab()
{
    return placeholderTab(5);
}

} // namespace brevanta
