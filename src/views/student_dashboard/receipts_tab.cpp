#include "views/student_dashboard/student_dashboard.h"

namespace brevanta {

DashboardTab *StudentDashboard::_buildReceiptsTab()
{
    return placeholderTab(3);
}

} // namespace brevanta
