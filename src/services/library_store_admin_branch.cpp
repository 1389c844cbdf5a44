#include "services/library_store.h"

namespace brevanta {

QCoro::Task<void> LibraryStore::loadAdminDashboard() { co_return; }
QCoro::Task<void> LibraryStore::loadAdminNotices() { co_return; }
QCoro::Task<void> LibraryStore::loadBranchUpi() { co_return; }
QCoro::Task<void> LibraryStore::loadGalleryPhotos(std::optional<QString>) { co_return; }
QCoro::Task<void> LibraryStore::loadBranchProfile() { co_return; }

} // namespace brevanta
