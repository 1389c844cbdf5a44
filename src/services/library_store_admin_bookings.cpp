#include "services/library_store.h"

namespace brevanta {

QCoro::Task<void> LibraryStore::loadAdminAssets() { co_return; }
QCoro::Task<void> LibraryStore::loadAdminBookings() { co_return; }
QCoro::Task<void> LibraryStore::loadShifts() { co_return; }
QCoro::Task<void> LibraryStore::loadLibraryPlans() { co_return; }

} // namespace brevanta
