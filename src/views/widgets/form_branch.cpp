/*
 * Remembers the branch stamp a form was filled under and, on each store notification, compares it
 * with the current scope to tell the form what a finished switch means.
 */
#include "views/widgets/form_branch.h"

#include "services/library_store.h"
#include "services/store_reader.h"

namespace brevanta {

FormBranch::FormBranch(LibraryStore *store, QObject *form, BranchWrite write, Handler onEvent)
    : QObject(form)
    , m_store(store)
    , m_read(new StoreReader(store, this, [this](StoreAreas) { follow(); }))
    , m_write(write)
    , m_onEvent(std::move(onEvent))
    , m_stamp(m_read->branchStamp())
    , m_seen(m_read->branchScope())
{ }

std::optional<QString> FormBranch::refusal() const
{
    return m_store ? m_store->branchSaveRefusal(m_stamp, m_write) : std::nullopt;
}

void FormBranch::follow()
{
    const BranchScope scope = m_read->branchScope();
    const bool news = scope.switching != m_seen.switching || scope.stamp() != m_seen.stamp();
    // Updated before the early return, so the end of a switch later differs from its recorded
    // start and counts as news.
    m_seen = scope;
    if (!news || scope.switching)
        return;
    Event event = Event::Returned;
    if (scope.stamp() != m_stamp) {
        event = m_write == BranchWrite::New ? Event::Moved : Event::Foreign;
        // Adopted before the handler runs, so stamp() already names the new branch there.
        if (event == Event::Moved)
            m_stamp = scope.stamp();
    }
    if (m_onEvent)
        m_onEvent(event);
}

} // namespace brevanta
