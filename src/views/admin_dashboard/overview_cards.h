#pragma once

#include "models/booking.h"
#include "views/widgets/card.h"

#include <QPointer>
#include <QString>
#include <QWidget>

class QLabel;
class QPushButton;

namespace brevanta {

class AdminDashboard;
class FlowLayout;
class KeyedWidgetList;
class LibraryStore;
class RecordTable;
class StatusBadge;
class StoreReader;

// "Transfer: Seat <from> ➔ Seat <to> (<shift>)" with the fallbacks for missing numbers and shift.
QString transferLine(const SeatShiftRequest &request);

// The pending seat or shift change requests with Approve and Reject; hidden when none is pending.
class ShiftRequestsCard : public Card
{
    Q_OBJECT
public:
    ShiftRequestsCard(AdminDashboard *dashboard, QWidget *parent = nullptr);
    void rebuild(const StoreReader &store);

private:
    QPointer<AdminDashboard> m_dashboard;
    StatusBadge *m_count;
    KeyedWidgetList *m_rows;
};

// "Live Seat Map": a chip per seat for the first 30 seats, coloured by state, with a legend.
class SeatMapCard : public Card
{
    Q_OBJECT
public:
    static constexpr int shownSeats = 30;

    SeatMapCard(AdminDashboard *dashboard, QWidget *parent = nullptr);
    void rebuild(const StoreReader &store);

private:
    QPointer<AdminDashboard> m_dashboard;
    QLabel *m_empty;
    QWidget *m_chips;
    FlowLayout *m_flow;
    QList<StatusBadge *> m_chipWidgets;
    QList<Seat> m_shown;
};

// "Registration Requests": the first three requests of the store's list with an approve tick and a
// reject cross each.
class RegistrationsCard : public Card
{
    Q_OBJECT
public:
    static constexpr int shownRequests = 3;

    RegistrationsCard(AdminDashboard *dashboard, QWidget *parent = nullptr);
    void rebuild(const StoreReader &store);

private:
    QPointer<AdminDashboard> m_dashboard;
    QLabel *m_empty;
    KeyedWidgetList *m_rows;
};

// "Recent Bookings": the first five bookings in a table that scrolls sideways when it is too wide.
class RecentBookingsCard : public Card
{
    Q_OBJECT
public:
    static constexpr int shownBookings = 5;

    RecentBookingsCard(AdminDashboard *dashboard, QWidget *parent = nullptr);
    void rebuild(const StoreReader &store);

private:
    QPointer<AdminDashboard> m_dashboard;
    QLabel *m_empty;
    RecordTable *m_table;
};

// A card's title row: the title, then anything added at its end (below the title when it does not fit).
QWidget *cardTitleRow(const QString &title, const QString &objectName, QWidget *end = nullptr);
// A person's name heading a row: bold body text.
void styleAsName(QLabel *label);

} // namespace brevanta
