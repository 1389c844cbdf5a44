#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildExpensesTab()
{
    return placeholderTab(13);
}

} // namespace brevanta
