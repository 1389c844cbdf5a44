#include "views/student_dashboard/student_dashboard.h"

namespace brevanta {

DashboardTab *StudentDashboard::_buildNotificationsTab()
{
    return placeholderTab(6);
}

} // namespace brevanta
