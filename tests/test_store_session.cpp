/*
 * Drives a LibraryStore through sign-in, registration, saving, restoring, logout and configuration
 * loading, and compares the state it ends in. A test scripts the service's replies on the
 * fixture's fake, or plants values through seed(), then runs a store coroutine to its end with
 * run() and reads the public accessors. What the store saves is read back from the fixture's
 * credentials and keyValues maps, the token in the first and the session records in the second.
 * Several tests hold or delay those credential calls so that a sign-in or logout overtakes a
 * restore or a save.
 */
#include "services/library_store.h"
#include "support/branch_world.h"
#include "support/store_seed.h"
#include "support/test_env.h"

#include <QSignalSpy>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// The store's controls are its own: no screen notifies for it, writes its error channel or busy flag, or
// reaches the REST client or the socket (tests go through StoreSeed).
template<typename Store>
concept NotifiesFromOutside = requires(Store &s)
{
    // A requires expression turns a call that is inaccessible or ill-formed into false instead of
    // a compile error. That works because Store is a template parameter; written with LibraryStore
    // itself, the same call would stop the build.
    s.notifyListeners();
};
template<typename Store>
concept WritesErrorsFromOutside = requires(Store &s)
{
    s.setErrorMessage(std::nullopt);
    s._clearError();
};
template<typename Store>
concept WritesBusyFromOutside = requires(Store &s)
{
    s._setLoading(true);
};
template<typename Store>
concept ReachesTheServiceFromOutside = requires(Store &s)
{
    s.api();
};
template<typename Store>
concept ReachesTheSocketFromOutside = requires(Store &s)
{
    s.socketService();
};
// Evaluated at compile time, so a control that becomes callable from here stops the build before a
// test can run.
static_assert(
    !NotifiesFromOutside<
        LibraryStore> && !WritesErrorsFromOutside<LibraryStore> && !WritesBusyFromOutside<LibraryStore> && !ReachesTheServiceFromOutside<LibraryStore> && !ReachesTheSocketFromOutside<LibraryStore>);
// Serves both as the sign-in reply and as the saved current_student record, so the tests that
// compare the id 7 or the name depend on these values.
QJsonObject studentJson()
{
    return QJsonObject {{"id", 7}, {"name", "Asha"}, {"mobile", "9000000001"}};
}
QJsonObject adminJson(const QString &role)
{
    QJsonObject admin {{"id", 2}, {"name", "Ravi"}, {"email", "r@x.in"}};
    // An empty role leaves the key out of the reply altogether, which is how adminRoles gets its
    // "missing" case.
    if (!role.isEmpty())
        admin.insert("role", role);
    return admin;
}

// What the service answers for a signed-in student: a record in every list the student's loaders fill.
void serveStudent(FakeService &fake)
{
    // One plan is used twice: nested in the booking as library_plan and as the single row of the
    // plans list.
    const QJsonObject plan {{"id", 2}, {"name", "Monthly"}, {"price", 1000}, {"duration", 30}};
    // The same booking answers the dashboard's active_booking and the bookings list.
    const QJsonObject booking {{"id", 41},
                               {"seat_number", "A12"},
                               {"plan_name", "Monthly"},
                               {"plan_price", 1000},
                               {"library_plan", plan},
                               {"start_date", "2024-03-01"},
                               {"end_date", "2024-03-31"},
                               {"status", "active"}};
    const QJsonObject notice {{"id", 3}, {"title", "Closed Sunday"}, {"content", "For cleaning."}};
    fake.script(
        "GET", "/student/dashboard",
        FakeReply::json(200,
                        QJsonObject {{"student", studentJson()},
                                     {"active_booking", booking},
                                     {"pending_fees_total", 1000},
                                     {"active_notices", QJsonArray {notice}},
                                     {"fee_expiry_warning", QJsonObject {{"is_expiring_soon", true}}}}));
    fake.script(
        "POST", "/student/attendance/ping",
        FakeReply::json(
            200, QJsonObject {{"ip", "10.0.0.9"}, {"branch_ip", "10.0.0.1"}, {"is_wifi_connected", true}}));
    fake.script(
        "GET", "/student/attendance",
        FakeReply::json(200,
                        QJsonObject {{"today", QJsonObject {{"in_time", "09:00:00"}}},
                                     {"history", QJsonArray {QJsonObject {{"date", "2024-03-01"}}}}}));
    fake.script("GET", "/student/bookings",
                FakeReply::json(200, QJsonObject {{"bookings", QJsonArray {booking}}}));
    fake.script("GET", "/student/plans", FakeReply::json(200, QJsonObject {{"plans", QJsonArray {plan}}}));
    fake.script(
        "GET", "/student/seats",
        FakeReply::json(
            200, QJsonObject {{"seats", QJsonArray {QJsonObject {{"id", 12}, {"seat_number", "A12"}}}}}));
    fake.script("GET", "/student/wallet",
                FakeReply::json(
                    200,
                    QJsonObject {{"wallet_balance", 500},
                                 {"transactions", QJsonArray {QJsonObject {{"id", 9}, {"amount", 500}}}}}));
    fake.script("GET", "/student/notifications",
                FakeReply::json(
                    200,
                    QJsonObject {{"notifications", QJsonArray {QJsonObject {{"id", 5}, {"message", "Hi"}}}},
                                 {"unread_count", 1}}));
    fake.script("GET", "/student/ratings",
                FakeReply::json(200,
                                QJsonObject {{"average_rating", 4.5},
                                             {"total_ratings", 2},
                                             {"reviews", QJsonArray {QJsonObject {{"rating", 4}}}}}));
}

// The branch's lists that the two branches' world leaves empty, with a record each.
void serveAdminExtras(FakeService &fake)
{
    // Wraps the row in a one-element array under the key given, so the reply for a path is an
    // object such as {"staff": [row]}. It uses rescript, and the caller runs this after
    // branch_world::serve, so that these replies take over from those already set for the same
    // paths.
    const auto one = [&fake](const char *path, const char *key, const QJsonObject &row) {
        fake.rescript("GET", QString::fromLatin1(path),
                      FakeReply::json(200, QJsonObject {{QString::fromLatin1(key), QJsonArray {row}}}));
    };
    one("/admin/staff", "staff", {{"id", 4}, {"name", "Ravi"}, {"email", "r@x.in"}, {"status", "active"}});
    one("/admin/gallery", "gallery", {{"id", 7}, {"caption", "Reading Zone"}});
    one("/admin/notices", "notices", {{"id", 1}, {"title", "Closed Sunday"}, {"content", "For cleaning."}});
    one("/admin/recycle-bin", "deleted_students", {{"id", 15}, {"name", "Old"}, {"mobile", "9000000003"}});
    one("/admin/pending-recharges", "pending_recharges",
        {{"id", 31}, {"amount", 750}, {"status", "pending"}});
    one("/admin/shift-requests", "shift_requests", {{"id", 5}, {"old_seat_id", 12}, {"status", "pending"}});
    // Ratings and expenses carry totals beside their list, so they can't go through the one-key
    // helper above.
    fake.rescript(
        "GET", "/admin/ratings",
        FakeReply::json(200,
                        QJsonObject {{"avg_rating", 4.0},
                                     {"total_ratings", 1},
                                     {"ratings", QJsonArray {QJsonObject {{"id", 2}, {"rating", 4}}}}}));
    // The figures agree with each other: 100 income less 1200 expense gives the balance of -1100.
    fake.rescript(
        "GET", "/admin/expenses",
        FakeReply::json(200,
                        QJsonObject {{"expenses", QJsonArray {QJsonObject {{"id", 3}, {"amount", 1200}}}},
                                     {"total_income", 100},
                                     {"total_expense", 1200},
                                     {"net_balance", -1100}}));
}

// Runs `check` on every area's struct but the configuration's, which outlives the sessions.
template<typename Check> void forEachSessionArea(LibraryStore &store, Check check)
{
    // peekAll() yields the areas as a tuple, std::apply spreads them into a parameter pack, and
    // the comma fold calls the check on one area after another. An area added to that tuple is
    // therefore covered without a change here.
    std::apply(
        [&](const auto &...areas) {
            const auto one = [&](const auto &area) {
                // The test is on the type and made at compile time, so check is not even
                // instantiated for AppState and need not compile for it.
                if constexpr (!std::is_same_v<std::decay_t<decltype(area)>, AppState>)
                    check(area);
            };
            (one(areas), ...);
        },
        seed(store).peekAll());
}

} // namespace

// QtTest runs the private slots as tests, and a slot named like another with _data added fills the
// rows for it. Each test that needs a store builds its own, so no session carries over from one
// test to the next.
class StoreSessionTest : public QObject
{
    Q_OBJECT
private slots:
    // Rows pair a raw error text with the sentence shown to the user. They cover the texts that
    // are replaced, by kind of failure, and those that pass through with only their prefix and
    // outer spaces removed.
    void friendlyErrors_data()
    {
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("server error") << "Exception: Internal Server Error"
                                      << "Server error occurred. Please try again or contact support.";
        // Nothing is left once the prefix is taken off, so the general sentence is shown instead
        // of a blank message.
        QTest::newRow("empty") << "Exception: "
                               << "An unexpected error occurred. Please try again.";
        QTest::newRow("refused")
            << "SocketException: Connection refused (x)"
            << "Unable to connect to server. Please check your internet connection and try again.";
        // Shares the "Unable to connect" sentence with the refused socket, so the user sees one
        // text for both kinds of connection failure.
        QTest::newRow("client prefix")
            << "ClientException: host lookup failed"
            << "Unable to connect to server. Please check your internet connection and try again.";
        QTest::newRow("timeout") << "TimeoutException after 0:00:30"
                                 << "Server is taking too long to respond. Please try again.";
        QTest::newRow("tls") << "HandshakeException: CERTIFICATE_VERIFY_FAILED"
                             << "Secure connection failed. Please check your network settings.";
        // Only the exact spelling SocketException is recognised; the lower-case word comes back
        // unchanged.
        QTest::newRow("case matters") << "socketexception"
                                      << "socketexception";
        // Both spaces after the colon and the one at the end go: "Exception:  Seat taken " becomes
        // "Seat taken".
        QTest::newRow("plain") << "Exception:  Seat taken "
                               << "Seat taken";
    }
    void friendlyErrors()
    {
        QFETCH(QString, input);
        QFETCH(QString, shown);
        // Called on the class, without a store: the mapping depends on the text alone.
        QCOMPARE(LibraryStore::_friendlyError(input), shown);
        QCOMPARE(LibraryStore::_friendlyError(shown), shown); // mapping twice changes nothing
    }

    // While refresh failures are silenced, a new message is dropped but an empty one still gets
    // through, so a message already on screen can be dismissed.
    void silentRefreshDropsMessagesButNotClearing()
    {
        StoreFixture f;
        seed(f.store).setErrorMessage(QString("first"));
        f.store->silenceRefreshFailures(true);
        // Dropped, not queued: "first" must still be the message afterwards.
        seed(f.store).setErrorMessage(QString("second"));
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("first"));
        seed(f.store).setErrorMessage(std::nullopt);
        QVERIFY(!f.store->errorMessage());
    }

    void restoreWithoutTokenRestoresNothing()
    {
        StoreFixture f;
        f.stores.credentials->values.insert("auth_token", "");
        // A role is saved, yet without a token to go with it the restore must leave the store at
        // its default role, student, and notify nobody.
        f.stores.keyValues->values.insert("active_role", "admin");
        run(f.store->initPersistence());
        QVERIFY(!seed(f.store).api()->token);
        QCOMPARE(f.store->session().activeRole, QString("student"));
        QCOMPARE(f.notifications, 0);
    }

    // Each saved record is read on its own, so a damaged one is skipped while the token and the
    // sound student record beside it are still restored.
    void restoreSkipsDamagedRecords()
    {
        StoreFixture f;
        f.stores.credentials->values.insert("auth_token", "saved");
        f.stores.keyValues->values.insert("current_user", "{not json");
        f.stores.keyValues->values.insert("current_student",
                                          QString::fromUtf8(QJsonDocument(studentJson()).toJson()));
        // This is well-formed JSON, unlike the user record, but amenities_json holds a list with a
        // number in it, and the branch is left unset rather than half read.
        f.stores.keyValues->values.insert("active_branch", R"({"id":3,"name":"North","amenities_json":[1]})");
        run(f.store->initPersistence());
        QCOMPARE(seed(f.store).api()->token, std::optional<QString>("saved"));
        // No active_role was saved here, so the default stays.
        QCOMPARE(f.store->session().activeRole, QString("student"));
        QVERIFY(!f.store->session().currentUser);
        QCOMPARE(f.store->studentData().currentStudent->name, QString("Asha"));
        QVERIFY(!f.store->branch().activeBranch);
        // The whole restore is announced once, not once for each record.
        QCOMPARE(f.notifications, 1);
    }

    void restoreAnsweringAfterASignInKeepsTheNewSession()
    {
        // The window is open while the keychain answers, so a sign-in can finish first.
        StoreFixture f;
        f.stores.credentials->values.insert("auth_token", "old");
        f.stores.keyValues->values.insert("active_role", "admin");
        f.stores.keyValues->values.insert("current_user", R"({"id":2,"name":"Ravi","email":"r@x.in"})");
        // Reads now stay unanswered until releaseReads(), which fixes the order: restore begins,
        // sign-in completes, restore resumes.
        f.stores.credentials->holdReads();
        // A QCoro task starts running when it is called, so the restore is already waiting on the
        // keychain when the sign-in below begins. The task is kept so that it can be finished
        // later.
        QCoro::Task<void> restore = f.store->initPersistence();
        f.fake.script("POST", "/auth/student/login",
                      FakeReply::json(200, QJsonObject {{"token", "stu"}, {"student", studentJson()}}));
        QVERIFY(run(f.store->loginAsStudent("9000000001", "pw")).value->success);
        // Counted after the sign-in's own notifications, so a later difference could only come
        // from the restore.
        const int notificationsBefore = f.notifications;
        f.stores.credentials->releaseReads();
        // The task can only be moved, not copied. Once resumed it must finish, yet discard what it
        // read: the token stays "stu" instead of "old", and neither the saved admin role nor the
        // saved user appears.
        QVERIFY(run(std::move(restore)).done);
        QCOMPARE(seed(f.store).api()->token, std::optional<QString>("stu"));
        QCOMPARE(f.store->session().activeRole, QString("student"));
        QVERIFY(!f.store->session().currentUser);
        QCOMPARE(f.notifications, notificationsBefore);
    }

    // Signs in with one store and restores with another, so what is written is checked against
    // what is read. In the search for the token, the quote after adm tells it apart from the word
    // admin, which the saved role and user contain.
    void sessionRoundTrip()
    {
        StoreFixture f;
        f.fake.script("POST", "/auth/admin/login",
                      FakeReply::json(200, QJsonObject {{"token", "adm"}, {"admin", adminJson("admin")}}));
        QVERIFY(run(f.store->loginAsAdmin("r@x.in", "123456")).value.value());
        QCOMPARE(f.stores.credentials->values.value("auth_token"), QString("adm"));
        QCOMPARE(f.stores.keyValues->values.value("active_role"), QString("admin"));
        QVERIFY(f.stores.keyValues->values.contains("current_user"));
        // An admin session leaves no student record behind, or a restore would bring back both.
        QVERIFY(!f.stores.keyValues->values.contains("current_student"));
        // Tokens never go to the key-value store.
        for (const auto &value : f.stores.keyValues->values)
            QVERIFY(!value.contains("adm\""));

        // Built while the fixture is still alive and given nothing explicitly, this store must
        // find what the first one saved.
        LibraryStore restored;
        run(restored.initPersistence());
        QCOMPARE(seed(restored).api()->token, std::optional<QString>("adm"));
        QCOMPARE(restored.session().activeRole, QString("admin"));
        QCOMPARE(restored.session().currentUser, f.store->session().currentUser);
    }

    // Only the exact text "staff" gives the staff role. A missing role, or "Staff" with a capital,
    // falls back to admin.
    void adminRoles_data()
    {
        QTest::addColumn<QString>("role");
        QTest::addColumn<QString>("activeRole");
        QTest::newRow("staff") << "staff"
                               << "staff";
        QTest::newRow("admin") << "admin"
                               << "admin";
        QTest::newRow("missing") << ""
                                 << "admin";
        QTest::newRow("other") << "Staff"
                               << "admin";
    }
    // Follows the whole admin sign-in: requesting the code records the step and the address, and a
    // successful login ends that step.
    void adminRoles()
    {
        QFETCH(QString, role);
        QFETCH(QString, activeRole);
        StoreFixture f;
        f.fake.script("POST", "/auth/admin/send-otp", FakeReply::json(200, QJsonObject {}));
        QVERIFY(run(f.store->sendAdminOtp("r@x.in")).value.value());
        QVERIFY(f.store->session().isOtpSent);
        QCOMPARE(f.store->session().otpEmail, std::optional<QString>("r@x.in"));
        f.fake.script("POST", "/auth/admin/login",
                      FakeReply::json(200, QJsonObject {{"token", "adm"}, {"admin", adminJson(role)}}));
        QVERIFY(run(f.store->loginAsAdmin("r@x.in", "123456")).value.value());
        QCOMPARE(f.store->session().activeRole, activeRole);
        QVERIFY(!f.store->session().isOtpSent);
        QVERIFY(!f.store->studentData().currentStudent);
        QVERIFY(!f.store->busy().isLoading);
    }

    void adminSignInFailureKeepsTheOtpStep()
    {
        StoreFixture f;
        f.fake.script("POST", "/auth/admin/send-otp", FakeReply::json(200, QJsonObject {}));
        run(f.store->sendAdminOtp("r@x.in"));
        f.fake.script("POST", "/auth/admin/login",
                      FakeReply::json(401, QJsonObject {{"message", "Wrong code"}}));
        // Compared with an optional holding false, so a run that gave no value at all would fail
        // here instead of passing as a refusal.
        QCOMPARE(run(f.store->loginAsAdmin("r@x.in", "000000")).value, std::optional<bool>(false));
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Wrong code"));
        // A wrong code must not send the user back to the start: the step stays open for another
        // try, and only resetOtpState() ends it, clearing the address and the message too.
        QVERIFY(f.store->session().isOtpSent);
        QVERIFY(!f.store->busy().isLoading);
        f.store->resetOtpState();
        QVERIFY(!f.store->session().isOtpSent && !f.store->session().otpEmail && !f.store->errorMessage());
    }

    void studentSignInAppliesTheOutcomeBeforeTheFlagDrops()
    {
        StoreFixture f;
        // Starts from a role other than the default, since a store already at "student" could not
        // show a stale role.
        seed(f.store).session().activeRole = "admin";
        f.fake.script("POST", "/auth/student/login",
                      FakeReply::json(200, QJsonObject {{"token", "stu"}, {"student", studentJson()}}));
        // Every notification after the request sees either the busy flag or the student's session.
        bool sawStaleRole = false;
        QObject::connect(f.store.get(), &LibraryStore::changed, [&]() {
            // Looks for a half-applied sign-in: busy flag down and token set, but the role still
            // "admin". Checking only the final state would miss it, because the role is right
            // again by the time the call returns.
            if (!f.store->busy().isLoading && seed(f.store).api()->token
                && f.store->session().activeRole != "student")
                sawStaleRole = true;
        });
        const auto result = run(f.store->loginAsStudent("9000000001", "pw")).value;
        QVERIFY(result->success);
        QVERIFY(!sawStaleRole);
        QCOMPARE(f.store->studentData().currentStudent->id, 7);
        QCOMPARE(f.stores.credentials->values.value("auth_token"), QString("stu"));
    }

    void studentSignInFailures()
    {
        StoreFixture f;
        f.fake.script("POST", "/auth/student/login",
                      FakeReply::json(401, QJsonObject {{"message", "Wrong password"}}));
        auto result = run(f.store->loginAsStudent("9000000001", "pw")).value;
        QVERIFY(!result->success);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Wrong password"));

        // A second store, so that the first failure's message can't be mistaken for this one.
        LibraryStore unreachable;
        // Nothing is expected to listen on port 1 of the local machine, so the connection fails at
        // once without leaving the host.
        seed(unreachable).api()->baseUrl = "http://127.0.0.1:1/api";
        result = run(unreachable.loginAsStudent("9000000001", "pw")).value;
        QVERIFY(!result->success);
        // The result carries the friendly sentence, not the raw network error, so a caller can
        // show it as it is.
        QCOMPARE(result->message,
                 std::optional<QString>(
                     "Unable to connect to server. Please check your internet connection and try again."));
    }

    void deactivatedAccountSignsOutAndShowsTheServiceMessage()
    {
        StoreFixture f;
        // An earlier session is planted so that the sign-out has something to clear; with an empty
        // store the checks below would pass without it.
        seed(f.store).api()->token = "old";
        seed(f.store).session().currentUser = User::fromJson(adminJson("admin"));
        // The account_status field sets this reply apart from the plain 401 in
        // studentSignInFailures, which only reports its message.
        f.fake.script("POST", "/auth/student/login",
                      FakeReply::json(
                          403, QJsonObject {{"account_status", "inactive"}, {"message", "Account blocked"}}));
        const auto result = run(f.store->loginAsStudent("9000000001", "pw")).value;
        QVERIFY(!result->success);
        QVERIFY(!seed(f.store).api()->token);
        QVERIFY(!f.store->session().currentUser);
        // The message has to be there after the sign-out, so the clearing must not wipe it.
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Account blocked"));
    }

    void registration()
    {
        StoreFixture f;
        // Set to admin so that the change to student on success can be seen.
        seed(f.store).session().activeRole = "admin";
        f.fake.script("POST", "/auth/student/register",
                      FakeReply::json(201, QJsonObject {{"message", "Welcome aboard"}, {"token", "new"}}));
        QVERIFY(
            run(f.store->registerAsStudent(std::nullopt, 1, std::nullopt, "9", "Meena", QString("pw1234")))
                .value.value());
        // The error channel also carries good news: on success it holds the service's greeting, so
        // a message there does not by itself mean failure.
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Welcome aboard"));
        QCOMPARE(f.store->session().activeRole, QString("student"));
        QVERIFY(!f.store->busy().isLoading);

        // The path is scripted again for the second attempt, whose refusal returns false and
        // replaces the greeting with its own message.
        f.fake.script("POST", "/auth/student/register",
                      FakeReply::json(422, QJsonObject {{"message", "Mobile taken"}}));
        QVERIFY(!run(f.store->registerAsStudent(std::nullopt, 1, std::nullopt, "9", "Meena", std::nullopt))
                     .value.value());
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Mobile taken"));
    }

    void logoutClearsTheSessionAndUserState()
    {
        StoreFixture f;
        f.fake.script("POST", "/auth/admin/login",
                      FakeReply::json(200, QJsonObject {{"token", "adm"}, {"admin", adminJson("staff")}}));
        run(f.store->loginAsAdmin("r@x.in", "123456"));
        // Lists and totals are planted directly instead of loaded, which keeps this test to the
        // clearing itself; logoutResetsEveryAreaAfterBothRolesLoaded goes through the loaders.
        seed(f.store).students().adminStudents = {StudentModel::fromJson(studentJson())};
        seed(f.store).money().expenses = {ExpenseEntry::fromJson(QJsonObject {{"id", 1}})};
        seed(f.store).studentData().walletTransactions
            = {WalletTransaction::fromJson(QJsonObject {{"id", 1}})};
        seed(f.store).money().totalIncome = 50;
        // These three values part ways at logout: the gallery order and the application name stay,
        // while the banner address goes because it lives in the session area.
        seed(f.store).staffMedia().galleryOrder = "asc";
        seed(f.store).app().appName = "Reading Hub";
        seed(f.store).session().loginBannerUrl = "https://x/banner.png";
        f.store->logout();
        QVERIFY(!seed(f.store).api()->token);
        QVERIFY(!f.store->session().currentUser);
        QVERIFY(f.store->students().adminStudents.isEmpty() && f.store->money().expenses.isEmpty());
        QVERIFY(f.store->studentData().walletTransactions.isEmpty());
        QCOMPARE(f.store->money().totalIncome, 0.0);
        // The login reply said "staff", so this also shows that the role is kept and not put back
        // to the default, student.
        QCOMPARE(f.store->session().activeRole, QString("staff"));
        QCOMPARE(f.store->staffMedia().galleryOrder, QString("asc"));
        QCOMPARE(f.store->app().appName, QString("Reading Hub"));
        // The sign-in screen shows no banner until the configuration is loaded again.
        QVERIFY(!f.store->session().loginBannerUrl);
        // logout() returns without waiting for the credential store, so the removal is polled for
        // instead of checked at once.
        QTRY_VERIFY(!f.stores.credentials->values.contains("auth_token"));
        QVERIFY(f.stores.keyValues->values.isEmpty());
    }

    // A logout after a full load of both roles puts every area back to its default; the role last
    // signed in and the gallery's order stay, for the sign-in screen and the next visit.
    void logoutResetsEveryAreaAfterBothRolesLoaded()
    {
        StoreFixture f;
        f.fake.script("POST", "/auth/student/login",
                      FakeReply::json(200, QJsonObject {{"token", "stu"}, {"student", studentJson()}}));
        // The admin signs in later on this same store with no logout in between, so the student's
        // lists are still filled when the areas are checked.
        QVERIFY(run(f.store->loginAsStudent("9000000001", "pw")).value->success);
        serveStudent(f.fake);
        run(f.store->loadStudentDashboard());
        run(f.store->fetchBookings());
        run(f.store->loadStudentWallet());
        run(f.store->loadSeatsAndPlans());
        run(f.store->loadStudentNotifications());
        run(f.store->loadStudentRatings());

        f.fake.script("POST", "/auth/admin/login",
                      FakeReply::json(200, QJsonObject {{"token", "adm"}, {"admin", adminJson("admin")}}));
        QVERIFY(run(f.store->loginAsAdmin("r@x.in", "123456")).value.value());
        // The order matters: the branch world's replies go in first, then serveAdminExtras
        // replaces the ones that need a record.
        branch_world::serve(f.fake, branch_world::Which::A);
        serveAdminExtras(f.fake);
        run(f.store->loadBranchProfile());
        run(f.store->loadAdminDashboard());
        run(f.store->loadAdminStudents());
        run(f.store->loadRegistrationRequests());
        run(f.store->loadAdminAttendance(QDate::currentDate().toString("yyyy-MM-dd")));
        run(f.store->loadRecycleBin());
        run(f.store->loadAdminAssets());
        run(f.store->loadAdminBookings());
        run(f.store->loadShifts());
        run(f.store->loadLibraryPlans());
        run(f.store->loadPendingRecharges());
        run(f.store->loadExpenses());
        run(f.store->loadAdminNotices());
        run(f.store->loadBranchUpi());
        run(f.store->loadStaff());
        run(f.store->loadAdminRatings());
        // Asks for a non-default order, which must reappear in the expected gallery state after
        // logout.
        run(f.store->loadGalleryPhotos(QString("asc")));

        // Proves that the loads above filled each area. Without this, an area that was never
        // loaded would equal its default and pass the logout check for nothing.
        forEachSessionArea(*f.store, [](const auto &area) {
            using Area = std::decay_t<decltype(area)>;
            // The busy flags are back at rest once the loads have finished, so equality with the
            // default says nothing here.
            if constexpr (!std::is_same_v<Area, BusyState>)
                QVERIFY2(area != Area {}, qPrintable(QString("area %1 was not loaded").arg(int(Area::area))));
        });
        // Copied before the logout, so the comparison uses the role as it was and not what the
        // logout left.
        const QString role = f.store->session().activeRole;
        f.store->logout();
        forEachSessionArea(*f.store, [&role](const auto &area) {
            using Area = std::decay_t<decltype(area)>;
            // Begins as a default area and then gets the few values that may survive. Anything
            // else a logout is to keep must be added here, or the comparison fails.
            Area expected {};
            if constexpr (std::is_same_v<Area, SessionState>)
                expected.activeRole = role;
            if constexpr (std::is_same_v<Area, StaffMediaState>)
                expected.galleryOrder = "asc";
            QVERIFY2(area == expected,
                     qPrintable(QString("area %1 outlived the logout").arg(int(Area::area))));
        });
    }

    void logoutDuringPersistLeavesNothingSaved()
    {
        StoreFixture f;
        // Keeps the token write open for 50 ms, long enough for the logout to run in the middle of
        // the save.
        f.stores.credentials->writeDelay = std::chrono::milliseconds(50);
        seed(f.store).api()->token = "tok";
        seed(f.store).studentData().currentStudent = StudentModel::fromJson(studentJson());
        // Started but not waited for, so the write is still pending when logout() is called on the
        // next line.
        auto persisting = f.store->persistSession();
        f.store->logout();
        run(std::move(persisting));
        QVERIFY(f.stores.keyValues->values.isEmpty());
        // The logout's removal ran before the write completed; the token is removed again after it.
        QVERIFY(!f.stores.credentials->values.contains("auth_token"));

        // Signed in again meanwhile: the new session's token is the one kept, never the old one.
        seed(f.store).api()->token = "first";
        // Traced: the save of "first" begins, the logout clears the token, and "second" is set
        // before the write ends. When it ends, the store must end up holding "second", so the late
        // write may neither win nor cause the current token to be removed.
        persisting = f.store->persistSession();
        f.store->logout();
        seed(f.store).api()->token = "second";
        run(std::move(persisting));
        QCOMPARE(f.stores.credentials->values.value("auth_token"), QString("second"));
    }

    // Rows give the service's configuration, the name the store should then show, and whether a
    // banner is set.
    void appConfig_data()
    {
        QTest::addColumn<QJsonObject>("config");
        QTest::addColumn<QString>("appName");
        QTest::addColumn<bool>("hasBanner");
        QTest::newRow("named") << QJsonObject {{"app_name", "Reading Hub"},
                                               {"login_banner_url", "https://x/b.png"}}
                               << "Reading Hub" << true;
        QTest::newRow("placeholder") << QJsonObject {{"app_name", "The Divuror Uraviva app"}} << "Brevanta"
                                     << false;
        // The name is matched with regard to case: in lower case it is taken as an ordinary name
        // and kept, while the row above falls back to the default.
        QTest::newRow("lower-case placeholder")
            << QJsonObject {{"app_name", "divuror uraviva"}} << "divuror uraviva" << false;
        // The banner field holds the text "null", not a JSON null, and still counts as no banner.
        QTest::newRow("empty") << QJsonObject {{"app_name", ""}, {"login_banner_url", "null"}} << "Brevanta"
                               << false;
    }
    void appConfig()
    {
        QFETCH(QJsonObject, config);
        QFETCH(QString, appName);
        QFETCH(bool, hasBanner);
        StoreFixture f;
        f.fake.script("GET", "/app-config", FakeReply::json(200, config));
        run(f.store->loadAppConfig());
        QCOMPARE(f.store->app().appName, appName);
        QCOMPARE(f.store->session().loginBannerUrl.has_value(), hasBanner);
        // The name and the banner belong to different areas but are announced together, in one
        // notification.
        QCOMPARE(f.notifications, 1);
    }
};

QTEST_GUILESS_MAIN(StoreSessionTest)
#include "test_store_session.moc"
