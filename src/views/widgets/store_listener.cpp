/*
 * Passes on the store's change signal only when it touches the requested areas, and ties the
 * connection to the receiver so that it ends with it.
 */
#include "views/widgets/store_listener.h"

#include "services/library_store.h"

namespace brevanta {

void listenToStore(LibraryStore *store, StoreAreas areas, QObject *receiver,
                   std::function<void(StoreAreas)> handler)
{
    QObject::connect(store, &LibraryStore::areasChanged, receiver,
                     [areas, handler = std::move(handler)](StoreAreas changed) {
                         if (changed & areas)
                             handler(changed & areas);
                     });
}

} // namespace brevanta
