/*
 * Builds fixed JSON records for two branches, scripts a fake service to answer with one branch's
 * set, and tells whether a value or a recorded request holds data of branch A. A test can serve
 * one branch, switch to the other with a second serve(), and pass the requests made since to
 * carriesBranchA(). The records are built from word() and firstId(), so they refer to each other
 * by matching ids, and the check relies on the same word and number range. New data has to keep to
 * both.
 */
#pragma once

#include "support/fake_service.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QString>

// Two branches of one administrator, each with a record in every list, as the fake service serves them.
// Everything of branch A is told apart from branch B by its values alone: its texts contain "Alder",
// its ids lie in 1000..1999 (branch B: "Birch", 2000..2999), and no other number of the data does. A
// request that carries such a value carries branch A's data.
namespace brevanta::testing::branch_world {

enum class Which { A, B };

// The same id as in branchJson(), written out a second time: change both together. It lies below
// firstId(), so it does not meet the id of a record.
inline int branchId(Which which)
{
    return which == Which::A ? 1001 : 2001;
}

inline QJsonObject branchJson(Which which)
{
    if (which == Which::A)
        return {{"id", 1001},
                {"name", "Alder Reading Room"},
                {"library_code", "ALD01"},
                {"address", "Alder Lane 1"},
                {"description", "Alder quiet floors"},
                {"head_name", "Alder Head"},
                {"head_designation", "Alder Librarian"},
                {"google_map_url", "https://maps.example/alder"},
                {"contact", "9000000011"},
                {"wifi_ip", "10.1.0.1"},
                {"amenities", QJsonArray {"WiFi", "Alder Garden"}},
                {"banner_image", "banners/alder.png"},
                {"upi_id", "alder@upi"},
                {"payee_name", "Alder Lib"}};
    // Branch B has no banner, description, head or map link of its own.
    return {{"id", 2001},
            {"name", "Birch Study Hall"},
            {"library_code", "BIR02"},
            {"address", "Birch Road 2"},
            {"contact", "9000000022"},
            {"wifi_ip", "10.2.0.2"},
            {"amenities", QJsonArray {"CCTV"}},
            {"upi_id", "birch@upi"},
            {"payee_name", "Birch Lib"}};
}

// The branch's own word ("Alder", "Birch") and the first id of its records.
inline QString word(Which which)
{
    // carriesBranchA() searches for "Alder" as a literal of its own, so a new word here needs the
    // same change there.
    return which == Which::A ? QStringLiteral("Alder") : QStringLiteral("Birch");
}
inline int firstId(Which which)
{
    // A base that records add their own offset to, from 1 to 14: the seat is 1100 + 3 = 1103 in
    // branch A and 2103 in branch B. A new kind of record needs an unused offset, and the sum must
    // stay within the branch's thousand.
    return which == Which::A ? 1100 : 2100;
}

inline QJsonObject studentJson(Which which)
{
    const QString w = word(which);
    // Bookings, shift requests and attendance name this student by the same sum, 1101 or 2101, so
    // the offset cannot change here alone.
    return {{"id", firstId(which) + 1},
            {"name", w + " Student"},
            {"mobile", which == Which::A ? "9876500011" : "9876500022"},
            {"status", "active"}};
}

inline QJsonObject seatJson(Which which)
{
    // The seat number is made of the word's first three letters in capitals: "ALD-7" for branch A,
    // "BIR-7" for branch B.
    return {{"id", firstId(which) + 3},
            {"seat_number", word(which).left(3).toUpper() + "-7"},
            {"type", "general"},
            {"status", "available"},
            {"allowed_gender", "all"}};
}

inline QJsonObject shiftJson(Which which)
{
    return {{"id", firstId(which) + 4}, {"name", word(which) + " Morning"},         {"start_time", "06:00"},
            {"end_time", "12:00"},      {"formatted_timing", "6:00 AM - 12:00 PM"}, {"status", "active"}};
}

inline QJsonObject planJson(Which which)
{
    // shift_id is the id shiftJson() gives, 1104 or 2104, so the plan points at a shift that is
    // served too. The price of 750 stays under 1000 and is not taken for an id.
    return {{"id", firstId(which) + 5}, {"name", word(which) + " Monthly"}, {"price", 750},
            {"duration", 30},           {"seat_type", "general"},           {"shift_id", firstId(which) + 4},
            {"status", "active"}};
}

inline QJsonObject bookingJson(Which which)
{
    // The booking holds the seat and the plan whole and repeats the seat's number and the plan's
    // name beside them. Both are read from the same objects, so the two forms cannot disagree.
    const QJsonObject seat = seatJson(which);
    const QJsonObject plan = planJson(which);
    return {{"id", firstId(which) + 6},
            {"student_id", firstId(which) + 1},
            {"student_name", word(which) + " Student"},
            {"seat", seat},
            {"seat_number", seat.value("seat_number")},
            {"library_plan", plan},
            {"plan_name", plan.value("name")},
            {"start_date", "2025-03-01"},
            {"end_date", "2025-03-31"},
            {"status", "active"}};
}

// Serves the branch's data at every path the administrators' screens load, from now on.
inline void serve(FakeService &fake, Which which)
{
    const auto answer = [&fake](const char *path, const QJsonObject &body) {
        fake.rescript("GET", QString::fromLatin1(path), FakeReply::json(200, body));
    };
    const QString w = word(which);
    // Both branches are listed whichever one is served, since one administrator has both. Replies
    // for branch B therefore hold branch A's record as well, which is why the check is meant for
    // requests and not for replies.
    const QJsonArray branches {branchJson(Which::A), branchJson(Which::B)};
    answer("/admin/branch", {{"branch", branchJson(which)}, {"branches", branches}});
    // Read out of branchJson(), so this path and the branch's own record give the same payment
    // details.
    answer("/admin/branch/upi",
           {{"upi",
             QJsonObject {{"upi_id", branchJson(which).value("upi_id")},
                          {"payee_name", branchJson(which).value("payee_name")}}}});
    // The counts agree with the lists below: one student and one seat, and that seat is available.
    answer("/admin/dashboard",
           {{"branches", branches},
            {"stats", QJsonObject {{"total_students", 1}, {"total_seats", 1}, {"available_seats", 1}}},
            {"announcements", QJsonArray {QJsonObject {{"message", w + " news"}}}}});
    answer("/admin/students", {{"students", QJsonArray {studentJson(which)}}});
    // The applicant's mobile is the same in both branches, so only the name and the id tell the
    // two apart.
    answer("/admin/registration-requests",
           {{"registration_requests",
             QJsonArray {QJsonObject {{"id", firstId(which) + 2},
                                      {"name", w + " Applicant"},
                                      {"mobile", "9876500033"},
                                      {"status", "pending"}}}}});
    answer("/admin/seats", {{"seats", QJsonArray {seatJson(which)}}});
    answer("/admin/shifts", {{"shifts", QJsonArray {shiftJson(which)}}});
    answer("/admin/library-plans", {{"plans", QJsonArray {planJson(which)}}});
    answer("/admin/bookings", {{"bookings", QJsonArray {bookingJson(which)}}});
    const int id = firstId(which);
    // The old and the new seat are both the branch's single seat, 1103 or 2103, so each id in the
    // request leads to a record that is served.
    answer("/admin/shift-requests",
           {{"shift_requests",
             QJsonArray {QJsonObject {{"id", id + 14},
                                      {"student_id", id + 1},
                                      {"student_name", w + " Student"},
                                      {"old_seat_id", id + 3},
                                      {"new_seat_id", id + 3},
                                      {"status", "pending"}}}}});
    // An attendance entry has no id of its own; it is tied to its branch by the student's id and
    // name.
    answer("/admin/attendance",
           {{"attendance",
             QJsonArray {QJsonObject {{"student_id", firstId(which) + 1},
                                      {"student_name", w + " Student"},
                                      {"status", "present"}}}}});
    // Amounts stay below 1000: a number of 1000..2999 names a record.
    answer("/admin/staff",
           {{"staff",
             QJsonArray {QJsonObject {{"id", id + 7},
                                      {"name", w + " Clerk"},
                                      {"email", w.toLower() + "@staff.example"},
                                      {"status", "active"},
                                      {"permissions", QJsonArray {"students"}}}}}});
    answer("/admin/gallery",
           {{"gallery",
             QJsonArray {QJsonObject {{"id", id + 8},
                                      {"image_url", "https://img.example/" + w + ".png"},
                                      {"caption", w + " hall"}}}}});
    answer(
        "/admin/notices",
        {{"notices",
          QJsonArray {QJsonObject {
              {"id", id + 9}, {"title", w + " notice"}, {"content", w + " hours"}, {"is_active", true}}}}});
    // The deleted student has an id of its own, 1113 or 2113, apart from the active student's 1101
    // or 2101, so the two lists share no record.
    answer(
        "/admin/recycle-bin",
        {{"deleted_students",
          QJsonArray {QJsonObject {
              {"id", id + 13}, {"name", w + " Leaver"}, {"mobile", "9876500055"}, {"status", "inactive"}}}}});
    answer("/admin/pending-recharges",
           {{"pending_recharges",
             QJsonArray {QJsonObject {{"id", id + 10},
                                      {"amount", 500},
                                      {"status", "pending"},
                                      {"utr_number", "UTR" + w},
                                      {"student_name", w + " Student"},
                                      {"created_at", "2025-03-01"}}}}});
    // The list is empty for both branches, so this reply carries nothing that tells them apart.
    answer("/admin/wallet-transactions", {{"transactions", QJsonArray {}}});
    answer("/admin/ratings",
           {{"ratings",
             QJsonArray {QJsonObject {{"id", id + 11},
                                      {"rating", 5},
                                      {"review", w + " is quiet"},
                                      {"student_name", w + " Student"}}}}});
    // The date is a string, so its year is not weighed as a number; the amount is one, and 500
    // keeps it out of the id ranges.
    answer("/admin/expenses",
           {{"expenses",
             QJsonArray {QJsonObject {{"id", id + 12},
                                      {"title", w + " rent"},
                                      {"type", "expense"},
                                      {"amount", 500},
                                      {"date", "2025-03-01"}}}}});
}

// Whether a value, anywhere inside it, is one of branch A's.
inline bool carriesBranchA(const QJsonValue &value)
{
    // A string is judged by the word alone: "Alder Head" counts, while digits held as text, such
    // as the contact "9000000011", do not.
    if (value.isString())
        return value.toString().contains(QStringLiteral("Alder"));
    // Any number in the range counts, whatever its key: 1101 does, while 750 and 2101 do not. This
    // is why amounts in the data must stay out of the range.
    if (value.isDouble())
        return value.toDouble() >= 1000 && value.toDouble() < 2000;
    // Lists and objects are searched to any depth, and the first hit ends the search. Only an
    // object's values are looked at, not its keys; an empty container, a null or a boolean falls
    // through to false.
    if (value.isArray()) {
        for (const QJsonValue &item : value.toArray()) {
            if (carriesBranchA(item))
                return true;
        }
    }
    if (value.isObject()) {
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            if (carriesBranchA(it.value()))
                return true;
        }
    }
    return false;
}

// Whether a request carries branch A's data: in its body (JSON, or a multipart form's text) or its path.
inline bool carriesBranchA(const RecordedRequest &request)
{
    // Matches a whole path segment of four digits starting with 1: "/admin/students/1101" and
    // "/admin/students/1101/edit" match, "/admin/students/11010" and "/admin/students/2101" do
    // not.
    static const QRegularExpression aId(QStringLiteral("/1[0-9]{3}(/|$)"));
    if (request.path.contains(aId) || request.body.contains("Alder"))
        return true;
    // An id sent as a number has no word to find, as in {"student_id": 1101}, so the body is
    // parsed and walked as well. A body that is empty or not JSON gives a null document, for which
    // isObject() is false and the answer is no.
    const QJsonDocument document = QJsonDocument::fromJson(request.body);
    return document.isObject() && carriesBranchA(QJsonValue(document.object()));
}

} // namespace brevanta::testing::branch_world
