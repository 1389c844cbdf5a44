#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildNoticeBoardTab()
{
    return placeholderTab(15);
}

} // namespace brevanta
