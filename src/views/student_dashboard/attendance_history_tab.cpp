#include "views/student_dashboard/student_dashboard.h"

namespace brevanta {

DashboardTab *StudentDashboard::_buildAttendanceHistoryTab()
{
    return placeholderTab(4);
}

} // namespace brevanta
