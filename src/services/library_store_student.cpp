#include "services/library_store.h"

namespace brevanta {

QCoro::Task<void> LibraryStore::loadStudentDashboard() { co_return; }
QCoro::Task<void> LibraryStore::pingStudentAttendance() { co_return; }
QCoro::Task<void> LibraryStore::loadStudentWallet() { co_return; }
QCoro::Task<void> LibraryStore::loadSeatsAndPlans() { co_return; }
QCoro::Task<QList<Booking>> LibraryStore::fetchBookings() { co_return QList<Booking>{}; }
QCoro::Task<void> LibraryStore::loadStudentNotifications() { co_return; }
QCoro::Task<void> LibraryStore::loadStudentRatings() { co_return; }
QCoro::Task<void> LibraryStore::loadStudentAttendance() { co_return; }

} // namespace brevanta
