// Every screen of the catalogue follows the store: for each kind of data a screen shows, a load that
// changes that data alone (nothing else the screen shows) must reach the screen, also when it is
// answered while the screen is being built. A screen that shows data of an area it does not hear,
// or that keeps a copy made when it was built, fails its row. A screen hears what it reads through its
// reader: one that reads the store past it, while built or brought up to date, fails too.
#include "support/screen_catalogue.h"
#include "support/shown_texts.h"
#include "support/student_screens.h"
#include "support/widget_helpers.h"

#include "services/library_store.h"
#include "views/widgets/overlay.h"

#include <QDate>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// One path's answer.
struct Answer
{
    // Method and path together name the request. showsDataAnsweredWhileBuilt joins them, as in
    // "GET /student/seats", to see whether two kinds share one.
    QString method;
    QString path;
    // The whole JSON object of the reply; script sends it with status 200.
    QJsonObject body;
};

// A change of one kind of data: the answers of its loader before (a base that the screen takes first)
// and after, which differ in one shown value alone, the marker.
struct Change
{
    // Must not be on the screen before the change: showsDataChangedAlone fails when it is there
    // after the base load. Choose a text that no other field of the answers contains.
    QString marker;
    // Called with kBase for the answers before and with the marker for those after. Both calls
    // have to cover the same requests, as script replaces answers request by request. It is empty
    // in a default Change, which is how the tests notice an unknown kind.
    std::function<QList<Answer>(const QString &shown)> answers;
    // Starts the store's load that makes the requests named in answers. The store goes by
    // reference into a coroutine, so it has to live until the task ends.
    std::function<QCoro::Task<>(LibraryStore &)> load;
};

// Takes the marker's place in the base answers, and fills the other name where one load brings two
// kinds, as in bookingAnswers(shown, kBase). It may not equal a marker, or the base load would
// already show the change.
const QString kBase = QStringLiteral("Nimbus");

// Works on its own copy, so the caller's object stays as it was. insert replaces the value of a
// key that is already there and leaves the other fields alone.
QJsonObject withValue(QJsonObject object, const QString &key, const QJsonValue &value)
{
    object.insert(key, value);
    return object;
}

// --- the student's data ---

student::StudentData studentSample()
{
    // Asked for anew by each set of answers, so a field overwritten for one kind does not leak
    // into the base of another.
    return sampleStudentData(ServiceTexts::Usual);
}

// One dashboard load gets answers for three requests, and only the first varies; the ping and the
// attendance keep the sample's bodies. "student name", "booking" and "notice" all come through
// here and so share their requests.
QList<Answer> studentDashboard(const QJsonObject &dashboard)
{
    const student::StudentData sample = studentSample();
    return {{"GET", "/student/dashboard", dashboard},
            {"POST", "/student/attendance/ping", sample.ping},
            {"GET", "/student/attendance", sample.attendance}};
}

// Sets one text field of the first object and keeps the rest of that object and the other rows.
// The array must not be empty, since QJsonArray::replace needs an index that exists.
QJsonArray withFirst(QJsonArray array, const QString &key, const QString &value)
{
    array.replace(0, withValue(array.at(0).toObject(), key, value));
    return array;
}

// Keyed by the names that screensAndData uses. Each entry starts from the sample, puts the text it
// is given into one field and names the store load that fetches it, so the answers before and
// after differ there and nowhere else.
QHash<QString, Change> studentChanges()
{
    QHash<QString, Change> changes;
    changes.insert("student name",
                   {"ZEPHYRINE QUILL",
                    [](const QString &shown) {
                        // QJsonObject::value returns a copy, so the nested student is taken out,
                        // changed and inserted again under its key. Changing the copy alone would
                        // leave the dashboard as it was.
                        QJsonObject dashboard = studentSample().dashboard;
                        dashboard.insert("student",
                                         withValue(dashboard.value("student").toObject(), "name", shown));
                        return studentDashboard(dashboard);
                    },
                    [](LibraryStore &s) { return s.loadStudentDashboard(); }});
    changes.insert("booking",
                   {"Marigold Plan",
                    [](const QString &shown) {
                        // The student and the notices stay as in the sample, so the plan name of
                        // the active booking is the one thing that this dashboard load changes.
                        QJsonObject dashboard = studentSample().dashboard;
                        dashboard.insert(
                            "active_booking",
                            withValue(dashboard.value("active_booking").toObject(), "plan_name", shown));
                        return studentDashboard(dashboard);
                    },
                    [](LibraryStore &s) { return s.loadStudentDashboard(); }});
    changes.insert("notice",
                   {"Quiet Week Notice",
                    [](const QString &shown) {
                        QJsonObject dashboard = studentSample().dashboard;
                        dashboard.insert(
                            "active_notices",
                            withFirst(dashboard.value("active_notices").toArray(), "title", shown));
                        return studentDashboard(dashboard);
                    },
                    [](LibraryStore &s) { return s.loadStudentDashboard(); }});
    changes.insert("inbox",
                   {"Locker keys returned",
                    [](const QString &shown) {
                        // The inbox has a request of its own, apart from the notices in the
                        // dashboard. student_notifications shows both, and so keeps both kinds in
                        // showsDataAnsweredWhileBuilt.
                        QJsonObject inbox = studentSample().notifications;
                        inbox.insert("notifications",
                                     withFirst(inbox.value("notifications").toArray(), "message", shown));
                        return QList<Answer> {{"GET", "/student/notifications", inbox}};
                    },
                    [](LibraryStore &s) { return s.loadStudentNotifications(); }});
    // The load is a small coroutine that awaits fetchBookings and drops its result, which gives
    // the QCoro::Task<> that Change::load asks for. It captures nothing, so it does not depend on
    // the lambda living as long as the task.
    changes.insert("bookings",
                   {"Lantern Plan",
                    [](const QString &shown) {
                        const QJsonArray bookings = withFirst(studentSample().bookings, "plan_name", shown);
                        return QList<Answer> {{"GET", "/student/bookings", {{"bookings", bookings}}}};
                    },
                    [](LibraryStore &s) -> QCoro::Task<> { co_await s.fetchBookings(); }});
    changes.insert("wallet",
                   {"UTRQUILL0042",
                    [](const QString &shown) {
                        // The balance is 0 before and after, so only the UTR number of the first
                        // transaction can bring the change to the screen.
                        const QJsonArray rows = withFirst(studentSample().transactions, "utr_number", shown);
                        return QList<Answer> {
                            {"GET", "/student/wallet", {{"wallet_balance", 0}, {"transactions", rows}}}};
                    },
                    [](LibraryStore &s) { return s.loadStudentWallet(); }});
    changes.insert("plans",
                   {"Saffron Pass",
                    [](const QString &shown) {
                        // The load asks for seats as well as plans, so the seats are answered too,
                        // just as the sample has them.
                        const student::StudentData sample = studentSample();
                        return QList<Answer> {
                            {"GET", "/student/seats", {{"seats", sample.seats}}},
                            {"GET", "/student/plans", {{"plans", withFirst(sample.plans, "name", shown)}}}};
                    },
                    [](LibraryStore &s) { return s.loadSeatsAndPlans(); }});
    changes.insert("seats",
                   {"Q77",
                    [](const QString &shown) {
                        // The marker goes to the second seat, index 1, so the sample needs at
                        // least two. The plans are sent unchanged, which keeps this kind apart
                        // from "plans" although the same load brings both.
                        const student::StudentData sample = studentSample();
                        QJsonArray seats = sample.seats;
                        seats.replace(1, withValue(seats.at(1).toObject(), "seat_number", shown));
                        return QList<Answer> {{"GET", "/student/seats", {{"seats", seats}}},
                                              {"GET", "/student/plans", {{"plans", sample.plans}}}};
                    },
                    [](LibraryStore &s) { return s.loadSeatsAndPlans(); }});
    changes.insert("attendance",
                   {"QUILLGATE",
                    [](const QString &shown) {
                        // This is also the third request in studentDashboard. A screen that listed
                        // "attendance" after a dashboard kind would have it passed over in
                        // showsDataAnsweredWhileBuilt.
                        QJsonObject attendance = studentSample().attendance;
                        attendance.insert(
                            "history", withFirst(attendance.value("history").toArray(), "marked_by", shown));
                        return QList<Answer> {{"GET", "/student/attendance", attendance}};
                    },
                    [](LibraryStore &s) { return s.loadStudentAttendance(); }});
    changes.insert("ratings",
                   {"Orla Finch",
                    [](const QString &shown) {
                        QJsonObject ratings = studentSample().ratings;
                        ratings.insert("reviews",
                                       withFirst(ratings.value("reviews").toArray(), "student_name", shown));
                        return QList<Answer> {{"GET", "/student/ratings", ratings}};
                    },
                    [](LibraryStore &s) { return s.loadStudentRatings(); }});
    return changes;
}

// --- the branch's data ---

QJsonObject studentRow(const QString &name)
{
    // Only the name varies. The id stays 14, so the second load renames a student and does not
    // bring another one.
    return {{"id", 14}, {"name", name}, {"mobile", "9876543210"}, {"status", "active"}};
}

// The id, seat, plan and dates are fixed, so the student's name is the only difference between the
// answers before and after.
QJsonObject bookingRow(const QString &studentName)
{
    return {{"id", 41},
            {"student_name", studentName},
            {"seat_number", "A12"},
            {"plan_name", "Monthly Full Day"},
            {"start_date", "2024-03-01"},
            {"end_date", "2024-03-31"},
            {"status", "active"}};
}

// A pending request that gives its seats by id, 12 and 14, where bookingRow carries the seat
// number itself. The student's name is the one field that can hold the marker.
QJsonObject changeRequestRow(const QString &studentName)
{
    return {{"id", 5},
            {"student_name", studentName},
            {"old_seat_id", 12},
            {"new_seat_id", 14},
            {"status", "pending"}};
}

// One load brings both lists, so each has its own name: "branch bookings" passes (shown, kBase)
// and "change requests" passes (kBase, shown). A screen that follows only one of the lists then
// fails for the other kind.
QList<Answer> bookingAnswers(const QString &bookingName, const QString &requestName)
{
    return {
        {"GET", "/admin/bookings", {{"bookings", QJsonArray {bookingRow(bookingName)}}}},
        {"GET", "/admin/shift-requests", {{"shift_requests", QJsonArray {changeRequestRow(requestName)}}}}};
}

// The times are given three ways that have to agree: 06:00 to 12:00, the formatted timing, and a
// duration of 6 hours. Change them together.
QJsonObject shiftRow(const QString &name)
{
    return {{"id", 1},
            {"name", name},
            {"start_time", "06:00"},
            {"end_time", "12:00"},
            {"formatted_timing", "6:00 AM - 12:00 PM"},
            {"duration", "6 hours"},
            {"status", "active"}};
}

// shift_name is fixed at "Morning", the name that "branch seats" also gives to the shift in
// catalogueAnswers, so the plan there belongs to a shift in the same answers.
QJsonObject planRow(const QString &name)
{
    return {{"id", 2},       {"name", name},   {"shift_name", "Morning"}, {"seat_type", "general"},
            {"price", 1000}, {"duration", 30}, {"status", "active"}};
}

// Answers the three requests of loadAdminAssets with one shift, one seat and one plan. "branch
// seats" varies the seat number only. The shift and plan requests are also those of "shift list"
// and "plan list", so a screen listing these after "branch seats" would have them passed over
// while it is being built.
QList<Answer> catalogueAnswers(const QString &seatNumber, const QString &shiftName, const QString &planName)
{
    return {{"GET", "/admin/shifts", {{"shifts", QJsonArray {shiftRow(shiftName)}}}},
            {"GET",
             "/admin/seats",
             {{"seats",
               QJsonArray {QJsonObject {
                   {"id", 12}, {"seat_number", seatNumber}, {"type", "general"}, {"status", "available"}}}}}},
            {"GET", "/admin/library-plans", {{"plans", QJsonArray {planRow(planName)}}}}};
}

// The plan, price, end date and days left are the same before and after; they are fixed texts and
// are not worked out from today's date.
QJsonObject feeRow(const QString &name)
{
    return {{"student_name", name},   {"mobile", "98765 43210"}, {"seat_number", "Seat 12"},
            {"plan_name", "Monthly"}, {"plan_price", 1200},      {"end_date", "2025-03-04"},
            {"days_left", -3},        {"student_id", 14}};
}

// Branches 1 and 2 differ in the three values passed in and share the address and contact, so
// neither of those can tell them apart on a screen.
QJsonObject branchRow(int id, const QString &name, const QString &code)
{
    return {{"id", id},
            {"name", name},
            {"library_code", code},
            {"address", "80 Feet Road"},
            {"contact", "9876543210"}};
}

// The dashboard answers hold three kinds at once: the announcement, the name in the fee rows and
// the number of students. Each kind passes its marker for one argument and fixed values for the
// other two.
QList<Answer> dashboardAnswers(const QString &announcement, const QString &feeName, int students)
{
    // The same fee row stands in the pending and in the expiring list, so the marker of "pending
    // fees" is found when the screen shows either list.
    const QJsonObject dashboard {{"branches",
                                  QJsonArray {branchRow(1, "Koramangala Reading Room", "KRR01"),
                                              branchRow(2, "Indiranagar", "IND02")}},
                                 {"stats",
                                  QJsonObject {{"total_students", students},
                                               {"total_seats", 2},
                                               {"available_seats", 1},
                                               {"active_bookings", 1},
                                               {"pending_fees_total", 1200}}},
                                 {"announcements", QJsonArray {QJsonObject {{"message", announcement}}}},
                                 {"students_with_pending_fees", QJsonArray {feeRow(feeName)}},
                                 {"expiring_students", QJsonArray {feeRow(feeName)}}};
    // The booking requests are answered along with the dashboard, with kBase for both names, so a
    // dashboard load leaves no booking or change request marker behind.
    return QList<Answer> {{"GET", "/admin/dashboard", dashboard}} + bookingAnswers(kBase, kBase);
}

// For a load that makes a single GET and gets one row back: one("/admin/staff", "staff", row)
// answers with {"staff": [row]}.
QList<Answer> one(const QString &path, const QString &key, const QJsonObject &row)
{
    return {{"GET", path, {{key, QJsonArray {row}}}}};
}

// The branch's counterpart of studentChanges. The two are merged in changeNamed, where a key used
// in both would lose the student's entry; hence "admin ratings" beside "ratings" and "branch
// attendance" beside "attendance".
QHash<QString, Change> adminChanges()
{
    QHash<QString, Change> changes;
    changes.insert(
        "students",
        {"Ishaan Quill",
         [](const QString &shown) { return one("/admin/students", "students", studentRow(shown)); },
         [](LibraryStore &s) { return s.loadAdminStudents(); }});
    changes.insert("registrations",
                   {"Tara Quill",
                    [](const QString &shown) {
                        return one(
                            "/admin/registration-requests", "registration_requests",
                            {{"id", 8}, {"name", shown}, {"mobile", "9876500002"}, {"status", "pending"}});
                    },
                    [](LibraryStore &s) { return s.loadRegistrationRequests(); }});
    changes.insert(
        "branch attendance",
        {"Rhea Quill",
         [](const QString &shown) {
             // The load asks for today, read from the clock when it starts, while the path
             // scripted here names no date.
             return one("/admin/attendance", "attendance",
                        {{"student_id", 14}, {"student_name", shown}, {"status", "present"}});
         },
         [](LibraryStore &s) { return s.loadAdminAttendance(QDate::currentDate().toString("yyyy-MM-dd")); }});
    changes.insert("recycle bin",
                   {"Dhruv Quill",
                    [](const QString &shown) {
                        return one("/admin/recycle-bin", "deleted_students",
                                   {{"id", 15}, {"name", shown}, {"mobile", "9876500003"}});
                    },
                    [](LibraryStore &s) { return s.loadRecycleBin(); }});
    changes.insert("branch bookings",
                   {"Kavya Quill", [](const QString &shown) { return bookingAnswers(shown, kBase); },
                    [](LibraryStore &s) { return s.loadAdminBookings(); }});
    changes.insert("change requests",
                   {"Arjun Quill", [](const QString &shown) { return bookingAnswers(kBase, shown); },
                    [](LibraryStore &s) { return s.loadAdminBookings(); }});
    changes.insert(
        "branch seats",
        {"QZ-91", [](const QString &shown) { return catalogueAnswers(shown, "Morning", "Monthly Full Day"); },
         [](LibraryStore &s) { return s.loadAdminAssets(); }});
    changes.insert("shift list",
                   {"Twilight Quill",
                    [](const QString &shown) { return one("/admin/shifts", "shifts", shiftRow(shown)); },
                    [](LibraryStore &s) { return s.loadShifts(); }});
    changes.insert("plan list",
                   {"Quill Quarterly",
                    [](const QString &shown) { return one("/admin/library-plans", "plans", planRow(shown)); },
                    [](LibraryStore &s) { return s.loadLibraryPlans(); }});
    changes.insert(
        "recharges",
        {"Neel Quill",
         [](const QString &shown) {
             // The marker is in the pending recharge only. The wallet transactions requested by
             // the same load are answered with an empty list, so the name cannot reach the screen
             // through them.
             const QJsonObject recharge {{"id", 31},
                                         {"amount", 750},
                                         {"type", "credit"},
                                         {"status", "pending"},
                                         {"student_name", shown},
                                         {"utr_number", "UTR1234567"},
                                         {"created_at", "2024-03-02 10:00:00"}};
             return QList<Answer> {
                 {"GET", "/admin/pending-recharges", {{"pending_recharges", QJsonArray {recharge}}}},
                 {"GET", "/admin/wallet-transactions", {{"transactions", QJsonArray {}}}}};
         },
         [](LibraryStore &s) { return s.loadPendingRecharges(); }});
    changes.insert(
        "expenses",
        {"Quill Ink Supplies",
         [](const QString &shown) {
             // The totals fit the single entry, 0 - 1200 = -1200, and are the same before and
             // after. Only the title changes, so a screen that follows just the sums does not
             // pass.
             const QJsonObject entry {
                 {"id", 3}, {"title", shown}, {"type", "expense"}, {"amount", 1200}, {"date", "2024-03-01"}};
             return QList<Answer> {{"GET",
                                    "/admin/expenses",
                                    {{"expenses", QJsonArray {entry}},
                                     {"total_income", 0},
                                     {"total_expense", 1200},
                                     {"net_balance", -1200}}}};
         },
         [](LibraryStore &s) { return s.loadExpenses(); }});
    changes.insert("announcements",
                   {"Quill fair on Friday",
                    [](const QString &shown) { return dashboardAnswers(shown, kBase, 1); },
                    [](LibraryStore &s) { return s.loadAdminDashboard(); }});
    changes.insert("pending fees",
                   {"Mira Quill",
                    [](const QString &shown) { return dashboardAnswers("Closed on Sunday.", shown, 1); },
                    [](LibraryStore &s) { return s.loadAdminDashboard(); }});
    changes.insert("figures",
                   {"9731",
                    [](const QString &shown) {
                        // The number of students is a number in the answer, so the marker "9731"
                        // is turned into 9731. kBase is no number and toInt would make it 0, so it
                        // is mapped to 1 instead.
                        return dashboardAnswers("Closed on Sunday.", kBase,
                                                shown == kBase ? 1 : shown.toInt());
                    },
                    [](LibraryStore &s) { return s.loadAdminDashboard(); }});
    changes.insert("branch",
                   {"QUILL07",
                    [](const QString &shown) {
                        // Branch 1 appears twice in the answer, by itself and as the first row of
                        // the list. Both are made from this one object, so its code changes in
                        // both places together.
                        const QJsonObject branch = branchRow(1, "Koramangala Reading Room", shown);
                        return QList<Answer> {
                            {"GET",
                             "/admin/branch",
                             {{"branch", branch},
                              {"branches", QJsonArray {branch, branchRow(2, "Indiranagar", "IND02")}}}}};
                    },
                    [](LibraryStore &s) { return s.loadBranchProfile(); }});
    changes.insert(
        "branches",
        {"Quillfield Annexe",
         [](const QString &shown) {
             // Here branch 1 stays as it is and only the name of the second row changes. This
             // catches a screen that follows its own branch but not the list of branches.
             const QJsonObject branch = branchRow(1, "Koramangala Reading Room", "KRR01");
             return QList<Answer> {
                 {"GET",
                  "/admin/branch",
                  {{"branch", branch}, {"branches", QJsonArray {branch, branchRow(2, shown, "IND02")}}}}};
         },
         [](LibraryStore &s) { return s.loadBranchProfile(); }});
    changes.insert("staff",
                   {"Vikram Quill",
                    [](const QString &shown) {
                        return one(
                            "/admin/staff", "staff",
                            {{"id", 4}, {"name", shown}, {"email", "ravi@library.in"}, {"status", "active"}});
                    },
                    [](LibraryStore &s) { return s.loadStaff(); }});
    changes.insert("gallery",
                   {"Quill Reading Nook",
                    [](const QString &shown) {
                        return one(
                            "/admin/gallery", "gallery",
                            {{"id", 7}, {"caption", shown}, {"sort_order", 1}, {"created_at", "2024-03-01"}});
                    },
                    [](LibraryStore &s) { return s.loadGalleryPhotos(); }});
    changes.insert(
        "admin ratings",
        {"Sana Quill",
         [](const QString &shown) {
             return QList<Answer> {
                 {"GET",
                  "/admin/ratings",
                  {{"avg_rating", 4.0},
                   {"total_ratings", 1},
                   {"ratings",
                    QJsonArray {QJsonObject {
                        {"id", 2}, {"student_name", shown}, {"rating", 4}, {"review", "Quiet."}}}}}}};
         },
         [](LibraryStore &s) { return s.loadAdminRatings(); }});
    changes.insert("branch notices",
                   {"Quill Hours Notice",
                    [](const QString &shown) {
                        // The marker is the notice's content and the title stays "Closed Sunday",
                        // so a screen that shows titles alone fails for this kind.
                        return one(
                            "/admin/notices", "notices",
                            {{"id", 1}, {"title", "Closed Sunday"}, {"content", shown}, {"is_active", true}});
                    },
                    [](LibraryStore &s) { return s.loadAdminNotices(); }});
    changes.insert("app name",
                   {"Quillhaven Library",
                    [](const QString &shown) {
                        return QList<Answer> {{"GET",
                                               "/app-config",
                                               {{"app_name", shown},
                                                {"tagline", "Your seat, your focus"},
                                                {"login_banner_url", "https://example.com/banner.png"}}}};
                    },
                    [](LibraryStore &s) { return s.loadAppConfig(); }});
    return changes;
}

// Looks a kind up among the student's and the branch's changes. An unknown name gives a default
// Change with empty functions, so callers have to test answers before they call it.
Change changeNamed(const QString &name)
{
    QHash<QString, Change> changes = studentChanges();
    changes.insert(adminChanges());
    return changes.value(name);
}

// The kinds of data each screen shows.
QList<std::pair<QString, QStringList>> screensAndData()
{
    // This table makes the rows, so a screen left out is not tested here. An empty list still
    // builds the screen and checks its reads. Order matters for kinds that share a request: on
    // student_home, showsDataAnsweredWhileBuilt takes "student name" and passes over "booking" and
    // "notice", which only showsDataChangedAlone then covers.
    return {
        {"auth_login", {"app name"}},
        {"auth_register", {"app name"}},
        {"auth_staff_email", {"app name"}},
        {"auth_staff_otp", {"app name"}},
        {"student_home", {"student name", "booking", "notice"}},
        {"student_bookings", {"booking", "bookings"}},
        {"student_reserved_seat", {"booking"}},
        {"student_guided_booking", {"plans", "seats"}},
        {"student_receipts", {"bookings", "wallet"}},
        {"student_attendance", {"attendance"}},
        {"student_ratings", {"ratings"}},
        {"student_notifications", {"inbox", "notice"}},
        {"student_profile", {"student name"}},
        // The change sheets keep the lists they opened with (the student's choice is theirs).
        {"student_plan_change_sheet", {}},
        {"student_seat_change_sheet", {}},
        {"student_id_card_dialog", {"student name"}},
        {"student_cancel_booking_dialog", {"booking"}},
        {"admin_dashboard",
         {"announcements", "figures", "pending fees", "change requests", "branch bookings", "branch seats",
          "registrations"}},
        {"admin_library_settings", {"branch", "branches"}},
        {"admin_library_photo_gallery", {"gallery"}},
        {"admin_student_ratings_reviews", {"admin ratings"}},
        {"admin_staff_management", {"staff"}},
        {"admin_students", {"students", "registrations"}},
        {"admin_registration_requests", {"registrations"}},
        {"admin_attendance_wifi", {"branch attendance"}},
        {"admin_manage_seats", {"branch seats"}},
        {"admin_manage_shifts", {"shift list"}},
        {"admin_library_plans", {"plan list"}},
        {"admin_bookings", {"branch bookings"}},
        {"admin_payments_approvals", {"recharges"}},
        {"admin_finance_reports", {"expenses"}},
        {"admin_reports", {"figures"}},
        {"admin_notifications", {"branch notices"}},
        {"admin_recycle_bin", {"recycle bin"}},
    };
}

// Has to run before the load it is meant for. With a delay the reply comes that many milliseconds
// late, which leaves time to build the screen while the request is open.
void script(FakeService &fake, const QList<Answer> &answers, int delayMs = 0)
{
    for (const Answer &answer : answers)
        fake.rescript(answer.method, answer.path, FakeReply::json(200, answer.body, delayMs));
}

// Shared by both tests. The column names and types have to match their QFETCH lines, and each row
// streams its values in the order of the columns.
void addRows()
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QStringList>("kinds");
    for (const auto &[screen, kinds] : screensAndData())
        QTest::newRow(qPrintable(screen)) << screen << kinds;
}

// What the screen is: its open dialog or sheet when it is one (the tab behind it does not count), else
// the window.
QWidget *shownPart(const BuiltScreen &built)
{
    // Looked up anew at each call, so a QTRY check that repeats it sees the overlay that is open
    // at that moment and holds no pointer to one that has closed.
    QWidget *overlay = topOverlay<Overlay>(built.window());
    return overlay ? overlay : built.window();
}

// Reads, for example: student_home does not show its notice ("Quiet Week Notice").
QString notShown(const QString &screen, const QString &kind, const Change &change)
{
    return QStringLiteral("%1 does not show its %2 (\"%3\")").arg(screen, kind, change.marker);
}

// The areas the screen read past its readers since the last call, which it would not hear.
QString readsPastReader(const QString &screen, const LibraryStore &store)
{
    // Taking the areas also clears them, so each call reports only what was read since the one
    // before. They are flags, printed in hexadecimal: areas with the values 2 and 16 give 0x12. No
    // areas give an empty string, and comparing with that through QCOMPARE puts the message into
    // the test's output.
    const StoreAreas areas = store.takeReadsOutsideReaders();
    return areas ? QStringLiteral("%1 reads the store outside its reader (areas 0x%2)")
                       .arg(screen, QString::number(areas.toInt(), 16))
                 : QString();
}

} // namespace

// The two tests cover the two moments at which a load can end: after the screen is shown, and
// after it was built around a request still open. Both use the same rows, changes and markers, and
// both end by asking for reads past the reader.
class ScreenListeningTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { applyTheme(); }

    // The screen is shown; then, one kind of its data at a time, a load changes that data alone.
    void showsDataChangedAlone_data() { addRows(); }
    // Each kind is loaded twice, first with kBase and then with its marker. As the two sets of
    // answers differ in that value alone, the second load cannot reach the screen by way of some
    // other change.
    void showsDataChangedAlone()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, kinds);
        const std::unique_ptr<BuiltScreen> built = buildScreen(screen, QSize(1280, 900));
        QVERIFY(built);
        // Covers the reads made while the screen was built. It also empties the record, so the
        // check at the end of the loop reports only reads made while the screen was brought up to
        // date.
        QCOMPARE(readsPastReader(screen, *built->store()), QString());
        for (const QString &kind : kinds) {
            const Change change = changeNamed(kind);
            // Stops a kind misspelt in screensAndData here, with its name, before the empty
            // function is called.
            QVERIFY2(change.answers, qPrintable(kind));
            script(*built->fake(), change.answers(kBase));
            run(change.load(*built->store()));
            waitUntilStill(built->window());
            // Without this check a marker already on the screen would let the next one pass with
            // no change heard. The wait before it lets the screen settle on the base values.
            QVERIFY2(!showsText(shownPart(*built), change.marker),
                     qPrintable(kind + " shows before it was loaded"));
            script(*built->fake(), change.answers(change.marker));
            run(change.load(*built->store()));
            // Tries again until the marker appears or the time runs out, since the screen may take
            // up the change some time after the load has ended.
            QTRY_VERIFY2(showsText(shownPart(*built), change.marker),
                         qPrintable(notShown(screen, kind, change)));
            QCOMPARE(readsPastReader(screen, *built->store()), QString());
        }
    }

    // Loads of the screen's data are on their way while the screen is being built, and are answered
    // after it was made (kinds that one load brings are taken once).
    void showsDataAnsweredWhileBuilt_data() { addRows(); }
    void showsDataAnsweredWhileBuilt()
    {
        QFETCH(QString, screen);
        QFETCH(QStringList, kinds);
        QStringList paths;
        QList<std::pair<QString, Change>> changes;
        for (const QString &kind : kinds) {
            const Change change = changeNamed(kind);
            QVERIFY2(change.answers, qPrintable(kind));
            // The requests of this kind, as "METHOD /path". Those asked for with kBase stand for
            // the marker's too, as both sets of answers name the same requests.
            QStringList own;
            for (const Answer &answer : change.answers(kBase))
                own << answer.method + QLatin1Char(' ') + answer.path;
            // Two kinds on one request cannot both be tested, because the answers of the later
            // would replace those of the earlier and carry only their own marker. On
            // admin_dashboard, "announcements" takes the dashboard, bookings and shift requests,
            // so "figures", "pending fees", "change requests" and "branch bookings" are passed
            // over; "branch seats" and "registrations" remain.
            if (std::any_of(own.cbegin(), own.cend(),
                            [&paths](const QString &p) { return paths.contains(p); }))
                continue;
            paths += own;
            changes.append({kind, change});
        }
        const std::unique_ptr<BuiltScreen> built
            = buildScreen(screen, QSize(1280, 900), ServiceTexts::Usual,
                          [&changes](LibraryStore &store, FakeService &fake) {
                              // Base values go into the store first, for each kind taken, so the
                              // screen has something to copy when it is built. A screen that keeps
                              // that copy goes on showing kBase and fails below.
                              for (const auto &[kind, change] : changes) {
                                  script(fake, change.answers(kBase));
                                  run(change.load(store));
                              }
                              // These loads are started but not passed to run, and their answers
                              // are delayed by 50 ms, so the screen is made while they are open.
                              // The loop comes after the base loads, as script would otherwise
                              // overwrite the markers with kBase.
                              for (const auto &[kind, change] : changes) {
                                  script(fake, change.answers(change.marker), 50);
                                  change.load(store);
                              }
                          });
        QVERIFY(built);
        // The answers may still be on their way when buildScreen returns, so each marker is waited
        // for. Only the kinds taken above are checked; one passed over was never loaded with its
        // marker.
        for (const auto &[kind, change] : changes)
            QTRY_VERIFY2(showsText(shownPart(*built), change.marker),
                         qPrintable(notShown(screen, kind, change)));
        // One check at the end covers both the building of the screen and its updates, because
        // nothing has emptied the record in between.
        QCOMPARE(readsPastReader(screen, *built->store()), QString());
    }
};

// The class with Q_OBJECT is declared in this source file and not in a header, so the moc output
// has to be included after it.
QTEST_MAIN(ScreenListeningTest)
#include "test_screen_listening.moc"
