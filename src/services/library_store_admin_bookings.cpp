#include "services/library_store.h"
#include "services/store_support.h"

namespace brevanta {

using store_support::failAction;

// --- loaders ---

QCoro::Task<void> LibraryStore::loadAdminAssets()
{
    const auto generation = sessionGeneration();
    try {
        // Each list is taken as soon as it arrives: a later failure keeps the earlier ones.
        auto shifts = co_await api->adminGetShifts();
        if (sessionGeneration() != generation)
            co_return;
        adminShifts = std::move(shifts);
        auto seatList = co_await api->adminGetSeats();
        if (sessionGeneration() != generation)
            co_return;
        adminSeats = std::move(seatList);
        auto planList = co_await api->adminGetPlans();
        if (sessionGeneration() != generation)
            co_return;
        adminPlans = std::move(planList);
        notifyListeners();
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
    }
}

QCoro::Task<void> LibraryStore::loadAdminBookings()
{
    const auto generation = sessionGeneration();
    try {
        auto bookingList = co_await api->adminGetBookings();
        if (!store_support::isCurrent(*this, generation, bookingList))
            co_return;
        store_support::putLoaded(*this, adminBookings, std::move(bookingList));
        auto requests = co_await api->adminGetShiftRequests();
        if (sessionGeneration() != generation)
            co_return;
        pendingShiftRequests = std::move(requests);
        notifyListeners();
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
    }
}

QCoro::Task<void> LibraryStore::loadShifts()
{
    const auto generation = sessionGeneration();
    try {
        auto rows = co_await api->fetchShifts();
        if (sessionGeneration() != generation)
            co_return;
        shiftList = std::move(rows);
        notifyListeners();
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
    }
}

QCoro::Task<void> LibraryStore::loadLibraryPlans()
{
    const auto generation = sessionGeneration();
    try {
        auto rows = co_await api->fetchLibraryPlansList();
        if (sessionGeneration() != generation)
            co_return;
        libraryPlanList = std::move(rows);
        notifyListeners();
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
    }
}

// --- bookings and seat change requests ---

QCoro::Task<bool> LibraryStore::adminAddBooking(int studentId, int seatId, int planId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminAddBooking(studentId, seatId, planId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminBookings();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::adminUpdateBooking(int bookingId, int seatId, int planId, QString startDate,
                                                   QString endDate, QString status)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminUpdateBooking(bookingId, endDate, planId, seatId, startDate, status);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminBookings();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::adminCancelBooking(int bookingId, bool refund)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminCancelBooking(bookingId, refund);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminBookings();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::adminDeleteBooking(int bookingId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminDeleteBooking(bookingId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        store_support::removeById(adminBookings, bookingId);
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::approveShiftRequest(int requestId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminApproveShift(requestId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation) {
        // Decided requests leave the list at once, even when the reload below fails.
        store_support::removeById(pendingShiftRequests, requestId);
        co_await loadAdminBookings();
    }
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::rejectShiftRequest(int requestId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminRejectShift(requestId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation) {
        store_support::removeById(pendingShiftRequests, requestId);
        co_await loadAdminBookings();
    }
    _setLoading(false);
    co_return true;
}

// --- seats ---

QCoro::Task<bool> LibraryStore::addSeat(QString seatNumber, int branchId, std::optional<QString> floor,
                                        std::optional<QString> section, QString type, QString allowedGender)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminAddSeat(seatNumber, branchId, floor, section, type, allowedGender);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminAssets();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::updateSeat(int seatId, QString seatNumber, std::optional<QString> floor,
                                           std::optional<QString> section, QString type, QString status,
                                           QString allowedGender)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminUpdateSeat(seatId, seatNumber, floor, section, type, status, allowedGender);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminAssets();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::updateSeatStatus(int seatId, QString status)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminUpdateSeatStatus(seatId, status);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminAssets();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::deleteSeat(int seatId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminDeleteSeat(seatId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminAssets();
    _setLoading(false);
    co_return true;
}

// --- shifts ---

QCoro::Task<bool> LibraryStore::createShift(QString name, QString startTime, QString endTime)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->createShift(endTime, name, startTime);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadShifts();
    if (sessionGeneration() == generation)
        co_await loadAdminAssets();
    _setLoading(false);
    co_return true;
}

// The shift panel reads shiftList, so an edit or a removal reloads it as well as the typed lists.
QCoro::Task<bool> LibraryStore::updateShift(int shiftId, QString name, QString startTime, QString endTime,
                                            QString status)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminUpdateShift(shiftId, name, startTime, endTime, status);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadShifts();
    if (sessionGeneration() == generation)
        co_await loadAdminAssets();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::deleteShift(int shiftId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->deleteShift(shiftId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadShifts();
    if (sessionGeneration() == generation)
        co_await loadAdminAssets();
    _setLoading(false);
    co_return true;
}

// --- library plans ---

QCoro::Task<bool> LibraryStore::createLibraryPlan(QString name, QString seatType, double price, int duration,
                                                  int gracePeriod, std::optional<int> shiftId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->createLibraryPlan(duration, gracePeriod, name, seatType, shiftId, price);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadLibraryPlans();
    if (sessionGeneration() == generation)
        co_await loadAdminAssets();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::updateLibraryPlan(int planId, QString name, QString seatType, double price,
                                                  int duration, int gracePeriod, std::optional<int> shiftId,
                                                  QString status)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->updateLibraryPlan(duration, gracePeriod, planId, name, seatType, price, shiftId,
                                        status);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadLibraryPlans();
    if (sessionGeneration() == generation)
        co_await loadAdminAssets();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::deleteLibraryPlan(int planId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->deleteLibraryPlan(planId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation) {
        store_support::removeById(libraryPlanList, planId);
        co_await loadAdminAssets();
    }
    _setLoading(false);
    co_return true;
}

} // namespace brevanta
