#pragma once

#include "models/booking.h"
#include "views/dashboard_frame.h"

#include <QCoroTask>

#include <optional>

class QFrame;
class QLabel;

namespace brevanta {

class AdminDashboard;
class RecordList;
struct RecordRow;

// "Bookings": the students' pending seat transfers for approval, and every booking of the branch with
// its edit, cancel, refund and delete.
class BookingsTab : public DashboardTab
{
    Q_OBJECT
public:
    explicit BookingsTab(AdminDashboard *dashboard, QWidget *parent = nullptr);

    void rebuild() override;

    RecordList *bookingList() const { return m_bookings; }
    RecordList *requestList() const { return m_requests; }
    static RecordRow bookingRow(const Booking &booking);
    static RecordRow requestRow(const SeatShiftRequest &request);
    static bool isPending(const SeatShiftRequest &request);

    // Yes ("Yes, Proceed"), no ("No") or none (dismissed); callers act on true only.
    QCoro::Task<std::optional<bool>> _showConfirmDialog(QString title, QString message);
    void _showNewBookingDialog();
    void _showEditBookingDialog(const Booking &booking);

private:
    void onBookingAction(const QString &key, const QString &actionId);
    void onRequestAction(const QString &key, const QString &actionId);
    QCoro::Task<> confirmAndRun(Booking booking, QString actionId);
    QCoro::Task<> decide(int requestId, bool approve);

    AdminDashboard *m_dashboard;
    LibraryStore *m_store;
    QFrame *m_requestBox;
    QLabel *m_requestTitle;
    RecordList *m_requests;
    RecordList *m_bookings;
};

} // namespace brevanta
