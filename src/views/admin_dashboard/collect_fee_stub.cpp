/*
 * Defines the dashboard's fee dialog method with an empty body; calling it does nothing.
 */
#include "views/admin_dashboard/admin_dashboard.h"
namespace brevanta {
void AdminDashboard::_showCollectFeeDialog(const QString &, const QString &, const QString &, int, double) { }
}
