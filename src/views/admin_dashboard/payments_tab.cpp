#include "views/admin_dashboard/admin_dashboard.h"
namespace brevanta {
DashboardTab *AdminDashboard::_buildPendingPaymentsTab() { return placeholderTab(12); }
}
