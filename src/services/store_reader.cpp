/*
 * Forwards reads to the store; the areas noted in m_heard along the way decide which areasChanged
 * signals reach the handler.
 */
#include "services/store_reader.h"

#include "services/library_store.h"

namespace brevanta {

StoreReader::StoreReader(LibraryStore *store, QObject *screen, Handler onChange)
    : QObject(screen)
    , m_store(store)
    , m_state(&store->m_state)
    , m_onChange(std::move(onChange))
{
    connect(store, &LibraryStore::areasChanged, this, [this](StoreAreas changed) {
        // With Money and Busy heard, a change of Money and Branch passes on Money alone.
        if (m_onChange && (changed & m_heard))
            m_onChange(changed & m_heard);
    });
}

BranchScope StoreReader::branchScope() const
{
    m_heard |= BranchState::area;
    return m_store->_branchScope();
}

bool StoreReader::hasToken() const
{
    m_heard |= SessionState::area;
    return m_store->hasToken();
}

bool StoreReader::hasLoaded(StoreList list) const
{
    // Leaves m_heard as it is, so asking this alone brings the handler no call.
    return m_store->hasLoaded(list);
}

bool StoreReader::isLoadingList(StoreList list) const
{
    return m_store->isLoadingList(list);
}

} // namespace brevanta
