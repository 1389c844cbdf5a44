/*
 * Builds named screens of the application in shown windows over a fake service and sample data,
 * for tests that sweep over them. A catalogue maps names to builder functions; a builder makes
 * fresh sample data, creates the window and, for a dialog or sheet, clicks the button that opens
 * it. Student screens load their data through the fake, while the administrators' and sign-in
 * screens have theirs written straight into the store. Long texts and extreme numbers are worked
 * into the data before a screen gets it. Helpers at the end turn the same catalogue into test
 * rows.
 */
#include "support/screen_catalogue.h"

#include "support/store_seed.h"
#include "views/home_layout.h"

#include "support/admin_dashboard_host.h"
#include "support/student_screens.h"

#include "views/auth_view.h"
#include "views/widgets/overlay.h"
#include "views/widgets/pager.h"
#include "views/widgets/spinner.h"

#include <QAbstractButton>
#include <QJsonArray>
#include <QRegularExpression>
#include <QtTest>

#include <algorithm>
#include <type_traits>

namespace brevanta::testing {

// The long form repeats the usual text, a blank after each copy, until it has at least 2500
// characters, then adds 2500 letters W. "Asha Verma" with its blank is 11 characters, so 228
// copies make 2508 and the result has 5008. The blank also lets the loop end for an empty text,
// which grows by one character a turn.
QString sampleText(const QString &usual, ServiceTexts texts)
{
    if (texts == ServiceTexts::Usual)
        return usual;
    // Words and one unbroken run, so that neither wrapping at blanks nor anywhere is enough alone.
    QString text = usual + QLatin1Char(' ');
    while (text.size() < 2500)
        text += usual + QLatin1Char(' ');
    return text + QString(2500, QLatin1Char('W'));
}

namespace {

using student::Screen;
using student::StudentData;

// Clicks the named button of a window and waits until an overlay has opened over it.
bool openOverlayBy(QWidget *window, const QString &buttonName)
{
    auto *button = window->findChild<QAbstractButton *>(buttonName);
    // isVisibleTo asks whether the button is shown within the window, so one that exists on a
    // hidden page is turned down here instead of being clicked without effect.
    if (!button || !button->isVisibleTo(window)) {
        qWarning("no shown button %s to open the overlay", qPrintable(buttonName));
        return false;
    }
    click(button);
    // Laying out the very long texts takes seconds under the sanitizers on a loaded machine.
    const bool opened = QTest::qWaitFor(
        [window] {
            // Having an overlay is not enough: the last one must also have reached progress 1, or
            // the caller would measure a sheet that is still on its way in. The wait ends as soon
            // as both hold, so the long limit costs time only on failure.
            const QList<Overlay *> open = Overlay::openOverlays(window);
            return !open.isEmpty() && open.last()->progress() >= 1.0;
        },
        20000);
    if (!opened)
        qWarning("no overlay opened from %s", qPrintable(buttonName));
    // Delivers the layout requests still queued for any widget, so that the geometry is up to date
    // when the caller looks at it.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    return opened;
}

// --- the student's screens ---

QJsonObject sampleSeat(int id, const QString &number, const QString &type = QStringLiteral("general"),
                       const QString &status = QStringLiteral("available"))
{
    return {{"id", id}, {"seat_number", number}, {"type", type}, {"status", status}};
}

// The seat is number 12, "A12", the same one that the student's seat list and the administrators'
// seats hold, so the booking refers to a seat that exists in the sample.
QJsonObject sampleBooking(ServiceTexts texts, const QString &status = QStringLiteral("active"))
{
    QJsonObject booking = student::bookingJson(41, status);
    booking.insert("plan_name", sampleText(QStringLiteral("Morning Shift Monthly"), texts));
    booking.insert("shift_name", sampleText(QStringLiteral("Full Day"), texts));
    booking.insert("seat", QJsonObject {{"id", 12}, {"seat_number", "A12"}, {"type", "general"}});
    return booking;
}

// A student with something in every list: a booking with fees due, notices, notifications, receipts,
// attendance, ratings and seats to change to.
// The numbers the sample keeps: ids, and the counts the student's dashboard refuses whole when out of
// range, so that every screen still reaches the state it shows.
bool keepsItsNumber(const QString &key)
{
    // The key alone decides, so a count under another kind of name is replaced: "unread_count"
    // keeps its 1, while "total_ratings" does not keep its 12. The underscore in "_id" matters, as
    // a key such as "paid" would otherwise be kept too.
    return key == QLatin1String("id") || key.endsWith(QLatin1String("_id"))
        || key.endsWith(QLatin1String("_count"));
}

// `value` with every number in it but the ones kept replaced by `number`.
QJsonValue withEveryNumber(const QJsonValue &value, double number)
{
    // Whole numbers count as doubles in Qt's JSON, so this covers prices and durations alike.
    // Digits held in a string, such as a mobile number, are not touched.
    if (value.isDouble())
        return number;
    if (value.isObject()) {
        // A copy, changed and returned, since the value passed in is const; the recursion builds
        // the new tree from the leaves up.
        QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it) {
            // A kept key is skipped with whatever it holds, without going deeper. For {"id": 31,
            // "amount": 750} and the number 1e300 the result is {"id": 31, "amount": 1e300}.
            if (!keepsItsNumber(it.key()))
                *it = withEveryNumber(*it, number);
        }
        return object;
    }
    if (value.isArray()) {
        QJsonArray array = value.toArray();
        // Elements have no key, so a number standing directly in an array is replaced in any case;
        // objects in the array go through the key check above.
        for (auto it = array.begin(); it != array.end(); ++it)
            *it = withEveryNumber(*it, number);
        return array;
    }
    // Strings, booleans and null come back as they are.
    return value;
}

// Gives back the type it was given, so that callers can assign the result over the original. The
// branches are chosen at compile time because toObject() and toArray() return different types, and
// the one that does not fit the return type would not compile.
template<typename Json> Json numbersOf(const Json &json, const Sample &sample)
{
    // Without a replacement figure the data stays exactly as written, so callers need no check of
    // their own.
    if (!sample.everyNumber)
        return json;
    const QJsonValue replaced = withEveryNumber(json, *sample.everyNumber);
    if constexpr (std::is_same_v<Json, QJsonObject>)
        return replaced.toObject();
    else if constexpr (std::is_same_v<Json, QJsonArray>)
        return replaced.toArray();
    else
        return replaced;
}

// Works in place on lists of raw JSON in the store; lists of parsed records get their numbers
// through from() instead.
template<typename Json> void replaceNumbers(QList<Json> &list, const Sample &sample)
{
    for (Json &json : list)
        json = numbersOf(json, sample);
}

// A record of the sample data, its numbers as the sample has them.
template<typename Record> Record from(const Sample &sample, const QJsonObject &json)
{
    // The numbers are replaced before parsing, so the record's own fromJson has to cope with the
    // extreme figure, as it would with one sent by the service.
    return Record::fromJson(numbersOf(json, sample));
}

// Puts together the answers for one student, with figures that agree between the parts: a pending
// fee of 750 and a pending transaction of 750, one unread notification and an unread count of 1.
// Change such a pair together. Texts are lengthened while the data is written, numbers replaced at
// the very end.
StudentData sampleStudent(const Sample &sample)
{
    const ServiceTexts texts = sample.texts;
    StudentData data;
    QJsonObject student = student::studentJson(sampleText(QStringLiteral("Aarav Sharma"), texts));
    student.insert("branch_name", sampleText(QStringLiteral("Koramangala Reading Room"), texts));
    student.insert("branch_address", sampleText(QStringLiteral("80 Feet Road, Bengaluru"), texts));
    student.insert("address", sampleText(QStringLiteral("12 MG Road, Bengaluru"), texts));
    student.insert("email", sampleText(QStringLiteral("aarav@example.com"), texts));
    student.insert("gender", "male");
    data.dashboard.insert("student", student);
    data.withBooking(sampleBooking(texts));
    data.dashboard.insert("pending_fees_total", 750);
    // Matches the one notification with status "unread" and the "unread_count" further down.
    data.dashboard.insert("unread_notifications_count", 1);
    data.dashboard.insert(
        "fee_expiry_warning",
        QJsonObject {{"is_expiring_soon", true},
                     {"flash_message", sampleText(QStringLiteral("Your plan ends in 3 days."), texts)}});
    data.dashboard.insert(
        "active_notices",
        QJsonArray {QJsonObject {{"id", 1},
                                 {"title", sampleText(QStringLiteral("Sunday maintenance shutdown"), texts)},
                                 {"content", sampleText(QStringLiteral("For cleaning."), texts)}}});
    data.plans = {student::planJson(2, sampleText(QStringLiteral("Monthly Full Day"), texts), 1000),
                  student::planJson(3, sampleText(QStringLiteral("Monthly Premium"), texts), 1500)};
    // Seat 12 is the booked one, 13 and 14 are other available seats of two types, and 15 is
    // occupied, so a list of seats to change to has both kinds of type and a seat that is taken.
    data.seats = {sampleSeat(12, "A12"), sampleSeat(13, "A13"), sampleSeat(14, "P1", "premium"),
                  sampleSeat(15, "X1", "general", "occupied")};
    // One active and one expired booking, so that both states are drawn side by side.
    data.bookings = {sampleBooking(texts), sampleBooking(texts, QStringLiteral("expired"))};
    // Two different shapes: a pending payment with a UTR number and a screenshot, and an approved
    // refund with neither, so that a row is also built from a record that lacks these fields.
    data.transactions = {QJsonObject {{"id", 31},
                                      {"amount", 750},
                                      {"type", "credit"},
                                      {"status", "pending"},
                                      {"utr_number", sampleText(QStringLiteral("UTR123456789012"), texts)},
                                      {"screenshot_url", "https://example.com/storage/slip.png"},
                                      {"created_at", "2024-03-02 10:00:00"}},
                         QJsonObject {{"id", 32},
                                      {"amount", 200},
                                      {"type", "credit"},
                                      {"status", "approved"},
                                      {"reference_type", "refund"},
                                      {"created_at", "2024-03-01 09:00:00"}}};
    // The first day is complete: 09:00 to 13:30 is 4.5 hours, the 270 minutes given. The second
    // has no out time and no duration, as for a student still present, but says who marked it.
    data.attendance = {{"today", QJsonObject {{"in_time", "09:00:00"}, {"status", "present"}}},
                       {"history",
                        QJsonArray {QJsonObject {{"date", "2024-03-02"},
                                                 {"status", "punched_out"},
                                                 {"in_time", "09:00:00"},
                                                 {"out_time", "13:30:00"},
                                                 {"duration_minutes", 270}},
                                    QJsonObject {{"date", "2024-03-03"},
                                                 {"status", "present"},
                                                 {"in_time", "09:10:00"},
                                                 {"marked_by", sampleText(QStringLiteral("wifi"), texts)}}}}};
    // The second notification has no type and no creation time, so the list is also tried with
    // those keys absent.
    data.notifications
        = {{"notifications",
            QJsonArray {
                QJsonObject {{"id", 5},
                             {"status", "unread"},
                             {"type", sampleText(QStringLiteral("email"), texts)},
                             {"message", sampleText(QStringLiteral("Your fee is due."), texts)},
                             {"created_at", "2024-03-05T14:07:09.000000Z"}},
                QJsonObject {{"id", 6},
                             {"status", "read"},
                             {"message", sampleText(QStringLiteral("Welcome to the library."), texts)}}}},
           {"unread_count", 1}};
    data.ratings = {{"branch_name", sampleText(QStringLiteral("Koramangala Reading Room"), texts)},
                    {"city", sampleText(QStringLiteral("Bengaluru"), texts)},
                    {"library_code", sampleText(QStringLiteral("DEMO01"), texts)},
                    {"avg_rating", 4.5},
                    {"total_ratings", 12},
                    {"student_rating",
                     QJsonObject {{"rating", 4},
                                  {"review", sampleText(QStringLiteral("Quiet and clean."), texts)},
                                  {"updated_at", "2024-03-01"}}},
                    {"reviews",
                     QJsonArray {QJsonObject {{"student_name", sampleText(QStringLiteral("Diya Rao"), texts)},
                                              {"rating", 5},
                                              {"review", sampleText(QStringLiteral("Great Wi-Fi."), texts)},
                                              {"created_at", "2024-02-20"}}}}};
    // Comes last so that it covers all that was inserted above. The loops go over pointers to
    // write the result back into the fields, and there are two of them because objects and arrays
    // are different types. Data added to another field needs an entry here, or it keeps its usual
    // numbers.
    if (sample.everyNumber) {
        for (QJsonObject *object : {&data.dashboard, &data.attendance, &data.notifications, &data.ratings})
            *object = numbersOf(*object, sample);
        for (QJsonArray *array : {&data.bookings, &data.plans, &data.seats, &data.transactions})
            *array = numbersOf(*array, sample);
    }
    return data;
}

} // namespace

StudentData sampleStudentData(ServiceTexts texts)
{
    // The replacement figure is left unset, so callers of this form get the usual numbers whatever
    // the length of the texts.
    return sampleStudent(Sample {.texts = texts});
}

namespace {

// The student's home layout on a tab, with all the student's data loaded, as after the home layout's
// refresh.
class StudentBuilt : public BuiltScreen
{
public:
    // The hook is borrowed by reference, so the lambda is good only as long as the caller's
    // function object lives. It is checked first because a test may pass none, and calling an
    // empty std::function throws.
    StudentBuilt(const StudentData &data, int tab, QSize size, const BeforeScreen &beforeScreen)
        : screen(data, tab, size, [&beforeScreen](StoreFixture &f) {
            if (beforeScreen)
                beforeScreen(*f.store, f.fake);
        })
    {
        // These loads run after the window exists and in this order, followed by one settle, so
        // that the caller gets the screen with bookings, seats and plans already taken in.
        run(screen.f.store->fetchBookings());
        run(screen.f.store->loadSeatsAndPlans());
        screen.settle();
    }
    QWidget *window() const override { return screen.home.get(); }
    LibraryStore *store() const override { return screen.f.store.get(); }
    // The fake is a plain member, hence const inside a const method, while tests need to change
    // its answers; the cast removes just that. The store and the window sit behind smart pointers,
    // which hand out non-const pointers anyway.
    FakeService *fake() const override { return const_cast<FakeService *>(&screen.f.fake); }

    Screen screen;
};

using Builder = std::function<std::unique_ptr<BuiltScreen>(QSize, const Sample &, const BeforeScreen &)>;

// Returns a function that remembers the tab. The sample data is made anew at each call, so a test
// that changes one screen's data does not affect the next build.
Builder studentTab(int tab)
{
    return
        [tab](QSize size, const Sample &sample, const BeforeScreen &before) -> std::unique_ptr<BuiltScreen> {
            return std::make_unique<StudentBuilt>(sampleStudent(sample), tab, size, before);
        };
}

// A student without a booking, at the guided booking.
std::unique_ptr<BuiltScreen> guidedBooking(QSize size, const Sample &sample, const BeforeScreen &before)
{
    // Starts from the full sample and takes away what belongs to a booking, so that the remaining
    // data stays the same as on the other student screens.
    StudentData data = sampleStudent(sample);
    data.dashboard.remove("active_booking");
    data.dashboard.remove("pending_fees_total");
    // toObject() gives a copy, so the changed student has to be inserted again; removing the
    // gender from the copy alone would leave the dashboard as it was.
    QJsonObject student = data.dashboard.value("student").toObject();
    student.remove("gender");
    data.dashboard.insert("student", student);
    // The same tab 2 as the reserved seat screen: the data, not the tab, makes the difference
    // between the two.
    return std::make_unique<StudentBuilt>(data, 2, size, before);
}

// A sheet or dialog opened from a button of a student tab; `prepare` runs before the click.
Builder studentOverlay(int tab, const QString &buttonName, std::function<void(Screen &)> prepare = {})
{
    // Captures by value, since the returned function is kept in the catalogue long after this
    // function's arguments are gone.
    return [=](QSize size, const Sample &sample, const BeforeScreen &before) -> std::unique_ptr<BuiltScreen> {
        auto built = std::make_unique<StudentBuilt>(sampleStudent(sample), tab, size, before);
        // Runs on the finished window, before the button is looked up, so it can bring the screen
        // into the state in which the button can be clicked.
        if (prepare)
            prepare(built->screen);
        // A null result makes the test's check of the built screen fail, with the warning from
        // openOverlayBy telling which button was at fault. The half-built screen is freed on the
        // way out.
        if (!openOverlayBy(built->window(), buttonName))
            return nullptr;
        return built;
    };
}

// The step before the click for the plan change sheet; settling afterwards lets the screen take in
// the loaded plans before the button is looked for.
void loadPlans(Screen &s)
{
    run(s.f.store->loadSeatsAndPlans());
    s.settle();
}

// --- sign-in ---

class AuthBuilt : public BuiltScreen
{
public:
    // The hook comes before the view is made, as BeforeScreen promises, so a load started in it
    // can be answered while the view is under construction.
    AuthBuilt(QSize size, const BeforeScreen &before)
    {
        applyTheme();
        if (before)
            before(*f.store, f.fake);
        view = std::make_unique<AuthView>(f.store.get(), [] {});
        showWindow(view.get(), size);
    }
    QWidget *window() const override { return view.get(); }
    LibraryStore *store() const override { return f.store.get(); }
    FakeService *fake() const override { return const_cast<FakeService *>(&f.fake); }

    // Opens a page through its tab or link, as the user would.
    void goTo(const QString &name)
    {
        // The pager moves between pages with an animation; waiting for its end keeps a later step
        // from working on a page in mid-slide. The view must contain a Pager, as its pointer is
        // used without a check.
        if (auto *control = view->findChild<QWidget *>(name))
            click(control);
        (void)QTest::qWaitFor([this] { return !view->findChild<Pager *>()->isAnimating(); });
    }

    // Must stay declared before the view. Members are destroyed in reverse order, so the view,
    // which was given a bare pointer to the store, goes first while the store still exists.
    StoreFixture f;
    std::unique_ptr<AuthView> view;
};

// An empty link stays on the page the view opens with; otherwise the link or tab of that name is
// clicked. With otpSent the session is put into the state after a code was sent, so no request is
// needed to reach the code entry.
Builder authPage(const QString &link, bool otpSent)
{
    return [=](QSize size, const Sample &sample, const BeforeScreen &before) -> std::unique_ptr<BuiltScreen> {
        const ServiceTexts texts = sample.texts;
        auto built = std::make_unique<AuthBuilt>(size, before);
        // Written into the store after the view was made, so the view learns of these texts
        // through the notify below.
        seed(built->f.store).app().appName = sampleText(QStringLiteral("Brevanta Library"), texts);
        seed(built->f.store).app().tagline = sampleText(QStringLiteral("Your seat, your focus"), texts);
        if (!link.isEmpty())
            built->goTo(link);
        // Set after the staff tab has been opened, so that the state applies to the page already
        // in front.
        if (otpSent) {
            seed(built->f.store).session().isOtpSent = true;
            seed(built->f.store).session().otpEmail = sampleText(QStringLiteral("admin@library.in"), texts);
        }
        // One notification after all the fields are written, so that the view does not refresh on
        // a half-filled session; the layout requests this causes are then delivered before the
        // screen is handed out.
        seed(built->f.store).notify();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        return built;
    };
}

// --- the administrators' screens ---

void fillAdminStore(LibraryStore *store, const Sample &sample);

// The dashboard on a tab, over a store that holds the sample branch when the dashboard is made.
class AdminBuilt : public BuiltScreen
{
public:
    // The lambda borrows the sample and the hook and reaches the fake through the host that is
    // being constructed. It may therefore run only during this constructor, and only once the
    // host's f member exists.
    AdminBuilt(int tab, QSize size, const Sample &sample, const BeforeScreen &before)
        : host(tab, size, AdminDashboardHost::Loading::None, {}, [&](LibraryStore &store) {
            // The sample goes in first, so a test's hook finds the filled store and can still
            // replace parts of it before the dashboard is made.
            fillAdminStore(&store, sample);
            if (before)
                before(store, host.f.fake);
        })
    { }
    // The host keeps its window as a plain member, so, unlike the student's, it needs the same
    // cast as the fake.
    QWidget *window() const override { return const_cast<QWidget *>(&host.window); }
    LibraryStore *store() const override { return host.store(); }
    FakeService *fake() const override { return const_cast<FakeService *>(&host.f.fake); }

    AdminDashboardHost host;
};

// A branch with a few records in each of the lists the administrators' tabs show.
void fillAdminStore(LibraryStore *store, const Sample &sample)
{
    // The lists come in two kinds. Parsed records are made by from(), which replaces their numbers
    // on the way; raw JSON is written as it is and has its numbers replaced at the end of this
    // function. A new raw list must also be named there.
    const ServiceTexts texts = sample.texts;
    const QString name = sampleText(QStringLiteral("Asha Verma"), texts);
    const QString email = sampleText(QStringLiteral("asha.verma@library.in"), texts);
    seed(store).students().adminStudents = {from<StudentModel>(
        sample, {{"id", 14}, {"name", name}, {"mobile", "9876543210"}, {"status", "active"}})};
    seed(store).bookings().adminBookings = {from<Booking>(sample, sampleBooking(texts))};
    // Seats 12 and 14 are also the old and new seat of the pending shift request below, and the
    // two make up the total of 2 seats in the statistics.
    seed(store).catalogue().adminSeats
        = {from<Seat>(sample, sampleSeat(12, "A12")), from<Seat>(sample, sampleSeat(14, "P1", "premium"))};
    seed(store).catalogue().adminShifts
        = {from<Shift>(sample,
                       {{"id", 1},
                        {"name", sampleText(QStringLiteral("Morning"), texts)},
                        {"start_time", "06:00"},
                        {"end_time", "12:00"}})};
    seed(store).catalogue().adminPlans = {from<LibraryPlan>(
        sample, student::planJson(2, sampleText(QStringLiteral("Monthly Full Day"), texts), 1000))};
    seed(store).notifications().adminNotices
        = {from<Notice>(sample,
                        {{"id", 1},
                         {"title", sampleText(QStringLiteral("Sunday maintenance shutdown"), texts)},
                         {"content", sampleText(QStringLiteral("For cleaning."), texts)},
                         {"is_active", true}})};
    const QJsonObject recharge {{"id", 31},
                                {"amount", 750},
                                {"type", "credit"},
                                {"status", "pending"},
                                {"student_name", name},
                                {"utr_number", "UTR1234567"},
                                {"created_at", "2024-03-02 10:00:00"}};
    // The same recharge is put in both lists, as a pending one also belongs to the whole history
    // of transactions.
    seed(store).money().pendingRecharges = {from<WalletTransaction>(sample, recharge)};
    seed(store).money().allWalletTransactions = {from<WalletTransaction>(sample, recharge)};
    seed(store).money().expenses
        = {from<ExpenseEntry>(sample,
                              {{"id", 3},
                               {"title", sampleText(QStringLiteral("Electricity"), texts)},
                               {"type", "expense"},
                               {"amount", 1200},
                               {"date", "2024-03-01"}})};
    // Belongs to student 14 from the student list. The negative days_left is the case of a plan
    // that ended three days ago, and the price of 1200 is the pending total in the statistics.
    seed(store).overview().studentsWithPendingFees = {QJsonObject {{"student_name", name},
                                                                   {"mobile", "98765 43210"},
                                                                   {"seat_number", "Seat 12"},
                                                                   {"plan_name", "Monthly"},
                                                                   {"plan_price", 1200},
                                                                   {"end_date", "2025-03-04"},
                                                                   {"days_left", -3},
                                                                   {"student_id", 14}}};
    seed(store).students().registrationRequests
        = {QJsonObject {{"id", 8},
                        {"name", name},
                        {"mobile", "9876500002"},
                        {"email", email},
                        {"address", sampleText(QStringLiteral("12 MG Road, Bengaluru"), texts)},
                        {"status", "pending"},
                        {"created_at", "2026-12-16T19:00:00.000000Z"}}};
    seed(store).students().attendanceRecords = {from<AdminAttendanceRecord>(
        sample,
        {{"student_id", 14}, {"student_name", name}, {"status", "present"}, {"in_time", "09:00:00"}})};
    // Number 15, not 14, so that the deleted student is a different one from the student in the
    // active list.
    seed(store).students().recycleBinStudents
        = {from<StudentModel>(sample, {{"id", 15}, {"name", name}, {"mobile", "9876500003"}})};
    seed(store).staffMedia().staffList
        = {QJsonObject {{"id", 4}, {"name", name}, {"email", "ravi@library.in"}}};
    seed(store).staffMedia().adminRatings
        = {QJsonObject {{"id", 2},
                        {"student_name", name},
                        {"rating", 4},
                        {"review", sampleText(QStringLiteral("Quiet."), texts)},
                        {"created_at", "2024-03-01T10:00:00.000000Z"},
                        {"time_ago", "2 days ago"}}};
    // What the other administrators' screens show of the service's texts.
    const QJsonObject branch {{"id", 1},
                              {"name", sampleText(QStringLiteral("Koramangala Reading Room"), texts)},
                              {"library_code", sampleText(QStringLiteral("KRR01"), texts)},
                              {"address", sampleText(QStringLiteral("80 Feet Road, Bengaluru"), texts)},
                              {"google_map_url",
                               sampleText(QStringLiteral("https://maps.example/place/koramangala-reading-room"
                                                         "/@12.9352,77.6245,17z"),
                                          texts)},
                              {"contact", "9876543210"},
                              {"wifi_ip", "10.0.0.1"},
                              {"amenities", QJsonArray {sampleText(QStringLiteral("Rooftop"), texts)}},
                              {"upi_id", sampleText(QStringLiteral("library@upi"), texts)},
                              {"payee_name", name}};
    // The profile has to be set first: the two statements after it copy it, and the second
    // dereferences it. The active branch and the first of the branches are thus the same record,
    // and the second branch has no more than an id and a name.
    seed(store).branch().branchProfile = from<Branch>(sample, branch);
    seed(store).branch().activeBranch = seed(store).branch().branchProfile;
    seed(store).branch().branches
        = {*seed(store).branch().branchProfile, from<Branch>(sample, {{"id", 2}, {"name", name}})};
    // The figures fit together: 1 of 2 seats is available, so the other is booked and the
    // occupancy is 50 percent. None of the keys ends in "_count", so an extreme sample replaces
    // all of them.
    seed(store).overview().dashboardStats
        = {{"total_students", 1},  {"total_seats", 2},           {"available_seats", 1},
           {"active_bookings", 1}, {"pending_fees_total", 1200}, {"occupancy_rate", 50}};
    seed(store).overview().announcements
        = {QJsonObject {{"message", sampleText(QStringLiteral("Closed on Sunday."), texts)}}};
    // Copies the list as it stands, so it must come after the pending fees are filled in.
    seed(store).overview().expiringStudents = seed(store).overview().studentsWithPendingFees;
    seed(store).bookings().pendingShiftRequests = {from<SeatShiftRequest>(sample,
                                                                          {{"id", 5},
                                                                           {"student_name", name},
                                                                           {"old_seat_id", 12},
                                                                           {"new_seat_id", 14},
                                                                           {"status", "pending"}})};
    seed(store).staffMedia().adminRatingsData
        = QJsonObject {{"avg_rating", 4.0}, {"total_ratings", 1}, {"branch_name", name}};
    // One active member without a permissions key and one suspended with a single permission, so
    // that both shapes and both states are drawn.
    seed(store).staffMedia().staffList
        = {QJsonObject {{"id", 4}, {"name", name}, {"email", email}, {"status", "active"}},
           QJsonObject {{"id", 5},
                        {"name", name},
                        {"email", email},
                        {"status", "suspended"},
                        {"permissions", QJsonArray {"view_students"}}}};
    seed(store).catalogue().shiftList = {QJsonObject {{"id", 1},
                                                      {"name", sampleText(QStringLiteral("Morning"), texts)},
                                                      {"formatted_timing", "06:00 AM - 12:30 PM"},
                                                      {"duration", "6 hrs 30 min"},
                                                      {"status", "active"}}};
    // The raw counterpart of the parsed plan above, with the same id 2 and price 1000.
    seed(store).catalogue().libraryPlanList
        = {QJsonObject {{"id", 2},
                        {"name", sampleText(QStringLiteral("Monthly Full Day"), texts)},
                        {"shift_name", sampleText(QStringLiteral("Morning"), texts)},
                        {"seat_type", "general"},
                        {"price", 1000},
                        {"duration", 30},
                        {"status", "active"}}};
    seed(store).staffMedia().galleryPhotos
        = {QJsonObject {{"id", 7},
                        {"caption", sampleText(QStringLiteral("Reading Zone"), texts)},
                        {"sort_order", 1},
                        {"created_at", "2024-03-01"}}};
    // The parsed records already have their final numbers; what follows concerns raw JSON only.
    if (!sample.everyNumber)
        return;
    StoreSeed data = seed(store);
    // The pointers lead to the lists in the store itself, so the replacement is written there. The
    // lists of objects and the lists of values need separate loops because their element types
    // differ.
    for (QList<QJsonObject> *list : {&data.students().registrationRequests, &data.staffMedia().adminRatings,
                                     &data.staffMedia().staffList, &data.catalogue().shiftList,
                                     &data.catalogue().libraryPlanList, &data.staffMedia().galleryPhotos})
        replaceNumbers(*list, sample);
    for (QList<QJsonValue> *list : {&data.overview().announcements, &data.overview().studentsWithPendingFees,
                                    &data.overview().expiringStudents})
        replaceNumbers(*list, sample);
    // These two are single objects, not lists. The ratings data is optional in the store and can
    // be dereferenced here because it was filled above.
    data.overview().dashboardStats = numbersOf(data.overview().dashboardStats, sample);
    data.staffMedia().adminRatingsData = numbersOf(*data.staffMedia().adminRatingsData, sample);
}

Builder adminTab(int tab)
{
    return
        [tab](QSize size, const Sample &sample, const BeforeScreen &before) -> std::unique_ptr<BuiltScreen> {
            // Kept as an AdminBuilt until it has settled, since the host cannot be reached through
            // the base class that is returned.
            auto built = std::make_unique<AdminBuilt>(tab, size, sample, before);
            built->host.settle();
            return built;
        };
}

// The collect-fee dialog of the overview's pending fees card.
std::unique_ptr<BuiltScreen> collectFeeDialog(QSize size, const Sample &sample, const BeforeScreen &before)
{
    // Tab 0 holds the button. Settling before the click lets the card be laid out, and a button
    // that is not shown ends in a null result, as for the student's dialogs.
    auto built = std::make_unique<AdminBuilt>(0, size, sample, before);
    built->host.settle();
    if (!openOverlayBy(built->window(), QStringLiteral("feeCollect")))
        return nullptr;
    return built;
}

// An administrators' tab's entry name, from its navigation label: "Attendance (WiFi)" is
// "admin_attendance_wifi".
QString adminTabName(const QString &label)
{
    // A whole run of other characters becomes one underscore. The label is put in lower case
    // first, as capitals would otherwise count as gaps. "Attendance (WiFi)" turns into
    // "attendance_wifi_", where the blank and the bracket gave a single underscore, and the loop
    // below drops the last one.
    static const QRegularExpression gaps(QStringLiteral("[^a-z0-9]+"));
    QString words = label.toLower().replace(gaps, QStringLiteral("_"));
    while (words.endsWith(QLatin1Char('_')))
        words.chop(1);
    return QStringLiteral("admin_") + words;
}

QList<CatalogueEntry> makeCatalogue()
{
    // The names are looked up by buildScreen and become the names of test rows, so they must be
    // unique: of two equal ones the lookup finds the first. The tab numbers are positions in the
    // student's navigation and have to follow it when its order changes. The button names are the
    // widgets' object names.
    QList<CatalogueEntry> entries {
        {"auth_login", authPage({}, false)},
        {"auth_register", authPage(QStringLiteral("signUpLink"), false)},
        {"auth_staff_email", authPage(QStringLiteral("staffAdminTab"), false)},
        {"auth_staff_otp", authPage(QStringLiteral("staffAdminTab"), true)},
        {"student_home", studentTab(0)},
        {"student_bookings", studentTab(1)},
        {"student_reserved_seat", studentTab(2)},
        {"student_guided_booking", guidedBooking},
        {"student_receipts", studentTab(3)},
        {"student_attendance", studentTab(4)},
        {"student_ratings", studentTab(5)},
        {"student_notifications", studentTab(6)},
        {"student_profile", studentTab(7)},
        {"student_plan_change_sheet", studentOverlay(0, QStringLiteral("bookingCardChangePlan"), loadPlans)},
        {"student_seat_change_sheet", studentOverlay(0, QStringLiteral("bookingCardSeatShift"))},
        {"student_recharge_dialog", studentOverlay(0, QStringLiteral("payFeeButton"))},
        {"student_direct_qr_dialog", studentOverlay(2, QStringLiteral("payFeeButton"))},
        {"student_cancel_booking_dialog", studentOverlay(1, QStringLiteral("cancelReservationButton"))},
        {"student_id_card_dialog", studentOverlay(7, QStringLiteral("profileIdPrint"))},
        {"student_photo_source_sheet", studentOverlay(7, QStringLiteral("profileChoosePhoto"))},
        {"admin_collect_fee_dialog", collectFeeDialog},
    };
    // Every tab of the administrators' dashboard, as its tab table lists them.
    const QList<AdminDashboard::Tab> &adminTabs = AdminDashboard::tabs();
    // Entries follow the dashboard's own table, so a tab added there gets its screen without a
    // change here. The entry's name comes from the label, so relabelling a tab renames its test
    // rows.
    for (int tab = 0; tab < adminTabs.size(); ++tab)
        entries.append({adminTabName(adminTabs.at(tab).item.label), adminTab(tab)});
    return entries;
}

} // namespace

const QList<CatalogueEntry> &screenCatalogue()
{
    // Made on the first call and kept for the rest of the run, so references to it and its entries
    // stay valid. It holds functions only; no window exists until one of them is called.
    static const QList<CatalogueEntry> entries = makeCatalogue();
    return entries;
}

std::unique_ptr<BuiltScreen> buildScreen(const QString &name, QSize size, ServiceTexts texts,
                                         const BeforeScreen &beforeScreen)
{
    // A call with just a name and a size comes here too, because the form with a Sample has no
    // default for it.
    return buildScreen(name, size, Sample {.texts = texts}, beforeScreen);
}

std::unique_ptr<BuiltScreen> buildScreen(const QString &name, QSize size, const Sample &sample,
                                         const BeforeScreen &beforeScreen)
{
    for (const CatalogueEntry &entry : screenCatalogue()) {
        if (entry.name != name)
            continue;
        // Can be null when a dialog's button was not found or its overlay did not open; the wait
        // below is skipped then.
        std::unique_ptr<BuiltScreen> built = entry.build(size, sample, beforeScreen);
        // A tab that loads on its first showing (the branch profile) answers from the fake a moment
        // later: the screen is its loaded page, not its spinner, however busy the machine is.
        if (built && built->window()) {
            (void)QTest::qWaitFor(
                [&built] {
                    // Looked up again at each check, as a page may create or delete spinners while
                    // its load is being answered. After 5 seconds the screen is handed out even if
                    // one still spins.
                    const auto spinners = built->window()->findChildren<Spinner *>();
                    return std::none_of(spinners.cbegin(), spinners.cend(), [](const Spinner *s) {
                        // A busy button (the photo sheet's opener) spins for as long
                        // as its sheet is open.
                        return s->isVisible() && !qobject_cast<QAbstractButton *>(s->parentWidget());
                    });
                },
                5000);
        }
        return built;
    }
    // An unknown name gives null as well, so a misspelt one fails the test's check and does not
    // pass unnoticed.
    return nullptr;
}

void addCatalogueRows()
{
    // Columns have to be added before the first row, as Qt Test fills a row's values in column
    // order.
    QTest::addColumn<QString>("screen");
    for (const CatalogueEntry &entry : screenCatalogue())
        QTest::newRow(qPrintable(entry.name)) << entry.name;
}

void addCatalogueRows(const QList<QSize> &sizes)
{
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QSize>("size");
    for (const QSize size : sizes) {
        // Just the width goes into the name: 360 by 700 gives "student_home_360". Sizes passed
        // together should therefore differ in width, or their rows would share a name.
        for (const CatalogueEntry &entry : screenCatalogue())
            QTest::newRow(qPrintable(QStringLiteral("%1_%2").arg(entry.name).arg(size.width())))
                << entry.name << size;
    }
}

void addDashboardTabRows()
{
    QTest::addColumn<QString>("role");
    QTest::addColumn<int>("tab");
    // The row count is taken from the navigation lists, so the tests follow a tab added to or
    // removed from either dashboard. The numbers start at 0 and are the positions in those lists.
    for (int tab = 0; tab < HomeLayout::studentItems().size(); ++tab)
        QTest::newRow(qPrintable(QStringLiteral("student %1").arg(tab))) << QStringLiteral("student") << tab;
    for (int tab = 0; tab < HomeLayout::adminItems().size(); ++tab)
        QTest::newRow(qPrintable(QStringLiteral("admin %1").arg(tab))) << QStringLiteral("admin") << tab;
}

} // namespace brevanta::testing
