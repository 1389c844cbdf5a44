#include "services/library_store.h"

namespace brevanta {

QCoro::Task<void> LibraryStore::loadAdminStudents() { co_return; }
QCoro::Task<void> LibraryStore::loadRegistrationRequests() { co_return; }
QCoro::Task<void> LibraryStore::loadStaff() { co_return; }
QCoro::Task<void> LibraryStore::loadAdminAttendance(QString, std::optional<QString>) { co_return; }
QCoro::Task<void> LibraryStore::loadRecycleBin() { co_return; }
QCoro::Task<void> LibraryStore::loadAdminRatings() { co_return; }
QCoro::Task<std::optional<QJsonObject>> LibraryStore::fetchStudentProfile(int) { co_return std::nullopt; }

} // namespace brevanta
