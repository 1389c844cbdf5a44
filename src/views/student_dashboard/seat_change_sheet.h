#pragma once

#include "models/models.h"
#include "views/widgets/bottom_sheet.h"

#include <QList>
#include <QPointer>

class QComboBox;
class QLabel;

namespace brevanta {

class BusyButton;
class LibraryStore;
class StoreReader;

// The seats a seat change may move a booking to, in store order: the free seats that fit the plan's
// seat type or, when none does, every free seat. A seat is free when it is not the booking's own seat
// and its status is "available", "vacant" or empty (in any case), or it is active with no occupant.
QList<Seat> seatChangeOffers(const QList<Seat> &seats, const Booking &booking);

// A bottom sheet in which a student picks another free seat for a booking and sends a seat change
// request for an administrator to approve. The seats offered are the free ones when it opens, fixed
// while it is open, so the seat chosen is always the student's own choice.
class SeatChangeSheet : public BottomSheet
{
    Q_OBJECT
public:
    SeatChangeSheet(QWidget *opener, LibraryStore *store, const Booking &booking);

    const QList<Seat> &offeredSeats() const { return m_offered; }
    std::optional<Seat> chosenSeat() const;

private:
    void submit();
    void offerSeats();

    QPointer<QWidget> m_opener;
    LibraryStore *m_store;
    StoreReader *m_read;
    Booking m_booking;
    QList<Seat> m_offered;
    QComboBox *m_seats;
    QLabel *m_none;
    BusyButton *m_submit;
};

} // namespace brevanta
