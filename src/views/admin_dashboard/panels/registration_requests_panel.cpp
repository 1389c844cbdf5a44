#include "views/admin_dashboard/admin_dashboard.h"
namespace brevanta {
DashboardTab *AdminDashboard::_buildRegistrationRequestsTab() { return placeholderTab(6); }
}
