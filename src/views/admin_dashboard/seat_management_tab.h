#pragma once

#include "models/booking.h"
#include "views/dashboard_frame.h"

#include <QCoroTask>

namespace brevanta {

class AdminDashboard;
class RecordList;
struct RecordRow;

// "Manage Seats": the branch's seats, one card each, with their add, edit, status switch and delete.
class SeatManagementTab : public DashboardTab
{
    Q_OBJECT
public:
    explicit SeatManagementTab(AdminDashboard *dashboard, QWidget *parent = nullptr);

    void rebuild() override;
    bool fillsViewport() const override { return true; }

    RecordList *list() const { return m_list; }
    static RecordRow seatRow(const Seat &seat);
    // The status the switch gives a seat: an active seat goes on maintenance, every other comes back.
    static QString toggledStatus(const QString &status);

    void _showAddSeatDialog();
    void _showEditSeatDialog(const Seat &seat);
    QCoro::Task<> _handleToggleSeatStatus(Seat seat);
    QCoro::Task<> _handleDeleteSeat(Seat seat);

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void onAction(const QString &key, const QString &actionId);
    void updatePadding();

    AdminDashboard *m_dashboard;
    LibraryStore *m_store;
    RecordList *m_list;
};

} // namespace brevanta
