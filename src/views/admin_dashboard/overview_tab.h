#pragma once

#include "views/dashboard_frame.h"

#include <QJsonValue>
#include <QList>
#include <QPointer>

class QLabel;
class QScrollArea;
class QVBoxLayout;

namespace brevanta {

class AdminDashboard;
class LibraryStore;
class MetricTile;
class PendingFeesCard;
class RecentBookingsCard;
class RegistrationsCard;
class ResponsiveBox;
class SeatMapCard;
class ShiftRequestsCard;
class TileGrid;

// The announcements' messages in one line: the non-empty ones joined by "   ***   " between "*** " and
// " ***"; empty when none has a message.
QString announcementsLine(const QList<QJsonValue> &announcements);

// The counters' shape at a width inside the page padding: columns and width / height of a card.
struct CounterShape
{
    int columns;
    double aspect;
};
CounterShape counterShapeFor(int width);

// Tab 0, the day's overview of the branch: announcements, shortcuts, counters, the students whose fee is
// due, seat and shift change requests, the live seat map, the newest registration requests and bookings.
class OverviewTab : public DashboardTab
{
    Q_OBJECT
public:
    explicit OverviewTab(AdminDashboard *dashboard);

    void rebuild() override;

    static constexpr int narrowPageBelow = 500;
    static constexpr int sideBySideFrom = 900;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void buildAnnouncements();
    void buildHeader();
    void buildCounters();
    void updatePadding();

    QPointer<AdminDashboard> m_dashboard;
    LibraryStore *m_store;
    QVBoxLayout *m_page;

    QWidget *m_announcements = nullptr;
    QLabel *m_announcementsText = nullptr;
    QScrollArea *m_announcementsScroll = nullptr;
    TileGrid *m_counters = nullptr;
    MetricTile *m_students = nullptr;
    MetricTile *m_seats = nullptr;
    MetricTile *m_bookings = nullptr;
    MetricTile *m_fees = nullptr;
    PendingFeesCard *m_pendingFees = nullptr;
    ShiftRequestsCard *m_requests = nullptr;
    ResponsiveBox *m_mapAndRegistrations = nullptr;
    SeatMapCard *m_seatMap = nullptr;
    RegistrationsCard *m_registrations = nullptr;
    RecentBookingsCard *m_recentBookings = nullptr;
};

} // namespace brevanta
