/*
 * Runs the store's admin calls for students, staff, registration requests, attendance, the recycle
 * bin and ratings against scripted replies, then checks the state, error text and notifications
 * they leave behind. Loaders and actions are described as tables of cases: a data function hands
 * out row numbers, and the matching test looks the case up by that number. The remaining tests
 * build a fixture, sign in, seed the store or script replies, run the returned task to its end and
 * read the store. Scripts and seeds therefore have to be in place before the call that depends on
 * them. The last group starts calls and logs out before their results arrive, to show that late
 * results change nothing.
 */
#include "core/off_thread_job.h"
#include "services/library_store.h"
#include "services/store_support.h"
#include "support/store_action_cases.h"
#include "support/store_seed.h"
#include "support/test_env.h"

#include <QJsonArray>
#include <QSemaphore>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {
// Holds just three keys, and the same shape serves the student list, the recycle bin and the
// replies to student actions.
QJsonObject studentJson(int id, const QString &name, const QString &mobile)
{
    return QJsonObject {{"id", id}, {"name", name}, {"mobile", mobile}};
}

// The arrival time is fixed and there is no leaving time. The attendance sheet test uses that time
// to tell a row that came from the service from one the store filled in as absent, which has no
// times.
QJsonObject recordJson(int studentId, const QString &name, const QString &status)
{
    return QJsonObject {
        {"student_id", studentId}, {"student_name", name}, {"status", status}, {"in_time", "09:05:00"}};
}

// One loader together with the reply it reads and the checks that follow. The same case is used
// for a good reply, a refused one and a refused one during a silent refresh.
struct LoaderCase
{
    QString name;
    // Written without the "/api" prefix that the fake's recorded requests carry.
    QString path;
    QJsonObject reply;
    // The store's own wording, expected in place of the message the service sends with its
    // refusal.
    QString failureText;
    std::function<QCoro::Task<void>(LibraryStore &)> call;
    // Must look at loaded data only, since it has to hold after the successful load and again
    // after the failed one that follows.
    std::function<bool(const LibraryStore &)> loaded;
};

// Builds the whole table anew on each call. The data function and the test call it separately, so
// the order of the cases must not vary between calls or a row number would point at another case.
QList<LoaderCase> loaderCases()
{
    // Captured by value in the check below, because this local is gone by the time the check runs.
    const QJsonObject staffRow {{"id", 5},
                                {"name", "Ravi"},
                                {"email", "r@x.in"},
                                {"role", "staff"},
                                {"permissions", QJsonArray {"students"}}};
    const QJsonObject rating {{"id", 3}, {"rating", 4}, {"review", "Quiet"}};
    return {
        {"students", "/admin/students",
         QJsonObject {{"students", QJsonArray {studentJson(1, "A", "9"), studentJson(2, "B", "8")}}},
         "Failed to load student list.", [](LibraryStore &s) { return s.loadAdminStudents(); },
         [](const LibraryStore &s) {
             // Looking at the second row by position also pins that the reply's order is kept.
             return s.students().adminStudents.size() == 2 && s.students().adminStudents.at(1).name == "B";
         }},
        {"registration requests", "/admin/registration-requests",
         QJsonObject {{"registration_requests", QJsonArray {QJsonObject {{"id", 4}, {"status", "pending"}}}}},
         "Failed to load registration requests.",
         [](LibraryStore &s) { return s.loadRegistrationRequests(); },
         [](const LibraryStore &s) {
             return s.students().registrationRequests.size() == 1
                 && s.students().registrationRequests.first().value("id").toInt() == 4;
         }},
        {"staff", "/admin/staff", QJsonObject {{"staff", QJsonArray {staffRow}}},
         "Failed to load staff members.", [](LibraryStore &s) { return s.loadStaff(); },
         [staffRow](const LibraryStore &s) {
             // One reply fills two lists: the rows as received and the users parsed from them.
             // Both are checked because other code paths, such as deleting a staff member, change
             // only the first.
             return s.staffMedia().staffList == QList<QJsonObject> {staffRow}
             && s.staffMedia().staffUsers.size() == 1 && s.staffMedia().staffUsers.first().email == "r@x.in";
         }},
        {"recycle bin", "/admin/recycle-bin",
         QJsonObject {{"deleted_students", QJsonArray {studentJson(9, "Z", "7")}}},
         "Failed to load recycle bin.", [](LibraryStore &s) { return s.loadRecycleBin(); },
         [](const LibraryStore &s) {
             return s.students().recycleBinStudents.size() == 1
                 && s.students().recycleBinStudents.first().id == 9;
         }},
        {"ratings", "/admin/ratings",
         QJsonObject {{"avg_rating", 4.5}, {"total_ratings", 1}, {"ratings", QJsonArray {rating}}},
         "Failed to load student ratings & reviews.", [](LibraryStore &s) { return s.loadAdminRatings(); },
         [rating](const LibraryStore &s) {
             // The summary is an optional, so its presence is tested before it is read; the
             // average sits in the summary while the rows go to a list of their own.
             return s.staffMedia().adminRatingsData
                 && s.staffMedia().adminRatingsData->value("avg_rating").toDouble() == 4.5
                 && s.staffMedia().adminRatings == QList<QJsonObject> {rating};
         }},
    };
}

// The list of GET requests in a case names the reloads expected after the action succeeds.
// Deleting a staff member and deleting a rating name none, as the store edits its own list there;
// those two cases are also the ones that give a failure text.
QList<ActionCase> actionCases()
{
    // Shared by the register, update and status cases. The reply already holds the student, yet
    // these cases still expect the student list to be fetched again.
    const QJsonObject student {{"student", studentJson(7, "Asha", "9000000001")}};
    const QStringList students {"GET /admin/students"};
    const QStringList requests {"GET /admin/registration-requests"};
    const QStringList staff {"GET /admin/staff"};
    return {
        {"register student",
         "POST",
         "/admin/students",
         QJsonObject {{"name", "Asha"},
                      {"mobile", "9000000001"},
                      {"email", "a@x.in"},
                      {"gender", "female"},
                      {"address", "Pune"},
                      {"password", "pw1234"},
                      {"status", "active"},
                      {"registration_date", "2024-05-01"}},
         201,
         student,
         students,
         {},
         [](LibraryStore &s) {
             // The stamp is read from the same store just before the call. All eight fields are
             // set here, so the expected body above has all eight keys.
             return s.adminRegisterStudent(s.branchStamp(),
                                           {.name = "Asha",
                                            .email = QString("a@x.in"),
                                            .mobile = "9000000001",
                                            .address = QString("Pune"),
                                            .gender = "female",
                                            .password = QString("pw1234"),
                                            .registrationDate = "2024-05-01",
                                            .status = "active"});
         }},
        {"update student",
         "PUT",
         "/admin/students/7",
         QJsonObject {{"name", "Asha"},
                      {"mobile", "9000000001"},
                      {"gender", "female"},
                      {"status", "inactive"},
                      {"registration_date", "2024-05-02"}},
         200,
         student,
         students,
         {},
         [](LibraryStore &s) {
             // Email, address and password are unset, and the expected body has no keys for them:
             // an unset field is left out of the request, not sent as null or as empty text.
             return s.adminUpdateStudent(s.branchStamp(), 7,
                                         {.name = "Asha",
                                          .email = std::nullopt,
                                          .mobile = "9000000001",
                                          .address = std::nullopt,
                                          .gender = "female",
                                          .password = std::nullopt,
                                          .registrationDate = "2024-05-02",
                                          .status = "inactive"});
         }},
        {"student status",
         "PATCH",
         "/admin/students/7/status",
         QJsonObject {{"status", "inactive"}},
         200,
         student,
         students,
         {},
         [](LibraryStore &s) { return s.adminUpdateStudentStatus(s.branchStamp(), 7, "inactive"); }},
        {"delete student",
         "DELETE",
         "/admin/students/7",
         {},
         200,
         {},
         students,
         {},
         [](LibraryStore &s) { return s.deleteStudent(s.branchStamp(), 7); }},
        {"approve registration",
         "PATCH",
         "/admin/registration-requests/4/approve",
         {},
         200,
         {},
         requests,
         {},
         [](LibraryStore &s) { return s.approveRegistrationRequest(s.branchStamp(), 4); }},
        {"reject registration",
         "PATCH",
         "/admin/registration-requests/4/reject",
         {},
         200,
         {},
         requests,
         {},
         [](LibraryStore &s) { return s.rejectRegistrationRequest(s.branchStamp(), 4); }},
        {"create staff member",
         "POST",
         "/admin/staff",
         QJsonObject {{"name", "Ravi"}, {"email", "r@x.in"}, {"mobile", "9111111111"}},
         201,
         {},
         staff,
         {},
         [](LibraryStore &s) {
             return s.createStaffMember(s.branchStamp(),
                                        {.name = "Ravi", .email = "r@x.in", .mobile = "9111111111"});
         }},
        {"update staff member",
         "PUT",
         "/admin/staff/5",
         QJsonObject {
             {"name", "Ravi"}, {"email", "r@x.in"}, {"mobile", "9111111111"}, {"status", "suspended"}},
         200,
         {},
         staff,
         {},
         [](LibraryStore &s) {
             // The status is a separate argument but travels in the same body as the name, email
             // and mobile.
             return s.updateStaffMember(s.branchStamp(), 5,
                                        {.name = "Ravi", .email = "r@x.in", .mobile = "9111111111"},
                                        "suspended");
         }},
        {"staff permissions",
         "POST",
         "/admin/staff/5/permissions",
         QJsonObject {{"permissions", QJsonArray {"students", "finance"}}},
         200,
         QJsonObject {{"staff", QJsonObject {{"id", 5}}}},
         staff,
         {},
         [](LibraryStore &s) {
             // The permissions go out as a plain array in the order given.
             return s.updateStaffPermissions(s.branchStamp(), 5, {"students", "finance"});
         }},
        {"delete staff member",
         "DELETE",
         "/admin/staff/5",
         {},
         200,
         {},
         {},
         "Failed to delete staff member.",
         [](LibraryStore &s) { return s.deleteStaffMember(s.branchStamp(), 5); }},
        {"update attendance",
         "POST",
         "/admin/attendance/update",
         QJsonObject {{"student_id", 7}, {"date", "2024-05-01"}, {"status", "leave"}},
         200,
         {},
         {"GET /admin/students", "GET /admin/attendance"},
         {},
         [](LibraryStore &s) { return s.updateAttendance(s.branchStamp(), 7, "2024-05-01", "leave"); }},
        {"restore student",
         "POST",
         "/admin/recycle-bin/restore-student/9",
         {},
         200,
         {},
         {"GET /admin/recycle-bin", "GET /admin/students"},
         {},
         [](LibraryStore &s) { return s.restoreStudentFromRecycleBin(s.branchStamp(), 9); }},
        {"force delete student",
         "DELETE",
         "/admin/recycle-bin/force-delete-student/9",
         {},
         200,
         {},
         {"GET /admin/recycle-bin"},
         {},
         [](LibraryStore &s) { return s.forceDeleteStudentFromRecycleBin(s.branchStamp(), 9); }},
        {"delete rating",
         "DELETE",
         "/admin/ratings/3",
         {},
         200,
         {},
         {},
         "Failed to delete student rating.",
         [](LibraryStore &s) { return s.deleteStudentRating(s.branchStamp(), 3); }},
    };
}

// The order of this list is the order expected of the attendance sheet. Bilal's mobile contains
// letters so that a search in capitals can be tried against a mobile; the other mobiles differ in
// their last digit, which lets "0003" pick out Chitra alone.
QList<StudentModel> fiveStudents()
{
    QList<StudentModel> students;
    students << StudentModel::fromJson(studentJson(1, "Asha Rao", "9000000001"))
             << StudentModel::fromJson(studentJson(2, "Bilal", "90ab0002"))
             << StudentModel::fromJson(studentJson(3, "Chitra", "9000000003"))
             << StudentModel::fromJson(studentJson(4, "Dev", "9000000004"))
             << StudentModel::fromJson(studentJson(5, "Esha", "9000000005"));
    return students;
}

// Flattens records to texts such as "Dev:leave", so a single comparison covers the number of rows,
// their order, the names and the statuses.
QStringList namesOf(const QList<AdminAttendanceRecord> &records)
{
    QStringList names;
    for (const auto &record : records)
        names << record.studentName + QLatin1Char(':') + record.status;
    return names;
}
} // namespace

// QtTest calls the private slots by name: one ending in _data supplies the rows for the slot
// without that ending. A single object serves the whole run, so the action table is shared between
// tests, while each fixture is local to the test that makes it.
class StoreAdminPeopleTest : public QObject
{
    Q_OBJECT
private slots:
    // The column carries a plain index, so LoaderCase with its function members need not be known
    // to Qt's meta-type system.
    void loaders_data()
    {
        QTest::addColumn<int>("row");
        const auto cases = loaderCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(qPrintable(cases.at(i).name)) << i;
    }
    // One fixture passes through three stages, and the later ones rely on the data loaded by the
    // first: a good reply, a refusal, and a refusal during a silent refresh.
    void loaders()
    {
        QFETCH(int, row);
        // A copy is taken because the list is a temporary that ends with this statement.
        const auto c = loaderCases().at(row);
        StoreFixture f;
        f.signIn();
        f.fake.script("GET", c.path, FakeReply::json(200, c.reply));
        run(c.call(*f.store));
        QVERIFY(c.loaded(*f.store));
        // A successful load is announced exactly once, even though the staff and ratings loaders
        // fill two members each.
        QCOMPARE(f.notifications, 1);
        QVERIFY(!f.store->errorMessage());
        QVERIFY(!f.store->busy().isLoading);

        // A failure keeps what was loaded and waits for the next notification to show its text.
        f.fake.clearScripts();
        // The message in this reply must not reach the user; the check below expects the case's
        // own text.
        f.fake.script("GET", c.path, FakeReply::json(500, QJsonObject {{"message", "ignored"}}));
        // Counting restarts so that the notification from the successful load is not charged to
        // the failing one.
        f.notifications = 0;
        run(c.call(*f.store));
        QVERIFY(c.loaded(*f.store));
        QCOMPARE(f.notifications, 0);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>(c.failureText));

        // During a silent refresh the text is dropped.
        seed(f.store).setErrorMessage(std::nullopt);
        // The text of the previous failure was cleared just above, so any text found after this
        // run could only come from this run.
        f.store->silenceRefreshFailures(true);
        run(c.call(*f.store));
        QVERIFY(!f.store->errorMessage());
    }

    // Separates two kinds of odd reply: a key that is absent stands for an empty list, while a key
    // holding the wrong type is an error.
    void loadersEmptyOnMissingKeys()
    {
        StoreFixture f;
        f.signIn();
        // Rows are put in beforehand so that an empty list afterwards shows a replacement, not a
        // list that was never filled.
        seed(f.store).staffMedia().staffList = {QJsonObject {{"id", 1}}};
        seed(f.store).staffMedia().adminRatings = {QJsonObject {{"id", 1}}};
        f.fake.script("GET", "/admin/staff", FakeReply::json(200, QJsonObject {}));
        f.fake.script("GET", "/admin/ratings", FakeReply::json(200, QJsonObject {{"avg_rating", 0}}));
        run(f.store->loadStaff());
        run(f.store->loadAdminRatings());
        QVERIFY(f.store->staffMedia().staffList.isEmpty() && f.store->staffMedia().staffUsers.isEmpty());
        QVERIFY(f.store->staffMedia().adminRatings.isEmpty());
        // The summary is the reply object as a whole, so it is taken even though there is no
        // ratings key in it.
        QCOMPARE(f.store->staffMedia().adminRatingsData, std::optional(QJsonObject {{"avg_rating", 0}}));

        // Ratings of the wrong kind are a malformed reply: the summary, written first, is taken; the
        // list keeps what it held.
        seed(f.store).staffMedia().adminRatings = {QJsonObject {{"id", 2}}};
        // The key is present but holds text, unlike the reply above where it was absent.
        f.fake.script("GET", "/admin/ratings", FakeReply::json(200, QJsonObject {{"ratings", "none"}}));
        run(f.store->loadAdminRatings());
        QCOMPARE(f.store->staffMedia().adminRatingsData, std::optional(QJsonObject {{"ratings", "none"}}));
        QCOMPARE(f.store->staffMedia().adminRatings.size(), 1);
        QCOMPARE(f.store->staffMedia().adminRatings.first().value("id").toInt(), 2);
        // Only the presence of a text is checked, so its wording for a malformed reply is not
        // fixed by this test.
        QVERIFY(f.store->errorMessage());
    }

    // The profile is returned to the caller and not announced: neither the found nor the missing
    // case raises a notification.
    void studentProfile()
    {
        StoreFixture f;
        f.signIn();
        // The nested wallet with its empty list makes the comparison below fail if any level of
        // the object were dropped or reshaped.
        const QJsonObject profile {{"name", "Asha"},
                                   {"wallet", QJsonObject {{"transactions", QJsonArray {}}}}};
        f.fake.script("GET", "/admin/students/7/profile",
                      FakeReply::json(200, QJsonObject {{"student", profile}}));
        const auto found = run(f.store->fetchStudentProfile(7));
        // Two optionals are nested here. The outer one is set in both cases of this test; the
        // inner one is set only when a profile was returned, hence the double dereference on the
        // next line.
        QVERIFY(found.value && *found.value);
        QCOMPARE(**found.value, profile);
        QCOMPARE(f.notifications, 0);

        f.fake.script("GET", "/admin/students/7/profile",
                      FakeReply::json(404, QJsonObject {{"message", "Gone"}}));
        const auto missing = run(f.store->fetchStudentProfile(7));
        QVERIFY(missing.value && !*missing.value);
        // The service's "Gone" is replaced by the store's own text.
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load student profile."));
        QCOMPARE(f.notifications, 0);
        QVERIFY(!f.store->busy().isLoading);
    }

    // --- the attendance sheet ---

    void attendanceSheetHasOneRowPerStudent()
    {
        StoreFixture f;
        f.signIn();
        seed(f.store).students().adminStudents = fiveStudents();
        // The records are joined to the five students by id. Student 4 appears twice, present and
        // then leave, and ends as leave; id 99 matches no student and adds no row; students 1, 3
        // and 5 have no record and come out absent. Four records thus give five rows.
        const QJsonArray records {recordJson(4, "Dev", "present"), recordJson(2, "Bilal", "half_day"),
                                  recordJson(99, "Stranger", "present"), recordJson(4, "Dev", "leave")};
        f.fake.script("GET", "/admin/attendance",
                      FakeReply::json(200, QJsonObject {{"attendance", records}}));
        run(f.store->loadAdminAttendance("2024-05-01"));
        // Students' order; a later record for the same student wins; others' records are dropped.
        QCOMPARE(
            namesOf(f.store->students().attendanceRecords),
            (QStringList {"Asha Rao:absent", "Bilal:half_day", "Chitra:absent", "Dev:leave", "Esha:absent"}));
        // An absent row is filled from the student list: id and mobile are the student's, and both
        // times stay unset.
        const auto &absent = f.store->students().attendanceRecords.first();
        QCOMPARE(absent.studentId, 1);
        QCOMPARE(absent.mobile, std::optional<QString>("9000000001"));
        QVERIFY(!absent.inTime && !absent.outTime);
        QCOMPARE(f.store->students().attendanceRecords.at(1).inTime, std::optional<QString>("09:05:00"));
        QCOMPARE(f.notifications, 1);
        // The students were seeded, so the sheet must use them without fetching the list again.
        QCOMPARE(f.fake.requestsTo("GET", "/admin/students").size(), 0);
    }

    void attendanceSearch_data()
    {
        QTest::addColumn<QString>("search");
        QTest::addColumn<QStringList>("rows");
        // Blanks at the ends are cut and case is ignored, so this looks for "asha", which is found
        // in "Asha Rao" but not in "Esha".
        QTest::newRow("capitals with blanks") << "  ASHA " << QStringList {"Asha Rao:absent"};
        QTest::newRow("part of a name") << "esh" << QStringList {"Esha:absent"};
        QTest::newRow("mobile") << "0003" << QStringList {"Chitra:absent"};
        // No name contains "ab"; the match comes from the mobile "90ab0002", so case is ignored in
        // mobiles too.
        QTest::newRow("mobile in lower case") << "AB" << QStringList {"Bilal:absent"};
        // Nothing is left after cutting the blanks, which means no filter at all: the full sheet
        // of five.
        QTest::newRow("blanks only") << "   "
                                     << QStringList {"Asha Rao:absent", "Bilal:absent", "Chitra:absent",
                                                     "Dev:present", "Esha:absent"};
    }
    void attendanceSearch()
    {
        QFETCH(QString, search);
        QFETCH(QStringList, rows);
        StoreFixture f;
        f.signIn();
        seed(f.store).students().adminStudents = fiveStudents();
        // The reply holds Dev's record whatever the search is. A search for "0003" must still
        // yield Chitra alone, so the narrowing is done by the store and not left to the service.
        const QJsonArray records {recordJson(4, "Dev", "present")};
        f.fake.script("GET", "/admin/attendance",
                      FakeReply::json(200, QJsonObject {{"attendance", records}}));
        run(f.store->loadAdminAttendance("2024-05-01", search));
        QCOMPARE(namesOf(f.store->students().attendanceRecords), rows);
        // The service is given the search as typed.
        QCOMPARE(f.fake.lastRequest("GET", "/admin/attendance")->query.queryItemValue("search"), search);
    }

    // With no students held, the store asks for them first. When that fails too, there is nothing
    // to join with, so the service's rows are shown as they came: the stranger stays, and the
    // search "zzz", which matches neither row, is not applied.
    void attendanceWithoutStudentsShowsTheServiceRows()
    {
        StoreFixture f;
        f.signIn();
        f.fake.script("GET", "/admin/students", FakeReply::json(500, QJsonObject {}));
        const QJsonArray records {recordJson(4, "Dev", "present"), recordJson(99, "Stranger", "absent")};
        f.fake.script("GET", "/admin/attendance",
                      FakeReply::json(200, QJsonObject {{"attendance", records}}));
        run(f.store->loadAdminAttendance("2024-05-01", QString("zzz")));
        QCOMPARE(namesOf(f.store->students().attendanceRecords),
                 (QStringList {"Dev:present", "Stranger:absent"}));
        // Being first in the record shows that the student list was asked for before the
        // attendance.
        QCOMPARE(f.fake.requests().first().path, QString("/api/admin/students"));
        // The attendance load that succeeds afterwards does not wipe the text left by the failed
        // student load.
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load student list."));
    }

    void failedAttendanceKeepsTheLastSheet_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused") << QByteArray(R"({"message":"x"})") << 500 << "Failed to load attendance.";
        // A good status with a number where a record object belongs. The empty last column tells
        // the test to check only that some text is set, not which.
        QTest::newRow("malformed") << QByteArray(R"({"attendance":[1]})") << 200 << "";
    }
    void failedAttendanceKeepsTheLastSheet()
    {
        QFETCH(QByteArray, body);
        QFETCH(int, status);
        QFETCH(QString, shown);
        StoreFixture f;
        f.signIn();
        seed(f.store).students().adminStudents = fiveStudents();
        f.fake.script("GET", "/admin/attendance",
                      FakeReply::json(
                          200, QJsonObject {{"attendance", QJsonArray {recordJson(2, "Bilal", "present")}}}));
        run(f.store->loadAdminAttendance("2024-05-01"));
        // Held by value, so it keeps the first sheet whatever the store does with its own list
        // later.
        const auto sheet = f.store->students().attendanceRecords;

        f.fake.clearScripts();
        f.fake.script("GET", "/admin/attendance", FakeReply::raw(status, body, "application/json"));
        f.notifications = 0;
        // Another day is requested on purpose: the sheet that stays is the one of the day before.
        run(f.store->loadAdminAttendance("2024-05-02"));
        // No sheet of absent students is made up for a day that could not be read.
        QCOMPARE(f.store->students().attendanceRecords, sheet);
        QVERIFY(f.store->errorMessage());
        if (!shown.isEmpty())
            QCOMPARE(*f.store->errorMessage(), shown);
        QCOMPARE(f.notifications, 0);
    }

    // --- actions ---

    void actionSucceeds_data() { m_actions.addRows(); }
    void actionSucceeds()
    {
        QFETCH(int, row);
        m_actions.checkSuccess(row);
    }

    // Uses the same rows as the success test, so a case added to the table is run both ways.
    void actionFails_data() { m_actions.addRows(); }
    void actionFails()
    {
        QFETCH(int, row);
        m_actions.checkFailure(row);
    }

    // An action and its reload are judged apart. First both succeed and an older error must
    // survive them; then the action succeeds while its reload fails.
    void actionsKeepAnEarlierErrorAndReloadedData()
    {
        StoreFixture f;
        f.signIn();
        seed(f.store).setErrorMessage(QString("Earlier failure"));
        f.fake.script("DELETE", "/admin/students/7", FakeReply::json(200, QJsonObject {}));
        f.fake.script(
            "GET", "/admin/students",
            FakeReply::json(200, QJsonObject {{"students", QJsonArray {studentJson(8, "B", "9")}}}));
        // The first value is the member of the result, the second call unwraps the optional in it.
        // An empty optional throws there and so cannot pass for a plain false.
        QVERIFY(run(f.store->deleteStudent(f.store->branchStamp(), 7)).value.value());
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Earlier failure"));
        QCOMPARE(f.store->students().adminStudents.size(), 1);
        QCOMPARE(f.store->students().adminStudents.first().id, 8);

        // A reload that fails does not fail the action; its text is there when the flag drops.
        seed(f.store).setErrorMessage(std::nullopt);
        f.fake.script("GET", "/admin/students", FakeReply::json(500, QJsonObject {}));
        std::optional<QString> textWhenDone;
        // Notes the text only in notifications that arrive with the loading flag down. A listener
        // that reads the error at that moment must already find it, so the text has to be set
        // before the flag drops.
        QObject::connect(f.store.get(), &LibraryStore::changed, [&]() {
            if (!f.store->busy().isLoading)
                textWhenDone = f.store->errorMessage();
        });
        QVERIFY(run(f.store->deleteStudent(f.store->branchStamp(), 7)).value.value());
        QCOMPARE(textWhenDone, std::optional<QString>("Failed to load student list."));
        // Still the one student from the first reload, as a failed reload keeps the list.
        QCOMPARE(f.store->students().adminStudents.size(), 1);
    }

    // The search narrows the sheet to one row, and the reload after the update brings back all
    // five: the search of the earlier load is not remembered.
    void updateAttendanceReloadsTheDayWithoutSearch()
    {
        StoreFixture f;
        f.signIn();
        seed(f.store).students().adminStudents = fiveStudents();
        f.fake.script("POST", "/admin/attendance/update", FakeReply::json(200, QJsonObject {}));
        f.fake.script("GET", "/admin/attendance",
                      FakeReply::json(
                          200, QJsonObject {{"attendance", QJsonArray {recordJson(3, "Chitra", "leave")}}}));
        run(f.store->loadAdminAttendance("2024-05-01", QString("chi")));
        QCOMPARE(f.store->students().attendanceRecords.size(), 1);
        QVERIFY(
            run(f.store->updateAttendance(f.store->branchStamp(), 3, "2024-05-01", "leave")).value.value());
        const auto reload = f.fake.lastRequest("GET", "/admin/attendance");
        // Comparing the complete query, not just the date, makes a leftover search parameter fail
        // the test.
        QCOMPARE(reload->query.query(QUrl::FullyEncoded), QString("date=2024-05-01"));
        QCOMPARE(f.store->students().attendanceRecords.size(), 5);
    }

    void deleteStaffMemberEditsTheRawList()
    {
        StoreFixture f;
        f.signIn();
        // Id 5 occurs twice, so the test can tell removing every matching row from removing the
        // first one found.
        seed(f.store).staffMedia().staffList
            = {QJsonObject {{"id", 5}}, QJsonObject {{"id", 6}}, QJsonObject {{"id", 5}, {"dup", true}}};
        seed(f.store).staffMedia().staffUsers = {User::fromJson(QJsonObject {{"id", 5}})};
        f.fake.script("DELETE", "/admin/staff/5", FakeReply::json(404, QJsonObject {}));
        QVERIFY(!run(f.store->deleteStaffMember(f.store->branchStamp(), 5)).value.value());
        // A refused delete must leave the list untouched, so the edit may happen only after the
        // service has agreed.
        QCOMPARE(f.store->staffMedia().staffList.size(), 3);

        f.fake.script("DELETE", "/admin/staff/5", FakeReply::json(200, QJsonObject {}));
        QVERIFY(run(f.store->deleteStaffMember(f.store->branchStamp(), 5)).value.value());
        QCOMPARE(f.store->staffMedia().staffList, (QList<QJsonObject> {QJsonObject {{"id", 6}}}));
        // The parsed users are not edited along with the raw rows; user 5 is still there after the
        // delete.
        QCOMPARE(f.store->staffMedia().staffUsers.size(), 1);
        QCOMPARE(f.fake.requests().size(), 2); // no reload
    }

    // The total comes from the service as loose JSON, so it is lowered only when it is a usable
    // count: 3 becomes 2, 0 does not go below zero, and text, a fraction or a huge number is left
    // as it was.
    void deleteRatingLowersTheCount_data()
    {
        QTest::addColumn<QJsonValue>("total");
        QTest::addColumn<QJsonValue>("after");
        QTest::newRow("above zero") << QJsonValue(3) << QJsonValue(2);
        QTest::newRow("zero") << QJsonValue(0) << QJsonValue(0);
        QTest::newRow("text") << QJsonValue("3") << QJsonValue("3");
        QTest::newRow("fraction") << QJsonValue(2.5) << QJsonValue(2.5);
        // Larger than any built-in integer type can hold, and converting such a double to an
        // integer is undefined in C++, so the range has to be checked before any conversion.
        QTest::newRow("beyond any count") << QJsonValue(1e300) << QJsonValue(1e300);
        // Undefined is what a QJsonObject returns for a key it does not have, so this row says
        // that the key is absent before and must not be created by the delete.
        QTest::newRow("absent") << QJsonValue(QJsonValue::Undefined) << QJsonValue(QJsonValue::Undefined);
    }
    void deleteRatingLowersTheCount()
    {
        QFETCH(QJsonValue, total);
        QFETCH(QJsonValue, after);
        StoreFixture f;
        f.signIn();
        QJsonObject data {{"avg_rating", 4}};
        if (!total.isUndefined())
            data.insert("total_ratings", total);
        seed(f.store).staffMedia().adminRatingsData = data;
        // The list length differs from the total on purpose. With a total of 3 and two rows, the
        // expected 2 can only come from lowering the total; counting the remaining rows would give
        // 1.
        seed(f.store).staffMedia().adminRatings = {QJsonObject {{"id", 3}}, QJsonObject {{"id", 4}}};
        f.fake.script("DELETE", "/admin/ratings/3", FakeReply::json(200, QJsonObject {}));
        QVERIFY(run(f.store->deleteStudentRating(f.store->branchStamp(), 3)).value.value());
        QCOMPARE(f.store->staffMedia().adminRatings, (QList<QJsonObject> {QJsonObject {{"id", 4}}}));
        QCOMPARE(f.store->staffMedia().adminRatingsData->value("total_ratings"), after);
    }

    // The summary stays unset when there was none, and the rating is still taken out of the list.
    void deleteRatingWithoutSummary()
    {
        StoreFixture f;
        f.signIn();
        seed(f.store).staffMedia().adminRatings = {QJsonObject {{"id", 3}}};
        f.fake.script("DELETE", "/admin/ratings/3", FakeReply::json(200, QJsonObject {}));
        QVERIFY(run(f.store->deleteStudentRating(f.store->branchStamp(), 3)).value.value());
        QVERIFY(!f.store->staffMedia().adminRatingsData);
        QVERIFY(f.store->staffMedia().adminRatings.isEmpty());
    }

    // --- replies from before a logout ---

    void loaderReplyAfterLogoutIsDropped()
    {
        StoreFixture f;
        f.signIn();
        seed(f.store).api()->token = "adm";
        f.fake.script(
            "GET", "/admin/students",
            FakeReply::json(200, QJsonObject {{"students", QJsonArray {studentJson(1, "A", "9")}}}, 150));
        f.fake.script("GET", "/admin/staff", FakeReply::json(500, QJsonObject {}, 150));
        // QCoro tasks start running when called, so both requests are under way before the logout.
        // One reply would fill a list and the other would set an error, which covers both things a
        // late reply could change.
        auto students = f.store->loadAdminStudents();
        auto staff = f.store->loadStaff();
        f.store->logout();
        // The logout may notify by itself; counting from here leaves only what the late replies
        // cause.
        f.notifications = 0;
        // Tasks can be moved but not copied, so each is handed over for its run.
        run(std::move(students));
        run(std::move(staff));
        QVERIFY(f.store->students().adminStudents.isEmpty());
        QVERIFY(!f.store->errorMessage());
        QCOMPARE(f.notifications, 0);
    }

    void actionReplyAfterLogoutIsDropped()
    {
        StoreFixture f;
        f.signIn();
        seed(f.store).api()->token = "adm";
        f.fake.script("POST", "/admin/staff", FakeReply::json(422, QJsonObject {{"message", "Late"}}, 150));
        f.fake.script("DELETE", "/admin/ratings/3", FakeReply::json(200, QJsonObject {}, 150));
        // Both actions take their stamp before the logout, so they belong to the session that is
        // about to end.
        auto create = f.store->createStaffMember(f.store->branchStamp(),
                                                 {.name = "Ravi", .email = "r@x.in", .mobile = ""});
        auto remove = f.store->deleteStudentRating(f.store->branchStamp(), 3);
        f.store->logout();
        // The row has the same id as the rating being deleted, so a late edit of the list would be
        // seen as an empty list.
        seed(f.store).staffMedia().adminRatings = {QJsonObject {{"id", 3}}}; // loaded by the next session
        QVERIFY(!run(std::move(create)).value.value());
        run(std::move(remove));
        QVERIFY(!f.store->errorMessage());
        QCOMPARE(f.store->staffMedia().adminRatings.size(), 1);
        // The sign-in screen must not stay disabled.
        QVERIFY(!f.store->busy().isLoading);
        // No staff list is fetched on behalf of the ended session.
        QCOMPARE(f.fake.requestsTo("GET", "/admin/staff").size(), 0);
    }

    // A reload of a long list is compared with the store's list on the worker: the same list keeps the
    // store's (and notifies nobody of the students), a changed one replaces it, and one whose session
    // ended while the worker compared is dropped.
    void longReloadIsComparedOnTheWorker_data()
    {
        // The word selects both the second reply and whether a logout happens while the worker is
        // held.
        QTest::addColumn<QString>("change");
        QTest::newRow("same list") << "same";
        QTest::newRow("one student renamed") << "renamed";
        QTest::newRow("logout meanwhile") << "logout";
    }
    void longReloadIsComparedOnTheWorker()
    {
        QFETCH(QString, change);
        // Long enough to be compared there, short enough to be read here: the comparison is the one job.
        constexpr int count = int(store_support::compareOffThreadRecords) + 500;
        // Needs no capture for count because it is a constexpr whose value alone is used. Only the
        // first student's name varies: "S1" fits the pattern of the others, so two such replies
        // are equal, while "Renamed" differs in a single row.
        const auto reply = [](const QString &first) {
            QJsonArray students;
            for (int i = 1; i <= count; ++i)
                students.append(studentJson(i, i == 1 ? first : QStringLiteral("S%1").arg(i), "9"));
            return FakeReply::json(200, QJsonObject {{"students", students}});
        };
        StoreFixture f;
        f.signIn();
        seed(f.store).api()->token = "adm";
        // Two replies for the same path, scripted in the order the two loads use them.
        f.fake.script("GET", "/admin/students", reply("S1"));
        f.fake.script("GET", "/admin/students", reply(change == "renamed" ? "Renamed" : "S1"));
        run(f.store->loadAdminStudents());
        QCOMPARE(f.store->students().adminStudents.size(), count);
        // Shares its storage with the store's list. Keeping this copy alive lets the test see
        // later whether the store held on to that very list or took an equal new one.
        const QList<StudentModel> first = f.store->students().adminStudents;

        // The worker waits until the store has handed it the comparison (and is let go however this ends).
        const auto gate = std::make_shared<QSemaphore>();
        // The semaphore starts empty, so this job blocks the worker and the comparison has to
        // queue behind it. The job owns a share of the semaphore because it may outlast this
        // function.
        OffThreadJob::release([gate] { gate->acquire(); });
        // If a check below fails and the function returns early, this is the release that frees
        // the worker. On the normal path it merely adds a second permit that nobody takes.
        const auto open = qScopeGuard([gate] { gate->release(); });
        int students = 0;
        // Counts only the notifications that name the students, since others may still be sent
        // when the list is unchanged.
        QObject::connect(f.store.get(), &LibraryStore::areasChanged, [&students](StoreAreas areas) {
            students += areas.testFlag(StoreArea::Students) ? 1 : 0;
        });
        f.notifications = 0;
        auto reload = f.store->loadAdminStudents();
        // Keeps the event loop turning until the store owns a job, the sign that the reply has
        // been read and the comparison handed over. Logging out sooner would test a late reply,
        // not a late comparison.
        QTRY_VERIFY(!f.store->findChildren<OffThreadJob *>(QString(), Qt::FindDirectChildrenOnly).isEmpty());
        if (change == "logout") {
            f.store->logout();
            f.notifications = 0;
        }
        // Must come before the run below, which would otherwise wait for a comparison that cannot
        // start.
        gate->release();
        run(std::move(reload));

        if (change == "same") {
            // Stricter than equality: an equal list with its own storage would fail, so the store
            // must have kept the list it had.
            QVERIFY(f.store->students().adminStudents.isSharedWith(first));
            QCOMPARE(students, 0);
        } else if (change == "renamed") {
            QCOMPARE(f.store->students().adminStudents.size(), count);
            QCOMPARE(f.store->students().adminStudents.first().name, QString("Renamed"));
            QCOMPARE(students, 1);
        } else {
            // The logout emptied the list, and the comparison that finished afterwards must
            // neither fill it again nor notify anyone.
            QVERIFY(f.store->students().adminStudents.isEmpty());
            QCOMPARE(f.notifications, 0);
        }
    }

private:
    // Built once with the test object, so the success and failure tests index the same cases.
    ActionTable m_actions {actionCases()};
};

// Runs the tests with a QCoreApplication, which provides the event loop the replies need without
// any display. The moc file has to be included below because the Q_OBJECT class is defined in a
// source file.
QTEST_GUILESS_MAIN(StoreAdminPeopleTest)
#include "test_store_admin_people.moc"
