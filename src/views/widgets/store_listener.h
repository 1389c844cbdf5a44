#pragma once

#include "services/store_areas.h"

#include <QObject>

#include <functional>

namespace brevanta {

class LibraryStore;

// How every screen hears the store: `handler` runs once per store notification that assigned any of
// `areas`, with those of them that changed, for as long as `receiver` lives. A screen names every area
// whose data it shows (a dialog over the store's lists as well as a tab):
//
//     listenToStore(m_store, StoreArea::Students | StoreArea::Catalogue, this,
//                   [this](StoreAreas) { refillChoices(); });
//
// A branch switch marks every branch-scoped area, with the Branch area: a screen that shows such a
// list hears the switch through the list's own area.
void listenToStore(LibraryStore *store, StoreAreas areas, QObject *receiver,
                   std::function<void(StoreAreas)> handler);

} // namespace brevanta
