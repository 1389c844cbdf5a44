#pragma once

#include <QColor>
#include <QStringView>

namespace brevanta {

// The lists that show a record's status as a coloured badge.
enum class StatusList {
    StudentBookings, // the student's booking history
    Attendance, // the student's attendance days
    Bookings, // the administrators' bookings tab
    RecentBookings, // the overview's recent bookings
    Transactions, // the payments tab's wallet transactions
    Registrations, // registration requests
    Seats, // seat management
    SeatMap, // the overview's seat map (a booked seat counts as "occupied")
};

// The colour of a status in a list, from one table for every list: a status has one colour in the lists
// that name it (a list may show one apart), and each list has one colour for every status it does not
// name. Usage:
//   row.badges = {{booking.status.toUpper(), statusColor(booking.status, StatusList::Bookings)}};
QColor statusColor(QStringView status, StatusList list);

} // namespace brevanta
