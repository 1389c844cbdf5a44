#pragma once

#include "models/models.h"
#include "views/dashboard_frame.h"

#include <QList>
#include <QPointer>

class QComboBox;
class QLabel;
class QVBoxLayout;

namespace brevanta {

class BusyButton;
class ElidedLabel;
class LabelledField;
class StoreReader;
class SelectableTile;
class StatusBadge;
class StepCard;
class StudentDashboard;
class TintedPanel;

// The guided seat booking of a student without an active booking: a seat, a shift, a plan and a
// payment mode, in four steps that open one after another. The choices live on the dashboard.
class GuidedBookingForm : public QWidget
{
    Q_OBJECT
public:
    GuidedBookingForm(StudentDashboard *dashboard, const StoreReader &store, QWidget *parent = nullptr);
    void rebuild();

    // A seat may be chosen unless it is occupied or under maintenance (exact, case-sensitive).
    static bool isSelectableSeat(const Seat &seat);
    static bool isPremiumSeat(const Seat &seat);
    // The duration a plan tile shows: its own from 30 days up, 30 below.
    static int shownDuration(const LibraryPlan &plan);

private:
    void rebuildSeats();
    void rebuildShifts();
    void rebuildPlans();
    void rebuildPayment();
    void chooseSeat(int seatId);
    void chooseShift(int shiftId);

    QPointer<StudentDashboard> m_dashboard;
    const StoreReader *m_read;
    QWidget *m_genderBox;
    QComboBox *m_gender;
    StepCard *m_steps[4];
    QWidget *m_seatSpinner;
    QWidget *m_seatGrid;
    QList<SelectableTile *> m_seatTiles;
    QList<Seat> m_shownSeats;
    QVBoxLayout *m_shiftList;
    QList<SelectableTile *> m_shiftTiles;
    QList<Shift> m_shownShifts;
    QLabel *m_noPlans;
    QVBoxLayout *m_planList;
    QList<SelectableTile *> m_planTiles;
    QList<LibraryPlan> m_shownPlans;
    bool m_builtOnce = false;
    QWidget *m_summary;
    ElidedLabel *m_summarySeat;
    ElidedLabel *m_summaryShift;
    ElidedLabel *m_summaryFee;
    QList<SelectableTile *> m_modeTiles;
    TintedPanel *m_infoBox;
    QLabel *m_infoTitle;
    QLabel *m_infoText;
    QWidget *m_upiRow;
    ElidedLabel *m_upiId;
    LabelledField *m_utr;
    BusyButton *m_confirm;
};

// The active booking's status: seat, plan, shift, validity and fee, the approval it awaits, the fee
// prompt, the pending seat change request or the button that starts one, and a link to the bookings.
class BookingStatusCard : public QWidget
{
    Q_OBJECT
public:
    BookingStatusCard(StudentDashboard *dashboard, const StoreReader &store, QWidget *parent = nullptr);
    void rebuild();

    static bool isPending(const Booking &booking);
    static bool feesClear(const StoreReader &store);
    static double bookingFee(const Booking &booking);
    // The first pending seat change request, when it has an id.
    static std::optional<SeatShiftRequest> pendingRequest(const StoreReader &store);

private:
    void payFee();

    QPointer<StudentDashboard> m_dashboard;
    const StoreReader *m_read;
    QLabel *m_titleIcon;
    QLabel *m_title;
    TintedPanel *m_card;
    QLabel *m_cardIcon;
    QLabel *m_cardTitle;
    StatusBadge *m_badge;
    TintedPanel *m_note;
    QLabel *m_noteIcon;
    ElidedLabel *m_noteText;
    ElidedLabel *m_seat;
    StatusBadge *m_seatType;
    ElidedLabel *m_plan;
    StatusBadge *m_shift;
    ElidedLabel *m_validUntil;
    QLabel *m_fee;
    QWidget *m_feePrompt;
    QWidget *m_requestNote;
    ElidedLabel *m_requestText;
    BusyButton *m_requestButton;
};

// Tab 2, "My Reserved Seat": the guided booking while the store holds no active booking, the booking's
// status card once it does.
class BookSeatTab : public DashboardTab
{
    Q_OBJECT
public:
    explicit BookSeatTab(StudentDashboard *dashboard, QWidget *parent = nullptr);
    void rebuild() override;

    GuidedBookingForm *guidedForm() const { return m_form; }
    BookingStatusCard *statusCard() const { return m_card; }

private:
    QPointer<StudentDashboard> m_dashboard;
    QVBoxLayout *m_layout;
    GuidedBookingForm *m_form = nullptr;
    BookingStatusCard *m_card = nullptr;
};

} // namespace brevanta
