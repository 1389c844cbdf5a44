#pragma once

#include "models/account.h"
#include "models/booking.h"
#include "views/widgets/drop_down_field.h"
#include "views/widgets/form_dialog.h"

class QLabel;

namespace brevanta {

class DropDownField;
class LabelledField;

// The statuses a booking can be given, in the order offered: (value, label).
QList<DropDownField::Item> bookingStatusItems();

// "Manual Seat Booking": a student found by name, mobile or code, a seat, and a plan that suits the
// seat's type. It offers the store's students, seats and plans as they are now, a line saying they load
// while they are not known, and never what another branch had: a switch drops every choice made.
class NewBookingDialog : public FormDialog
{
    Q_OBJECT
public:
    NewBookingDialog(QWidget *opener, LibraryStore *store);

    // Whether a plan of this seat type may be booked on a seat of that type (lower case; empty seat
    // type: no seat chosen).
    static bool planFits(const QString &planSeatType, const QString &seatType);
    static bool studentMatches(const StudentModel &student, const QString &search);

    static QString studentLabel(const StudentModel &student);
    static QString seatLabel(const Seat &seat);
    static QString planLabel(const LibraryPlan &plan);

    // The chosen seat's type in lower case; empty while none is chosen or the seat has gone.
    QString seatType() const;

private:
    void followStore();
    void refillChoices();
    void refillStudents();
    void onSeatChosen();
    void refillPlans();

    LibraryStore *m_store;
    quint64 m_branchGeneration;
    QLabel *m_loadingChoices = nullptr;
    QString m_search;
    LabelledField *m_searchField;
    DropDownField *m_student;
    DropDownField *m_seat;
    DropDownField *m_plan;
};

// "Edit Booking #<id>": the booking's seat, plan, dates and status. The seats and plans offered follow
// the store's lists; a branch switch drops the seat and plan chosen.
class EditBookingDialog : public FormDialog
{
    Q_OBJECT
public:
    EditBookingDialog(QWidget *opener, LibraryStore *store, const Booking &booking);

    // The seat and plan the booking is on: its own ones, else the store's of the same number or name.
    static int initialSeatId(const Booking &booking, const QList<Seat> &seats);
    static int initialPlanId(const Booking &booking, const QList<LibraryPlan> &plans);
    // The status shown first: a known one in lower case ("active" when none), else the stored text.
    static QString initialStatus(const QString &status);

private:
    // The seat and plan choices from the store's lists, keeping what was chosen.
    void fillChoices();

    LibraryStore *m_store;
    quint64 m_branchGeneration;
    Booking m_booking;
    QLabel *m_loadingChoices = nullptr;
    DropDownField *m_seat = nullptr;
    DropDownField *m_plan = nullptr;
};

NewBookingDialog *showNewBookingDialog(QWidget *opener, LibraryStore *store);
EditBookingDialog *showEditBookingDialog(QWidget *opener, LibraryStore *store, const Booking &booking);

} // namespace brevanta
