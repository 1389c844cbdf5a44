/*
 * Checks the admin attendance views against a fake service: the sheet panel with its counters and
 * chips, the daily dialog of the students tab, and the range of days the picker offers. The screen
 * tests script the answers, build a dashboard over them, act through its widgets, and compare the
 * shown rows with the requests the fake recorded. Answers arrive through the event loop, so
 * results are awaited with the QTRY macros before they are read. Scripts must be in place before
 * the load that needs them.
 */
#include "support/admin_dashboard_host.h"
#include "support/store_seed.h"

#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/attendance_sheet.h"
#include "views/admin_dashboard/daily_attendance_dialog.h"
#include "views/admin_dashboard/day_range.h"
#include "views/admin_dashboard/panels/attendance_panel.h"
#include "views/admin_dashboard/students_tab.h"
#include "views/widgets/date_picker.h"
#include "views/widgets/status_badge.h"

#include <QLineEdit>
#include <QMenu>
#include <QToolButton>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Positions in the dashboard's row of tabs, as AdminScreen and setSelectedIndex() take them; a
// change in the tab order must be followed here.
constexpr int kAttendanceTab = 7;
constexpr int kStudentsTab = 5;

const QString kToday = dayText(QDate::currentDate());

QList<QJsonObject> students()
{
    // The searches below lean on these names: "ve" is found in Asha Verma alone, "ra" in Dev Rao,
    // Meera Iyer and Om Prakash. A new or renamed student can change the expected rows.
    return {studentJson(1, "Asha Verma", "9876543210"), studentJson(2, "Kabir Singh", "7012345678"),
            studentJson(3, "Priya Nair", "8800112233"), studentJson(4, "Dev Rao", "9000000004"),
            studentJson(5, "Meera Iyer", "9000000005"), studentJson(6, "Om Prakash", "9000000006")};
}

// Fields in extra are inserted last, so they replace a basic field of the same name. A field not
// passed is missing from the record, which the dialog shows differently from an empty one.
QJsonObject mark(int id, const QString &name, const QString &status, QJsonObject extra = {})
{
    QJsonObject json {{"student_id", id}, {"student_name", name}, {"status", status}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

// The delay decides the order in which answers land, which is how the tests make an older load
// finish after a newer one.
FakeReply sheetReply(const QList<QJsonObject> &records, int delayMs = 0)
{
    return FakeReply::json(200, QJsonObject {{"attendance", toArray(records)}}, delayMs);
}

// One of each status, one in capitals and one the screens do not know; the sixth student has no record.
QList<QJsonObject> mixedDay()
{
    return {mark(1, "Asha Verma", "present", {{"mobile", "9876543210"}, {"in_time", "09:05"}}),
            mark(2, "Kabir Singh", "half_day",
                 {{"mobile", "7012345678"}, {"in_time", "09:30"}, {"out_time", "13:00"}}),
            mark(3, "Priya Nair", "leave", {{"mobile", ""}}), mark(4, "Dev Rao", "Present"),
            mark(5, "Meera Iyer", "late", {{"mobile", "9000000005"}})};
}

QString searchOf(const RecordedRequest &request)
{
    return request.query.hasQueryItem("search") ? request.query.queryItemValue("search")
                                                : QStringLiteral("<none>");
}

// A dashboard opened on the attendance tab, with its sheet loaded by the time the constructor
// ends. The scripting callback refers to day and roster, which live until then, so it must have
// run before that.
struct AttendanceScreen : AdminScreen
{
    AttendanceScreen(QList<QJsonObject> day = mixedDay(), QSize size = QSize(1100, 760),
                     QList<QJsonObject> roster = students())
        : AdminScreen(kAttendanceTab, size, [&](FakeService &fake) {
            scriptStudents(fake, roster);
            fake.script("GET", "/admin/attendance", sheetReply(day));
        })
    {
        // panel() has nothing to give until the tab is built, so this wait has to come before the
        // one on its progress.
        QTRY_VERIFY(tab<AttendancePanel>() != nullptr);
        QTRY_VERIFY(!panel()->isShowingProgress());
    }
    AttendancePanel *panel() const { return tab<AttendancePanel>(); }
    RecordList *list() const { return panel()->list(); }
    QString counter(const QString &status) const
    {
        return panel()->findChild<StatusBadge *>("counter_" + status)->text();
    }
    QLineEdit *search() const { return panel()->findChild<QLineEdit *>("attendanceSearch"); }
};

// The filled chip marks the student's status. All filled ids are gathered, so two marked chips, or
// none, show up in a comparison.
QStringList filledChips(const RecordRow &row)
{
    QStringList filled;
    for (const RecordAction &action : row.actions) {
        if (action.style == RecordAction::Style::Filled)
            filled << action.id;
    }
    return filled;
}

} // namespace

class AdminAttendanceTest : public QObject
{
    Q_OBJECT
private slots:
    // The expected first day is 1 January 2020, or the shown day if that is earlier; the last is 1
    // January 2030, or a year after today if that is later.
    void pickerReachesTheShownDayAndAYearAhead_data()
    {
        QTest::addColumn<QDate>("shown");
        QTest::addColumn<QDate>("today");
        QTest::addColumn<QDate>("first");
        QTest::addColumn<QDate>("last");
        QTest::newRow("inside") << QDate(2025, 3, 1) << QDate(2025, 3, 1) << QDate(2020, 1, 1)
                                << QDate(2030, 1, 1);
        QTest::newRow("a stored day before 2020")
            << QDate(2018, 7, 9) << QDate(2025, 3, 1) << QDate(2018, 7, 9) << QDate(2030, 1, 1);
        QTest::newRow("late in the decade")
            << QDate(2029, 12, 20) << QDate(2029, 12, 20) << QDate(2020, 1, 1) << QDate(2030, 12, 20);
        // An invalid shown day leaves the start at 2020, and today alone moves the end: 2 May 2031
        // gives 2 May 2032.
        QTest::newRow("no day shown")
            << QDate() << QDate(2031, 5, 2) << QDate(2020, 1, 1) << QDate(2032, 5, 2);
    }
    void pickerReachesTheShownDayAndAYearAhead()
    {
        QFETCH(QDate, shown);
        QFETCH(QDate, today);
        QFETCH(QDate, first);
        QFETCH(QDate, last);
        const DayRange range = pickerDays(shown, today);
        QCOMPARE(range.first, first);
        QCOMPARE(range.last, last);
    }

    void panelShowsTodaysSheetWithCounters()
    {
        AttendanceScreen s;
        BREVANTA_FIND(date, QPushButton, s.panel(), "attendanceDateButton");
        QCOMPARE(date->text(), "Date: " + kToday);
        const auto loads = s.f.fake.requestsTo("GET", "/admin/attendance");
        QVERIFY(!loads.isEmpty());
        for (const auto &load : loads) {
            QCOMPARE(load.query.queryItemValue("date"), kToday);
            QCOMPARE(searchOf(load), QString("<none>"));
        }
        // Lower-cased: "Present" counts as present; "late" counts nowhere; no record is absent.
        QCOMPARE(s.counter("present"), QString("Present: 2"));
        // Five records for six students: 1 and 4 are present, 2 half day, 3 on leave, and 6,
        // without a record, absent. Student 5 is late, so the counters add up to 5 while the list
        // holds 6 rows.
        QCOMPARE(s.counter("absent"), QString("Absent: 1"));
        QCOMPARE(s.counter("half_day"), QString("Half Day: 1"));
        QCOMPARE(s.counter("leave"), QString("On Leave: 1"));
        QCOMPARE(s.list()->totalCount(), 6);

        QCOMPARE(filledChips(*rowOfKey(s.list(), "4")), QStringList {"present"});
        // A status without a chip of its own fills none, rather than falling back to absent as a
        // missing record does.
        QCOMPARE(filledChips(*rowOfKey(s.list(), "5")), QStringList {});
        QCOMPARE(filledChips(*rowOfKey(s.list(), "6")), QStringList {"absent"});
        QStringList labels;
        for (const auto &action : rowOfKey(s.list(), "1")->actions)
            labels << action.text;
        QCOMPARE(labels, (QStringList {"Present", "Absent", "Half Day", "Leave"}));
        // The mobile line only when there is one; no times in the panel.
        QCOMPARE(rowOfKey(s.list(), "1")->subtitles.first().text, QString("Mobile: 9876543210"));
        QVERIFY(rowOfKey(s.list(), "3")->subtitles.isEmpty());
        // Wide rows: no badge, the chip says it.
        QVERIFY(rowOfKey(s.list(), "2")->badges.isEmpty());
        s.shot("admin_attendance_1100");
    }

    void compactRowsBadgeTheStatus_data()
    {
        // Rows turn compact below 700: 699 still is, 700 no longer.
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("compact");
        QTest::newRow("360") << 360 << true;
        QTest::newRow("699") << 699 << true;
        QTest::newRow("700") << 700 << false;
    }
    void compactRowsBadgeTheStatus()
    {
        QFETCH(int, width);
        QFETCH(bool, compact);
        AttendanceScreen s(mixedDay(), QSize(width, 720));
        QTRY_COMPARE(s.list()->view()->isCompact(), compact);
        const RecordRow *halfDay = rowOfKey(s.list(), "2");
        if (compact) {
            QCOMPARE(halfDay->badges.size(), 1);
            QCOMPARE(halfDay->badges.first().text, QString("HALF DAY"));
            QCOMPARE(halfDay->badges.first().color, AppTheme::warning());
            // A status the screens do not know still gets a badge, in the neutral colour.
            QCOMPARE(rowOfKey(s.list(), "5")->badges.first().color, AppTheme::neutral());
        } else {
            QVERIFY(halfDay->badges.isEmpty());
        }
        s.shot(QString("admin_attendance_%1").arg(width));
    }

    void emptySheetShowsTheEmptyCard()
    {
        // The roster has to be empty as well as the day: a student without a record would still
        // get a row, as absent.
        AttendanceScreen s({}, QSize(1100, 760), {});
        QVERIFY(s.list()->isShowingEmptyState());
        QCOMPARE(s.list()->emptyState()->title(), QString("No student attendance records found."));
        QCOMPARE(s.list()->emptyState()->hint(),
                 QString("Select a different date or clear your search query."));
        for (const char *status : {"present", "absent", "half_day", "leave"})
            QVERIFY(s.counter(status).endsWith(": 0"));
    }

    // Loads are not cancelled: an older answer that lands after a newer one is not shown.
    void onlyTheLatestSearchIsShown()
    {
        AttendanceScreen s;
        s.f.fake.clearScripts();
        // The first load after this gets the answer delayed by 400 ms, the later ones the quick
        // answer. Both carry the whole day, so the narrowing to the search happens in the
        // application.
        s.f.fake.script("GET", "/admin/attendance", sheetReply(mixedDay(), 400));
        s.f.fake.script("GET", "/admin/attendance", sheetReply(mixedDay()));
        s.f.fake.clearRequests();
        typeInto(s.search(), "v");
        QVERIFY(s.panel()->isShowingProgress());
        // The blanks around the word are trimmed before it is sent: the last request below carries
        // "ve".
        typeInto(s.search(), " ve ");
        QTRY_COMPARE(s.list()->totalCount(), 1);
        QVERIFY(!s.panel()->isShowingProgress());
        // The older search's answer arrives; the store keeps the sheet asked for last.
        QTest::qWait(450); // the slow answer lands within this window
        // The late answer for "v" would match Asha Verma and Dev Rao and bring the count to 2; one
        // row means it was dropped. The counters follow the search too, so present falls from 2 to
        // 1.
        QCOMPARE(s.f.store->students().attendanceRecords.size(), 1);
        QCOMPARE(s.list()->totalCount(), 1);
        QCOMPARE(shownTitles(s.list()), QStringList {"Asha Verma"});
        QCOMPARE(s.counter("present"), QString("Present: 1"));
        const auto loads = s.f.fake.requestsTo("GET", "/admin/attendance");
        // One load per keystroke: the first is the slow "v", the last the search as it stands.
        QCOMPARE(searchOf(loads.first()), QString("v"));
        QCOMPARE(searchOf(loads.last()), QString("ve"));

        // Blanks alone trim to nothing, so no search is sent and the six rows return.
        typeInto(s.search(), "   ");
        QTRY_COMPARE(s.list()->totalCount(), 6);
        QCOMPARE(searchOf(s.f.fake.requestsTo("GET", "/admin/attendance").last()), QString("<none>"));
    }

    // Recycle Bin, then Attendance, both loads still running: the first to end builds the attendance
    // panel while its sheet is on its way; the panel shows the sheet when it arrives.
    void panelBuiltWhileItsSheetLoadsShowsTheSheet()
    {
        QList<QJsonObject> eleven;
        QList<QJsonObject> present;
        for (int id = 1; id <= 11; ++id) {
            // The two-digit, zero-padded id keeps the number at ten digits: student 3 gets
            // 9000000003 and student 11 gets 9000000011.
            eleven << studentJson(id, QStringLiteral("Student %1").arg(id),
                                  QStringLiteral("90000000%1").arg(id, 2, 10, QLatin1Char('0')));
            if (id <= 3)
                present << mark(id, QStringLiteral("Student %1").arg(id), "present");
        }
        AdminScreen s(15, QSize(1100, 760), [&](FakeService &fake) {
            scriptStudents(fake, eleven);
            fake.script("GET", "/admin/notices",
                        FakeReply::json(200, QJsonObject {{"notices", QJsonArray {}}}));
            // This answer waits for releaseHeld(), while the attendance sheet takes 300 ms, so the
            // recycle bin's load can be made to end with the sheet still on its way.
            fake.script("GET", "/admin/recycle-bin",
                        FakeReply::held(200, QJsonObject {{"deleted_students", QJsonArray {}}}));
            fake.script("GET", "/admin/attendance", sheetReply(present, 300));
        });
        QTRY_VERIFY(!s.dashboard->isTabLoading());
        s.dashboard->setSelectedIndex(16);
        QTRY_COMPARE(s.f.fake.requestsTo("GET", "/admin/recycle-bin").size(), 1);
        s.dashboard->setSelectedIndex(kAttendanceTab);
        // Both requests have to be out before the held answer goes, or the two loads would not
        // overlap.
        QTRY_COMPARE(s.f.fake.requestsTo("GET", "/admin/attendance").size(), 1);
        s.f.fake.releaseHeld();
        QTRY_VERIFY(s.tab<AttendancePanel>() != nullptr);
        AttendancePanel *panel = s.tab<AttendancePanel>();
        QTRY_COMPARE(panel->findChild<StatusBadge *>("counter_present")->text(), QString("Present: 3"));
        // Three of the eleven are marked present; the other 11 - 3 = 8 have no record and count as
        // absent.
        QCOMPARE(panel->findChild<StatusBadge *>("counter_absent")->text(), QString("Absent: 8"));
        QCOMPARE(panel->list()->totalCount(), 11);
    }

    void chipSetsTheStatusAndReloadsWithTheSearch()
    {
        AttendanceScreen s;
        typeInto(s.search(), "priya");
        QTRY_COMPARE(s.list()->totalCount(), 1);
        // The 100 ms keep the update running long enough for the row to be seen busy before it is
        // free again.
        s.f.fake.script("POST", "/admin/attendance/update", FakeReply::json(200, QJsonObject(), 100));
        // Drops the loads that typing made, so sent() below starts with the update.
        s.f.fake.clearRequests();
        // The selected chip too sends its status.
        QVERIFY(clickRowAction(s.list(), "3", "leave"));
        QTRY_VERIFY(s.list()->isRowBusy("3"));
        QTRY_VERIFY(!s.list()->isRowBusy("3"));
        QCOMPARE(s.f.sent(),
                 (QStringList {"POST /admin/attendance/update", "GET /admin/attendance",
                               "GET /admin/attendance"}));
        const auto update = s.f.fake.requestsTo("POST", "/admin/attendance/update").first();
        QCOMPARE(update.jsonKeys(), (QStringList {"student_id", "date", "status"}));
        QCOMPARE(update.json(), (QJsonObject {{"student_id", 3}, {"date", kToday}, {"status", "leave"}}));
        const auto loads = s.f.fake.requestsTo("GET", "/admin/attendance");
        // Two loads follow the update: the whole sheet first, then the one for the search in the
        // box. In this order the searched rows are what remains, so the list still holds one.
        QCOMPARE(searchOf(loads.at(0)), QString("<none>"));
        QCOMPARE(searchOf(loads.at(1)), QString("priya"));
        QCOMPARE(s.list()->totalCount(), 1);
    }

    void pickedDayLoadsThatDay()
    {
        AttendanceScreen s(mixedDay(), QSize(640, 760));
        BREVANTA_FIND(date, QPushButton, s.panel(), "attendanceDateButton");
        QTest::mouseClick(date, Qt::LeftButton);
        DatePicker *picker = nullptr;
        // The assignment sits in the awaited condition, so the overlay is looked up again on each
        // try until it is open.
        QTRY_VERIFY((picker = s.overlay<DatePicker>()) != nullptr);
        QCOMPARE(picker->selectedDate(), QDate::currentDate());
        // Bounds rather than exact days, since the last day on offer can move with today, as the
        // rows for pickerDays() show.
        QVERIFY(picker->calendar()->lastDate() >= QDate::currentDate().addYears(1));
        QVERIFY(picker->calendar()->firstDate() <= QDate(2020, 1, 1));
        s.shot("admin_attendance_picker_640");
        const QDate day = QDate::currentDate().addDays(-3);
        picker->calendar()->setSelectedDate(day);
        QTest::mouseClick(picker->findChild<QPushButton *>("okButton"), Qt::LeftButton);
        QTRY_COMPARE(date->text(), "Date: " + dayText(day));
        QTRY_COMPARE(s.f.fake.requestsTo("GET", "/admin/attendance").last().query.queryItemValue("date"),
                     dayText(day));

        // A cancelled picker changes nothing.
        const auto before = s.f.fake.requestsTo("GET", "/admin/attendance").size();
        QTest::mouseClick(date, Qt::LeftButton);
        QTRY_VERIFY((picker = s.overlay<DatePicker>()) != nullptr);
        QTest::mouseClick(picker->findChild<QPushButton *>("cancelButton"), Qt::LeftButton);
        QTRY_VERIFY(s.overlay<DatePicker>() == nullptr);
        QCOMPARE(date->text(), "Date: " + dayText(day));
        QCOMPARE(s.f.fake.requestsTo("GET", "/admin/attendance").size(), before);
    }

    // --- the daily attendance dialog of the students tab ---

    void dialogShownStatusIgnoresCase_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("exact") << "half_day"
                               << "half_day";
        QTest::newRow("capitals") << "Present"
                                  << "present";
        // Here an unknown status falls back to absent, unlike the panel, whose chips stay unfilled
        // for it.
        QTest::newRow("unknown") << "late"
                                 << "absent";
        QTest::newRow("empty") << ""
                               << "absent";
    }
    void dialogShownStatusIgnoresCase()
    {
        QFETCH(QString, status);
        QFETCH(QString, shown);
        QCOMPARE(DailyAttendanceDialog::shownStatus(status), shown);
    }

    void dialogShowsTheDayAndSetsAStatus()
    {
        AdminScreen s(kStudentsTab, QSize(1000, 760), [](FakeService &fake) {
            scriptStudents(fake, students());
            // The 120 ms leave time to see the stored sheet in the dialog before today's rows
            // replace it.
            fake.script("GET", "/admin/attendance", sheetReply(mixedDay(), 120));
        });
        QTRY_VERIFY(s.tab<StudentsTab>() != nullptr);
        // The sheet the store holds shows until today's arrives.
        seed(s.f.store).students().attendanceRecords
            = {AdminAttendanceRecord(9, "Yesterday's Row", std::nullopt, "present")};
        BREVANTA_FIND(open, QPushButton, s.tab<StudentsTab>(), "attendanceButton");
        QTest::mouseClick(open, Qt::LeftButton);
        DailyAttendanceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.overlay<DailyAttendanceDialog>()) != nullptr);
        QCOMPARE(dialog->title(), QString("Daily Student Attendance"));
        QCOMPARE(dialog->dateButton()->text(), kToday);
        QCOMPARE(shownTitles(dialog->list()), QStringList {"Yesterday's Row"});
        QTRY_COMPARE(dialog->list()->totalCount(), 6);

        auto line
            = [dialog](const char *key) { return rowOfKey(dialog->list(), key)->subtitles.first().text; };
        QCOMPARE(line("1"), QString("Mobile: 9876543210 | In: 09:05"));
        QCOMPARE(line("2"), QString("Mobile: 7012345678 | In: 09:30 | Out: 13:00"));
        // An empty mobile is shown as it is, while a record without the field shows N/A.
        QCOMPARE(line("3"), QString("Mobile: "));
        QCOMPARE(line("4"), QString("Mobile: N/A"));
        auto dropDown
            = [dialog](const char *key) { return rowOfKey(dialog->list(), key)->actions.first().text; };
        QCOMPARE(dropDown("3"), QString("On Leave"));
        QCOMPARE(dropDown("4"), QString("Present"));
        QCOMPARE(dropDown("5"), QString("Absent"));
        s.shot("admin_daily_attendance_1000");

        s.f.fake.script("POST", "/admin/attendance/update", FakeReply::json(200, QJsonObject()));
        s.f.fake.clearRequests();
        QVERIFY(clickRowAction(dialog->list(), "5", "status"));
        QMenu *menu = nullptr;
        QTRY_VERIFY((menu = dialog->findChild<QMenu *>("statusMenu")) != nullptr && menu->isVisible());
        QAction *halfDay = menu->findChild<QAction *>("status_half_day");
        // The menu ticks the status as shown, so "late" has Absent checked.
        QVERIFY(menu->findChild<QAction *>("status_absent")->isChecked());
        // trigger() runs the action without a click, which leaves the popup open, so it is closed
        // by hand.
        halfDay->trigger();
        menu->close();
        // A row not yet busy would pass the next check too early, so the two loads that follow the
        // update are awaited first.
        QTRY_COMPARE(s.f.fake.requestsTo("GET", "/admin/attendance").size(), 2);
        QTRY_VERIFY(!dialog->list()->isRowBusy("5"));
        const auto update = s.f.fake.requestsTo("POST", "/admin/attendance/update").first();
        QCOMPARE(update.json(), (QJsonObject {{"student_id", 5}, {"date", kToday}, {"status", "half_day"}}));

        QTest::mouseClick(dialog->findChild<QPushButton *>("closeButton"), Qt::LeftButton);
        QTRY_VERIFY(s.overlay<DailyAttendanceDialog>() == nullptr);
    }

    void dialogKeepsTheLatestSearchAndItsSize_data()
    {
        QTest::addColumn<int>("width");
        QTest::newRow("599") << 599;
        QTest::newRow("1000") << 1000;
    }
    void dialogKeepsTheLatestSearchAndItsSize()
    {
        QFETCH(int, width);
        AdminScreen s(kStudentsTab, QSize(width, 760), [](FakeService &fake) {
            scriptStudents(fake, students());
            fake.script("GET", "/admin/attendance", sheetReply(mixedDay()));
        });
        QTRY_VERIFY(s.tab<StudentsTab>() != nullptr);
        _showAdminAttendanceDialog(s.dashboard.get());
        DailyAttendanceDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.overlay<DailyAttendanceDialog>()) != nullptr);
        QTRY_COMPARE(dialog->list()->totalCount(), 6);
        QWidget *content = dialog->findChild<QWidget *>("attendanceContent");
        QCOMPARE(content->height(), DailyAttendanceDialog::contentHeight);
        QCOMPARE(dialog->isCompact(), width < 600);
        // At 599 the panel spans the window less 24, so 575; at 1000 the content keeps a width of
        // 550. The height is the same in both.
        if (width < 600)
            QCOMPARE(dialog->metrics().panelWidth, width - 24);
        else
            QCOMPARE(content->width(), 550);
        s.shot(QString("admin_daily_attendance_%1").arg(width));

        s.f.fake.clearScripts();
        s.f.fake.script("GET", "/admin/attendance", sheetReply(mixedDay(), 400));
        s.f.fake.script("GET", "/admin/attendance", sheetReply(mixedDay()));
        QLineEdit *search = dialog->findChild<QLineEdit *>("dialogAttendanceSearch");
        // The slow answer belongs to "r", which all six names contain. Were it to win, the list
        // would go back to 6 rows instead of the 3 that contain "ra".
        typeInto(search, "r");
        typeInto(search, "ra");
        QTRY_COMPARE(dialog->list()->totalCount(), 3);
        QTest::qWait(450); // the slow answer lands within this window
        QCOMPARE(dialog->list()->totalCount(), 3);
        // Om Prakash has no record and is still found, so the search also covers students added
        // from the roster.
        QCOMPARE(shownTitles(dialog->list()), (QStringList {"Dev Rao", "Meera Iyer", "Om Prakash"}));
    }
};

QTEST_MAIN(AdminAttendanceTest)
#include "test_admin_attendance.moc"
