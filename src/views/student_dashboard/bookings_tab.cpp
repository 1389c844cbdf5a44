#include "views/student_dashboard/student_dashboard.h"

namespace brevanta {

DashboardTab *StudentDashboard::_buildBookingsListTab()
{
    return placeholderTab(1);
}

} // namespace brevanta
