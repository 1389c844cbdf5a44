#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// The requests with many fields, shared by the store's actions and the REST client: built with
// designated initialisers where they are made, so that no field can take another's value by its place.
//
//     store->collectFee({.studentId = id, .amount = 1500, .paymentMethod = "cash", .months = 1});
//
// Each endpoint sends the fields in its own key order; these orders are the forms'.
// Every field has an initialiser: GCC's -Wextra warns of a designated list that leaves out one without.
namespace brevanta {

// A student as the administrators' student form saves it; empty texts stay out of the body.
struct StudentDetails
{
    QString name {};
    std::optional<QString> email {};
    QString mobile {};
    std::optional<QString> address {};
    QString gender {};
    std::optional<QString> password {};
    QString registrationDate {};
    QString status {};
};

// A staff account's details; an update sends its status beside them.
struct StaffDetails
{
    QString name {};
    QString email {};
    QString mobile {};
};

// A booking an administrator makes for a student.
struct NewBooking
{
    int studentId = 0;
    int seatId = 0;
    int planId = 0;
};

// A booking as the edit form saves it.
struct BookingChange
{
    int seatId = 0;
    int planId = 0;
    QString startDate {};
    QString endDate {};
    QString status {};
};

// A seat's details; none of them is sent as null. An update sends its status beside them; a new seat
// starts active.
struct SeatDetails
{
    QString seatNumber {};
    std::optional<QString> floor {};
    std::optional<QString> section {};
    std::optional<QString> type {};
    std::optional<QString> allowedGender {};
};

// A shift's name and timing; an update sends its status beside them.
struct ShiftDetails
{
    QString name {};
    QString startTime {};
    QString endTime {};
};

// A library plan; no shift covers the whole day. An update sends its status beside it.
struct PlanDetails
{
    QString name {};
    QString seatType {};
    double price = 0.0;
    int duration = 0;
    int gracePeriod = 0;
    std::optional<int> shiftId {};
};

// A fee taken from a student at the desk.
struct FeeCollection
{
    int studentId = 0;
    double amount = 0.0;
    QString paymentMethod {};
    int months = 0;
    std::optional<QString> notes {};
};

// The library settings form's branch profile.
struct BranchProfileUpdate
{
    QString name {};
    QString address {};
    QString contact {};
    QString description {};
    QString headName {};
    QString headDesignation {};
    QString googleMapUrl {};
    QString wifiIp {};
    QString upiId {};
    QString payeeName {};
    QString bannerImage {};
    std::optional<double> lat {};
    std::optional<double> lng {};
    QStringList amenities {};
    bool isPublic = false;
};

// A notification from the branch; no student sends it to every student.
struct OutgoingNotification
{
    std::optional<int> studentId {};
    QString type {};
    QString message {};
    std::optional<QString> startAt {};
    std::optional<QString> endAt {};
};

} // namespace brevanta
