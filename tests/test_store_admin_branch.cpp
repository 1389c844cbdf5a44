/*
 * Runs a LibraryStore against scripted service replies and checks what it keeps, sends and reports
 * about an administrator's branch. A test builds its own AdminStoreFixture, scripts replies by
 * method and path, may seed state directly, drives a store call to its end with run(), then
 * compares the store's state, the requests sent and the number of notifications. The actions that
 * write branch data take a BranchStamp, so branchActions() lists them once and two data-driven
 * tests put the whole list through stale, switching, current and signed-out conditions. Scripts
 * must be in place before the call that uses them, and request lists and notification counts add
 * up within a test unless cleared.
 */
#include "services/library_store.h"
#include "support/branch_world.h"
#include "support/store_seed.h"
#include "support/test_env.h"

#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

// Lets a std::optional<int> travel through QVariant, which QTest::addColumn and QFETCH rely on. It
// has to stand at global scope and before the first use as a column, which is the studentId of the
// notification test.
Q_DECLARE_METATYPE(std::optional<int>)

namespace {
// The payee name is derived from the branch name, so "North" gives "North Lib". Tests compare
// against that derived text, so changing the suffix breaks their expectations.
QJsonObject branchJson(int id, const QString &name, const QString &upi)
{
    return QJsonObject {{"id", id}, {"name", name}, {"upi_id", upi}, {"payee_name", name + " Lib"}};
}

// Sets only the id and name and leaves the other fields at their defaults. It serves both as state
// seeded into the store and as the target handed to switchAdminBranch().
Branch branchNamed(int id, const QString &name)
{
    Branch branch;
    branch.id = id;
    branch.name = name;
    return branch;
}

// The id is a JSON number, which matters to the deletion test: there a photo whose id is the text
// "1" must not be taken for photo 1.
QJsonObject photo(int id)
{
    return QJsonObject {{"id", id}, {"image_url", QStringLiteral("gallery/%1.jpg").arg(id)}};
}
} // namespace

// Every action of the store on a branch's data, with whether it adds to the branch or changes a record
// read from it.
struct BranchAction
{
    // Becomes the name of the data row, so a failure report tells which action broke.
    QString name;
    // Selects the refusal text to expect for a stale stamp: New asks the user to check the form
    // and save again, Existing tells them to switch back to the record's branch.
    BranchWrite write;
    // The stamp is a parameter instead of being captured, so one entry can be called with a stale
    // stamp, with the current one and with one taken before signing out.
    std::function<QCoro::Task<ActionOutcome>(LibraryStore &, BranchStamp)> call;
};

// Builds a fresh list on each call, always in the same order. The data functions store only an
// index into it, and the test looks the action up again by that index, so the order must not
// depend on anything that changes between calls. A new store action that takes a BranchStamp needs
// an entry here to be covered by both data-driven tests.
QList<BranchAction> branchActions()
{
    using S = LibraryStore &;
    using B = BranchStamp;
    constexpr BranchWrite New = BranchWrite::New;
    constexpr BranchWrite Existing = BranchWrite::Existing;
    // The detail objects below are locals, so the lambdas capture them by value. A reference would
    // dangle once this function has returned the list.
    const StudentDetails student {.name = "Asha",
                                  .mobile = "9000000001",
                                  .gender = "female",
                                  .registrationDate = "2025-01-01",
                                  .status = "active"};
    const SeatDetails seat {.seatNumber = "A-1", .type = "general", .allowedGender = "all"};
    const ShiftDetails shift {.name = "Morning", .startTime = "06:00", .endTime = "12:00"};
    const PlanDetails plan {.name = "Monthly", .seatType = "general", .price = 900, .duration = 30};
    const StaffDetails staff {.name = "Ravi", .email = "ravi@library.in", .mobile = ""};
    const OrderedJson entry {{QStringLiteral("type"), QStringLiteral("expense")},
                             {QStringLiteral("title"), QStringLiteral("Rent")}};
    const ApiService::ImageFile image {QStringLiteral("front.png"), QByteArray("PNG")};
    // The record ids in these calls are arbitrary. Refused calls send nothing, and for the
    // accepted call the test checks only that a request went out, so the records need not exist in
    // the scripted service.
    return {
        {"updateBranchProfile", New,
         [](S s, B b) { return s.updateBranchProfile(b, {.name = "N", .address = "A", .contact = "900"}); }},
        {"uploadBannerImage", New, [image](S s, B b) { return s.uploadBannerImage(b, image); }},
        {"addSeat", New, [seat](S s, B b) { return s.addSeat(b, 2, seat); }},
        {"updateSeat", Existing, [seat](S s, B b) { return s.updateSeat(b, 3, seat, "active"); }},
        {"updateSeatStatus", Existing, [](S s, B b) { return s.updateSeatStatus(b, 3, "maintenance"); }},
        {"deleteSeat", Existing, [](S s, B b) { return s.deleteSeat(b, 3); }},
        {"createShift", New, [shift](S s, B b) { return s.createShift(b, shift); }},
        {"updateShift", Existing, [shift](S s, B b) { return s.updateShift(b, 4, shift, "active"); }},
        {"deleteShift", Existing, [](S s, B b) { return s.deleteShift(b, 4); }},
        {"createLibraryPlan", New, [plan](S s, B b) { return s.createLibraryPlan(b, plan); }},
        {"updateLibraryPlan", Existing,
         [plan](S s, B b) { return s.updateLibraryPlan(b, 5, plan, "active"); }},
        {"deleteLibraryPlan", Existing, [](S s, B b) { return s.deleteLibraryPlan(b, 5); }},
        {"adminAddBooking", New,
         [](S s, B b) { return s.adminAddBooking(b, {.studentId = 7, .seatId = 3, .planId = 5}); }},
        {"adminUpdateBooking", Existing,
         [](S s, B b) {
             return s.adminUpdateBooking(b, 8,
                                         {.seatId = 3,
                                          .planId = 5,
                                          .startDate = "2025-01-01",
                                          .endDate = "2025-01-31",
                                          .status = "active"});
         }},
        {"adminCancelBooking", Existing, [](S s, B b) { return s.adminCancelBooking(b, 8, true); }},
        {"adminDeleteBooking", Existing, [](S s, B b) { return s.adminDeleteBooking(b, 8); }},
        {"approveShiftRequest", Existing, [](S s, B b) { return s.approveShiftRequest(b, 9); }},
        {"rejectShiftRequest", Existing, [](S s, B b) { return s.rejectShiftRequest(b, 9); }},
        {"adminRegisterStudent", New, [student](S s, B b) { return s.adminRegisterStudent(b, student); }},
        {"adminUpdateStudent", Existing, [student](S s, B b) { return s.adminUpdateStudent(b, 7, student); }},
        {"adminUpdateStudentStatus", Existing,
         [](S s, B b) { return s.adminUpdateStudentStatus(b, 7, "inactive"); }},
        {"deleteStudent", Existing, [](S s, B b) { return s.deleteStudent(b, 7); }},
        {"approveRegistrationRequest", Existing, [](S s, B b) { return s.approveRegistrationRequest(b, 4); }},
        {"rejectRegistrationRequest", Existing, [](S s, B b) { return s.rejectRegistrationRequest(b, 4); }},
        {"createStaffMember", New, [staff](S s, B b) { return s.createStaffMember(b, staff); }},
        {"updateStaffMember", Existing,
         [staff](S s, B b) { return s.updateStaffMember(b, 6, staff, "active"); }},
        {"updateStaffPermissions", Existing,
         [](S s, B b) { return s.updateStaffPermissions(b, 6, {QStringLiteral("view_students")}); }},
        {"deleteStaffMember", Existing, [](S s, B b) { return s.deleteStaffMember(b, 6); }},
        {"updateAttendance", Existing,
         [](S s, B b) { return s.updateAttendance(b, 7, "2025-01-02", "present"); }},
        {"restoreStudentFromRecycleBin", Existing,
         [](S s, B b) { return s.restoreStudentFromRecycleBin(b, 7); }},
        {"forceDeleteStudentFromRecycleBin", Existing,
         [](S s, B b) { return s.forceDeleteStudentFromRecycleBin(b, 7); }},
        {"deleteStudentRating", Existing, [](S s, B b) { return s.deleteStudentRating(b, 2); }},
        {"collectFee", Existing,
         [](S s, B b) {
             // Fee collection counts as Existing although it takes in a new payment, because it
             // acts on student 7, a record that was read from the branch. The refund and the
             // manual recharge below are classed the same way.
             return s.collectFee(b, {.studentId = 7, .amount = 500, .paymentMethod = "cash", .months = 1});
         }},
        {"refundStudentFee", Existing, [](S s, B b) { return s.refundStudentFee(b, 7, std::nullopt, 100); }},
        {"manualRechargeStudent", Existing,
         [](S s, B b) { return s.manualRechargeStudent(b, 7, "credit", "Desk", 100); }},
        {"addExpenseEntry", New, [entry](S s, B b) { return s.addExpenseEntry(b, entry); }},
        {"updateExpenseEntry", Existing, [entry](S s, B b) { return s.updateExpenseEntry(b, 3, entry); }},
        {"deleteExpenseEntry", Existing, [](S s, B b) { return s.deleteExpenseEntry(b, 3); }},
        {"confirmRechargeRequest", Existing,
         [](S s, B b) { return s.confirmRechargeRequest(b, 5, std::nullopt); }},
        {"rejectRechargeRequest", Existing, [](S s, B b) { return s.rejectRechargeRequest(b, 5); }},
        {"uploadGalleryPhotos", New, [image](S s, B b) { return s.uploadGalleryPhotos(b, {image}, "Hall"); }},
        {"updateGalleryPhoto", Existing, [](S s, B b) { return s.updateGalleryPhoto(b, 1, "Hall", 2); }},
        {"deleteGalleryPhoto", Existing, [](S s, B b) { return s.deleteGalleryPhoto(b, 1); }},
        {"updateNotice", Existing,
         [](S s, B b) {
             // A notice edit takes its fields as an ordered list of keys, so the lambda can build
             // it in place and needs no capture.
             return s.updateNotice(b, 6, OrderedJson {{QStringLiteral("message"), QStringLiteral("M")}});
         }},
        {"deleteNotice", Existing, [](S s, B b) { return s.deleteNotice(b, 6); }},
        {"toggleNoticeStatus", Existing, [](S s, B b) { return s.toggleNoticeStatus(b, 6); }},
        {"sendNotification", New,
         [](S s, B b) { return s.sendNotification(b, {.studentId = 7, .type = "web", .message = "Hello"}); }},
    };
}

// Qt Test runs the private slots as tests, and a slot with the suffix _data supplies the rows for
// the test of the same name. No fixture is shared between tests, so they can be reordered or run
// alone.
class StoreAdminBranchTest : public QObject
{
    Q_OBJECT
private slots:
    // --- loaders ---

    void dashboardLoader()
    {
        AdminStoreFixture f;
        // Branch 9 is absent from the reply, so finding exactly one branch, "North", afterwards
        // proves that the list is replaced and not merged.
        seed(f.store).branch().branches = {branchNamed(9, "Old")};
        // An old message has to be gone after a successful load, or the user would still see an
        // error that no longer applies.
        seed(f.store).setErrorMessage(QString("Stale text"));
        const QJsonObject body {{"stats", QJsonObject {{"total_students", 40}, {"occupancy_rate", 72.5}}},
                                {"branches", QJsonArray {branchJson(1, "North", "n@upi")}},
                                {"announcements", QJsonArray {QJsonObject {{"message", "Exams"}}}},
                                {"students_with_pending_fees", QJsonArray {QJsonObject {{"student_id", 3}}}},
                                {"expiring_students", QJsonArray {QJsonObject {{"days_left", 2}}}},
                                {"recent_bookings", QJsonArray {QJsonObject {{"id", 1}}}}};
        f.fake.script("GET", "/admin/dashboard", FakeReply::json(200, body));
        run(f.store->loadAdminDashboard());
        QVERIFY(!f.store->errorMessage());
        QCOMPARE(f.store->overview().dashboardStats.value("total_students"), QJsonValue(40));
        QCOMPARE(f.store->branch().branches.size(), 1);
        QCOMPARE(f.store->branch().branches.at(0).name, QString("North"));
        QCOMPARE(f.store->overview().announcements.size(), 1);
        QCOMPARE(f.store->overview().studentsWithPendingFees.size(), 1);
        QCOMPARE(f.store->overview().expiringStudents.at(0).toObject().value("days_left"), QJsonValue(2));
        // Only a lower limit is checked, because a successful dashboard load goes on to fetch
        // other lists, which may notify as well.
        QVERIFY(f.notifications >= 1);
        QCOMPARE(f.sent().value(0), QString("GET /admin/dashboard"));

        // Without "stats" or "branches" both are emptied.
        f.fake.clearScripts();
        // clearScripts() has just emptied the scripted replies, and a successful dashboard load
        // requests more than the dashboard itself. The neighbours' replies are put back so that
        // those follow-up requests are answered.
        f.scriptNeighbours();
        f.fake.script("GET", "/admin/dashboard", FakeReply::json(200, QJsonObject {}));
        run(f.store->loadAdminDashboard());
        QVERIFY(f.store->overview().dashboardStats.isEmpty());
        QVERIFY(f.store->branch().branches.isEmpty());
        // The announcements of the first load must go too: a key missing from the reply means
        // empty, not unchanged.
        QVERIFY(f.store->overview().announcements.isEmpty());
    }

    // The store keeps none of these keys, so no kind of value there may stop the overview's refresh.
    void dashboardLoaderIgnoresTheKeysItDoesNotKeep_data()
    {
        // None of the four rows is an array, so a loader that insisted on a list under one of
        // these keys would fail on them.
        QTest::addColumn<QJsonValue>("value");
        QTest::newRow("text") << QJsonValue("12 seats");
        QTest::newRow("number") << QJsonValue(12);
        QTest::newRow("object") << QJsonValue(QJsonObject {{"a", 1}});
        QTest::newRow("boolean") << QJsonValue(true);
    }
    void dashboardLoaderIgnoresTheKeysItDoesNotKeep()
    {
        QFETCH(QJsonValue, value);
        AdminStoreFixture f;
        // The same odd value goes under three keys at once, while "stats" and "branches" stay well
        // formed. A failure therefore points at the handling of the keys that are not kept.
        const QJsonObject body {{"stats", QJsonObject {{"total_students", 41}}},
                                {"branches", QJsonArray {branchJson(1, "North", "n@upi")}},
                                {"live_seats", value},
                                {"pending_registrations", value},
                                {"recent_bookings", value}};
        f.fake.script("GET", "/admin/dashboard", FakeReply::json(200, body));
        run(f.store->loadAdminDashboard());
        // Prints the store's message on failure, since a bare check would only say that some error
        // was present.
        QVERIFY2(!f.store->errorMessage(), qPrintable(f.store->errorMessage().value_or(QString())));
        QCOMPARE(f.store->overview().dashboardStats.value("total_students"), QJsonValue(41));
        QCOMPARE(f.store->branch().branches.size(), 1);
        // The second request shows that the load carried on to the bookings instead of stopping at
        // the odd value.
        QCOMPARE(f.sent().value(1), QString("GET /admin/bookings"));
    }

    void dashboardLoaderFailureNotifies()
    {
        AdminStoreFixture f;
        // Seeded so that the check at the end can tell kept figures from emptied ones.
        seed(f.store).overview().dashboardStats = QJsonObject {{"total_students", 3}};
        f.fake.script("GET", "/admin/dashboard",
                      FakeReply::json(500, QJsonObject {{"message", "Server Error"}}));
        run(f.store->loadAdminDashboard());
        // For status 500 the reply's own "Server Error" is not shown; the user gets the general
        // text instead.
        QCOMPARE(f.store->errorMessage(),
                 std::optional<QString>("Server error occurred. Please try again or contact support."));
        QCOMPARE(f.notifications, 1);
        // What the observer recorded at the notification already holds the message, so the error
        // must be set before observers are told. In the opposite order a listener would redraw
        // without it.
        QCOMPARE(f.observed.last().error, f.store->errorMessage());
        QCOMPARE(f.store->overview().dashboardStats.value("total_students"), QJsonValue(3));
        // The bookings are not fetched after a failed overview.
        QCOMPARE(f.sent(), QStringList {"GET /admin/dashboard"});
    }

    void branchProfileLoader()
    {
        AdminStoreFixture f;
        // The single branch and the list come in one reply. The first feeds the profile, the
        // active branch and the UPI fields, the second only the list of branches.
        f.fake.script("GET", "/admin/branch",
                      FakeReply::json(200,
                                      QJsonObject {{"branch", branchJson(1, "North", "n@upi")},
                                                   {"branches",
                                                    QJsonArray {branchJson(1, "North", "n@upi"),
                                                                branchJson(2, "South", "s@upi")}}}));
        run(f.store->loadBranchProfile());
        QCOMPARE(f.store->branch().branchProfile->name, QString("North"));
        // Loading the profile also sets the active branch, and both must hold the same data.
        QCOMPARE(f.store->branch().activeBranch, f.store->branch().branchProfile);
        QCOMPARE(f.store->branch().branches.size(), 2);
        QCOMPARE(f.store->branch().branchUpiId, std::optional<QString>("n@upi"));
        QCOMPARE(f.store->branch().branchPayeeName, std::optional<QString>("North Lib"));
        QCOMPARE(f.notifications, 1);
        // The saved session is not rewritten by a load.
        QVERIFY(!f.stores.keyValues->values.contains("active_branch"));

        // A branch without UPI settings clears them; an empty branch list keeps the branches.
        f.fake.clearScripts();
        // The branch here has neither "upi_id" nor "payee_name", and its list is present but
        // empty. The two cases differ on purpose: missing UPI settings overwrite the old ones,
        // whereas an empty list does not.
        f.fake.script("GET", "/admin/branch",
                      FakeReply::json(200,
                                      QJsonObject {{"branch", QJsonObject {{"id", 1}, {"name", "North"}}},
                                                   {"branches", QJsonArray {}}}));
        run(f.store->loadBranchProfile());
        QVERIFY(!f.store->branch().branchUpiId);
        QVERIFY(!f.store->branch().branchPayeeName);
        QCOMPARE(f.store->branch().branches.size(), 2);

        // Refused: no profile, nothing else touched, no message, still notified.
        seed(f.store).branch().branchUpiId = QStringLiteral("kept@upi");
        f.fake.clearScripts();
        f.fake.script("GET", "/admin/branch", FakeReply::json(403, QJsonObject {{"message", "No"}}));
        run(f.store->loadBranchProfile());
        QVERIFY(!f.store->branch().branchProfile);
        // Only the profile is dropped on a refusal. The active branch stays, so the store still
        // knows which branch it is working on.
        QCOMPARE(f.store->branch().activeBranch->name, QString("North"));
        QCOMPARE(f.store->branch().branches.size(), 2);
        QCOMPARE(f.store->branch().branchUpiId, std::optional<QString>("kept@upi"));
        QVERIFY(!f.store->errorMessage());
        // The three loads so far, including the refused one, have notified once each.
        QCOMPARE(f.notifications, 3);

        // A reply that cannot be read is a failure: a message, nothing changed, no notification.
        f.fake.clearScripts();
        // The status says success but the body is not JSON, so this reaches the error path through
        // parsing and not through the status. Unlike the refusal above, it sets a message and
        // leaves the count at 3.
        f.fake.script("GET", "/admin/branch", FakeReply::raw(200, "<html>"));
        run(f.store->loadBranchProfile());
        QVERIFY(f.store->errorMessage());
        QCOMPARE(f.store->branch().activeBranch->name, QString("North"));
        QCOMPARE(f.notifications, 3);
    }

    void branchUpiLoader()
    {
        AdminStoreFixture f;
        // This endpoint nests both fields under "upi", unlike the profile endpoint, where they sit
        // directly in the branch.
        f.fake.script(
            "GET", "/admin/branch/upi",
            FakeReply::json(
                200, QJsonObject {{"upi", QJsonObject {{"upi_id", "lib@upi"}, {"payee_name", "Lib"}}}}));
        run(f.store->loadBranchUpi());
        QCOMPARE(f.store->branch().branchUpiId, std::optional<QString>("lib@upi"));
        QCOMPARE(f.store->branch().branchPayeeName, std::optional<QString>("Lib"));
        QCOMPARE(f.notifications, 1);

        f.fake.clearScripts();
        // A successful reply without "upi" means that nothing is configured, so both fields are
        // cleared. A failed reply, tried next, must keep them.
        f.fake.script("GET", "/admin/branch/upi", FakeReply::json(200, QJsonObject {}));
        run(f.store->loadBranchUpi());
        QVERIFY(!f.store->branch().branchUpiId);
        QVERIFY(!f.store->branch().branchPayeeName);

        seed(f.store).branch().branchUpiId = QStringLiteral("kept@upi");
        f.fake.clearScripts();
        f.fake.script("GET", "/admin/branch/upi", FakeReply::json(500, QJsonObject {}));
        run(f.store->loadBranchUpi());
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load branch UPI settings."));
        QCOMPARE(f.store->branch().branchUpiId, std::optional<QString>("kept@upi"));
        // The two successful loads notified and the failed one did not.
        QCOMPARE(f.notifications, 2);
    }

    void galleryLoaderRemembersTheOrder()
    {
        AdminStoreFixture f;
        f.fake.script("GET", "/admin/gallery",
                      FakeReply::json(200, QJsonObject {{"gallery", QJsonArray {photo(2), photo(1)}}}));
        // Without an argument on a fresh store the order is "desc". The reply lists photo 2 before
        // photo 1, and the store must keep the service's order instead of sorting by id.
        run(f.store->loadGalleryPhotos());
        QCOMPARE(f.fake.lastRequest("GET", "/admin/gallery")->query.query(), QString("order=desc"));
        QCOMPARE(f.store->staffMedia().galleryPhotos.size(), 2);
        QCOMPARE(f.store->staffMedia().galleryPhotos.at(0).value("id"), QJsonValue(2));
        run(f.store->loadGalleryPhotos(QString("asc")));
        // No order is given, so this load has to repeat the "asc" chosen just before. If the
        // choice were not remembered, the third request would ask for "desc" again.
        run(f.store->loadGalleryPhotos());
        const auto requests = f.fake.requestsTo("GET", "/admin/gallery");
        QCOMPARE(requests.at(1).query.query(), QString("order=asc"));
        QCOMPARE(requests.at(2).query.query(), QString("order=asc"));
        QCOMPARE(f.notifications, 3);

        // A failed load keeps the list and the order just chosen.
        f.fake.clearScripts();
        f.fake.script("GET", "/admin/gallery", FakeReply::json(500, QJsonObject {}));
        // The order differs from the remembered "asc", so finding "desc" after the failure shows
        // that the choice is stored whether or not the load succeeds.
        run(f.store->loadGalleryPhotos(QString("desc")));
        QCOMPARE(f.store->staffMedia().galleryOrder, QString("desc"));
        QCOMPARE(f.store->staffMedia().galleryPhotos.size(), 2);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load gallery photos."));
        QCOMPARE(f.notifications, 3);
    }

    void noticesLoader()
    {
        AdminStoreFixture f;
        // The first notice has its text under "content", the second under "message". Both must end
        // up in the content field, which the check on the second notice covers.
        f.fake.script(
            "GET", "/admin/notices",
            FakeReply::json(200,
                            QJsonObject {{"notices",
                                          QJsonArray {QJsonObject {{"id", 1}, {"content", "A"}},
                                                      QJsonObject {{"id", 2}, {"message", "B"}}}}}));
        run(f.store->loadAdminNotices());
        QCOMPARE(f.store->notifications().adminNotices.size(), 2);
        QCOMPARE(f.store->notifications().adminNotices.at(1).content, QString("B"));
        f.fake.clearScripts();
        f.fake.script("GET", "/admin/notices", FakeReply::json(404, QJsonObject {}));
        // The same 404 is tried twice, first silenced and then not, so the only difference between
        // the two loads is this switch. It stays on until turned off, hence the call that resets
        // it before the second try.
        f.store->silenceRefreshFailures(true);
        run(f.store->loadAdminNotices());
        QVERIFY(!f.store->errorMessage()); // dropped during a silent refresh
        f.store->silenceRefreshFailures(false);
        run(f.store->loadAdminNotices());
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load notices."));
        QCOMPARE(f.store->notifications().adminNotices.size(), 2);
        // Only the first, successful load notified. Neither the silenced nor the reported failure
        // adds to the count.
        QCOMPARE(f.notifications, 1);
    }

    // --- branch actions ---

    void savedProfileKeepsTheUpiTyped()
    {
        AdminStoreFixture f;
        seed(f.store).branch().activeBranch = branchNamed(1, "North");
        seed(f.store).branch().branches = {branchNamed(1, "North")};
        // The reply deliberately disagrees with the form: it says "other@upi" and, through
        // branchJson(), "North Hall Lib", while the form holds "typed@upi" and "Typed Payee". Only
        // then can the test tell which of the two the store keeps.
        f.fake.script(
            "POST", "/admin/branch",
            FakeReply::json(200, QJsonObject {{"branch", branchJson(1, "North Hall", "other@upi")}}));
        const QStringList amenities {"AC", "Lockers"};
        // Fourteen of the fifteen fields are given a value and lng is left unset, so that the key
        // list below can show what an unset field does to the request.
        QVERIFY(run(f.store->updateBranchProfile(f.store->branchStamp(),
                                                 {.name = "North Hall",
                                                  .address = "Road 1",
                                                  .contact = "900",
                                                  .description = "Quiet",
                                                  .headName = "Meera",
                                                  .headDesignation = "Head",
                                                  .googleMapUrl = "https://m",
                                                  .wifiIp = "10.0.0.2",
                                                  .upiId = "typed@upi",
                                                  .payeeName = "Typed Payee",
                                                  .bannerImage = "b.jpg",
                                                  .lat = 12.9,
                                                  .lng = std::nullopt,
                                                  .amenities = amenities,
                                                  .isPublic = false}))
                    .value.value());
        QCOMPARE(f.store->branch().branchProfile->name, QString("North Hall"));
        QCOMPARE(f.store->branch().branchUpiId, std::optional<QString>("typed@upi"));
        QCOMPARE(f.store->branch().branchPayeeName, std::optional<QString>("Typed Payee"));
        // Saving updates the profile only. The active branch and its entry in the list keep the
        // old name "North", although the reply already says "North Hall".
        QCOMPARE(f.store->branch().activeBranch->name, QString("North"));
        QCOMPARE(f.store->branch().branches.at(0).name, QString("North"));
        const auto request = f.fake.lastRequest("POST", "/admin/branch");
        // Compares the order of the keys as well as their presence. "lat" is there and "lng" is
        // not, so an unset coordinate is left out instead of being sent as null, while is_public
        // is sent even though it is false.
        QCOMPARE(request->jsonKeys(),
                 (QStringList {"name", "address", "contact", "description", "head_name", "head_designation",
                               "google_map_url", "wifi_ip", "lat", "amenities", "is_public", "upi_id",
                               "payee_name", "banner_image"}));
        const QJsonObject sent = request->json();
        QCOMPARE(sent.value("lat"), QJsonValue(12.9));
        QCOMPARE(sent.value("amenities"), QJsonValue(QJsonArray {"AC", "Lockers"}));
        QCOMPARE(sent.value("wifi_ip"), QJsonValue("10.0.0.2"));
        QCOMPARE(sent.value("head_designation"), QJsonValue("Head"));
        QCOMPARE(sent.value("upi_id"), QJsonValue("typed@upi"));
        QCOMPARE(sent.value("banner_image"), QJsonValue("b.jpg"));
    }

    void addedBranchIsAppendedNotActivated()
    {
        AdminStoreFixture f;
        seed(f.store).branch().branches = {branchNamed(1, "North")};
        seed(f.store).branch().activeBranch = branchNamed(1, "North");
        // Answers with status 201, so the store must accept a success other than 200.
        f.fake.script("POST", "/admin/branch/store",
                      FakeReply::json(201, QJsonObject {{"branch", branchJson(7, "East", "")}}));
        // The fourth argument is empty, and the request below carries just three keys, so an empty
        // value there is left out of the body.
        QVERIFY(run(f.store->addAdminBranch("East", "900", "Lane", "")).value.value());
        QCOMPARE(f.store->branch().branches.size(), 2);
        QCOMPARE(f.store->branch().branches.at(1).id, 7);
        // The new branch has id 7, but the user goes on working in branch 1 until they switch.
        QCOMPARE(f.store->branch().activeBranch->id, 1);
        QCOMPARE(f.fake.lastRequest("POST", "/admin/branch/store")->jsonKeys(),
                 (QStringList {"name", "contact", "address"}));
    }

    void switchedBranchBecomesActiveInMemoryOnly()
    {
        AdminStoreFixture f;
        // Stands for a session saved earlier. Its exact text is compared after the switch, so even
        // rewriting the same branch in another format would fail the test.
        f.stores.keyValues->values.insert("active_branch", R"({"id":1,"name":"North"})");
        f.fake.script("POST", "/admin/branch/switch/2",
                      FakeReply::json(200, QJsonObject {{"branch", branchJson(2, "South", "s@upi")}}));
        // A switch reloads the dashboard, and that reply also brings the list of branches. Both
        // branches are in it, which is why two are expected afterwards although none were seeded.
        f.fake.script("GET", "/admin/dashboard",
                      FakeReply::json(200,
                                      QJsonObject {{"branches",
                                                    QJsonArray {branchJson(1, "North", ""),
                                                                branchJson(2, "South", "s@upi")}}}));
        QVERIFY(run(f.store->switchAdminBranch(branchNamed(2, "South"))).value.value());
        QCOMPARE(f.store->branch().activeBranch->name, QString("South"));
        QCOMPARE(f.store->branch().branchProfile, f.store->branch().activeBranch);
        QCOMPARE(f.store->branch().branchUpiId, std::optional<QString>("s@upi"));
        QCOMPARE(f.store->branch().branchPayeeName, std::optional<QString>("South Lib"));
        QCOMPARE(f.store->branch().branches.size(), 2);
        // The dashboard follows the switch directly: as the reply carried the branch, no separate
        // profile request is needed. The second half of this test covers the other case.
        QCOMPARE(f.sent().value(1), QString("GET /admin/dashboard"));
        QCOMPARE(f.stores.keyValues->values.value("active_branch"), QString(R"({"id":1,"name":"North"})"));

        // A success without "branch" has switched all the same: the store loads the branch's profile.
        f.fake.script("POST", "/admin/branch/switch/3",
                      FakeReply::json(200, QJsonObject {{"success", true}}));
        f.fake.script("GET", "/admin/branch",
                      FakeReply::json(200, QJsonObject {{"branch", branchJson(3, "West", "w@upi")}}));
        // Forgets the first switch's requests, so that the list below can be compared whole and in
        // order.
        f.fake.clearRequests();
        QCOMPARE(run(f.store->switchAdminBranch(branchNamed(3, "West"))).value, std::optional<bool>(true));
        // The profile request comes before the dashboard, because the switch reply did not say
        // what the new branch looks like. The bookings and shift requests then follow the
        // dashboard as usual.
        QCOMPARE(f.sent(),
                 (QStringList {"POST /admin/branch/switch/3", "GET /admin/branch", "GET /admin/dashboard",
                               "GET /admin/bookings", "GET /admin/shift-requests"}));
        QCOMPARE(f.store->branch().activeBranch->id, 3);
        QCOMPARE(f.store->branch().branchProfile->name, QString("West"));
        QCOMPARE(f.store->branch().branchUpiId, std::optional<QString>("w@upi"));
        QVERIFY(!f.store->errorMessage());
    }

    // A switch the service accepted starts the branch's data afresh: nothing of the old branch stays in
    // a list, every list counts as not loaded, and what a load begun before it brings is dropped; a list
    // load that was running is followed by one for the new branch.
    void aSwitchStartsTheBranchDataAfresh()
    {
        using namespace branch_world;
        AdminStoreFixture f;
        // Replies for branch A are set up first and replaced by those for branch B later, so any
        // text of branch A found after the switch must have survived in the store.
        serve(f.fake, Which::A);
        run(f.store->loadBranchProfile());
        for (const StoreList list :
             {StoreList::AdminCatalogue, StoreList::AdminBookings, StoreList::RegistrationRequests})
            f.store->ensureLoaded(list);
        run(f.store->loadStaff());
        // ensureLoaded() starts the loads without handing back anything to wait for, so the test
        // polls until the three lists count as loaded.
        QTRY_VERIFY(f.store->hasLoaded(StoreList::AdminCatalogue)
                    && f.store->hasLoaded(StoreList::AdminBookings)
                    && f.store->hasLoaded(StoreList::RegistrationRequests));
        QCOMPARE(f.store->catalogue().adminSeats.first().seatNumber, QString("ALD-7"));
        // Kept as a snapshot: its stamp plays the part of a form opened in branch A, and its
        // generation is compared with the one after the switch.
        const BranchScope before = f.store->branchScope();
        QCOMPARE(before.branchId, std::optional<int>(branchId(Which::A)));

        // The students of branch A are still on their way when the switch is answered.
        f.fake.rescript(
            "GET", "/admin/students",
            FakeReply::json(200, QJsonObject {{"students", QJsonArray {studentJson(Which::A)}}}, 300));
        f.store->ensureLoaded(StoreList::AdminStudents);
        // Waits until the request has really gone out. Otherwise the switch could start first, and
        // there would be no running load to drop.
        QTRY_COMPARE(f.fake.requestsTo("GET", "/admin/students").size(), 1);
        // A held reply stays back until releaseHeld(), which gives the test a stretch of time in
        // which the switch is certainly still running.
        f.fake.rescript("POST", "/admin/branch/switch/2001",
                        FakeReply::held(200, QJsonObject {{"branch", branchJson(Which::B)}}));
        auto switching = f.store->switchAdminBranch(Branch::fromJson(branchJson(Which::B)));
        QTRY_COMPARE(f.fake.requestsTo("POST", "/admin/branch/switch/2001").size(), 1);
        QVERIFY(f.store->branchScope().switching);
        // The stamp still names the active branch at this moment, yet saving is refused, because
        // the switch may finish before the save arrives.
        QCOMPARE(f.store->branchSaveRefusal(before.stamp()),
                 std::optional<QString>("Switching branch\u2026 Save again when the switch has finished."));
        // Must come before releaseHeld(): the store starts loading again as soon as the switch is
        // answered, and those requests have to find branch B's replies.
        serve(f.fake, Which::B);
        // Set after serve() so that this delayed reply replaces the one for students. The delay
        // leaves a moment in which the old list is gone and the new one has not arrived.
        f.fake.rescript(
            "GET", "/admin/students",
            FakeReply::json(200, QJsonObject {{"students", QJsonArray {studentJson(Which::B)}}}, 100));
        f.fake.releaseHeld();
        QTRY_VERIFY(!f.store->branchScope().switching);
        QVERIFY(switching.isReady());

        const BranchScope after = f.store->branchScope();
        QCOMPARE(after.branchId, std::optional<int>(branchId(Which::B)));
        // The generation changes along with the branch id, so data requested before the switch can
        // be told from data requested after it.
        QVERIFY(after.generation != before.generation);
        QCOMPARE(
            f.store->branchSaveRefusal(before.stamp()),
            std::optional<QString>(
                "The active branch changed while this form was open. Check the details and save again."));
        // The refusal depends on the stamp and not on the store alone: the old stamp is turned
        // down while a stamp taken now passes.
        QCOMPARE(f.store->branchSaveRefusal(after.stamp()), std::nullopt);
        // These lists were filled for branch A and are not reloaded by the switch itself, so being
        // empty shows that they were cleared and not merely overwritten.
        QVERIFY(f.store->catalogue().adminSeats.isEmpty()
                && f.store->students().registrationRequests.isEmpty());
        QVERIFY(f.store->staffMedia().staffList.isEmpty() && f.store->catalogue().shiftList.isEmpty());
        // Clearing the data is not enough. If a list still counted as loaded, a later
        // ensureLoaded() could take the empty list for branch B's real content.
        QVERIFY(!f.store->hasLoaded(StoreList::AdminCatalogue));
        QVERIFY(!f.store->hasLoaded(StoreList::RegistrationRequests));
        // The dashboard the switch reloads brought branch B's bookings.
        QCOMPARE(f.store->bookings().adminBookings.first().studentName,
                 std::optional<QString>("Birch Student"));
        // Branch A's students never land; the students load again, for branch B.
        QTRY_COMPARE(f.fake.requestsTo("GET", "/admin/students").size(), 2);
        QTRY_VERIFY(f.store->hasLoaded(StoreList::AdminStudents));
        // Exactly one student means that branch A's late reply was neither added to the list nor
        // put in place of branch B's.
        QCOMPARE(f.store->students().adminStudents.size(), 1);
        QCOMPARE(f.store->students().adminStudents.first().name, QString("Birch Student"));
    }

    // Every action on a branch's data names the branch it was read from: while a switch runs, and once
    // another branch is active, it sends nothing and fails with the reason, which the error channel
    // carries too (a row's action has no banner of its own); an action of the active branch goes out.
    void branchScopedActionsRefuseAnotherBranch_data()
    {
        // Rows carry an index instead of the action itself, as an int needs no metatype
        // registration and BranchAction holds a std::function.
        QTest::addColumn<int>("row");
        for (int i = 0; i < branchActions().size(); ++i)
            QTest::newRow(qPrintable(branchActions().at(i).name)) << i;
    }
    void branchScopedActionsRefuseAnotherBranch()
    {
        QFETCH(int, row);
        const BranchAction action = branchActions().at(row);
        AdminStoreFixture f;
        // Branch 2 is active, so the stamp for branch 1 used below is stale from the start,
        // without an actual switch.
        seed(f.store).branch().activeBranch = branchNamed(2, "South");
        // A form for a new entry can still be saved to the present branch once checked, but an
        // existing record belongs to its old branch. The two therefore get different advice.
        const QString otherBranch = action.write == BranchWrite::New
            ? QStringLiteral(
                "The active branch changed while this form was open. Check the details and save again.")
            : QStringLiteral(
                "This belongs to the branch that was active before the switch. Switch back to that "
                "branch to change it.");
        auto outcome = run(action.call(*f.store, BranchStamp {1})).value.value();
        // The refused flag separates a call the store turned down itself from one the service
        // answered with a failure.
        QVERIFY(!outcome.succeeded && outcome.refused);
        QCOMPARE(outcome.failureText, std::optional<QString>(otherBranch));
        QCOMPARE(f.store->errorMessage(), std::optional<QString>(otherBranch));
        QVERIFY(f.fake.requests().isEmpty());

        // While a switch runs, a form of the branch being left waits too.
        seed(f.store).setErrorMessage(std::nullopt);
        f.fake.script("POST", "/admin/branch/switch/3", FakeReply::held(200, QJsonObject {}));
        auto switching = f.store->switchAdminBranch(branchNamed(3, "North"));
        QTRY_COMPARE(f.fake.requests().size(), 1);
        // The stamp is taken now and matches the active branch, so the running switch is the only
        // possible reason for this refusal.
        outcome = run(action.call(*f.store, f.store->branchStamp())).value.value();
        QVERIFY(!outcome.succeeded && outcome.refused);
        QVERIFY2(outcome.failureText.value_or(QString()).startsWith(QStringLiteral("Switching branch")),
                 qPrintable(outcome.failureText.value_or(QString())));
        // The switch itself is the one request. A count of 2 would mean that the action slipped
        // out while the switch was still open.
        QCOMPARE(f.fake.requests().size(), 1);
        f.fake.releaseHeld();
        // The action below needs a finished switch, or it would be refused again for the same
        // reason as above.
        QTRY_VERIFY(!f.store->branchScope().switching);
        (void)switching;

        // The action of the active branch goes out (whatever the service then answers).
        f.fake.clearRequests();
        // The stamp is read again after the switch, since one taken earlier would now be stale.
        // The outcome is ignored because most actions have no scripted reply here.
        run(action.call(*f.store, f.store->branchStamp()));
        QVERIFY(!f.fake.requests().isEmpty());
        QVERIFY(!f.fake.requests().first().path.contains("/switch/"));
    }

    // Signed out, an action of a form still open sends nothing and leaves the sign-in page no message,
    // not even why it would have been refused.
    void branchActionsSignedOutSayNothing_data() { branchScopedActionsRefuseAnotherBranch_data(); }
    void branchActionsSignedOutSayNothing()
    {
        QFETCH(int, row);
        const BranchAction action = branchActions().at(row);
        AdminStoreFixture f;
        seed(f.store).branch().activeBranch = branchNamed(2, "South");
        // Taken before logout(), as a form opened while signed in would hold it. Reading it
        // afterwards would not reproduce a form that outlives the session.
        const BranchStamp readFrom = f.store->branchStamp();
        f.store->logout();
        const ActionOutcome outcome = run(action.call(*f.store, readFrom)).value.value();
        // Not refused either: being signed out is a case of its own, with neither a reason in the
        // outcome nor a text in the error channel.
        QVERIFY(!outcome.succeeded && !outcome.refused);
        QCOMPARE(outcome.failureText, std::nullopt);
        QCOMPARE(f.store->errorMessage(), std::nullopt);
        QVERIFY(f.fake.requests().isEmpty());
    }

    void bannerUploadUpdatesAProfileOnlyWhenThereIsOne()
    {
        AdminStoreFixture f;
        // The name is a full Windows path with backslashes, as a file dialog might supply.
        const ApiService::ImageFile banner {QStringLiteral("C:\\pics\\front.png"), QByteArray("PNG")};
        f.fake.script("POST", "/admin/branch/upload-banner",
                      FakeReply::json(200, QJsonObject {{"banner_image", "banners/front.png"}}));
        QVERIFY(run(f.store->uploadBannerImage(f.store->branchStamp(), banner)).value.value());
        // The upload succeeds without a loaded profile, and the store must not invent one just to
        // hold the image.
        QVERIFY(!f.store->branch().branchProfile);

        seed(f.store).branch().branchProfile = branchNamed(1, "North");
        // A full address as the old value makes it plain that the relative path from the reply
        // replaces it and is not joined to it.
        seed(f.store).branch().branchProfile->bannerImage = QStringLiteral("https://x/old.png");
        QVERIFY(run(f.store->uploadBannerImage(f.store->branchStamp(), banner)).value.value());
        // Kept as the service gave it.
        QCOMPARE(f.store->branch().branchProfile->bannerImage, QString("banners/front.png"));
        QCOMPARE(f.store->branch().branchProfile->name, QString("North"));

        f.fake.clearScripts();
        // The reply reports success without "banner_image". The old picture is then cleared
        // instead of kept, and the action still counts as a success.
        f.fake.script("POST", "/admin/branch/upload-banner",
                      FakeReply::json(200, QJsonObject {{"message", "Saved"}}));
        QVERIFY(run(f.store->uploadBannerImage(f.store->branchStamp(), banner)).value.value());
        QCOMPARE(f.store->branch().branchProfile->bannerImage, QString());
    }

    // --- gallery actions ---

    void emptyPhotoListReportsFalseAndSendsNothing()
    {
        AdminStoreFixture f;
        // False without a message means that there was nothing to do. The checks after it make
        // sure that this early return leaves no loading state and no error behind.
        QCOMPARE(run(f.store->uploadGalleryPhotos(f.store->branchStamp(), {}, "Caption")).value,
                 std::optional<bool>(false));
        QVERIFY(f.fake.requests().isEmpty());
        QVERIFY(!f.store->busy().isLoading);
        QVERIFY(!f.store->errorMessage());
    }

    void galleryReloadsUseTheRememberedOrder()
    {
        AdminStoreFixture f;
        f.fake.script("GET", "/admin/gallery",
                      FakeReply::json(200, QJsonObject {{"gallery", QJsonArray {photo(1)}}}));
        // Chooses an order other than the default "desc", so a reload that forgot the choice would
        // show up in the query.
        run(f.store->loadGalleryPhotos(QString("asc")));
        f.fake.script("POST", "/admin/gallery", FakeReply::json(200, QJsonObject {}));
        f.fake.script("PUT", "/admin/gallery/1", FakeReply::json(200, QJsonObject {}));
        const QList<ApiService::ImageFile> images {{QStringLiteral("/a/1.jpg"), QByteArray("1")},
                                                   {QStringLiteral("/a/2.jpg"), QByteArray("2")}};
        QVERIFY(run(f.store->uploadGalleryPhotos(f.store->branchStamp(), images, "")).value.value());
        QVERIFY(run(f.store->updateGalleryPhoto(f.store->branchStamp(), 1, "", 4)).value.value());
        const auto loads = f.fake.requestsTo("GET", "/admin/gallery");
        // One load comes from the test itself and one from each of the two actions, which makes
        // three.
        QCOMPARE(loads.size(), 3);
        QCOMPARE(loads.at(2).query.query(), QString("order=asc"));
        // An empty caption is sent as an empty text and not left out, so a user can remove a
        // caption. The body is compared byte by byte, so the order of the keys counts too.
        QCOMPARE(f.fake.lastRequest("PUT", "/admin/gallery/1")->body,
                 QByteArray(R"({"caption":"","sort_order":4})"));
    }

    void deletedPhotoIsRemovedWithoutAReload()
    {
        AdminStoreFixture f;
        // Four entries: the number 1 twice, the number 2, and the text "1". Deleting photo 1
        // removes both numeric matches and leaves two, because the text id does not equal the
        // number.
        seed(f.store).staffMedia().galleryPhotos = {photo(1), photo(2), photo(1), QJsonObject {{"id", "1"}}};
        f.fake.script("DELETE", "/admin/gallery/1", FakeReply::json(200, QJsonObject {}));
        QVERIFY(run(f.store->deleteGalleryPhoto(f.store->branchStamp(), 1)).value.value());
        QCOMPARE(f.store->staffMedia().galleryPhotos.size(), 2);
        QCOMPARE(f.store->staffMedia().galleryPhotos.at(0).value("id"), QJsonValue(2));
        // The delete is the only request, so the shorter list comes from the store's own removal
        // and not from the service.
        QCOMPARE(f.sent(), QStringList {"DELETE /admin/gallery/1"});

        // The service refuses this one, so photo 2 must stay in the list. The message is the
        // store's fixed text; the "Gone" from the reply is not shown.
        f.fake.script("DELETE", "/admin/gallery/2", FakeReply::json(404, QJsonObject {{"message", "Gone"}}));
        QCOMPARE(run(f.store->deleteGalleryPhoto(f.store->branchStamp(), 2)).value,
                 std::optional<bool>(false));
        QCOMPARE(f.store->staffMedia().galleryPhotos.size(), 2);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to delete gallery photo."));
    }

    // --- notices and notifications ---

    void toggleRaisesNoBusyFlag()
    {
        AdminStoreFixture f;
        f.fake.script("PATCH", "/admin/notifications/6/toggle-status", FakeReply::json(200, QJsonObject {}));
        f.fake.script("GET", "/admin/notices",
                      FakeReply::json(200, QJsonObject {{"notices", QJsonArray {QJsonObject {{"id", 6}}}}}));
        // A toggle is followed by a reload of the notices, which is how the new status reaches the
        // list. The action raises no notification of its own.
        QVERIFY(run(f.store->toggleNoticeStatus(f.store->branchStamp(), 6)).value.value());
        QCOMPARE(f.store->notifications().adminNotices.size(), 1);
        QCOMPARE(f.notifications, 1); // the reload's only
        QVERIFY(!f.observed.last().loading);

        f.fake.clearScripts();
        f.fake.script("PATCH", "/admin/notifications/6/toggle-status",
                      FakeReply::json(409, QJsonObject {{"message", "Expired"}}));
        QCOMPARE(run(f.store->toggleNoticeStatus(f.store->branchStamp(), 6)).value,
                 std::optional<bool>(false));
        // For this 409 the service's own words reach the user, unlike the failed photo deletion
        // above, where a fixed text is used.
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Expired"));
        QCOMPARE(f.notifications, 1);
        // Still only the reload from the successful toggle: clearScripts() removes replies but not
        // the record of requests, and a failed toggle does not reload.
        QCOMPARE(f.fake.requestsTo("GET", "/admin/notices").size(), 1);
        // The request carries no target status. Turning the notice on or off is left to the
        // service.
        QVERIFY(f.fake.lastRequest("PATCH", "/admin/notifications/6/toggle-status")->body.isEmpty());
    }

    // The three rows vary the two conditions singly: only "web" without a student reloads, while
    // naming a student or choosing "email" is enough to prevent it.
    void sentNotificationReloadsNoticesOnlyForWebToAll_data()
    {
        QTest::addColumn<std::optional<int>>("studentId");
        QTest::addColumn<QString>("type");
        QTest::addColumn<bool>("reloads");
        QTest::addColumn<QStringList>("keys");
        // "student_id" is missing from the keys when no student is given, and "start_at" is
        // missing in all rows because the test leaves it unset. Unset values are omitted, not sent
        // as null.
        QTest::newRow("web to all") << std::optional<int>() << "web" << true
                                    << QStringList {"type", "message", "end_at"};
        QTest::newRow("web to one") << std::optional<int>(8) << "web" << false
                                    << QStringList {"student_id", "type", "message", "end_at"};
        QTest::newRow("email to all")
            << std::optional<int>() << "email" << false << QStringList {"type", "message", "end_at"};
    }
    void sentNotificationReloadsNoticesOnlyForWebToAll()
    {
        QFETCH(std::optional<int>, studentId);
        QFETCH(QString, type);
        QFETCH(bool, reloads);
        QFETCH(QStringList, keys);
        AdminStoreFixture f;
        f.fake.script("POST", "/admin/notifications/send", FakeReply::json(200, QJsonObject {}));
        f.fake.script("GET", "/admin/notices", FakeReply::json(200, QJsonObject {}));
        QVERIFY(run(f.store->sendNotification(f.store->branchStamp(),
                                              {.studentId = studentId,
                                               .type = type,
                                               .message = "Fees due",
                                               .startAt = std::nullopt,
                                               .endAt = QString("2024-06-01")}))
                    .value.value());
        // Exactly one reload or none: a second one would fail the test just as a missing one
        // would.
        QCOMPARE(f.fake.requestsTo("GET", "/admin/notices").size(), reloads ? 1 : 0);
        QCOMPARE(f.fake.lastRequest("POST", "/admin/notifications/send")->jsonKeys(), keys);
    }

    void noticeEditsAreSentUnchanged()
    {
        AdminStoreFixture f;
        f.fake.script("PUT", "/admin/notices/6", FakeReply::json(200, QJsonObject {}));
        f.fake.script("GET", "/admin/notices", FakeReply::json(200, QJsonObject {}));
        // The start time has a space between date and time. It must reach the service in that
        // form, without being parsed and written out anew.
        const OrderedJson fields {{QStringLiteral("message"), QStringLiteral("Closed")},
                                  {QStringLiteral("start_at"), QStringLiteral("2024-06-01 08:00")}};
        QVERIFY(run(f.store->updateNotice(f.store->branchStamp(), 6, fields)).value.value());
        // Compares the raw bytes with the fields' own JSON, so a reordered, added or reformatted
        // key would be noticed.
        QCOMPARE(f.fake.lastRequest("PUT", "/admin/notices/6")->body, fields.toJson());
        QCOMPARE(f.sent(), (QStringList {"PUT /admin/notices/6", "GET /admin/notices"}));
    }
};

// Starts a QCoreApplication without the GUI module. The event loop it provides is what the QTRY
// checks and the delayed replies depend on. The moc file included after it is needed because the
// Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(StoreAdminBranchTest)
#include "test_store_admin_branch.moc"
