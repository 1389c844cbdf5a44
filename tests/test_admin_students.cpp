/*
 * Drives the students tab of the admin dashboard against a fake service and checks what the user
 * would see and what would be sent. Each screen test builds a StudentsScreen, which scripts the
 * student list, opens the dashboard on the tab and waits until the list is filled. The tests then
 * type, choose and click on the real widgets, and compare the list, the filter state kept on the
 * dashboard, the requests recorded by the fake and the snack bar history. A reply has to be
 * scripted before the action that asks for it, and most checks poll because answers and repaints
 * arrive through the event loop.
 */
#include "support/admin_dashboard_host.h"
#include "support/store_seed.h"

#include "platform/service_pages.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/students_tab.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/pull_to_refresh_area.h"
#include "views/widgets/snack_bar.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QToolButton>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Position of the students tab as the dashboard numbers it; the same number opens the tab, checks
// that it has loaded and navigates back to it.
constexpr int kStudentsTab = 5;

// The ids run from 1 in list order, so student N sits at index N - 1; the toggle test relies on
// this. The four differ in status on purpose: none given, "inactive", "Inactive" and "suspended".
// Priya's e-mail contains "rohan", so a search that looked at e-mails would wrongly show her next
// to ROHAN Mehta.
QList<QJsonObject> branchStudents()
{
    return {
        studentJson(
            1, "Asha Verma", "9876543210",
            {{"email", "asha@example.in"},
             {"student_code", "STU-001"},
             {"branch_name", "Central"},
             {"wallet_balance", 250.5},
             {"active_booking",
              QJsonObject {{"end_date", "2025-06-30"}, {"seat_number", "A-4"}, {"plan_name", "Monthly"}}}}),
        studentJson(2, "ROHAN Mehta", "9123456789", {{"status", "inactive"}, {"student_code", "STU-002"}}),
        studentJson(3, "Priya Nair", "8800112233",
                    {{"status", "Inactive"},
                     {"email", "rohan.fan@example.in"},
                     {"active_booking", QJsonObject {{"end_date_raw", "2025-07-01"}, {"seat_number", 12}}}}),
        studentJson(4, "Kabir Singh", "7012345678", {{"status", "suspended"}}),
    };
}

// An admin screen opened on the students tab, with short ways to reach its widgets. When the
// constructor returns without a failure, the tab exists and its list holds every scripted student,
// so a test can act at once.
struct StudentsScreen : AdminScreen
{
    explicit StudentsScreen(QList<QJsonObject> students = branchStudents(), QSize size = QSize(1100, 760),
                            QList<QJsonObject> requests = {})
        : AdminScreen(kStudentsTab, size, [&](FakeService &fake) { scriptStudents(fake, students); })
    {
        // Requests are put straight into the store instead of being scripted as a reply. Tests
        // that pass some call rebuild() on the dashboard afterwards, so that the registration box
        // is drawn from them.
        seed(f.store).students().registrationRequests = requests;
        QTRY_VERIFY(dashboard->isTabLoaded(kStudentsTab));
        QTRY_VERIFY(tab<StudentsTab>() != nullptr);
        // Without this wait a test could type or click while the list is still empty, and a filter
        // check would compare against nothing.
        QTRY_COMPARE(list()->totalCount(), int(students.size()));
    }
    // This and the accessors below look the widget up on each call and keep no pointer, because
    // the tab is built anew when the user leaves it and comes back.
    StudentsTab *students() const { return tab<StudentsTab>(); }
    RecordList *list() const { return students()->list(); }
    QLineEdit *search() const { return students()->findChild<QLineEdit *>("studentSearch"); }
    QComboBox *status() const { return students()->findChild<QComboBox *>("statusFilter"); }
    QToolButton *clear() const { return students()->findChild<QToolButton *>("clearFiltersButton"); }
    // Picks a filter by its stored data ("all", "active", "inactive"), not by its visible label,
    // so a change of wording does not break the tests.
    void choose(const QString &value)
    {
        QComboBox *box = status();
        const int index = box->findData(value);
        box->setCurrentIndex(index);
        // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so
        // the signal is sent by hand to imitate that choice.
        emit box->activated(index);
    }
};

// Waits for the confirm dialog to appear over the screen and returns it, or null after the
// timeout.
ConfirmDialog *openQuestion(const AdminScreen &screen)
{
    ConfirmDialog *dialog = nullptr;
    // QTRY_VERIFY leaves the enclosing function with a bare return, which does not compile in a
    // function that returns a pointer. The lambda gives it a void function to leave.
    [&] { QTRY_VERIFY((dialog = screen.overlay<ConfirmDialog>()) != nullptr); }();
    return dialog;
}

} // namespace

// QtTest runs each private slot as a test, apart from init() and the slots ending in _data. Those
// fill a table, and the slot of the same name without the ending runs once per row.
class AdminStudentsTest : public QObject
{
    Q_OBJECT
private slots:
    // The history is static and outlives a screen. It is emptied before every test and every data
    // row, so that a check for "no message" is not upset by an earlier one.
    void init() { SnackBar::clearHistory(); }

    // What a card shows, from the record alone.
    void cardShowsTheRecord_data()
    {
        QTest::addColumn<QJsonObject>("json");
        QTest::addColumn<QStringList>("badges");
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("chips");
        QTest::addColumn<QString>("balance");
        QTest::addColumn<QString>("toggle");

        // The record has no status field and still counts as active. The code comes first among
        // the badges, in parentheses, and 250.5 is written with two decimals.
        QTest::newRow("full record") << branchStudents().at(0) << QStringList {"(STU-001)", "ACTIVE"}
                                     << QStringList {"asha@example.in", "Mobile: 9876543210 • Central"}
                                     << QStringList {"Valid till 2025-06-30", "Seat: A-4 (Monthly)"}
                                     << "Fee Balance: ₹250.50"
                                     << "Deactivate Student";
        QTest::newRow("no booking, no balance")
            << studentJson(9, "Meera", "9000000001", {{"status", "inactive"}}) << QStringList {"INACTIVE"}
            << QStringList {"Mobile: 9000000001"} << QStringList {"No Active Membership", "No active booking"}
            << "Fee Balance: ₹0.00"
            << "Activate Student";
        // The end date falls back to end_date_raw, and a numeric seat prints as "12" with no
        // parentheses when there is no plan. "Inactive" is upper-cased for the badge, but the
        // toggle compares the exact text, so the card reads INACTIVE and still offers "Deactivate
        // Student".
        QTest::newRow("raw end date, seat without plan, status in other case")
            << branchStudents().at(2) << QStringList {"INACTIVE"}
            << QStringList {"rohan.fan@example.in", "Mobile: 8800112233"}
            << QStringList {"Valid till 2025-07-01", "Seat: 12"} << "Fee Balance: ₹0.00"
            << "Deactivate Student";
        // Empty strings count as absent: no "()" badge and no blank e-mail line. A null end date
        // means no membership, and a booking without a seat reads as no booking, even though it
        // names a plan.
        QTest::newRow("empty code and e-mail, unknown status")
            << studentJson(
                   8, "Dev", "9000000002",
                   {{"status", "suspended"},
                    {"student_code", ""},
                    {"email", ""},
                    {"wallet_balance", 7.5},
                    {"active_booking", QJsonObject {{"end_date", QJsonValue::Null}, {"plan_name", "Gold"}}}})
            << QStringList {"SUSPENDED"} << QStringList {"Mobile: 9000000002"}
            << QStringList {"No Active Membership", "No active booking"} << "Fee Balance: ₹7.50"
            << "Deactivate Student";
    }
    void cardShowsTheRecord()
    {
        QFETCH(QJsonObject, json);
        QFETCH(QStringList, badges);
        QFETCH(QStringList, lines);
        QFETCH(QStringList, chips);
        QFETCH(QString, balance);
        QFETCH(QString, toggle);
        // The card is built from the parsed model alone, so this test needs neither a dashboard
        // nor a fake service.
        const StudentModel student = StudentModel::fromJson(json);
        const RecordRow row = studentCardRow(student);
        QCOMPARE(row.title, student.name);
        QStringList shownBadges, shownLines, shownChips;
        for (const auto &badge : row.badges)
            shownBadges << badge.text;
        for (const auto &line : row.subtitles)
            shownLines << line.text;
        for (const auto &chip : row.tags)
            shownChips << chip.text;
        QCOMPARE(shownBadges, badges);
        QCOMPARE(shownLines, lines);
        QCOMPARE(shownChips, chips);
        QCOMPARE(row.trailingText, balance);
        // Red only for exactly "inactive"; every other status is green.
        const QColor statusColor = row.badges.last().color;
        QCOMPARE(statusColor,
                 student.status == "inactive" ? AppTheme::errorColor() : AppTheme::successColor());
        QStringList tips;
        for (const auto &action : row.actions)
            tips << action.toolTip;
        // Fixes the order of the buttons as well as their wording; only the fifth changes with the
        // status. The extra parentheses keep the commas inside the braces from being read as macro
        // arguments.
        QCOMPARE(tips,
                 (QStringList {"Manual Fee Payment", "Process Fee Refund", "View Profile",
                               "Edit Student Details", toggle, "Delete Student"}));
    }

    void searchAndStatusFilterTheList_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QStringList>("shown");
        QTest::addColumn<bool>("clearOffered");

        const QStringList all {"Asha Verma", "ROHAN Mehta", "Priya Nair", "Kabir Singh"};
        QTest::newRow("nothing") << ""
                                 << "all" << all << false;
        QTest::newRow("lower case finds any case") << "rohan"
                                                   << "all" << QStringList {"ROHAN Mehta"} << true;
        // "1234" sits inside 9123456789 and 7012345678, but not in 9876543210 or 8800112233, so a
        // match may begin anywhere in the number.
        QTest::newRow("digits of a mobile") << "1234"
                                            << "all" << QStringList {"ROHAN Mehta", "Kabir Singh"} << true;
        // "Asha Verma" joined to "9876543210" would contain "verma98". Name and mobile therefore
        // have to be searched one by one, not as one glued string.
        QTest::newRow("a name and a mobile are not one text") << "verma98"
                                                              << "all" << QStringList {} << true;
        QTest::newRow("e-mail finds nobody") << "asha@example"
                                             << "all" << QStringList {} << true;
        QTest::newRow("code finds nobody") << "STU-001"
                                           << "all" << QStringList {} << true;
        // The query is trimmed before use, so three blanks become an empty search: every student
        // stays and no clear button is offered.
        QTest::newRow("blanks only are no search") << "   "
                                                   << "all" << all << false;
        QTest::newRow("blanks around are dropped") << "  priya "
                                                   << "all" << QStringList {"Priya Nair"} << true;
        // Priya's "Inactive" differs in case and is left out, in line with the exact comparison
        // behind the toggle button.
        QTest::newRow("inactive is exact") << ""
                                           << "inactive" << QStringList {"ROHAN Mehta"} << true;
        // Asha passes because a missing status counts as active. "Inactive" and "suspended" fall
        // under neither filter and show up only with "all".
        QTest::newRow("active leaves out other statuses") << ""
                                                          << "active" << QStringList {"Asha Verma"} << true;
        // All four names contain an "a", so the search alone would keep everyone; the status
        // filter then narrows the list to one.
        QTest::newRow("both at once") << "a"
                                      << "inactive" << QStringList {"ROHAN Mehta"} << true;
    }
    void searchAndStatusFilterTheList()
    {
        QFETCH(QString, typed);
        QFETCH(QString, status);
        QFETCH(QStringList, shown);
        QFETCH(bool, clearOffered);
        StudentsScreen s;
        typeInto(s.search(), typed);
        s.choose(status);
        QCOMPARE(shownTitles(s.list()), shown);
        // The dashboard holds the trimmed text, not what was typed: "  priya " is kept as "priya".
        QCOMPARE(s.dashboard->_searchQuery, typed.trimmed());
        QCOMPARE(s.dashboard->_statusFilter, status);
        QCOMPARE(s.clear()->isVisible(), clearOffered);
        // An empty result has to show the empty card, and a result with rows must not.
        QCOMPARE(s.list()->isShowingEmptyState(), shown.isEmpty());
        if (shown.isEmpty()) {
            QCOMPARE(s.list()->emptyState()->title(), QString("No matching students found."));
            QCOMPARE(s.list()->emptyState()->hint(),
                     QString("Try adjusting your search criteria or filter options."));
        }
    }

    // The filter outlives the tab; the field shows it again, and clearing empties both.
    void filtersSurviveAnotherTabAndClearTogether()
    {
        StudentsScreen s;
        typeInto(s.search(), "  asha");
        s.choose("active");
        // Any other tab would do here. Waiting until the students tab is gone makes sure that the
        // next wait finds the newly built tab and not the one being left.
        s.dashboard->_navigateToTab(16);
        QTRY_VERIFY(s.tab<StudentsTab>() == nullptr);
        s.dashboard->_navigateToTab(kStudentsTab);
        QTRY_VERIFY(s.tab<StudentsTab>() != nullptr);
        // The field was typed as "  asha" but is refilled from the dashboard's trimmed query, so
        // the blanks do not come back.
        QCOMPARE(s.search()->text(), QString("asha"));
        QCOMPARE(s.status()->currentData().toString(), QString("active"));
        QCOMPARE(shownTitles(s.list()), QStringList {"Asha Verma"});
        QVERIFY(s.clear()->isVisible());

        QTest::mouseClick(s.clear(), Qt::LeftButton);
        QCOMPARE(s.dashboard->_searchQuery, QString());
        QCOMPARE(s.dashboard->_statusFilter, QString("all"));
        QCOMPARE(s.search()->text(), QString());
        QCOMPARE(s.status()->currentData().toString(), QString("all"));
        QCOMPARE(s.list()->shownCount(), 4);
        QVERIFY(!s.clear()->isVisible());
    }

    // A reload under a typed search filters what changed: a student renamed into the search shows, one
    // renamed out of it goes, one whose mobile now matches shows, and the others stay as they were.
    void aReloadKeepsTheSearchOverWhatChanged()
    {
        StudentsScreen s;
        typeInto(s.search(), "asha");
        QCOMPARE(shownTitles(s.list()), QStringList {"Asha Verma"});
        QList<QJsonObject> reloaded = branchStudents();
        reloaded[0]["name"] = "Aarti Verma";
        reloaded[1]["name"] = "Rohan Asha Mehta";
        // Letters in the mobile let the same query match this student through the mobile alone,
        // since "Kabir Singh" does not contain it.
        reloaded[3]["mobile"] = "asha-desk";
        scriptStudents(s.f.fake, reloaded);
        run(s.f.store->loadAdminStudents());
        QTRY_COMPARE(shownTitles(s.list()), (QStringList {"Rohan Asha Mehta", "Kabir Singh"}));
        // totalCount() ignores the filter: two rows are shown, but all four students are still
        // held.
        QCOMPARE(s.list()->totalCount(), 4);
    }

    void emptyStoreShowsTheEmptyCard()
    {
        // With no search and no filter set, the empty list shows the same text as a search without
        // a match.
        StudentsScreen s({}, QSize(360, 640));
        QVERIFY(s.list()->isShowingEmptyState());
        QCOMPARE(s.list()->emptyState()->title(), QString("No matching students found."));
        s.shot("admin_students_empty_360");
    }

    // The box counts every request, lists five, and each icon decides one at once.
    void registrationBoxListsFiveAndDecides()
    {
        QList<QJsonObject> requests;
        for (int i = 1; i <= 7; ++i)
            requests.append(
                {{"id", 40 + i}, {"name", QString("Applicant %1").arg(i)}, {"mobile", "98000000%1"}});
        // Index 1 is request 42 and index 2 is request 43. A missing name is replaced by
        // "Unknown", while a missing mobile leaves the separator with nothing after it.
        requests[1].remove("name");
        requests[2].remove("mobile");
        StudentsScreen s(branchStudents(), QSize(1100, 760), requests);
        s.dashboard->rebuild();
        BREVANTA_FIND(title, QLabel, s.students(), "registrationTitle");
        QTRY_VERIFY(title->isVisible());
        QCOMPARE(title->text(), QString("Pending Registration Requests (7)"));
        const auto texts = s.students()->findChildren<ElidedLabel *>("registrationText");
        QCOMPARE(texts.size(), 5);
        QCOMPARE(texts.at(0)->fullText(), QString("Applicant 1 • 98000000%1"));
        QCOMPARE(texts.at(1)->fullText(), QString("Unknown • 98000000%1"));
        QCOMPARE(texts.at(2)->fullText(), QString("Applicant 3 • "));
        s.shot("admin_students_requests_1100");

        s.f.fake.script("PATCH", "/admin/registration-requests/41/approve",
                        FakeReply::json(200, QJsonObject()));
        s.f.fake.script("PATCH", "/admin/registration-requests/42/reject",
                        FakeReply::json(200, QJsonObject()));
        // The list fetched after a decision leaves out the first two of the seven requests. Ids 43
        // to 47 remain, which is why the title is expected to drop from 7 to 5.
        s.f.fake.script(
            "GET", "/admin/registration-requests",
            FakeReply::json(200, QJsonObject {{"registration_requests", toArray(requests.mid(2))}}));
        BREVANTA_FIND(row0, QWidget, s.students(), "registrationRow0");
        BREVANTA_FIND(approve, QPushButton, row0, "approveRequest");
        QTest::mouseClick(approve, Qt::LeftButton);
        QTRY_COMPARE(s.f.fake.requestsTo("PATCH", "/admin/registration-requests/41/approve").size(), 1);
        QTRY_COMPARE(title->text(), QString("Pending Registration Requests (5)"));
        // Looked up only after the title has changed, so that the row belongs to the reloaded
        // requests and not to the ones shown before.
        BREVANTA_FIND(row1, QWidget, s.students(), "registrationRow1");
        BREVANTA_FIND(reject, QPushButton, row1, "rejectRequest");
        QTest::mouseClick(reject, Qt::LeftButton);
        // The rows now start at 43, so row 1 is request 44. A box that kept its old rows would
        // have sent 42.
        QTRY_COMPARE(s.f.fake.requestsTo("PATCH", "/admin/registration-requests/44/reject").size(), 1);
        QVERIFY(SnackBar::history().isEmpty());
    }

    // A request decided in the box stays held on the registrations tab until its answer, and the other way
    // round: one guard per request, not one per tab.
    void aDecisionHoldsTheRequestOnEveryTab()
    {
        const QList<QJsonObject> requests {{{"id", 41}, {"name", "Applicant"}, {"mobile", "9800000001"}}};
        StudentsScreen s(branchStudents(), QSize(1100, 760), requests);
        s.dashboard->rebuild();
        waitUntilStill(s.dashboard.get());
        // The approval must still be unanswered when the test reaches the other tab; otherwise the
        // row there would no longer be busy and the check would miss its point.
        s.f.fake.script("PATCH", "/admin/registration-requests/41/approve",
                        FakeReply::json(200, QJsonObject {}, 400));
        // The reloaded list still contains request 41, so its row stays in place and the end of
        // its busy state can be observed.
        s.f.fake.script("GET", "/admin/registration-requests",
                        FakeReply::json(200, QJsonObject {{"registration_requests", toArray(requests)}}));
        BREVANTA_FIND(row, QWidget, s.students(), "registrationRow0");
        BREVANTA_FIND(approve, QPushButton, row, "approveRequest");
        QTRY_VERIFY(approve->isVisible());
        QTest::mouseClick(approve, Qt::LeftButton);
        QTRY_VERIFY(!approve->isEnabled());

        s.dashboard->_navigateToTab(6);
        RecordList *panelList = nullptr;
        // QTRY_VERIFY evaluates its expression again on each try, so the assignment inside it
        // picks up the list as soon as the new tab has one.
        QTRY_VERIFY(s.dashboard->currentTab()
                    && (panelList = s.dashboard->currentTab()->findChild<RecordList *>()) != nullptr);
        QTRY_COMPARE(panelList->totalCount(), 1);
        QVERIFY(panelList->isRowBusy(QStringLiteral("41")));
        // A busy row offers no button to click; a click where it stood sends nothing either.
        clickRowAction(panelList, QStringLiteral("41"), QStringLiteral("approve"));
        QTRY_VERIFY(!panelList->isRowBusy(QStringLiteral("41")));
        // Counted after the row is free again, so a second request from the click on the busy row
        // would show up here.
        QCOMPARE(s.f.fake.requestsTo("PATCH", "/admin/registration-requests/41/approve").size(), 1);
    }

    void exportOpensThePageWithoutAToken()
    {
        StudentsScreen s;
        BREVANTA_FIND(button, QPushButton, s.students(), "exportCsvButton");
        QTest::mouseClick(button, Qt::LeftButton);
        // The launcher of the test platform records the address, which lets the test read exactly
        // what would be opened.
        QCOMPARE(s.platform.launcher->launched.size(), 1);
        const QUrl url = s.platform.launcher->launched.first();
        QCOMPARE(url, studentsExportUrl());
        QCOMPARE(url.toString(), s.f.fake.rootUrl() + "/admin/students-export");
        // "adm-token" must not appear in an address that is handed to another program.
        QVERIFY(!url.toString().contains("adm-token"));
    }

    // Activate and deactivate ask first; only "Yes" sends, and the card follows the reloaded list.
    void toggleAsksThenChangesTheStatus_data()
    {
        QTest::addColumn<int>("id");
        QTest::addColumn<QString>("verb");
        QTest::addColumn<QString>("sent");
        QTest::newRow("deactivate") << 1 << "Deactivate"
                                    << "inactive";
        QTest::newRow("activate") << 2 << "Activate"
                                  << "active";
        // Student 3 has the status "Inactive". As this is not exactly "inactive", the card offers
        // to deactivate and sends "inactive".
        QTest::newRow("other case counts as active") << 3 << "Deactivate"
                                                     << "inactive";
    }
    void toggleAsksThenChangesTheStatus()
    {
        QFETCH(int, id);
        QFETCH(QString, verb);
        QFETCH(QString, sent);
        StudentsScreen s;
        const QString name = StudentModel::fromJson(branchStudents().at(id - 1)).name;
        const QString key = QString::number(id);
        const QString path = QString("/admin/students/%1/status").arg(id);
        // The answer carries the student with the old status. A badge that changes afterwards must
        // therefore come from the reloaded list, not from this reply.
        s.f.fake.script("PATCH", path,
                        FakeReply::json(200, QJsonObject {{"student", branchStudents().at(id - 1)}}, 150));

        // Dismissed: nothing is sent.
        QVERIFY(clickRowAction(s.list(), key, "toggle"));
        ConfirmDialog *question = openQuestion(s);
        QVERIFY(question);
        QCOMPARE(question->title(), verb + " Student");
        QCOMPARE(question->messageLabel()->text(),
                 QString("Are you sure you want to %1 student \"%2\"?").arg(verb, name));
        QCOMPARE(question->neutralButton()->text(), QString("No"));
        QCOMPARE(question->confirmButton()->text(), "Yes, " + verb);
        s.shot("admin_students_toggle_question_1100");
        QTest::keyClick(question, Qt::Key_Escape);
        // The old question has to be gone before the next click, or openQuestion() could return
        // the dialog that is just closing.
        QTRY_VERIFY(s.overlay<ConfirmDialog>() == nullptr);

        QVERIFY(clickRowAction(s.list(), key, "toggle"));
        question = openQuestion(s);
        QTest::mouseClick(question->neutralButton(), Qt::LeftButton);
        QTRY_VERIFY(s.overlay<ConfirmDialog>() == nullptr);

        QList<QJsonObject> after = branchStudents();
        after[id - 1]["status"] = sent;
        // Scripted before "Yes" is clicked, because the change is followed by a reload of the
        // list, which must already find the new status.
        scriptStudents(s.f.fake, after);
        QVERIFY(clickRowAction(s.list(), key, "toggle"));
        question = openQuestion(s);
        QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
        // The row's buttons rest while the change runs: a second click asks nothing and sends nothing.
        QTRY_VERIFY(s.list()->isRowBusy(key));
        QVERIFY(clickRowAction(s.list(), key, "toggle"));
        QVERIFY(s.overlay<ConfirmDialog>() == nullptr);
        QTRY_VERIFY(!s.list()->isRowBusy(key));
        // Neither the dismissed question nor "No" sent anything.
        const auto requests = s.f.fake.requestsTo("PATCH", path);
        // Three questions were opened and one click fell on a busy row, yet only the single "Yes"
        // may have sent a request.
        QCOMPARE(requests.size(), 1);
        QCOMPARE(requests.first().json(), (QJsonObject {{"status", sent}}));
        // For students 1 and 2 the badge flips. For student 3 it reads INACTIVE before and after,
        // so there the request body checked above carries the proof.
        QTRY_COMPARE(rowOfKey(s.list(), key)->badges.last().text, sent.toUpper());
        QVERIFY(SnackBar::history().isEmpty());
    }

    void deleteAsksThenMovesToTheRecycleBin()
    {
        StudentsScreen s(branchStudents(), QSize(640, 760));
        s.f.fake.script("DELETE", "/admin/students/2", FakeReply::json(200, QJsonObject()));
        QVERIFY(clickRowAction(s.list(), "2", "delete"));
        ConfirmDialog *question = openQuestion(s);
        QCOMPARE(question->title(), QString("Delete Student: ROHAN Mehta?"));
        QCOMPARE(question->messageLabel()->text(),
                 QString("Are you sure you want to delete student \"ROHAN Mehta\"?"));
        QCOMPARE(question->neutralButton()->text(), QString("Cancel"));
        QCOMPARE(question->confirmButton()->text(), QString("Delete Student"));
        s.shot("admin_students_delete_question_640");
        QTest::mouseClick(question->neutralButton(), Qt::LeftButton);
        QTRY_VERIFY(s.overlay<ConfirmDialog>() == nullptr);
        // Cancel must send nothing. Checking this before the second attempt keeps the two apart.
        QCOMPARE(s.f.fake.requestsTo("DELETE", "/admin/students/2").size(), 0);

        QList<QJsonObject> after = branchStudents();
        // Index 1 is student 2, the one being deleted; the reloaded list of three is what makes
        // the row disappear.
        after.removeAt(1);
        scriptStudents(s.f.fake, after);
        QVERIFY(clickRowAction(s.list(), "2", "delete"));
        question = openQuestion(s);
        QTest::mouseClick(question->confirmButton(), Qt::LeftButton);
        QTRY_COMPARE(s.list()->totalCount(), 3);
        QCOMPARE(s.f.fake.requestsTo("DELETE", "/admin/students/2").size(), 1);
        QTRY_VERIFY(SnackBar::last().has_value());
        QCOMPARE(SnackBar::last()->text, QString("Student \"ROHAN Mehta\" deleted successfully."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Plain);
    }

    // A refused delete keeps the student, frees the row and leaves the server's message in the
    // store, with no snack bar on top of it.
    void failedDeleteShowsOnlyTheStoreText()
    {
        StudentsScreen s;
        s.f.fake.script("DELETE", "/admin/students/1",
                        FakeReply::json(422, QJsonObject {{"message", "Student has an active booking."}}));
        QVERIFY(clickRowAction(s.list(), "1", "delete"));
        QTest::mouseClick(openQuestion(s)->confirmButton(), Qt::LeftButton);
        // Waiting for the request first matters: a row is also not busy before the delete has
        // begun, so the next check alone could pass too early.
        QTRY_COMPARE(s.f.fake.requestsTo("DELETE", "/admin/students/1").size(), 1);
        QTRY_VERIFY(!s.list()->isRowBusy("1"));
        QCOMPARE(s.list()->totalCount(), 4);
        QCOMPARE(s.f.store->errorMessage().value_or(QString()), QString("Student has an active booking."));
        QVERIFY(SnackBar::history().isEmpty());
    }

    // At the window's smallest size the page scrolls with the cards in it, rather than leaving the list a
    // slot under the heading, filter and request box; a long name wraps instead of being cut.
    void theCardsStandInAScrollingPage()
    {
        QList<QJsonObject> students = branchStudents();
        // Students 5 and 6 differ only in the id and the length of the name, so a difference in
        // card height can only come from the wrapped name.
        students.append(studentJson(5, "Asha", "9000000005"));
        students.append(studentJson(6, "Asha Verma Krishnamurthy Raghunathan Subramaniam", "9000000005"));
        const QList<QJsonObject> requests {
            {{"id", 1}, {"name", "Walk-in Applicant"}, {"mobile", "9000011111"}},
            {{"id", 2}, {"name", "Second Applicant"}, {"mobile", "9000022222"}}};
        StudentsScreen s(students, QSize(360, 550), requests);
        s.dashboard->rebuild();
        RecordListView *view = s.list()->view();
        QTRY_VERIFY(view->isVisible());
        // Heights are measured below, so the layout must have settled first.
        waitUntilStill(s.dashboard.get());
        // A maximum of 0 means that the list has nothing to scroll by itself: it is as tall as its
        // cards, and the page around it does the scrolling.
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        int cards = 0;
        for (int row = 0; row < s.list()->proxy()->rowCount(); ++row)
            cards += view->visualRect(s.list()->proxy()->index(row, 0)).height();
        // The view must be at least as tall as all its cards together; on failure the message
        // gives both heights.
        QVERIFY2(view->height() >= cards,
                 qPrintable(QStringLiteral("%1 < %2").arg(view->height()).arg(cards)));
        QVERIFY(s.dashboard->refreshArea()->verticalScrollBar()->maximum() > 0);
        // The view shows the filtered proxy, so the index found by key in the source model has to
        // be mapped to the proxy before its rectangle can be asked for.
        const auto cardHeight = [&](const QString &key) {
            return view->visualRect(s.list()->proxy()->mapFromSource(s.list()->model()->indexOfKey(key)))
                .height();
        };
        QVERIFY2(cardHeight("6") > cardHeight("5"),
                 qPrintable(QStringLiteral("%1 / %2").arg(cardHeight("6")).arg(cardHeight("5"))));
        s.shot("admin_students_list_360x550");
    }

    void layoutAtEachWidth_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("compactRows");
        QTest::newRow("360") << QSize(360, 640) << true;
        // 699 and 700 stand on either side of the switch: rows are compact below 700 and wide from
        // 700 on.
        QTest::newRow("699") << QSize(699, 700) << true;
        QTest::newRow("700") << QSize(700, 700) << false;
        QTest::newRow("1280") << QSize(1280, 800) << false;
    }
    void layoutAtEachWidth()
    {
        QFETCH(QSize, size);
        QFETCH(bool, compactRows);
        QList<QJsonObject> requests {{{"id", 1}, {"name", "Walk-in Applicant"}, {"mobile", "9000011111"}}};
        StudentsScreen s(branchStudents(), size, requests);
        s.dashboard->rebuild();
        QTRY_COMPARE(s.list()->view()->isCompact(), compactRows);
        const QMargins padding = s.dashboard->_responsiveScreenPadding();
        // The padding switches at 600, not at 700 like the rows. At 360 it is 10, while at 699 it
        // is already 24 although the rows are still compact.
        QCOMPARE(padding.left(), size.width() < 600 ? 10 : 24);
        // Nothing of the heading is cut off at the side.
        BREVANTA_FIND(add, QPushButton, s.students(), "addStudentButton");
        // Maps the button's right edge into dashboard coordinates; at 360 it may lie at 360 at
        // most.
        QVERIFY(add->mapTo(s.dashboard.get(), QPoint(add->width(), 0)).x() <= size.width());
        s.shot(QString("admin_students_list_%1").arg(size.width()));
    }
};

// Supplies main() and runs the class. The generated .moc file is included below because the
// Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(AdminStudentsTest)
#include "test_admin_students.moc"
