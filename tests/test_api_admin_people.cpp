/*
 * Checks the admin calls of ApiService for students, registration requests, staff, attendance,
 * recycle bin and ratings against scripted replies. peopleCases() builds a table in which a row
 * ties one call to its verb, path, query, body, success statuses and error text, and the
 * constructor hands that table to the base class. The test functions below cover what a row cannot
 * express: how replies are parsed, what is a malformed reply and what is merely an empty one. They
 * share the inherited m_fake, which init() empties before each run, and one of them looks rows up
 * in m_table by their label.
 */
#include "services/api_service.h"
#include "support/endpoint_cases.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {
// Shared by several rows and by requiredObjects(), which expects the id 7 back from
// adminAddStudent(). Changing the id here breaks that check. The object is built before main()
// starts, so it is ready when the fixture's constructor calls peopleCases().
const QJsonObject studentReply {
    {"student", QJsonObject {{"id", 7}, {"name", "Asha"}, {"mobile", "9000000001"}}}};

// Values in a row are positional, so a new one must keep the same order: label, verb, path, query,
// body keys, body, success statuses, reply, error text, flag, call. Labels double as lookup keys:
// successWithoutTheUnusedStudent() finds three rows by their exact text, so renaming one of those
// means changing it there too.
QList<EndpointCase> peopleCases()
{
    QList<EndpointCase> cases;
    // The lambda takes the ApiService from its caller, so the row itself is not bound to a server
    // or port. discardResult() lets calls with different value types fit the one callable type
    // that a row holds.
    cases << EndpointCase {"list students",
                           "GET",
                           "/admin/students",
                           "",
                           {},
                           {},
                           {200},
                           QJsonObject {{"students", QJsonArray {}}},
                           "Failed to load student list.",
                           false,
                           [](ApiService &api) { return discardResult(api.adminListStudents()); }};
    // The body keys are listed apart from the body because QJsonObject does not keep insertion
    // order. A key order such as name, mobile, email can be read from the list, but not from the
    // object.
    cases << EndpointCase {
        "add student, every field",
        "POST",
        "/admin/students",
        "",
        {"name", "mobile", "email", "gender", "address", "password", "status", "registration_date"},
        QJsonObject {{"name", "Asha"},
                     {"mobile", "9000000001"},
                     {"email", "a@x.in"},
                     {"gender", "female"},
                     {"address", "Pune"},
                     {"password", "pw1234"},
                     {"status", "active"},
                     {"registration_date", "2024-05-01"}},
        {200, 201},
        studentReply,
        "Failed to add student.",
        true,
        [](ApiService &api) {
            // Designated initialisers must follow the order in which the struct declares its
            // fields, which is why email comes before mobile here although the key list has them
            // the other way round.
            return discardResult(api.adminAddStudent({.name = "Asha",
                                                      .email = QString("a@x.in"),
                                                      .mobile = "9000000001",
                                                      .address = QString("Pune"),
                                                      .gender = "female",
                                                      .password = QString("pw1234"),
                                                      .registrationDate = "2024-05-01",
                                                      .status = "active"}));
        }};
    // Texts without content must not appear in the body at all, neither as "" nor as null. Three
    // of the eight fields are filled, so three keys are expected.
    cases << EndpointCase {
        "add student, empty texts left out",
        "POST",
        "/admin/students",
        "",
        {"name", "status", "registration_date"},
        QJsonObject {{"name", "Asha"}, {"status", "active"}, {"registration_date", "2024-05-01"}},
        {200, 201},
        studentReply,
        "Failed to add student.",
        true,
        [](ApiService &api) {
            // Both ways of having no text are mixed: email holds an empty string, while address
            // and password hold no value. Testing just has_value() would let the empty email
            // through and fail this row.
            return discardResult(api.adminAddStudent({.name = "Asha",
                                                      .email = QString(""),
                                                      .mobile = "",
                                                      .address = std::nullopt,
                                                      .gender = "",
                                                      .password = std::nullopt,
                                                      .registrationDate = "2024-05-01",
                                                      .status = "active"}));
        }};
    // Status and registration date are dropped as well when empty, so the body shrinks to the
    // name. The client fills in no default of its own for them.
    cases << EndpointCase {"add student, name only",
                           "POST",
                           "/admin/students",
                           "",
                           {"name"},
                           QJsonObject {{"name", "Asha"}},
                           {200, 201},
                           studentReply,
                           "Failed to add student.",
                           true,
                           [](ApiService &api) {
                               // The optional fields swap roles against the row above: email now
                               // has no value, while address and password are empty strings.
                               // Between the two rows each of the three is tried both ways.
                               return discardResult(api.adminAddStudent({.name = "Asha",
                                                                         .email = std::nullopt,
                                                                         .mobile = "",
                                                                         .address = QString(""),
                                                                         .gender = "",
                                                                         .password = QString(""),
                                                                         .registrationDate = "",
                                                                         .status = ""}));
                           }};
    // The id 7 goes into the path and not into the body. Address, password and registration date
    // are unset or empty and are left out here too, so an update does not send blanks for fields
    // the caller did not fill.
    cases << EndpointCase {"update student",
                           "PUT",
                           "/admin/students/7",
                           "",
                           {"name", "mobile", "email", "gender", "status"},
                           QJsonObject {{"name", "Asha K"},
                                        {"mobile", "9000000002"},
                                        {"email", "k@x.in"},
                                        {"gender", "female"},
                                        {"status", "inactive"}},
                           {200},
                           studentReply,
                           "Failed to update student.",
                           true,
                           [](ApiService &api) {
                               return discardResult(api.adminUpdateStudent(7,
                                                                           {.name = "Asha K",
                                                                            .email = QString("k@x.in"),
                                                                            .mobile = "9000000002",
                                                                            .address = std::nullopt,
                                                                            .gender = "female",
                                                                            .password = std::nullopt,
                                                                            .registrationDate = "",
                                                                            .status = "inactive"}));
                           }};
    // A status change has its own path and verb and carries the single key, so it does not need
    // the other student fields that the PUT above sends.
    cases << EndpointCase {
        "update student status",
        "PATCH",
        "/admin/students/7/status",
        "",
        {"status"},
        QJsonObject {{"status", "inactive"}},
        {200},
        studentReply,
        "Failed to update student status.",
        true,
        [](ApiService &api) { return discardResult(api.adminUpdateStudentStatus(7, "inactive")); }};
    // deleteStudent() is returned directly, without discardResult(), since its result already fits
    // the callable type of the row. The same holds for the approve, reject, restore, force delete
    // and attendance update calls.
    cases << EndpointCase {"delete student",
                           "DELETE",
                           "/admin/students/7",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to delete student.",
                           true,
                           [](ApiService &api) { return api.deleteStudent(7); }};
    cases << EndpointCase {"student profile",
                           "GET",
                           "/admin/students/7/profile",
                           "",
                           {},
                           {},
                           {200},
                           studentReply,
                           "Failed to load student profile.",
                           false,
                           [](ApiService &api) { return discardResult(api.fetchStudentProfile(7)); }};
    cases << EndpointCase {"registration requests",
                           "GET",
                           "/admin/registration-requests",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load registration requests.",
                           false,
                           [](ApiService &api) { return discardResult(api.fetchRegistrationRequests()); }};
    // The decision is carried by the last path segment, approve or reject, and the request has no
    // body. The two rows differ in nothing else but their texts.
    cases << EndpointCase {"approve registration",
                           "PATCH",
                           "/admin/registration-requests/4/approve",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to approve request.",
                           true,
                           [](ApiService &api) { return api.approveRegistration(4); }};
    cases << EndpointCase {"reject registration",
                           "PATCH",
                           "/admin/registration-requests/4/reject",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to reject request.",
                           true,
                           [](ApiService &api) { return api.rejectRegistration(4); }};
    cases << EndpointCase {"staff list",
                           "GET",
                           "/admin/staff",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load staff members.",
                           false,
                           [](ApiService &api) { return discardResult(api.fetchStaffList()); }};
    // Creating accepts 200 as well as 201. The staff update further down lists 200 alone.
    cases << EndpointCase {"create staff member",
                           "POST",
                           "/admin/staff",
                           "",
                           {"name", "email", "mobile"},
                           QJsonObject {{"name", "Ravi"}, {"email", "r@x.in"}, {"mobile", "9111111111"}},
                           {201, 200},
                           {},
                           "Failed to create staff member.",
                           true,
                           [](ApiService &api) {
                               return discardResult(api.createStaffMember(
                                   {.name = "Ravi", .email = "r@x.in", .mobile = "9111111111"}));
                           }};
    // When creating, an empty mobile is left out of the body. The update row below expects the
    // opposite for the same struct, so the two calls cannot share one way of building the body.
    cases << EndpointCase {"create staff member without mobile",
                           "POST",
                           "/admin/staff",
                           "",
                           {"name", "email"},
                           QJsonObject {{"name", "Ravi"}, {"email", "r@x.in"}},
                           {201, 200},
                           {},
                           "Failed to create staff member.",
                           true,
                           [](ApiService &api) {
                               return discardResult(
                                   api.createStaffMember({.name = "Ravi", .email = "r@x.in", .mobile = ""}));
                           }};
    // Updating sends the empty mobile as "", unlike creating. Leaving it out would drop the key
    // from the body and fail this row.
    cases << EndpointCase {
        "update staff member, empty mobile kept",
        "PUT",
        "/admin/staff/5",
        "",
        {"name", "email", "mobile", "status"},
        QJsonObject {{"name", "Ravi"}, {"email", "r@x.in"}, {"mobile", ""}, {"status", "suspended"}},
        {200},
        {},
        "Failed to update staff member.",
        true,
        [](ApiService &api) {
            // The status is a separate argument, not part of the struct, because creating a staff
            // member sends no status.
            return discardResult(
                api.updateStaffMember(5, {.name = "Ravi", .email = "r@x.in", .mobile = ""}, "suspended"));
        }};
    cases << EndpointCase {"delete staff member",
                           "DELETE",
                           "/admin/staff/5",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to delete staff member.",
                           false,
                           [](ApiService &api) { return discardResult(api.deleteStaffMember(5)); }};
    // The strings are sent as a JSON array under one key. QJsonArray compares element by element,
    // so the order given by the caller has to be kept.
    cases << EndpointCase {"staff permissions",
                           "POST",
                           "/admin/staff/5/permissions",
                           "",
                           {"permissions"},
                           QJsonObject {{"permissions", QJsonArray {"students", "bookings"}}},
                           {200},
                           {},
                           "Failed to update staff permissions.",
                           true,
                           [](ApiService &api) {
                               return discardResult(api.updateStaffPermissions(5, {"students", "bookings"}));
                           }};
    // Reserved characters in the search text must be percent-encoded. For "a+b c&d=%" the plus
    // becomes %2B, the space %20, the ampersand %26, the equals sign %3D and the percent sign %25.
    // A raw ampersand would end the search value and start a new parameter named d.
    cases << EndpointCase {"attendance, search encoded",
                           "GET",
                           "/admin/attendance",
                           "date=2024-05-01&search=a%2Bb%20c%26d%3D%25",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load attendance.",
                           false,
                           [](ApiService &api) {
                               return discardResult(
                                   api.getAdminAttendance("2024-05-01", QString("a+b c&d=%")));
                           }};
    // The text is not trimmed: two spaces are not empty, so they are sent as %20%20. Compare the
    // next row, where the length is zero.
    cases << EndpointCase {
        "attendance, blank search still sent",
        "GET",
        "/admin/attendance",
        "date=2024-05-01&search=%20%20",
        {},
        {},
        {200},
        {},
        "Failed to load attendance.",
        false,
        [](ApiService &api) { return discardResult(api.getAdminAttendance("2024-05-01", QString("  "))); }};
    // An optional that holds an empty string counts as no search, so the query ends after the
    // date, with no bare "search=" behind it.
    cases << EndpointCase {
        "attendance, empty search left out",
        "GET",
        "/admin/attendance",
        "date=2024-05-01",
        {},
        {},
        {200},
        {},
        "Failed to load attendance.",
        false,
        [](ApiService &api) { return discardResult(api.getAdminAttendance("2024-05-01", QString(""))); }};
    // Here the student id travels in the body as a JSON number, not in the path as for the student
    // calls. The string "7" would not compare equal to it.
    cases << EndpointCase {"update attendance",
                           "POST",
                           "/admin/attendance/update",
                           "",
                           {"student_id", "date", "status"},
                           QJsonObject {{"student_id", 7}, {"date", "2024-05-01"}, {"status", "half_day"}},
                           {200},
                           {},
                           "Failed to update attendance.",
                           true,
                           [](ApiService &api) { return api.updateAttendance(7, "2024-05-01", "half_day"); }};
    cases << EndpointCase {"recycle bin",
                           "GET",
                           "/admin/recycle-bin",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load recycle bin.",
                           false,
                           [](ApiService &api) { return discardResult(api.fetchRecycleBin()); }};
    // Recycle bin calls put both the action and the id into the path and send no body. Restoring
    // uses POST, while the final removal below uses DELETE.
    cases << EndpointCase {"restore student",
                           "POST",
                           "/admin/recycle-bin/restore-student/9",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to restore student.",
                           true,
                           [](ApiService &api) { return api.restoreStudentFromRecycleBin(9); }};
    cases << EndpointCase {"force delete student",
                           "DELETE",
                           "/admin/recycle-bin/force-delete-student/9",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to force delete student.",
                           true,
                           [](ApiService &api) { return api.forceDeleteStudentFromRecycleBin(9); }};
    cases << EndpointCase {"ratings",
                           "GET",
                           "/admin/ratings",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load student ratings & reviews.",
                           false,
                           [](ApiService &api) { return discardResult(api.fetchAdminRatings()); }};
    cases << EndpointCase {"delete rating",
                           "DELETE",
                           "/admin/ratings/3",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to delete student rating.",
                           false,
                           [](ApiService &api) { return discardResult(api.deleteStudentRating(3)); }};
    return cases;
}
} // namespace

// Q_OBJECT is needed because QtTest finds test functions through the meta-object: private slots
// without arguments are run, and a slot whose name ends in _data supplies rows for the slot of the
// same name.
class ApiAdminPeopleTest : public EndpointTableTest
{
    Q_OBJECT
public:
    // The table is built once, when the fixture is created, and serves all of its test functions.
    ApiAdminPeopleTest()
        : EndpointTableTest(peopleCases())
    { }

private slots:
    // QtTest calls this before each test function and again before each data row. Without it, a
    // reply scripted by one test could answer the same path in the next, and recorded requests
    // would pile up.
    void init()
    {
        m_fake.clearScripts();
        m_fake.clearRequests();
    }

    void listsAreReadFromTheirKeys()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("GET", "/admin/students",
                      FakeReply::json(200,
                                      QJsonObject {{"students",
                                                    QJsonArray {QJsonObject {{"id", 1}, {"name", "A"}},
                                                                QJsonObject {{"id", 2}, {"name", "B"}}}}}));
        const auto students = run(api.adminListStudents());
        QCOMPARE(students.value->size(), 2);
        // Checks the second entry, so a parser that repeats the first one or reverses the list is
        // caught.
        QCOMPARE(students.value->at(1).name, QString("B"));

        // The null photo_url is deliberate: requests are passed on as raw objects, so a null key
        // must survive instead of being dropped.
        const QJsonObject request {{"id", 4}, {"name", "Meena"}, {"photo_url", QJsonValue::Null}};
        m_fake.script("GET", "/admin/registration-requests",
                      FakeReply::json(200, QJsonObject {{"registration_requests", QJsonArray {request}}}));
        // Comparing with a filled optional covers success and content at once: a failed call has
        // no value and simply compares unequal.
        QCOMPARE(run(api.fetchRegistrationRequests()).value, std::optional(QList<QJsonObject> {request}));

        // Missing or null keys are empty lists.
        m_fake.script("GET", "/admin/staff", FakeReply::json(200, QJsonObject {{"total", 0}}));
        QCOMPARE(run(api.fetchStaffList()).value->size(), 0);
        m_fake.script("GET", "/admin/recycle-bin",
                      FakeReply::json(200, QJsonObject {{"deleted_students", QJsonValue::Null}}));
        QCOMPARE(run(api.fetchRecycleBin()).value->size(), 0);

        // A list of the wrong kind is a malformed reply, not an empty list.
        m_fake.script("GET", "/admin/students", FakeReply::json(200, QJsonObject {{"students", "none"}}));
        QVERIFY(run(api.adminListStudents()).error);
        // One bad element, the number 1 where an object belongs, fails the whole list. It is not
        // skipped, as that would hide a staff member.
        m_fake.script("GET", "/admin/staff", FakeReply::json(200, QJsonObject {{"staff", QJsonArray {1}}}));
        QVERIFY(run(api.fetchStaffList()).error);
    }

    // The added or changed student is not read further: a success without it is a success.
    void successWithoutTheUnusedStudent_data()
    {
        QTest::addColumn<QString>("name");
        // The labels must match those in peopleCases() letter for letter. They are kept as const
        // char pointers because newRow() takes one.
        for (const char *name : {"add student, every field", "update student", "update student status"})
            QTest::newRow(name) << QString::fromLatin1(name);
    }

    void successWithoutTheUnusedStudent()
    {
        QFETCH(QString, name);
        const EndpointCase &c = m_table.row(m_table.indexOf(name));
        // Tries each success status with each reply. The add row has two statuses and so makes
        // four calls, while the two update rows have one status and make two calls each.
        for (int status : c.successStatuses) {
            // The two replies stand for a missing key and an explicit null. A student of the wrong
            // kind is still an error, as requiredObjects() shows with an array.
            for (const QJsonObject &reply : {QJsonObject {}, QJsonObject {{"student", QJsonValue::Null}}}) {
                const auto outcome = m_table.callWith(c, status, reply);
                // The loops are not data rows of their own, so the status is put into the message
                // to tell which pass failed.
                QVERIFY2(!outcome.error, qPrintable(QString::number(status) + ": " + outcome.errorText()));
            }
        }
    }

    // Counterpart to the test above: here the object in the reply is needed or has the wrong kind,
    // and the call must fail instead of returning a half-filled value.
    void requiredObjects()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script(
            "GET", "/admin/students/7/profile",
            FakeReply::json(
                200, QJsonObject {{"student", QJsonObject {{"name", "Asha"}, {"bookings", QJsonArray {}}}}}));
        const auto profile = run(api.fetchStudentProfile(7));
        QCOMPARE(profile.value->value("name").toString(), QString("Asha"));
        QVERIFY(profile.value->value("bookings").isArray());

        // Drops the profile reply scripted above before the same path gets a new one.
        m_fake.clearScripts();
        // The fields sit at the top level, without the "student" wrapper. A profile is not read
        // from there, whereas updateStaffPermissions() does accept the bare object.
        m_fake.script("GET", "/admin/students/7/profile",
                      FakeReply::json(200, QJsonObject {{"name", "Asha"}}));
        auto failed = run(api.fetchStudentProfile(7));
        QVERIFY(failed.error);
        // The server did answer with a success status, so a badly shaped reply must be told apart
        // from a service failure.
        QVERIFY(!failed.error->isServiceFailure());

        // An empty array is neither an object nor null, so it is malformed even though a null
        // student would pass.
        m_fake.script("POST", "/admin/students",
                      FakeReply::json(201, QJsonObject {{"student", QJsonArray {}}}));
        const auto added = run(api.adminAddStudent({.name = "A"}));
        QVERIFY(added.error);
        QVERIFY(!added.error->isServiceFailure());

        m_fake.script("POST", "/admin/students", FakeReply::json(201, studentReply));
        QCOMPARE(run(api.adminAddStudent({.name = "A"})).value->id, 7);
        // 201 is a success for adding only.
        m_fake.script("PUT", "/admin/students/7", FakeReply::json(201, QJsonObject {{"message", "Use 200"}}));
        // The 201 turns the reply into an error, and the text comes from the "message" key in the
        // body, not from the fixed "Failed to update student." of the table row.
        const auto updated = run(api.adminUpdateStudent(7, {.name = "A"}));
        QCOMPARE(updated.error->message(), QString("Use 200"));
    }

    // Covers how the staff member is found in the reply: first under "staff", then in the whole
    // object if that key is missing or null, and finally from built-in values if there is no
    // usable object. Bodies are raw bytes because one of them is a list at the top level.
    void permissionsReply_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("role");
        QTest::newRow("staff object")
            << QByteArray(R"({"staff":{"id":5,"name":"Ravi","role":"staff"}})") << 5 << "Ravi"
            << "staff";
        // There is no "staff" key, so the outer object is read. Its missing role becomes the text
        // "null", an ordinary four-letter string and not an empty one.
        QTest::newRow("whole object")
            << QByteArray(R"({"id":5,"name":"Ravi","email":"r@x.in"})") << 5 << "Ravi"
            << "null";
        // A null "staff" also falls back to the outer object. The id 6 differs from the 5 passed
        // to the call, which proves that it was taken from the reply.
        QTest::newRow("staff null") << QByteArray(R"({"staff":null,"id":6})") << 6 << "null"
                                    << "null";
        // An empty object still counts as an object, so the id becomes 0 and is not replaced by
        // the id passed to the call.
        QTest::newRow("empty object") << QByteArray("{}") << 0 << "null"
                                      << "null";
        // With no object to read, the result is made up from the call: the id 5 that was passed
        // in, an empty name and the role "staff". The next row expects the same when "staff"
        // itself is a list.
        QTest::newRow("list") << QByteArray("[1,2]") << 5 << ""
                              << "staff";
        QTest::newRow("staff a list") << QByteArray(R"({"staff":[]})") << 5 << ""
                                      << "staff";
    }
    void permissionsReply()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, id);
        QFETCH(QString, name);
        QFETCH(QString, role);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/admin/staff/5/permissions", FakeReply::raw(200, body, "application/json"));
        const auto outcome = run(api.updateStaffPermissions(5, {"students"}));
        // Stops the test before the value is dereferenced below, and prints the error text if the
        // call failed.
        QVERIFY2(outcome.value, qPrintable(outcome.errorText()));
        QCOMPARE(outcome.value->id, id);
        QCOMPARE(outcome.value->name, name);
        QCOMPARE(outcome.value->role, role);
        // Holds for three of the six rows: the nested staff object and the two list replies.
        // Fields that were not in the reply must be unset there, not empty strings or zero. The
        // rows with role "null" are not checked for this.
        if (role == "staff")
            QVERIFY(!outcome.value->mobile && !outcome.value->branchId && !outcome.value->status);

        // Tolerance ends at text that cannot be parsed as JSON: a reply of the wrong shape still
        // succeeds above, but this one must be an error.
        m_fake.script("POST", "/admin/staff/5/permissions", FakeReply::raw(200, "not json", "text/plain"));
        QVERIFY(run(api.updateStaffPermissions(5, {})).error);
    }

    void attendanceRecordsAndFailures()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        // The second record has neither a status nor an in_time, to show what a sparse record
        // turns into.
        const QJsonArray rows {
            QJsonObject {
                {"student_id", 1}, {"student_name", "A"}, {"status", "present"}, {"in_time", "09:00:00"}},
            QJsonObject {{"student_id", 2}, {"student_name", "B"}}};
        // Scripted by path alone, although the call adds the date as a query, so the date does not
        // select the reply.
        m_fake.script("GET", "/admin/attendance", FakeReply::json(200, QJsonObject {{"attendance", rows}}));
        const auto records = run(api.getAdminAttendance("2024-05-01", std::nullopt));
        QCOMPARE(records.value->size(), 2);
        QCOMPARE(records.value->at(0).inTime, std::optional<QString>("09:00:00"));
        // A record without a status is read as "absent", so the value is never blank for the
        // caller.
        QCOMPARE(records.value->at(1).status, QString("absent"));

        // A missing "attendance" key is a day without records, not an error.
        m_fake.script("GET", "/admin/attendance", FakeReply::json(200, QJsonObject {}));
        QCOMPARE(run(api.getAdminAttendance("2024-05-01", std::nullopt)).value->size(), 0);

        // Failures are reported, so that a failed day is not mistaken for a day without records.
        m_fake.script("GET", "/admin/attendance",
                      FakeReply::json(200, QJsonObject {{"attendance", QJsonArray {"x"}}}));
        QVERIFY(run(api.getAdminAttendance("2024-05-01", std::nullopt)).error);
        // A separate client aimed at a local port where nothing listens, so the failure comes from
        // the connection itself and no scripted reply is involved.
        ApiService unreachable(QStringLiteral("http://127.0.0.1:%1/api").arg(closedPort()),
                               QStringLiteral("tok"));
        const auto offline = run(unreachable.getAdminAttendance("2024-05-01", std::nullopt));
        QVERIFY(offline.error);
        // Looks for a part of the message, so text around the network error does not matter, but
        // the cause must reach the caller.
        QVERIFY(offline.error->message().contains("Connection refused"));
    }
};

// Creates a QCoreApplication before the fixture, which gives the network code an event loop
// without needing a display. The moc include that follows is required because the Q_OBJECT class
// is defined in a source file and not in a header.
QTEST_GUILESS_MAIN(ApiAdminPeopleTest)
#include "test_api_admin_people.moc"
