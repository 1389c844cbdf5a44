#include "views/student_dashboard/student_dashboard.h"

namespace brevanta {

DashboardTab *StudentDashboard::_buildBookSeatTab()
{
    return placeholderTab(2);
}

} // namespace brevanta
