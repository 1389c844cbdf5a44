#include "views/admin_dashboard/admin_dashboard.h"

namespace brevanta {

DashboardTab *AdminDashboard::_buildLibraryPlansTab()
{
    return placeholderTab(10);
}

} // namespace brevanta
