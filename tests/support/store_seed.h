#pragma once

#include "services/api_service.h"
#include "services/library_store.h"
#include "services/notification_socket_service.h"

#include <memory>

namespace brevanta {

// Puts data into the store as its operations would: through the store's one writer, so that each area
// handed out is marked and the next notification carries it.
//
//     seed(f.store).catalogue().adminSeats = {seat};
//     seed(f.store).notify();
class StoreSeed
{
public:
    explicit StoreSeed(LibraryStore &store)
        : m_store(store)
    { }

    AppState &app() { return m_store._write<AppState>(); }
    SessionState &session() { return m_store._write<SessionState>(); }
    BusyState &busy() { return m_store._write<BusyState>(); }
    StudentDataState &studentData() { return m_store._write<StudentDataState>(); }
    NotificationsState &notifications() { return m_store._write<NotificationsState>(); }
    StudentsState &students() { return m_store._write<StudentsState>(); }
    BookingsState &bookings() { return m_store._write<BookingsState>(); }
    CatalogueState &catalogue() { return m_store._write<CatalogueState>(); }
    MoneyState &money() { return m_store._write<MoneyState>(); }
    OverviewState &overview() { return m_store._write<OverviewState>(); }
    BranchState &branch() { return m_store._write<BranchState>(); }
    StaffMediaState &staffMedia() { return m_store._write<StaffMediaState>(); }

    ApiService *api() { return m_store.m_api; }
    NotificationSocketService *socket() { return m_store.m_socket; }
    void notify() { m_store.notifyListeners(); }
    void setErrorMessage(const std::optional<QString> &text) { m_store.setErrorMessage(text); }
    void clearError() { m_store._clearError(); }
    // A load of the list that ended at once.
    void markLoaded(StoreList list) { m_store._endListLoad(list, m_store._beginListLoad(list)); }

    // The loaders' field updates apart from the transport, for the benchmarks that time them.
    void applyStudentDashboard(const ApiService::StudentDashboard &dashboard)
    {
        m_store._applyStudentDashboard(dashboard);
    }
    void applyStudentNotifications(const ApiService::StudentNotifications &inbox)
    {
        m_store._applyStudentNotifications(inbox);
    }
    void applyStudentAttendance(const ApiService::AttendanceHistory &attendance)
    {
        m_store._applyStudentAttendance(attendance);
    }

    // Reads an area, or all of them, as the store's own code does: a test's wait is no screen reading
    // outside its reader.
    template<typename State> const State &peek() const { return m_store._state<State>(); }
    const StoreState &peekAll() const { return m_store.m_state; }

private:
    LibraryStore &m_store;
};

inline StoreSeed seed(LibraryStore &store)
{
    return StoreSeed(store);
}
inline StoreSeed seed(LibraryStore *store)
{
    return StoreSeed(*store);
}
inline StoreSeed seed(const std::unique_ptr<LibraryStore> &store)
{
    return StoreSeed(*store);
}

} // namespace brevanta
