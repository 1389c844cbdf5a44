/*
 * Checks the admin calls of ApiService for branches, dashboard, gallery, notices and banners
 * against a fake service. branchCases builds a table of endpoints, each row pairing the expected
 * request and fixed failure text with a lambda that makes the call, and the class hands it to its
 * base. The slots below cover finer points: how replies are parsed, which keys a body leaves out
 * and what a multipart form holds. They script a reply on m_fake, let run carry out the call, then
 * examine outcome and recorded request. m_fake is shared between slots, so init empties it before
 * each one.
 */
#include "services/api_service.h"
#include "support/endpoint_cases.h"
#include "support/multipart_parts.h"
#include "support/test_env.h"

#include <QTemporaryDir>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {
// Gives a branch in the form the replies carry it. Only id and name vary; the UPI id and payee are
// fixed, and branchReplies relies on that when it expects "lib@upi" after the switch to branch 4.
QJsonObject branchJson(int id, const QString &name)
{
    return QJsonObject {{"id", id}, {"name", name}, {"upi_id", "lib@upi"}, {"payee_name", "Lib"}};
}

// The keys match the body keys named in the "update notice" row, in the same order. A QJsonObject
// would keep its keys sorted, with end_at first and start_at last, so the written order would be
// lost there.
OrderedJson noticeFields()
{
    return OrderedJson {{QStringLiteral("message"), QStringLiteral("Closed on Monday")},
                        {QStringLiteral("start_at"), QStringLiteral("2024-04-01 09:00")},
                        {QStringLiteral("end_at"), QStringLiteral("2024-04-02 09:00")}};
}

// The rows fill EndpointCase by position: label, verb, path, query, body keys, further lists with
// the statuses among them, the fixed failure text, a flag and the callable. A new row has to keep
// empty braces or an empty string in the places it has no use for, or the later values shift into
// the wrong members.
QList<EndpointCase> branchCases()
{
    QList<EndpointCase> cases;
    cases << EndpointCase {
        "update branch profile",
        "POST",
        "/admin/branch",
        "",
        {"name", "address", "contact", "description", "head_name", "head_designation", "google_map_url",
         "wifi_ip", "lat", "lng", "amenities", "is_public", "upi_id", "payee_name", "banner_image"},
        {},
        {200},
        {},
        "Failed to update branch profile.",
        true,
        [](ApiService &api) {
            // Designated initialisers must follow the order in which the struct declares its
            // members, so lat and lng stand after bannerImage here although the key list above has
            // them before upi_id. Both coordinates are set because the call leaves them out of the
            // body otherwise.
            return discardResult(
                api.updateBranchProfile({.name = "North",
                                         .address = "Street 1",
                                         .contact = "98765",
                                         .description = "Quiet",
                                         .headName = "Meera",
                                         .headDesignation = "Head",
                                         .googleMapUrl = "https://maps/x",
                                         .wifiIp = "10.0.0.1",
                                         .upiId = "north@upi",
                                         .payeeName = "North Lib",
                                         .bannerImage = "banner.jpg",
                                         .lat = 12.5,
                                         .lng = 77.25,
                                         .amenities = {QStringLiteral("AC"), QStringLiteral("WiFi")},
                                         .isPublic = true}));
        }};
    // Both 200 and 201 are listed, and branchReplies shows addBranch taking either as success. The
    // library code is filled in so that library_code appears among the keys; with an empty code
    // the call leaves that key out.
    cases << EndpointCase {
        "add branch",
        "POST",
        "/admin/branch/store",
        "",
        {"name", "contact", "address", "library_code"},
        {},
        {200, 201},
        {},
        "Failed to add branch.",
        true,
        [](ApiService &api) { return discardResult(api.addBranch("South", "9000", "Road 2", "SOU1")); }};
    // This row supplies a reply with a branch, although switchBranch also succeeds without one, as
    // branchReplies shows. The id passed to the call has to agree with the 4 at the end of the
    // path.
    cases << EndpointCase {"switch branch",
                           "POST",
                           "/admin/branch/switch/4",
                           "",
                           {},
                           {},
                           {200},
                           {{"branch", branchJson(4, "East")}},
                           "Failed to switch branch.",
                           true,
                           [](ApiService &api) { return discardResult(api.switchBranch(4)); }};
    cases << EndpointCase {"branch UPI",
                           "GET",
                           "/admin/branch/upi",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load branch UPI settings.",
                           false,
                           [](ApiService &api) { return discardResult(api.fetchBranchUpi()); }};
    // The argument becomes the value of the order parameter, so "desc" gives order=desc.
    // listsAndBodies covers a value whose characters need encoding.
    cases << EndpointCase {"gallery photos",
                           "GET",
                           "/admin/gallery",
                           "order=desc",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load gallery photos.",
                           false,
                           [](ApiService &api) { return discardResult(api.fetchGalleryPhotos("desc")); }};
    cases << EndpointCase {
        "update gallery photo",
        "PUT",
        "/admin/gallery/15",
        "",
        {"caption", "sort_order"},
        {},
        {200},
        {},
        "Failed to update gallery photo.",
        true,
        [](ApiService &api) { return discardResult(api.updateGalleryPhoto(15, "Reading hall", 3)); }};
    cases << EndpointCase {"delete gallery photo",
                           "DELETE",
                           "/admin/gallery/15",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to delete gallery photo.",
                           false,
                           [](ApiService &api) { return discardResult(api.deleteGalleryPhoto(15)); }};
    cases << EndpointCase {"notices",
                           "GET",
                           "/admin/notices",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load notices.",
                           false,
                           [](ApiService &api) { return discardResult(api.adminGetNotices()); }};
    // The outcome of this call fits the return type of the callable directly, so it needs no
    // discardResult, unlike that of fetchGalleryPhotos and the other calls wrapped above.
    cases << EndpointCase {"update notice",
                           "PUT",
                           "/admin/notices/21",
                           "",
                           {"message", "start_at", "end_at"},
                           {},
                           {200},
                           {},
                           "Failed to update notice.",
                           true,
                           [](ApiService &api) { return api.adminUpdateNotice(21, noticeFields()); }};
    // Toggling goes through /admin/notifications, whereas updating and deleting go through
    // /admin/notices, with the same id 21 in each path. The row names no body keys: the caller
    // does not say which state it wants.
    cases << EndpointCase {"toggle notice",
                           "PATCH",
                           "/admin/notifications/21/toggle-status",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to toggle notice status.",
                           true,
                           [](ApiService &api) { return api.adminToggleNotification(21); }};
    cases << EndpointCase {"delete notice",
                           "DELETE",
                           "/admin/notices/21",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to delete notice.",
                           true,
                           [](ApiService &api) { return api.adminDeleteNotice(21); }};
    cases << EndpointCase {"send notification",
                           "POST",
                           "/admin/notifications/send",
                           "",
                           {"student_id", "type", "message", "start_at", "end_at"},
                           {},
                           {200},
                           {},
                           "Failed to send notification.",
                           true,
                           [](ApiService &api) {
                               // All five fields are set so that each key named in this row has a
                               // value to send. studentId, startAt and endAt may stay unset, and
                               // then the body holds just type and message, as listsAndBodies
                               // checks.
                               return api.adminSendNotification({.studentId = 8,
                                                                 .type = "web",
                                                                 .message = "Fees due",
                                                                 .startAt = QString("2024-04-01"),
                                                                 .endAt = QString("2024-04-02")});
                           }};
    return cases;
}

} // namespace

// QtTest finds the private slots through the meta-object, which is why Q_OBJECT is needed. A slot
// whose name ends in _data supplies the rows for the slot of the same name without that ending, so
// the two must be renamed together.
class ApiAdminBranchTest : public EndpointTableTest
{
    Q_OBJECT
public:
    ApiAdminBranchTest()
        : EndpointTableTest(branchCases())
    { }

private slots:
    // QtTest calls init before each test function, and again before each row of one that has data.
    // Without it a reply scripted by an earlier slot could answer a later call, and checks that no
    // request was sent would count old ones.
    void init()
    {
        m_fake.clearScripts();
        m_fake.clearRequests();
    }

    // Makes the same call twice. The empty object shows that missing members are no error: admin
    // stays undefined and the rest comes out empty. The filled object then shows where each member
    // ends up.
    void dashboard()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("GET", "/admin/dashboard", FakeReply::json(200, QJsonObject {}));
        auto outcome = run(api.fetchAdminDashboard());
        QVERIFY(outcome.value);
        QVERIFY(outcome.value->admin.isUndefined());
        QVERIFY(outcome.value->stats.isEmpty());
        QVERIFY(outcome.value->branches.isEmpty());
        QVERIFY(outcome.value->announcements.isEmpty());
        QVERIFY(outcome.value->recentBookings.isEmpty());
        QVERIFY(m_fake.lastRequest("GET", "/admin/dashboard")->query.isEmpty());

        // live_seats is null and has to come out empty, just as a missing key does. The bare 1 in
        // recent_bookings has to survive as a raw value, whereas a bare 1 among the branches fails
        // the call, as a row of dashboardFailures_data shows.
        const QJsonObject full {
            {"admin", QJsonObject {{"id", 1}}},
            {"stats", QJsonObject {{"total_students", 40}}},
            {"branches", QJsonArray {branchJson(1, "North"), branchJson(2, "South")}},
            {"announcements", QJsonArray {QJsonObject {{"message", "Hi"}}}},
            {"students_with_pending_fees", QJsonArray {QJsonObject {{"id", 3}}}},
            {"expiring_students", QJsonArray {QJsonObject {{"id", 4}}, QJsonObject {{"id", 5}}}},
            {"live_seats", QJsonValue::Null},
            {"recent_bookings", QJsonArray {1}}};
        // A scripted reply is not used up by the call it answers; galleryUpload makes several
        // calls on one script. The old reply is therefore dropped before the same route gets a new
        // one.
        m_fake.clearScripts();
        m_fake.script("GET", "/admin/dashboard", FakeReply::json(200, full));
        outcome = run(api.fetchAdminDashboard());
        QVERIFY(outcome.value);
        QCOMPARE(outcome.value->admin, QJsonValue(QJsonObject {{"id", 1}}));
        QCOMPARE(outcome.value->stats.value("total_students"), QJsonValue(40));
        QCOMPARE(outcome.value->branches.size(), 2);
        QCOMPARE(outcome.value->branches.at(1).name, QString("South"));
        QCOMPARE(outcome.value->announcements.size(), 1);
        QCOMPARE(outcome.value->studentsWithPendingFees.size(), 1);
        QCOMPARE(outcome.value->expiringStudents.size(), 2);
        QVERIFY(outcome.value->liveSeats.isEmpty());
        QCOMPARE(outcome.value->recentBookings, QList<QJsonValue> {QJsonValue(1)});
    }

    // The service column separates a refusal, which carries a text to show, from a 200 whose
    // content cannot be used. The text is compared just for refusals, so the other rows leave it
    // empty. Streamed values must have the type of their column: bodies are wrapped in QByteArray,
    // while a plain literal is taken as a QString.
    void dashboardFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("service");
        // This bare "Server Error" is not passed on. It is replaced by a fixed sentence, which
        // also differs from the dashboard's own failure text in the next row.
        QTest::newRow("server error")
            << 500 << QByteArray(R"({"message":"Server Error"})")
            << "Server error occurred. Please try again or contact support." << true;
        // There is no JSON message to take from an HTML page, so the failure text of the call is
        // used and the title "Oops" does not show.
        QTest::newRow("html") << 500 << QByteArray("<html><title>Oops</title></html>")
                              << "Failed to load admin dashboard." << true;
        // A message from the service wins over the fixed text and loses its outer blanks: " Not
        // your branch " becomes "Not your branch".
        QTest::newRow("message") << 403 << QByteArray(R"({"message":" Not your branch "})")
                                 << "Not your branch" << true;
        // This call does not count 201 as success, even though the body is valid JSON and the
        // status lies in the 2xx range.
        QTest::newRow("201") << 201 << QByteArray(R"({})") << "Failed to load admin dashboard." << true;
        // From here on the status is 200 and the JSON is valid, but a member has the wrong kind. A
        // missing or null member is tolerated; an array where the stats object belongs is not, and
        // the error is no service failure.
        QTest::newRow("stats of another kind") << 200 << QByteArray(R"({"stats":[]})") << "" << false;
        QTest::newRow("announcements of another kind")
            << 200 << QByteArray(R"({"announcements":{}})") << "" << false;
        QTest::newRow("branches not objects") << 200 << QByteArray(R"({"branches":[1]})") << "" << false;
    }
    void dashboardFailures()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, message);
        QFETCH(bool, service);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        // raw sends the bytes as given, which the html row needs because its body is not JSON. The
        // declared content type stays application/json even there.
        m_fake.script("GET", "/admin/dashboard", FakeReply::raw(status, body, "application/json"));
        const auto outcome = run(api.fetchAdminDashboard());
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->isServiceFailure(), service);
        if (service)
            QCOMPARE(outcome.error->message(), message);
    }

    void branchProfile()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        // A 404 gives an empty profile, not an error. The body holds a branch all the same, so the
        // check would fail if the call read the body without regard to the status.
        m_fake.script("GET", "/admin/branch",
                      FakeReply::json(404, QJsonObject {{"branch", branchJson(1, "N")}}));
        auto outcome = run(api.fetchBranchProfile());
        QVERIFY2(outcome.value, qPrintable(outcome.errorText()));
        QVERIFY(!outcome.value->branch);
        QVERIFY(outcome.value->branches.isEmpty());

        m_fake.clearScripts();
        // Here branches is an object instead of an array, and it is read as an empty list without
        // an error. The dashboard is stricter: an announcements member of the wrong kind fails
        // that call.
        m_fake.script("GET", "/admin/branch",
                      FakeReply::json(200,
                                      QJsonObject {{"branch", branchJson(1, "North")},
                                                   {"branches", QJsonObject {{"a", branchJson(2, "S")}}}}));
        outcome = run(api.fetchBranchProfile());
        QCOMPARE(outcome.value->branch->name, QString("North"));
        QVERIFY(outcome.value->branches.isEmpty());

        m_fake.clearScripts();
        // A null branch leaves the optional unset, while the list beside it is still read and
        // gives its two entries. Neither member depends on the other being present.
        m_fake.script(
            "GET", "/admin/branch",
            FakeReply::json(200,
                            QJsonObject {{"branch", QJsonValue::Null},
                                         {"branches", QJsonArray {branchJson(2, "S"), branchJson(3, "E")}}}));
        outcome = run(api.fetchBranchProfile());
        QVERIFY(!outcome.value->branch);
        QCOMPARE(outcome.value->branches.size(), 2);

        // A 200 that cannot be read is a failure, not an empty profile.
        m_fake.clearScripts();
        m_fake.script("GET", "/admin/branch", FakeReply::raw(200, "<html>"));
        QVERIFY(run(api.fetchBranchProfile()).error);
    }

    void branchReplies()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        // The branch comes wrapped or as the whole reply.
        m_fake.script("POST", "/admin/branch/store", FakeReply::json(201, branchJson(9, "West")));
        auto added = run(api.addBranch("West", "1", "Road", ""));
        QCOMPARE(added.value->id, 9);
        // The empty library code passed above must leave no library_code key at all. Comparing
        // string lists also fixes the order of the remaining keys.
        QCOMPARE(m_fake.lastRequest("POST", "/admin/branch/store")->jsonKeys(),
                 (QStringList {"name", "contact", "address"}));
        m_fake.clearScripts();
        m_fake.script("POST", "/admin/branch/store",
                      FakeReply::json(200, QJsonObject {{"branch", branchJson(10, "X")}}));
        added = run(api.addBranch("X", "1", "Road", "X1"));
        QCOMPARE(added.value->id, 10);
        QCOMPARE(m_fake.lastRequest("POST", "/admin/branch/store")->json().value("library_code"),
                 QJsonValue("X1"));

        m_fake.script("POST", "/admin/branch",
                      FakeReply::json(200, QJsonObject {{"branch", branchJson(1, "North")}}));
        // Just the name is set. Unset coordinates are left out of the body, so no made-up position
        // is sent. amenities and is_public have no such unset state: a caller that omits them
        // sends an empty list and false.
        const auto updated = run(api.updateBranchProfile({.name = "North"}));
        QCOMPARE(updated.value->name, QString("North"));
        const auto request = m_fake.lastRequest("POST", "/admin/branch");
        QVERIFY(!request->jsonKeys().contains("lat"));
        QVERIFY(!request->jsonKeys().contains("lng"));
        QCOMPARE(request->json().value("amenities"), QJsonValue(QJsonArray {}));
        QCOMPARE(request->json().value("is_public"), QJsonValue(false));

        m_fake.script("POST", "/admin/branch/switch/4",
                      FakeReply::json(200, QJsonObject {{"branch", branchJson(4, "E")}}));
        // The result is an optional inside an optional. The outer one is set when the call
        // succeeded, the inner one when the reply held a branch; the bare reply below sets the
        // outer and leaves the inner empty.
        QCOMPARE(run(api.switchBranch(4)).value->value().upiId, std::optional<QString>("lib@upi"));
        m_fake.clearScripts();
        // A success without "branch" has switched all the same.
        m_fake.script("POST", "/admin/branch/switch/4",
                      FakeReply::json(200, QJsonObject {{"success", true}}));
        const auto bare = run(api.switchBranch(4));
        QVERIFY(!bare.error);
        QVERIFY(bare.value && !bare.value->has_value());

        m_fake.script("GET", "/admin/branch/upi",
                      FakeReply::json(200, QJsonObject {{"upi", QJsonObject {{"upi_id", "a@upi"}}}}));
        QCOMPARE(run(api.fetchBranchUpi()).value,
                 std::optional<QJsonObject>(QJsonObject {{"upi_id", "a@upi"}}));
        m_fake.clearScripts();
        // The settings are taken from under "upi" alone. An upi_id at the top level is ignored,
        // and the outcome is an empty object, not an error.
        m_fake.script("GET", "/admin/branch/upi", FakeReply::json(200, QJsonObject {{"upi_id", "top"}}));
        QCOMPARE(run(api.fetchBranchUpi()).value, std::optional<QJsonObject>(QJsonObject {}));
    }

    void listsAndBodies()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        const QJsonArray photos {QJsonObject {{"id", 1}, {"caption", "Hall"}}, QJsonObject {{"id", 2}}};
        m_fake.script("GET", "/admin/gallery", FakeReply::json(200, QJsonObject {{"gallery", photos}}));
        // The value holds characters with a meaning in a query: "+" becomes %2B, the blank %20 and
        // "&" %26. A bare "&" would start a second parameter and cut the order short after the c.
        const auto gallery = run(api.fetchGalleryPhotos("a+b c&d"));
        QCOMPARE(gallery.value->size(), 2);
        QCOMPARE(gallery.value->at(0).value("caption"), QJsonValue("Hall"));
        // The order travels percent-encoded: a "+" must not turn into a blank on the service.
        QCOMPARE(m_fake.lastRequest("GET", "/admin/gallery")->query.query(QUrl::FullyEncoded),
                 QString("order=a%2Bb%20c%26d"));

        // The text arrives as "message" but is kept in content, and is_active arrives as the
        // number 1, which has to be read as true.
        m_fake.script(
            "GET", "/admin/notices",
            FakeReply::json(
                200,
                QJsonObject {
                    {"notices", QJsonArray {QJsonObject {{"id", 3}, {"message", "M"}, {"is_active", 1}}}}}));
        const auto notices = run(api.adminGetNotices());
        QCOMPARE(notices.value->size(), 1);
        QCOMPARE(notices.value->at(0).content, QString("M"));
        QVERIFY(notices.value->at(0).isActive);

        m_fake.script("POST", "/admin/notifications/send", FakeReply::json(200, QJsonObject {}));
        QVERIFY(!run(api.adminSendNotification({.type = "email", .message = "Hello"})).error);
        // The body is compared byte by byte, which checks the key order and the absence of
        // student_id, start_at and end_at in one go.
        QCOMPARE(m_fake.lastRequest("POST", "/admin/notifications/send")->body,
                 QByteArray(R"({"type":"email","message":"Hello"})"));

        m_fake.script("PUT", "/admin/gallery/2", FakeReply::json(200, QJsonObject {}));
        // An empty caption and a sort order of 0 are values to send, not gaps. They stay in the
        // body, unlike the empty library code of addBranch.
        QVERIFY(run(api.updateGalleryPhoto(2, "", 0)).value.value());
        QCOMPARE(m_fake.lastRequest("PUT", "/admin/gallery/2")->body,
                 QByteArray(R"({"caption":"","sort_order":0})"));
    }

    void galleryUpload()
    {
        ApiService api(m_fake.baseUrl(), QString("tok-g"));
        // This one script answers the uploads in this slot that reach the service, since it is not
        // cleared in between. The requests pile up as well, and the count of 2 further down
        // depends on that.
        m_fake.script("POST", "/admin/gallery", FakeReply::json(200, QJsonObject {}));

        // Nothing picked: nothing sent.
        auto outcome = run(api.uploadGalleryPhotos({}, "Caption"));
        QCOMPARE(outcome.value, std::optional<bool>(false));
        QVERIFY(m_fake.requests().isEmpty());

        // The names cover a Windows path, a Unix path and a name with quotes; just the part after
        // the last separator may reach the form, whichever platform runs the test. The middle file
        // holds no bytes, to show that it is skipped.
        const QList<ApiService::ImageFile> images {
            {QStringLiteral("C:\\Users\\me\\Pictures\\hall.jpg"), QByteArray("JPEG-1")},
            {QStringLiteral("/tmp/empty.png"), QByteArray()},
            {QStringLiteral("/home/me/my \"best\".png"), QByteArray("PNG-2")},
        };
        outcome = run(api.uploadGalleryPhotos(images, "Opening day"));
        QCOMPARE(outcome.value, std::optional<bool>(true));
        auto request = m_fake.lastRequest("POST", "/admin/gallery");
        QCOMPARE(request->header("accept"), QByteArray("application/json"));
        QCOMPARE(request->header("authorization"), QByteArray("Bearer tok-g"));
        QVERIFY(request->header("content-type").startsWith("multipart/form-data"));
        auto parts = formParts(*request);
        // Three files and a caption would make four parts. The empty file is dropped, which leaves
        // the caption first, then hall.jpg and the quoted name in the order they were given.
        QCOMPARE(parts.size(), 3);
        QCOMPARE(parts[0].disposition, QByteArray(R"(form-data; name="caption")"));
        QCOMPARE(parts[0].body, QByteArray("Opening day"));
        QCOMPARE(parts[1].disposition, QByteArray(R"(form-data; name="images[]"; filename="hall.jpg")"));
        QCOMPARE(parts[1].body, QByteArray("JPEG-1"));
        QVERIFY(!parts[1].contentType);
        // A quote in a name cannot end the header value.
        QCOMPARE(parts[2].disposition,
                 QByteArray(R"(form-data; name="images[]"; filename="my %22best%22.png")"));
        QCOMPARE(parts[2].body, QByteArray("PNG-2"));

        // Only an empty file and no caption: the form goes out without parts.
        outcome = run(api.uploadGalleryPhotos({{QStringLiteral("x/empty.jpg"), QByteArray()}}, ""));
        QCOMPARE(outcome.value, std::optional<bool>(true));
        // The two requests are the full form and this empty one; the call with no files at all
        // sent nothing and returned false. An empty list thus stops the call, but a list whose one
        // file is empty does not.
        QCOMPARE(m_fake.requestsTo("POST", "/admin/gallery").size(), 2);
        QVERIFY(formParts(*m_fake.lastRequest("POST", "/admin/gallery")).isEmpty());

        // Bytes the picker did not hold are read from the file.
        QTemporaryDir dir;
        // A std::nullopt for the bytes means "read the path", while an empty QByteArray means the
        // file is known to be empty and is skipped. The file is closed before the upload because
        // written bytes may sit in the buffer of QFile until then.
        const QString path = dir.filePath("desk.jpg");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("DESK");
        file.close();
        QVERIFY(run(api.uploadGalleryPhotos({{path, std::nullopt}}, "")).value.value());
        parts = formParts(*m_fake.lastRequest("POST", "/admin/gallery"));
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].disposition, QByteArray(R"(form-data; name="images[]"; filename="desk.jpg")"));
        QCOMPARE(parts[0].body, QByteArray("DESK"));

        // A file that cannot be read fails before anything is sent.
        m_fake.clearRequests();
        // gone.jpg is not created in the temporary directory, so reading it fails. The service had
        // no part in that, hence no service failure. The requests of the earlier uploads were
        // cleared just before, or the final check could not hold.
        const auto unreadable = run(api.uploadGalleryPhotos({{dir.filePath("gone.jpg"), std::nullopt}}, ""));
        QVERIFY(unreadable.error);
        QVERIFY(!unreadable.error->isServiceFailure());
        QVERIFY(m_fake.requests().isEmpty());
    }

    void galleryUploadFailures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("message");
        // A message in the reply is passed on, and the fixed text steps in when there is none. The
        // 201 row shows that this upload does not take another 2xx status as success.
        QTest::newRow("message") << 422 << QJsonObject {{"message", "Too large"}} << "Too large";
        QTest::newRow("no message") << 500 << QJsonObject {} << "Failed to upload photo(s).";
        QTest::newRow("201") << 201 << QJsonObject {} << "Failed to upload photo(s).";
    }
    void galleryUploadFailures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, body);
        QFETCH(QString, message);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/admin/gallery", FakeReply::json(status, body));
        const auto outcome = run(api.uploadGalleryPhotos({{QStringLiteral("a.jpg"), QByteArray("A")}}, ""));
        QVERIFY(outcome.error);
        QCOMPARE(outcome.error->message(), message);
    }

    void bannerUpload()
    {
        ApiService api(m_fake.baseUrl(), QString("tok-c"));
        const QJsonObject reply {{"banner_image", "banners/b1.jpg"}, {"message", "Uploaded"}};
        m_fake.script("POST", "/admin/branch/upload-banner", FakeReply::json(200, reply));
        const auto outcome
            = run(api.uploadBannerImage({QStringLiteral("D:\\pics\\front.png"), QByteArray("PNG")}));
        // The whole reply object is handed back, message included, and not just the banner path.
        QCOMPARE(outcome.value, std::optional<QJsonObject>(reply));
        const auto request = m_fake.lastRequest("POST", "/admin/branch/upload-banner");
        QCOMPARE(request->header("authorization"), QByteArray("Bearer tok-c"));
        QCOMPARE(request->header("accept"), QByteArray("application/json"));
        const auto parts = formParts(*request);
        QCOMPARE(parts.size(), 1);
        QCOMPARE(parts[0].disposition, QByteArray(R"(form-data; name="banner_image"; filename="front.png")"));
        QCOMPARE(parts[0].body, QByteArray("PNG"));

        m_fake.clearScripts();
        m_fake.script("POST", "/admin/branch/upload-banner",
                      FakeReply::json(413, QJsonObject {{"message", "Too big"}}));
        QCOMPARE(run(api.uploadBannerImage({QStringLiteral("a.png"), QByteArray("A")})).error->message(),
                 QString("Too big"));
        m_fake.clearScripts();
        m_fake.script("POST", "/admin/branch/upload-banner", FakeReply::json(500, QJsonObject {}));
        QCOMPARE(run(api.uploadBannerImage({QStringLiteral("a.png"), QByteArray("A")})).error->message(),
                 QString("Failed to upload banner image."));
        m_fake.clearScripts();
        // The body is valid JSON but an array, where the call needs an object. That counts as a
        // malformed reply, so the error is not a service failure although a reply did arrive.
        m_fake.script("POST", "/admin/branch/upload-banner", FakeReply::raw(200, "[]", "application/json"));
        QVERIFY(!run(api.uploadBannerImage({QStringLiteral("a.png"), QByteArray("A")}))
                     .error->isServiceFailure());
    }
};

// Runs the slots under a QCoreApplication, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(ApiAdminBranchTest)
#include "test_api_admin_branch.moc"
