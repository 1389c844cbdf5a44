/*
 * Loads the administrator's shifts, seats, plans, bookings and seat change requests into the
 * store, and sends the administrator's changes of them to the service. The loaders that fill
 * several lists ask for them one after another and stop at the first that fails. Each action gives
 * runAction the branch stamp the screen read from, a lambda that makes the request, an edit of the
 * loaded state or noEdit, and in nearly every case the loaders to run afterwards; its outcome goes
 * back to the caller. Most changes therefore reach the screens through a reload, while some
 * removals also take the row out of a list directly.
 */
#include "services/library_store.h"
#include "services/store_support.h"

namespace brevanta {

// --- loaders ---

QCoro::Task<void> LibraryStore::loadAdminAssets()
{
    // Lives in the coroutine frame across every co_await and is destroyed at whichever co_return
    // ends the load, so the early exits below need no clean-up of their own.
    const store_support::ListLoad tracking(*this, StoreList::AdminCatalogue);
    // Each list is taken as soon as it arrives: a later failure keeps the earlier ones.
    constexpr auto step = store_support::quietStep(store_support::plainLoad);
    // The call for the next list is made only once the one before it has succeeded, so the three
    // requests run in sequence. If the seats fail, for example, the new shifts stay in adminShifts
    // and the plans are not asked for.
    auto shifts
        = store_support::runLoad(*this, m_api->adminGetShifts(), _into(&CatalogueState::adminShifts), step);
    if (!co_await shifts)
        co_return;
    auto seatList
        = store_support::runLoad(*this, m_api->adminGetSeats(), _into(&CatalogueState::adminSeats), step);
    if (!co_await seatList)
        co_return;
    // The last load keeps runLoad's default style instead of step, and its result is not tested
    // because nothing depends on it.
    auto planList = store_support::runLoad(*this, m_api->adminGetPlans(), _into(&CatalogueState::adminPlans));
    co_await planList;
}

// Run after most booking actions below and as a part of loadAdminDashboard, so a list added or
// dropped here changes what all of them refresh.
QCoro::Task<void> LibraryStore::loadAdminBookings()
{
    const store_support::ListLoad tracking(*this, StoreList::AdminBookings);
    auto bookingList
        = store_support::runLoad(*this, m_api->adminGetBookings(), _into(&BookingsState::adminBookings),
                                 store_support::quietStep(store_support::plainLoad));
    // When the bookings fail, the requests are not asked for and nothing here touches
    // pendingShiftRequests.
    if (!co_await bookingList)
        co_return;
    auto requests = store_support::runLoad(*this, m_api->adminGetShiftRequests(),
                                           _into(&BookingsState::pendingShiftRequests));
    co_await requests;
}

// Fills shiftList, which is not the adminShifts list of loadAdminAssets: the two come from
// different requests, and refreshing one does not refresh the other.
QCoro::Task<void> LibraryStore::loadShifts()
{
    auto load = store_support::runLoad(*this, m_api->fetchShifts(), _into(&CatalogueState::shiftList));
    co_await load;
}

// Fills libraryPlanList. The plans are also held in adminPlans, filled by loadAdminAssets, so an
// action that changes a plan has to bring both up to date.
QCoro::Task<void> LibraryStore::loadLibraryPlans()
{
    auto load = store_support::runLoad(*this, m_api->fetchLibraryPlansList(),
                                       _into(&CatalogueState::libraryPlanList));
    co_await load;
}

// --- bookings and seat change requests ---

QCoro::Task<ActionOutcome> LibraryStore::adminAddBooking(BranchStamp readFrom, NewBooking booking)
{
    // New goes with the actions here that create something, Existing with those that name a record
    // by its id. The request is a lambda, so it is not made while the arguments are evaluated but
    // when runAction calls it. It may capture by reference because booking is a by-value
    // parameter, kept in this coroutine's frame until the co_await below has finished.
    auto add = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::New},
                                        [&] { return m_api->adminAddBooking(booking); },
                                        store_support::noEdit, {[this] { return loadAdminBookings(); }});
    co_return co_await add;
}

// The loaded row is not edited, so the new values show once loadAdminBookings has replaced the
// list.
QCoro::Task<ActionOutcome> LibraryStore::adminUpdateBooking(BranchStamp readFrom, int bookingId,
                                                            BookingChange change)
{
    auto update = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->adminUpdateBooking(bookingId, change); },
                                           store_support::noEdit, {[this] { return loadAdminBookings(); }});
    co_return co_await update;
}

// The row is not removed here, unlike after a deletion: what becomes of the booking, and of the
// money when refund is true, is decided by the service and comes back with the reload.
QCoro::Task<ActionOutcome> LibraryStore::adminCancelBooking(BranchStamp readFrom, int bookingId, bool refund)
{
    auto cancel = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->adminCancelBooking(bookingId, refund); },
                                           store_support::noEdit, {[this] { return loadAdminBookings(); }});
    co_return co_await cancel;
}

QCoro::Task<ActionOutcome> LibraryStore::adminDeleteBooking(BranchStamp readFrom, int bookingId)
{
    // No loader follows this action. The edit takes the row with bookingId out of adminBookings,
    // and the other bookings are not fetched again.
    auto remove = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->adminDeleteBooking(bookingId); },
        [this, bookingId] { _removeById(&BookingsState::adminBookings, bookingId); });
    co_return co_await remove;
}

// With requests 4, 7 and 9 pending, approving 7 leaves 4 and 9 in the list as soon as the edit
// runs. The reload then fetches the bookings too, where an approved seat change can show.
QCoro::Task<ActionOutcome> LibraryStore::approveShiftRequest(BranchStamp readFrom, int requestId)
{
    // Decided requests leave the list at once, even when the reload fails.
    auto approve = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->adminApproveShift(requestId); },
        [this, requestId] { _removeById(&BookingsState::pendingShiftRequests, requestId); },
        {[this] { return loadAdminBookings(); }});
    co_return co_await approve;
}

// Takes the same path as an approval, since a rejected request is decided as well and has no place
// among the pending ones.
QCoro::Task<ActionOutcome> LibraryStore::rejectShiftRequest(BranchStamp readFrom, int requestId)
{
    auto reject = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->adminRejectShift(requestId); },
        [this, requestId] { _removeById(&BookingsState::pendingShiftRequests, requestId); },
        {[this] { return loadAdminBookings(); }});
    co_return co_await reject;
}

// --- seats ---

QCoro::Task<ActionOutcome> LibraryStore::addSeat(BranchStamp readFrom, int branchId, SeatDetails seat)
{
    // branchId is part of the request, whereas readFrom is for runAction alone; one cannot stand
    // in for the other. The seats are the second step of loadAdminAssets, so the new seat arrives
    // only if the shifts before it loaded.
    auto add = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::New},
                                        [&] { return m_api->adminAddSeat(branchId, seat); },
                                        store_support::noEdit, {[this] { return loadAdminAssets(); }});
    co_return co_await add;
}

// Sends the details and the status together; updateSeatStatus is the narrower request for the
// status alone.
QCoro::Task<ActionOutcome> LibraryStore::updateSeat(BranchStamp readFrom, int seatId, SeatDetails seat,
                                                    QString status)
{
    auto update = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->adminUpdateSeat(seatId, seat, status); },
                                           store_support::noEdit, {[this] { return loadAdminAssets(); }});
    co_return co_await update;
}

QCoro::Task<ActionOutcome> LibraryStore::updateSeatStatus(BranchStamp readFrom, int seatId, QString status)
{
    auto update = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->adminUpdateSeatStatus(seatId, status); },
                                           store_support::noEdit, {[this] { return loadAdminAssets(); }});
    co_return co_await update;
}

// The row is not taken out by hand: it goes when loadAdminAssets replaces adminSeats.
QCoro::Task<ActionOutcome> LibraryStore::deleteSeat(BranchStamp readFrom, int seatId)
{
    auto remove = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->adminDeleteSeat(seatId); },
                                           store_support::noEdit, {[this] { return loadAdminAssets(); }});
    co_return co_await remove;
}

// --- shifts ---

// The shift panel reads shiftList, so every change of a shift reloads it as well as the typed lists.
QCoro::Task<ActionOutcome> LibraryStore::createShift(BranchStamp readFrom, ShiftDetails shift)
{
    // The reloads are callables, not calls. A direct call to loadShifts() in the list would begin
    // while the arguments are built, before the shift exists at the service.
    auto create
        = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::New},
                                   [&] { return m_api->createShift(shift); }, store_support::noEdit,
                                   {[this] { return loadShifts(); }, [this] { return loadAdminAssets(); }});
    co_return co_await create;
}

QCoro::Task<ActionOutcome> LibraryStore::updateShift(BranchStamp readFrom, int shiftId, ShiftDetails shift,
                                                     QString status)
{
    auto update = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->adminUpdateShift(shiftId, shift, status); }, store_support::noEdit,
        {[this] { return loadShifts(); }, [this] { return loadAdminAssets(); }});
    co_return co_await update;
}

// The shift is taken out of neither list by an edit, so both loaders are needed for it to
// disappear from shiftList and adminShifts.
QCoro::Task<ActionOutcome> LibraryStore::deleteShift(BranchStamp readFrom, int shiftId)
{
    auto remove
        = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                   [&] { return m_api->deleteShift(shiftId); }, store_support::noEdit,
                                   {[this] { return loadShifts(); }, [this] { return loadAdminAssets(); }});
    co_return co_await remove;
}

// --- library plans ---

QCoro::Task<ActionOutcome> LibraryStore::createLibraryPlan(BranchStamp readFrom, PlanDetails plan)
{
    // Two loaders for the two lists that hold plans. loadAdminAssets reaches the plans last, so a
    // failure of the shifts or the seats leaves adminPlans as it was even when libraryPlanList
    // already has the new plan.
    auto create = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::New},
        [&] { return m_api->createLibraryPlan(plan); }, store_support::noEdit,
        {[this] { return loadLibraryPlans(); }, [this] { return loadAdminAssets(); }});
    co_return co_await create;
}

QCoro::Task<ActionOutcome> LibraryStore::updateLibraryPlan(BranchStamp readFrom, int planId, PlanDetails plan,
                                                           QString status)
{
    auto update = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->updateLibraryPlan(planId, plan, status); }, store_support::noEdit,
        {[this] { return loadLibraryPlans(); }, [this] { return loadAdminAssets(); }});
    co_return co_await update;
}

QCoro::Task<ActionOutcome> LibraryStore::deleteLibraryPlan(BranchStamp readFrom, int planId)
{
    // The edit corrects libraryPlanList, so only the typed lists are loaded again; creating and
    // updating have no such edit and run loadLibraryPlans instead. The unnamed bool is the
    // request's result, whose value plays no part.
    auto remove = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->deleteLibraryPlan(planId); },
        [this, planId](bool) { _removeById(&CatalogueState::libraryPlanList, planId); },
        {[this] { return loadAdminAssets(); }});
    co_return co_await remove;
}

} // namespace brevanta
