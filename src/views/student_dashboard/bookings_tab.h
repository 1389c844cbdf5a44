#pragma once

#include "models/models.h"
#include "views/dashboard_frame.h"

#include <QList>
#include <QPointer>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace brevanta {

class BusyButton;
class Chip;
class ElidedLabel;
class IconLabel;
class RecordList;
struct RecordRow;
class StatusBadge;
class StudentDashboard;
class TintBox;

// The student's bookings: the current reservation with its dates, a pending seat change, the way to
// request one, the cancellation, and the history of every booking in a list of painted rows that the
// page scrolls.
class StudentBookingsTab : public DashboardTab
{
    Q_OBJECT
public:
    // Wider than this the reservation's details stand in one row and its buttons beside their texts.
    static constexpr int wideAbove = 650;

    explicit StudentBookingsTab(StudentDashboard *dashboard, QWidget *parent = nullptr);

    void rebuild() override;
    // The width the layout rules read: the tab's content width.
    int availableWidth() const;
    bool isWide() const { return m_wide; }
    // One booking of the history as its row shows it.
    static RecordRow historyRow(const Booking &booking);

protected:
    void resizeEvent(QResizeEvent *event) override;
    void storeChanged(StoreAreas areas) override;

private:
    QWidget *buildReservationCard();
    void applyWidth();

    QPointer<StudentDashboard> m_dashboard;
    bool m_wide = false;

    QWidget *m_noReservation = nullptr;
    QWidget *m_reservation = nullptr;
    QWidget *m_wideDetails = nullptr;
    QWidget *m_compactDetails = nullptr;
    QList<ElidedLabel *> m_wideValues;
    QList<ElidedLabel *> m_compactValues;
    TintBox *m_pendingBanner = nullptr;
    ElidedLabel *m_pendingText = nullptr;
    QBoxLayout *m_seatChangeLayout = nullptr;
    BusyButton *m_seatChangeButton = nullptr;
    QBoxLayout *m_cancelRow = nullptr;
    BusyButton *m_cancelButton = nullptr;

    Chip *m_total = nullptr;
    RecordList *m_history = nullptr;
};

} // namespace brevanta
