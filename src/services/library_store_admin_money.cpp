#include "services/library_store.h"

namespace brevanta {

QCoro::Task<void> LibraryStore::loadPendingRecharges() { co_return; }
QCoro::Task<void> LibraryStore::loadExpenses() { co_return; }

} // namespace brevanta
