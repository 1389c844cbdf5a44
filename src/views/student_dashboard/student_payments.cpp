#include "views/student_dashboard/student_dashboard.h"

namespace brevanta {

QCoro::Task<> StudentDashboard::_launchRazorpayCheckout(double, std::optional<int>,
                                                        std::function<QCoro::Task<>()>)
{
    co_return;
}

void StudentDashboard::_showRequestRechargeDialog() { }

void StudentDashboard::_showRequestSeatShiftSheet(const Booking &) { }

} // namespace brevanta
