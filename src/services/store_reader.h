#pragma once

#include "services/store_areas.h"
#include "services/store_state.h"

#include <QObject>

#include <functional>

namespace brevanta {

class LibraryStore;

// How a screen reads the store: each area's state through an accessor that also makes the screen hear
// that area from then on, so that a screen hears every area whose data it shows. After each store
// notification that assigned an area read so far, the handler runs with those of them that changed. The
// reader is a child of the screen and goes with it.
//
//     m_read = new StoreReader(store, this, [this](StoreAreas) { rebuild(); });
//     m_list->setRecords(m_read->catalogue().adminSeats, ...);
//
// A branch switch marks every branch-scoped area, with the Branch area: a screen that shows such a list
// hears the switch through the list's own area.
class StoreReader : public QObject
{
    Q_OBJECT
public:
    using Handler = std::function<void(StoreAreas)>;

    StoreReader(LibraryStore *store, QObject *screen, Handler onChange = {});
    void setHandler(Handler onChange) { m_onChange = std::move(onChange); }

    const AppState &app() const { return read<AppState>(); }
    const SessionState &session() const { return read<SessionState>(); }
    const BusyState &busy() const { return read<BusyState>(); }
    const StudentDataState &studentData() const { return read<StudentDataState>(); }
    const NotificationsState &notifications() const { return read<NotificationsState>(); }
    const StudentsState &students() const { return read<StudentsState>(); }
    const BookingsState &bookings() const { return read<BookingsState>(); }
    const CatalogueState &catalogue() const { return read<CatalogueState>(); }
    const MoneyState &money() const { return read<MoneyState>(); }
    const OverviewState &overview() const { return read<OverviewState>(); }
    const BranchState &branch() const { return read<BranchState>(); }
    const StaffMediaState &staffMedia() const { return read<StaffMediaState>(); }
    // The branch the branch-scoped data belongs to, heard with the Branch area.
    BranchScope branchScope() const;
    BranchStamp branchStamp() const { return branchScope().stamp(); }
    // Whether a session's token is held, heard with the Session area.
    bool hasToken() const;
    bool hasLoaded(StoreList list) const;
    bool isLoadingList(StoreList list) const;

    // The areas read so far, which the handler hears.
    StoreAreas heard() const { return m_heard; }
    // The store's operations.
    LibraryStore *store() const { return m_store; }

private:
    template<typename State> const State &read() const
    {
        m_heard |= State::area;
        return std::get<State>(*m_state);
    }

    LibraryStore *m_store;
    const StoreState *m_state;
    mutable StoreAreas m_heard;
    Handler m_onChange;
};

} // namespace brevanta
