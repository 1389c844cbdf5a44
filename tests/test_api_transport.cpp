// The REST client against broken and hostile servers: redirects, connections that close or stall,
// replies cut short or too large.
#include "core/off_thread_job.h"
#include "services/api_service.h"
#include "services/background_attendance_service.h"
#include "support/endpoint_cases.h"
#include "support/store_seed.h"
#include "support/test_env.h"

#include <QtTest>

#include <QSemaphore>

#include <algorithm>
#include <array>

using namespace brevanta;
using namespace brevanta::testing;
using namespace std::chrono_literals;

namespace {

const QString unableToConnect
    = QStringLiteral("Unable to connect to server. Please check your internet connection and try again.");
const QString tooSlow = QStringLiteral("Server is taking too long to respond. Please try again.");

// One operation of each kind of request the client sends.
enum class Call { Get, Post, Put, Patch, PatchWithoutBody, Delete, Multipart };

struct Endpoint
{
    QString method;
    QString path;
};

Endpoint endpointOf(Call call)
{
    switch (call) {
    case Call::Get:
        return {"GET", "/admin/students"};
    case Call::Post:
        return {"POST", "/admin/bookings/7/cancel"};
    case Call::Put:
        return {"PUT", "/admin/gallery/3"};
    case Call::Patch:
        return {"PATCH", "/admin/seats/3/status"};
    case Call::PatchWithoutBody:
        return {"PATCH", "/admin/notifications/3/toggle-status"};
    case Call::Delete:
        return {"DELETE", "/admin/staff/4"};
    case Call::Multipart:
        return {"POST", "/admin/gallery"};
    }
    return {};
}

// Not a coroutine itself: GCC 12 cannot carry the literals of these calls across a co_await.
QCoro::Task<void> callEndpoint(ApiService *api, Call call)
{
    switch (call) {
    case Call::Get:
        return discardResult(api->adminListStudents());
    case Call::Post:
        return api->adminCancelBooking(7, true);
    case Call::Put:
        return discardResult(api->updateGalleryPhoto(3, "Hall", 1));
    case Call::Patch:
        return discardResult(api->adminUpdateSeatStatus(3, "inactive"));
    case Call::PatchWithoutBody:
        return api->adminToggleNotification(3);
    case Call::Delete:
        return discardResult(api->deleteStaffMember(4));
    case Call::Multipart:
        break;
    }
    return discardResult(
        api->uploadGalleryPhotos({{QStringLiteral("hall.jpg"), QByteArray("JPEG")}}, "Hall"));
}

void addCallRows()
{
    QTest::addColumn<Call>("call");
    QTest::newRow("GET") << Call::Get;
    QTest::newRow("POST") << Call::Post;
    QTest::newRow("PUT") << Call::Put;
    QTest::newRow("PATCH") << Call::Patch;
    QTest::newRow("PATCH without body") << Call::PatchWithoutBody;
    QTest::newRow("DELETE") << Call::Delete;
    QTest::newRow("multipart") << Call::Multipart;
}

QCoro::Task<void> markDone(QCoro::Task<void> task, bool *done)
{
    co_await std::move(task);
    *done = true;
}

QCoro::Task<void> markResult(QCoro::Task<ActionOutcome> task, std::optional<bool> *result)
{
    const ActionOutcome outcome = co_await std::move(task);
    *result = outcome.succeeded;
}

// {"students":[...]} of `count` rows, large enough to be read on the worker thread.
QJsonObject manyStudents(int count)
{
    QJsonArray students;
    for (int i = 1; i <= count; ++i)
        students.append(QJsonObject {{"id", i},
                                     {"name", QStringLiteral("Student %1").arg(i)},
                                     {"photo_url", QStringLiteral("students/%1.jpg").arg(i)}});
    return QJsonObject {{"students", students}};
}

QCoro::Task<void> listAndMark(ApiService *api, bool *done)
{
    try {
        co_await api->adminListStudents();
    } catch (const ApiError &) { }
    *done = true;
}

// Runs `work` from a posted event of high priority, which goes ahead of the queued calls already
// waiting in the event loop.
class AheadOfQueuedCalls : public QObject
{
public:
    explicit AheadOfQueuedCalls(std::function<void()> work)
        : m_work(std::move(work))
    { }
    void post() { QCoreApplication::postEvent(this, new QEvent(QEvent::User), Qt::HighEventPriority); }

protected:
    bool event(QEvent *event) override
    {
        if (event->type() != QEvent::User)
            return QObject::event(event);
        m_work();
        return true;
    }

private:
    std::function<void()> m_work;
};

} // namespace

Q_DECLARE_METATYPE(Call)
Q_DECLARE_METATYPE(brevanta::testing::FakeReply)

class ApiTransportTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        setBaseUrlSetting(m_fake.baseUrl());
        m_fake.clearScripts();
        m_fake.clearRequests();
        m_elsewhere.clearScripts();
        m_elsewhere.clearRequests();
    }

    // A redirect is a status like any other: nothing follows it, so the bearer header (and a POST's
    // body) goes nowhere but to the service, and a redirected action fails.
    void redirectsAreNotFollowed_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<bool>("sameOrigin");
        for (const int status : {301, 302, 303, 307, 308}) {
            QTest::addRow("%d elsewhere", status) << status << false;
            QTest::addRow("%d same origin", status) << status << true;
        }
    }
    void redirectsAreNotFollowed()
    {
        QFETCH(int, status);
        QFETCH(bool, sameOrigin);
        StoreFixture f;
        FakeService &target = sameOrigin ? f.fake : m_elsewhere;
        const QByteArray location = (target.rootUrl() + "/landing").toUtf8();
        f.fake.script("POST", "/admin/bookings/7/cancel", FakeReply::redirect(status, location));
        f.fake.script("GET", "/admin/students", FakeReply::redirect(status, location));
        seed(f.store).api()->token = QStringLiteral("secret-token");
        seed(f.store).students().adminStudents
            = {StudentModel::fromJson(QJsonObject {{"id", 1}, {"name", "Asha"}})};
        const auto cancelled = run(f.store->adminCancelBooking(f.store->branchStamp(), 7, false));
        QCOMPARE(cancelled.value, std::optional<bool>(false));
        QVERIFY(f.store->errorMessage());
        // A redirected reload keeps the list it had.
        run(f.store->loadAdminStudents());
        QCOMPARE(f.store->students().adminStudents.size(), 1);
        QCOMPARE(f.store->errorMessage().value_or("none"), QString("Failed to load student list."));

        // The attendance ping's own client follows nothing either.
        f.stores.credentials->values.insert("auth_token", "secret-token");
        f.fake.script("POST", "/student/attendance/ping", FakeReply::redirect(status, location));
        f.fake.script("GET", "/student/attendance", FakeReply::redirect(status, location));
        BackgroundAttendanceService ping;
        QCOMPARE(QCoro::waitFor(ping.performPing()), std::nullopt);

        QTest::qWait(50); // a window for a followed redirect, which must not come
        for (const auto &request : target.requests())
            QVERIFY2(!request.path.endsWith("/landing"), qPrintable(request.method + " " + request.path));
        QVERIFY(m_elsewhere.requests().isEmpty());
        QCOMPARE(f.fake.requests().size(), 4);
    }

    // The HTTP layer sends a request again by itself when the connection closes before any reply;
    // a payment, a booking or an upload would reach the service twice.
    void aDroppedConnectionIsOneAttempt_data() { addCallRows(); }
    void aDroppedConnectionIsOneAttempt()
    {
        QFETCH(Call, call);
        const Endpoint endpoint = endpointOf(call);
        m_fake.script(endpoint.method, endpoint.path, FakeReply::closeAfterRead());
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        const auto outcome = run(callEndpoint(&api, call));
        QVERIFY(outcome.error);
        QVERIFY(!outcome.error->isServiceFailure());
        QCOMPARE(LibraryStore::_friendlyError(*outcome.error), unableToConnect);
        QTest::qWait(50); // a window for a second attempt, which must not come
        QCOMPARE(m_fake.requestsTo(endpoint.method, endpoint.path).size(), 1);
        QCOMPARE(m_fake.requests().size(), 1);
    }

    // The single attempt still carries everything a request must: its body and its headers.
    void aRequestStillCarriesItsBodyAndHeaders_data() { addCallRows(); }
    void aRequestStillCarriesItsBodyAndHeaders()
    {
        QFETCH(Call, call);
        const Endpoint endpoint = endpointOf(call);
        m_fake.script(endpoint.method, endpoint.path,
                      FakeReply::json(
                          200, QJsonObject {{"students", QJsonArray {}}, {"seat", QJsonObject {{"id", 3}}}}));
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        const auto outcome = run(callEndpoint(&api, call));
        QVERIFY2(!outcome.error, qPrintable(outcome.errorText()));
        const auto request = m_fake.lastRequest(endpoint.method, endpoint.path);
        QVERIFY(request);
        QCOMPARE(request->header("authorization"), QByteArray("Bearer tok"));
        QCOMPARE(request->header("content-length"), QByteArray::number(request->body.size()));
        const bool carriesBody = call != Call::Get && call != Call::PatchWithoutBody && call != Call::Delete;
        QCOMPARE(!request->body.isEmpty(), carriesBody);
    }

    // A server that accepts and never answers, or drips its reply slower than the time limit, fails
    // the request with the "taking too long" text instead of keeping it (and the busy flag) up.
    void aStalledReplyTimesOut_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::newRow("silent") << FakeReply::silent();
        QTest::newRow("dripping") << FakeReply::dripping(200, R"({"students":[]})", 600);
    }
    void aStalledReplyTimesOut()
    {
        QFETCH(FakeReply, reply);
        StoreFixture f;
        f.signIn();
        seed(f.store).api()->transferTimeout = 150ms;
        f.fake.script("POST", "/admin/bookings/7/cancel", reply);
        f.fake.script("GET", "/admin/students", reply);
        QElapsedTimer clock;
        clock.start();
        QCOMPARE(run(f.store->adminCancelBooking(f.store->branchStamp(), 7, false)).value,
                 std::optional<bool>(false));
        QVERIFY(!f.store->busy().isLoading);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>(tooSlow));
        run(f.store->loadAdminStudents());
        QCOMPARE(f.store->errorMessage(), std::optional<QString>(tooSlow));
        // Far below the default limit and the dripping reply's whole length, with room for a loaded
        // machine.
        QVERIFY2(clock.elapsed() < 8000, qPrintable(QString::number(clock.elapsed())));
    }

    // The limit is on the time without data, not on the whole transfer.
    void aSlowButSteadyReplyCompletes()
    {
        m_fake.script("GET", "/admin/students", FakeReply::dripping(200, R"({"students":[{"id":5}]})", 20));
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        api.transferTimeout = 300ms;
        const auto outcome = run(api.adminListStudents());
        QVERIFY2(outcome.value, qPrintable(outcome.errorText()));
        QCOMPARE(outcome.value->size(), 1);
    }

    // A connection that closes in the middle of the body is a transport failure even though the
    // status arrived.
    void aReplyCutAfterItsHeadersFails()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("DELETE", "/admin/staff/4",
                      FakeReply::cutBody(200, R"({"message":"Staff member deleted","success":true})"));
        auto deleted = run(api.deleteStaffMember(4));
        QVERIFY(!deleted.value);
        QVERIFY(deleted.error && !deleted.error->isServiceFailure());
        QCOMPARE(LibraryStore::_friendlyError(*deleted.error), unableToConnect);

        // Its first half happens to be a complete JSON object: still no (empty) list.
        const QByteArray emptyList = R"({"students":[]})";
        m_fake.script("GET", "/admin/students",
                      FakeReply::cutBody(200, emptyList + QByteArray(emptyList.size(), ' ')));
        const auto listed = run(api.adminListStudents());
        QVERIFY(!listed.value);
        QVERIFY(listed.error && !listed.error->isServiceFailure());

        // A refusal cut short fails as the transport failure too, not with the refusal's text.
        m_fake.script("DELETE", "/admin/staff/5", FakeReply::cutBody(422, R"({"message":"Cannot delete"})"));
        const auto refused = run(api.deleteStaffMember(5));
        QVERIFY(refused.error && !refused.error->isServiceFailure());
    }

    // A reply larger than any real one is refused, whether it announces its length or not.
    void anOversizedReplyIsRefused_data()
    {
        QTest::addColumn<FakeReply>("reply");
        const QByteArray big = R"({"students":[)" + QByteArray(5000, ' ') + "]}";
        QTest::newRow("announced") << FakeReply::raw(200, big, "application/json");
        QTest::newRow("unannounced") << FakeReply::unsized(200, big);
    }
    void anOversizedReplyIsRefused()
    {
        QFETCH(FakeReply, reply);
        m_fake.script("GET", "/admin/students", reply);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        api.maxReplyBytes = 1000;
        const auto outcome = run(api.adminListStudents());
        QVERIFY(outcome.error);
        QCOMPARE(LibraryStore::_friendlyError(*outcome.error),
                 QString("The server's reply is too large to be read."));

        // Within the limit the same reply is read whole. (A body that ends with the connection is
        // left out here: Qt may take such a close for one before the reply, a race of its own.)
        if (reply.kind == FakeReply::Kind::Unsized)
            return;
        api.maxReplyBytes = ApiService::defaultMaxReplyBytes;
        const auto read = run(api.adminListStudents());
        QVERIFY2(read.value, qPrintable(read.errorText()));
        QVERIFY(read.value->isEmpty());
    }

    // A body of megabytes, read a slice per turn of the event loop, arrives whole and in order.
    void aReplyOfMegabytesArrivesWhole()
    {
        const int count = 50'000;
        m_fake.script("GET", "/admin/students", FakeReply::json(200, manyStudents(count)));
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        const auto read = run(api.adminListStudents());
        QVERIFY2(read.value, qPrintable(read.errorText()));
        QCOMPARE(read.value->size(), count);
        QCOMPARE(read.value->at(count / 2).name, QStringLiteral("Student %1").arg(count / 2 + 1));
        QCOMPARE(read.value->last().name, QStringLiteral("Student %1").arg(count));
    }

    // Large replies are read on the worker thread; what comes back is the same as on this thread.
    void aLargeReplyReadsTheSameOffTheUiThread()
    {
        m_fake.script("GET", "/admin/students", FakeReply::json(200, manyStudents(3000)));
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        QVERIFY(m_fake.requests().isEmpty());
        const auto offThread = run(api.adminListStudents());
        api.offThreadBytes = std::numeric_limits<qsizetype>::max();
        const auto onThread = run(api.adminListStudents());
        QVERIFY(offThread.value && onThread.value);
        QCOMPARE(offThread.value->size(), 3000);
        QCOMPARE(*offThread.value, *onThread.value);

        // A malformed large body fails with the same text either way.
        m_fake.script(
            "GET", "/admin/students",
            FakeReply::raw(200, R"({"students":[)" + QByteArray(300'000, ' ') + "x]}", "application/json"));
        const auto badOnThread = run(api.adminListStudents());
        api.offThreadBytes = ApiService::defaultOffThreadBytes;
        const auto badOffThread = run(api.adminListStudents());
        QVERIFY(badOnThread.error && badOffThread.error);
        QCOMPARE(badOffThread.errorText(), badOnThread.errorText());
    }

    // However steadily a reply trickles in, a request ends at its deadline with the "taking too long"
    // text; an upload is not held to it.
    void aTricklingReplyEndsAtTheDeadline()
    {
        StoreFixture f;
        f.signIn();
        seed(f.store).api()->requestDeadline = 300ms;
        // About 40 s for the whole body, a byte every 20 ms: never silent long enough for the transfer
        // time-out.
        f.fake.script("GET", "/admin/students",
                      FakeReply::dripping(200, R"({"students":[]})" + QByteArray(2000, ' '), 20));
        run(f.store->loadAdminStudents());
        QCOMPARE(f.store->errorMessage(), std::optional<QString>(tooSlow));

        // Some 40 bytes at 20 ms: well past the deadline.
        f.fake.script("POST", "/admin/gallery",
                      FakeReply::dripping(200, R"({"success":true})" + QByteArray(24, ' '), 20));
        const auto uploaded = run(seed(f.store).api()->uploadGalleryPhotos(
            {{QStringLiteral("hall.jpg"), QByteArray("JPEG")}}, QStringLiteral("Hall")));
        QVERIFY2(uploaded.value, qPrintable(uploaded.errorText()));
        QCOMPARE(*uploaded.value, true);
    }

    // An HTML error page is read only up to its title: the sign-in fails with the title while most of
    // the page has not been sent (reading it all would run into the deadline). A large JSON refusal
    // is read on the worker thread and still gives its message and its account status.
    void anErrorBodyIsReadAsFarAsItsTextNeeds()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        api.requestDeadline = 10s;
        const QByteArray page = "<!DOCTYPE html>\n<html><head><title> Bad Gateway </title></head><body>"
            + QByteArray(3000, 'x') + "</body></html>";
        m_fake.script("POST", "/auth/admin/send-otp", FakeReply::dripping(502, page, 10));
        const auto sent = run(api.sendAdminOtp(QStringLiteral("a@b.in")));
        QVERIFY(sent.error);
        QCOMPARE(LibraryStore::_friendlyError(*sent.error),
                 QString("Server returned HTTP 502 (Bad Gateway). Please try again or contact support."));

        const QByteArray padding(ApiService::defaultOffThreadBytes, 'p');
        m_fake.script("POST", "/admin/bookings/7/cancel",
                      FakeReply::raw(422, R"({"message":"Seat is taken","trace":")" + padding + R"("})",
                                     "application/json"));
        const auto cancelled = run(api.adminCancelBooking(7, false));
        QVERIFY(cancelled.error);
        QCOMPARE(LibraryStore::_friendlyError(*cancelled.error), QString("Seat is taken"));

        int deactivated = 0;
        api.onAccountDeactivated = [&deactivated] { ++deactivated; };
        m_fake.script(
            "POST", "/auth/student/login",
            FakeReply::raw(403,
                           R"({"account_status":"inactive","message":"Blocked","pad":")" + padding + R"("})",
                           "application/json"));
        const auto login = run(api.loginStudent("9000000001", "pw", std::nullopt));
        QVERIFY2(login.value, qPrintable(login.errorText()));
        QVERIFY(!login.value->success);
        QCOMPARE(login.value->message, std::optional<QString>("Blocked"));
        QCOMPARE(deactivated, 1);
    }

    // A long list that arrives when its session has ended (here while the worker reads it) is
    // dropped without touching the store, and freed on the worker; so is the list a reload replaces.
    void longListsLeaveTheStoreThroughTheWorker()
    {
        StoreFixture f;
        seed(f.store).api()->token = QStringLiteral("tok");
        f.fake.script("GET", "/admin/students", FakeReply::json(200, manyStudents(6000)));
        QSemaphore gate;
        // Open also when a check below fails: the store's end waits for the held job.
        const auto openGate = qScopeGuard([&gate] { gate.release(); });
        bool held = false;
        std::function<void()> hold = [&gate] { gate.acquire(); };
        markDone(seed(f.store).api()->_runOffThread(std::move(hold)), &held);
        bool loaded = false;
        markDone(f.store->loadAdminStudents(), &loaded);
        // The reply is in: its job waits behind the held one.
        QTRY_COMPARE(seed(f.store).api()->findChildren<OffThreadJob *>().size(), 2);
        f.store->logout();
        const int notificationsAfterLogout = f.notifications;
        const quint64 releasedBefore = OffThreadJob::releasedCount();
        gate.release();
        QTRY_VERIFY(loaded);
        QVERIFY(held);
        QVERIFY(f.store->students().adminStudents.isEmpty());
        QCOMPARE(f.notifications, notificationsAfterLogout);
        QVERIFY(!f.store->errorMessage());
        QTRY_COMPARE(OffThreadJob::releasedCount(), releasedBefore + 1);

        f.signIn(QStringLiteral("tok-2"));
        run(f.store->loadAdminStudents());
        QCOMPARE(f.store->students().adminStudents.size(), 6000);
        const quint64 releasedAfterFirst = OffThreadJob::releasedCount();
        run(f.store->loadAdminStudents());
        QCOMPARE(f.store->students().adminStudents.size(), 6000);
        QTRY_COMPARE(OffThreadJob::releasedCount(), releasedAfterFirst + 1);
    }

    // Ending a client ends every request it still waits on: their callers resume with a failure, the
    // ones waiting for a free connection never go out.
    void destroyingTheClientEndsItsRequests()
    {
        m_fake.script("GET", "/admin/students", FakeReply::silent());
        auto api = std::make_unique<ApiService>(m_fake.baseUrl(), QStringLiteral("tok"));
        std::array<bool, 8> done {};
        for (bool &flag : done)
            listAndMark(api.get(), &flag);
        QTRY_COMPARE(m_fake.requests().size(), 6); // the rest wait for a connection
        api.reset();
        QVERIFY(std::all_of(done.begin(), done.end(), [](bool flag) { return flag; }));
        QTest::qWait(100); // a window for a queued request, which must not go out
        QCOMPARE(m_fake.requests().size(), 6);
    }

    // A reply that has just ended, or that the client stopped itself (too large, past its deadline),
    // whose caller the event loop has not resumed yet, still ends its caller when the client goes in
    // that moment (at the program's exit, say): nothing is left waiting, nothing leaks.
    void destroyingTheClientBeforeTheQueuedResumptionEndsItsCaller_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<bool>("deadline");
        QTest::newRow("ended") << FakeReply::json(200, QJsonObject {{"students", QJsonArray {}}}) << false;
        QTest::newRow("too large") << FakeReply::raw(200, R"({"students":[)" + QByteArray(5000, ' ') + "]}",
                                                     "application/json")
                                   << false;
        QTest::newRow("past its deadline") << FakeReply::silent() << true;
    }
    void destroyingTheClientBeforeTheQueuedResumptionEndsItsCaller()
    {
        QFETCH(FakeReply, reply);
        QFETCH(bool, deadline);
        m_fake.script("GET", "/admin/students", reply);
        auto api = std::make_unique<ApiService>(m_fake.baseUrl(), QStringLiteral("tok"));
        api->maxReplyBytes = 1000;
        if (deadline)
            api->requestDeadline = 100ms;
        bool done = false;
        listAndMark(api.get(), &done);
        auto *networkReply = api->findChild<QNetworkReply *>();
        QVERIFY(networkReply);
        bool doneWhenDestroyed = false;
        AheadOfQueuedCalls destroy([&]() {
            api.reset();
            doneWhenDestroyed = done;
        });
        QObject::connect(networkReply, &QNetworkReply::finished, &destroy, &AheadOfQueuedCalls::post);
        QTRY_VERIFY(!api);
        QVERIFY(doneWhenDestroyed);
    }

    // Logout ends the session's requests, in flight or queued behind the connection limit: none
    // reaches the service afterwards with the token it cleared, and the busy flag is down at once.
    void logoutEndsTheSessionsRequests()
    {
        StoreFixture f;
        seed(f.store).api()->token = QStringLiteral("old-token");
        // Never answered, so no connection frees up and the rest stay queued until the logout.
        f.fake.script("GET", "/admin/students", FakeReply::silent());
        f.fake.script("DELETE", "/admin/bookings/9", FakeReply::silent());
        std::optional<bool> deleted;
        markResult(f.store->adminDeleteBooking(f.store->branchStamp(), 9), &deleted);
        QVERIFY(f.store->busy().isLoading);
        for (int i = 0; i < 9; ++i)
            f.store->loadAdminStudents();
        QTRY_COMPARE(f.fake.requests().size(), 6);

        f.store->logout();
        QVERIFY(!f.store->busy().isLoading);
        QCOMPARE(deleted, std::optional<bool>(false));
        QVERIFY(!f.store->errorMessage());
        QTest::qWait(200); // a window for a queued request, which must not go out
        QCOMPARE(f.fake.requests().size(), 6);
        QVERIFY(f.store->students().adminStudents.isEmpty());
        QVERIFY(!f.store->busy().isLoading);

        // Signed out, a load or an action sends nothing and leaves no error for the sign-in page.
        f.fake.clearScripts();
        f.fake.script("GET", "/admin/students",
                      FakeReply::json(200, QJsonObject {{"students", QJsonArray {}}}));
        run(f.store->loadAdminStudents());
        QCOMPARE(run(f.store->adminDeleteBooking(f.store->branchStamp(), 9)).value,
                 std::optional<bool>(false));
        f.store->ensureLoaded(StoreList::AdminStudents);
        QTest::qWait(50);
        QCOMPARE(f.fake.requests().size(), 6);
        QVERIFY(!f.store->errorMessage());
        QVERIFY(!f.store->busy().isLoading);

        // The next session's requests go out with its own token.
        f.signIn(QStringLiteral("new-token"));
        run(f.store->loadAdminStudents());
        QCOMPARE(f.fake.requests().size(), 7);
        QCOMPARE(f.fake.requests().last().headers.value("authorization"), QByteArray("Bearer new-token"));
    }

    // Destroying the store with operations waiting on the service ends them; none is left hanging.
    void destroyingTheStoreEndsItsOperations()
    {
        StoreFixture f;
        seed(f.store).api()->token = QStringLiteral("tok");
        f.fake.script("GET", "/admin/students", FakeReply::silent());
        f.fake.script("POST", "/admin/bookings/7/cancel", FakeReply::silent());
        bool loaded = false;
        std::optional<bool> cancelled;
        markDone(f.store->loadAdminStudents(), &loaded);
        markResult(f.store->adminCancelBooking(f.store->branchStamp(), 7, false), &cancelled);
        QTRY_COMPARE(f.fake.requests().size(), 2);
        int notificationsBefore = f.notifications;
        f.store.reset();
        QVERIFY(loaded);
        QCOMPARE(cancelled, std::optional<bool>(false));
        QCOMPARE(f.notifications, notificationsBefore);
    }

private:
    FakeService m_fake;
    FakeService m_elsewhere;
};

QTEST_GUILESS_MAIN(ApiTransportTest)
#include "test_api_transport.moc"
