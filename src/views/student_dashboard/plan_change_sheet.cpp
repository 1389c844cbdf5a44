#include "views/student_dashboard/student_dashboard.h"

namespace brevanta {

void StudentDashboard::_showChangePlanSheet(const Booking &) { }

} // namespace brevanta
