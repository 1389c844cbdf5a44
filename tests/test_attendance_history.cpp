/*
 * Drives the attendance tab of the student dashboard through a real Screen and checks the texts,
 * colours and rows that come out of JSON attendance records. Each screen test packs its records
 * into StudentData, opens a Screen of a given size on them, and reads labels by object name and
 * day cards through the list's model. Two table-driven tests skip the screen and call the time
 * formatter and the duration text directly. The refresh test also scripts the fake service, so
 * there the order matters: clear old requests and snack bars, script the reply, then click.
 */
#include "support/store_seed.h"
#include "support/student_screens.h"

#include "views/student_dashboard/attendance_history_tab.h"
#include "views/widgets/decor.h"
#include "views/widgets/icon_label.h"
#include "views/widgets/record_list.h"
#include "views/widgets/status_badge.h"

#include <QScrollBar>
#include <QToolButton>

using namespace brevanta;
using namespace brevanta::testing;
using namespace brevanta::testing::student;

namespace {

// Builds the attendance object with the two keys used here, "today" and "history". Leaving out the
// second argument puts an explicit null under "today", which the tests expect to read as a day not
// punched in.
StudentData withDays(const QJsonArray &history, const QJsonValue &today = QJsonValue::Null)
{
    StudentData data;
    data.attendance = {{"today", today}, {"history", history}};
    return data;
}

RecordList *dayList(const Screen &s)
{
    return s.find<RecordList>("attendanceDays");
}

// Counts rows in the model, not painted cards, so the result does not depend on scrolling or
// window size.
int dayCount(const Screen &s)
{
    return dayList(s)->model()->rowCount();
}

// Hands on the model's own reference without copying the row, so read it before anything reloads
// the list. The index is zero-based while the card titles count from one: row 0 is titled "#1".
const RecordRow &day(const Screen &s, int i)
{
    return dayList(s)->model()->row(i);
}

// A month of days as the demo service records them.
QJsonArray month()
{
    // Days run from the 30th down to the 1st, so month().first() is the newest. The test for day
    // 30 has to come first, because 30 % 5 is 0 and the day would otherwise become a half day.
    // Days 7, 14, 21 and 28 are leave, and 5, 10, 15, 20 and 25 are half days.
    QJsonArray days;
    for (int d = 30; d >= 1; --d) {
        const QString status = d == 30 ? "present"
            : d % 7 == 0               ? "leave"
            : d % 5 == 0               ? "half_day"
                                       : "punched_out";
        // Values vary with the day so that rows differ: day 29 gives in_time 09:19:00 and 480 + 29
        // = 509 minutes. Day 30, the one still "present", has a null out_time. Days 9, 18 and 27
        // are marked manually.
        days.append(
            QJsonObject {{"date", QString("2024-03-%1").arg(d, 2, 10, QChar('0'))},
                         {"status", status},
                         {"in_time", "09:1" + QString::number(d % 10) + ":00"},
                         {"out_time", status == "present" ? QJsonValue::Null : QJsonValue("17:45:30")},
                         {"marked_by", d % 9 == 0 ? "manual" : "wifi"},
                         {"duration_minutes", 60 * 8 + d}});
    }
    return days;
}

} // namespace

class AttendanceHistoryTest : public QObject
{
    Q_OBJECT
private slots:
    // Rows pair a raw time with its 12-hour text. Texts without a readable time come back as they
    // are, while null, empty and dash all become one dash.
    void formatAttendanceTime_data()
    {
        QTest::addColumn<QJsonValue>("input");
        QTest::addColumn<QString>("shown");
        QTest::newRow("iso with fraction and zone")
            << QJsonValue("2024-03-05T09:07:00.000000Z") << "09:07:00 AM";
        QTest::newRow("hours and minutes") << QJsonValue("14:05") << "02:05:00 PM";
        // Hour 0 is shown as 12 AM, and in the next row hour 12 stays 12 but turns to PM. These
        // are the two hours where subtracting 12 alone would give a wrong text.
        QTest::newRow("after a blank, midnight hour") << QJsonValue("2024-03-05 00:30:15") << "12:30:15 AM";
        QTest::newRow("noon with an offset") << QJsonValue("12:00:00+05:30") << "12:00:00 PM";
        QTest::newRow("single digits") << QJsonValue("9:5") << "09:05:00 AM";
        QTest::newRow("word") << QJsonValue("Present") << "Present";
        QTest::newRow("date alone") << QJsonValue("2024-03-05") << "2024-03-05";
        QTest::newRow("already 12-hour") << QJsonValue("10:30 AM") << "10:30 AM";
        QTest::newRow("none") << QJsonValue() << "—";
        QTest::newRow("empty") << QJsonValue("") << "—";
        QTest::newRow("dash") << QJsonValue("—") << "—";
        QTest::newRow("surrounding blanks") << QJsonValue("  13:45:10  ") << "01:45:10 PM";
        // The hour is not range-checked: the expected text agrees with 25 % 12 = 1 for the figure
        // and 25 >= 12 for PM.
        QTest::newRow("an hour past the day") << QJsonValue("25:00") << "01:00:00 PM";
        QTest::newRow("not a number, kept untrimmed") << QJsonValue(" ab:10") << " ab:10";
        // The offset is dropped, not applied: 18:20:09 at -04:00 shows as 06:20:09 PM, the clock
        // time as written. The fraction of a second is cut as well.
        QTest::newRow("fraction and negative offset")
            << QJsonValue("2024-03-05T18:20:09.5-04:00") << "06:20:09 PM";
    }
    void formatAttendanceTime()
    {
        QFETCH(QJsonValue, input);
        QFETCH(QString, shown);
        // A default QJsonValue is null, so the row "none" reaches the formatter as nullopt, while
        // the row "empty" reaches it as an empty string. Both have to give the dash.
        const std::optional<QString> text = input.isString() ? std::optional(input.toString()) : std::nullopt;
        QCOMPARE(StudentDashboard::_formatAttendanceTime(text), shown);
    }

    void noRecords()
    {
        Screen s(StudentData {}, 4, QSize(360, 640));
        QCOMPARE(s.text("recordCount"), QString("0 Record(s)"));
        // With no history the total in the figure is 1, not 0, although the record count beside it
        // says 0.
        QCOMPARE(s.text("presentFigure"), QString("0 / 1 Days"));
        QCOMPARE(s.text("todayStatus"), QString("NOT PUNCHED IN"));
        QCOMPARE(s.text("wifiFigure"), QString("Automated Wi-Fi Ping"));
        QVERIFY(dayList(s)->isShowingEmptyState());
        QVERIFY(dayList(s)->emptyState()->isVisible());
        QCOMPARE(dayList(s)->emptyState()->title(),
                 QString("No attendance records found yet. Connect to library Wi-Fi to start recording!"));
        s.shot("attendance_history_empty");
        s.resize(QSize(1280, 800));
        s.shot("attendance_history_empty");
    }

    void countsAndDayCards()
    {
        // Six entries give five records, because the plain string at the end is not an object and
        // is dropped. Two of the five count as present, the "present" and the "punched_out" day;
        // half day, absent and a missing status do not.
        const QJsonArray days = {
            QJsonObject {{"date", "2024-03-04"},
                         {"status", "present"},
                         {"in_time", "09:00:00"},
                         {"duration_minutes", 125}},
            QJsonObject {{"date", "2024-03-03"},
                         {"status", "punched_out"},
                         {"in_time", "2024-03-03 08:00:00"},
                         {"out_time", "2024-03-03 13:30:00"},
                         {"marked_by", "manual"},
                         {"duration_minutes", 330}},
            QJsonObject {{"date", "2024-03-02"}, {"status", "half_day"}, {"duration_minutes", 45}},
            QJsonObject {{"date", "2024-03-01"}, {"status", "absent"}},
            // No status: shown as present and still in, but not counted as present.
            QJsonObject {{"inTime", "10:00"}},
            QJsonValue("not a day"),
        };
        Screen s(withDays(days), 4, QSize(1280, 800));
        QCOMPARE(s.text("recordCount"), QString("5 Record(s)"));
        QCOMPARE(s.text("presentFigure"), QString("2 / 5 Days"));
        QVERIFY(!dayList(s)->isShowingEmptyState());
        QCOMPARE(dayCount(s), 5);

        const RecordRow &present = day(s, 0);
        QCOMPARE(present.title, QString("#1  2024-03-04"));
        QCOMPARE(present.badges,
                 (QList<RecordBadge> {{"WIFI", AppTheme::cyan()}, {"PRESENT", AppTheme::successColor()}}));
        // Subtitle 0 is the punch-in line and subtitle 1 the punch-out line. A day still "present"
        // has no out time, so that line says "Active" in the success colour, and 125 minutes
        // become 2h 5m with the same mark.
        QCOMPARE(present.subtitles.at(0).text, QString("Punch IN Time: 09:00:00 AM"));
        QCOMPARE(present.subtitles.at(0).color, AppTheme::successColor());
        QCOMPARE(present.subtitles.at(1).text, QString("Punch OUT Time: Active"));
        QCOMPARE(present.subtitles.at(1).color, AppTheme::successColor());
        QCOMPARE(present.tags.at(0).text, QString("2h 5m (Active)"));
        QCOMPARE(present.accent, AppTheme::successColor());

        const RecordRow &out = day(s, 1);
        QCOMPARE(out.badges,
                 (QList<RecordBadge> {{"MANUAL", AppTheme::cyan()}, {"PUNCHED OUT", AppTheme::grey()}}));
        QCOMPARE(out.subtitles.at(1).text, QString("Punch OUT Time: 01:30:00 PM"));
        QCOMPARE(out.subtitles.at(1).color, AppTheme::errorColor());
        QCOMPARE(out.tags.at(0).text, QString("5h 30m"));
        // A default QColor is invalid, which is how a row says that it has no accent. The finished
        // day has none, unlike the active one above it.
        QVERIFY(!out.accent.isValid());

        // A half day without in_time shows the word "Present" in place of a time, while the absent
        // day below shows a dash. The status therefore decides what stands in for a missing time.
        QCOMPARE(day(s, 2).subtitles.at(0).text, QString("Punch IN Time: Present"));
        QCOMPARE(day(s, 2).badges.at(1), (RecordBadge {"HALF DAY", AppTheme::amber()}));
        QCOMPARE(day(s, 2).subtitles.at(1).text, QString("Punch OUT Time: —"));

        QCOMPARE(day(s, 3).subtitles.at(0).text, QString("Punch IN Time: —"));
        QCOMPARE(day(s, 3).badges.at(1).color, AppTheme::errorColor());

        // The record with just "inTime" shows that this spelling is read as well as in_time. Its
        // missing date becomes a dash, and its missing duration counts as 0 minutes.
        QCOMPARE(day(s, 4).title, QString("#5  —"));
        QCOMPARE(day(s, 4).subtitles.at(0).text, QString("Punch IN Time: 10:00:00 AM"));
        QCOMPARE(day(s, 4).subtitles.at(1).text, QString("Punch OUT Time: Active"));
        QCOMPARE(day(s, 4).tags.at(0).text, QString("0m (Active)"));
        s.shot("attendance_history_days");
    }

    void aMonthOfDays()
    {
        Screen s(withDays(month(), QJsonObject {{"in_time", "09:10:00"}, {"status", "present"}}), 4,
                 QSize(360, 640));
        QCOMPARE(s.text("recordCount"), QString("30 Record(s)"));
        QCOMPARE(dayCount(s), 30);
        // The rows are painted at full height and the page scrolls them: the list has no scroll bar.
        QCOMPARE(dayList(s)->view()->verticalScrollBar()->maximum(), 0);
        // Thirty rows of more than 60 pixels need over 1800, far beyond the 640-pixel window, so
        // the list must have grown to its content.
        QVERIFY(dayList(s)->view()->height() > 30 * 60);
        s.shot("attendance_history_month");
        s.resize(QSize(1280, 800));
        s.shot("attendance_history_month");
        // A reload with fewer days shrinks the list to them.
        seed(s.f.store).studentData().attendanceHistory = {month().first()};
        // The line above writes straight into the store's data, so the dashboard is rebuilt here
        // to make the screen read it again. The list height is then polled, since it may settle
        // after the row count does.
        s.dashboard()->rebuild();
        QCOMPARE(s.text("recordCount"), QString("1 Record(s)"));
        QCOMPARE(dayCount(s), 1);
        QTRY_VERIFY(dayList(s)->view()->height() < 200);
    }

    void duration_data()
    {
        QTest::addColumn<QJsonValue>("minutes");
        QTest::addColumn<QString>("status");
        QTest::addColumn<QString>("shown");
        QTest::newRow("45") << QJsonValue(45) << "punched_out"
                            << "45m";
        QTest::newRow("125") << QJsonValue(125) << "punched_out"
                             << "2h 5m";
        QTest::newRow("0") << QJsonValue(0) << "punched_out"
                           << "0m";
        QTest::newRow("59") << QJsonValue(59) << "leave"
                            << "59m";
        QTest::newRow("60") << QJsonValue(60) << "leave"
                            << "1h 0m";
        QTest::newRow("fraction is cut") << QJsonValue(90.9) << "punched_out"
                                         << "1h 30m";
        QTest::newRow("missing") << QJsonValue() << "punched_out"
                                 << "0m";
        QTest::newRow("not a number") << QJsonValue("lots") << "punched_out"
                                      << "0m";
        // The sign is dropped, so -30 reads as 30m. In the rows above, 59 and 60 mark where hours
        // begin, and 90.9 is cut to 90 before it is split into 1h 30m.
        QTest::newRow("negative") << QJsonValue(-30) << "punched_out"
                                  << "30m";
        QTest::newRow("still in") << QJsonValue(61) << "present"
                                  << "1h 1m (Active)";
    }
    void duration()
    {
        QFETCH(QJsonValue, minutes);
        QFETCH(QString, status);
        QFETCH(QString, shown);
        QJsonObject record {{"status", status}};
        // A default QJsonValue is null, not undefined, so the row "missing" inserts the key with a
        // null value. The key would be left out for an undefined value.
        if (!minutes.isUndefined())
            record.insert("duration_minutes", minutes);
        QCOMPARE(AttendanceDay::fromRecord(record).durationText(), shown);
    }

    void todayStatus_data()
    {
        QTest::addColumn<QJsonValue>("today");
        QTest::addColumn<QString>("shown");
        QTest::newRow("in") << QJsonValue(QJsonObject {{"in_time", "09:00"}, {"status", "present"}})
                            << "PUNCHED IN (Active)";
        // An out time alone does not end the day: without the status "punched_out" it still counts
        // as in. The row "neither time" shows the reverse, that this status without any time is
        // not enough either.
        QTest::newRow("in and out, still present")
            << QJsonValue(QJsonObject {{"in_time", "09:00"}, {"out_time", "12:00"}}) << "PUNCHED IN (Active)";
        QTest::newRow("punched out") << QJsonValue(
            QJsonObject {{"in_time", "09:00"}, {"out_time", "12:00"}, {"status", "punched_out"}})
                                     << "PUNCHED OUT";
        QTest::newRow("neither time")
            << QJsonValue(QJsonObject {{"status", "punched_out"}}) << "NOT PUNCHED IN";
        QTest::newRow("no record") << QJsonValue(QJsonValue::Null) << "NOT PUNCHED IN";
    }
    void todayStatus()
    {
        QFETCH(QJsonValue, today);
        QFETCH(QString, shown);
        Screen s(withDays({}, today), 4, QSize(800, 700));
        QCOMPARE(s.text("todayStatus"), shown);
        // "NOT PUNCHED IN" begins with "NOT", so it falls on the other side of this test together
        // with "PUNCHED OUT". One flag thus gives both the expected colour and the expected icon.
        const bool in = shown.startsWith("PUNCHED IN");
        QCOMPARE(s.find("todayStatus")->palette().color(QPalette::WindowText),
                 in ? AppTheme::successColor() : AppTheme::amber());
        QCOMPARE(s.find<IconLabel>("todayStatusIcon")->iconName(),
                 in ? QString("wifi") : QString("wifi_off"));
    }

    void refreshLog_data()
    {
        QTest::addColumn<int>("status");
        QTest::newRow("loaded") << 200;
        QTest::newRow("failed") << 500;
    }
    void refreshLog()
    {
        QFETCH(int, status);
        Screen s(withDays({QJsonObject {{"date", "2024-03-01"}, {"status", "present"}}}), 4, QSize(800, 700));
        // Opening the screen may already have sent requests, and the snack bar history is shared
        // by the whole run. Both are emptied here so that the counts below belong to the refresh
        // alone.
        s.f.fake.clearRequests();
        SnackBar::clearHistory();
        const QJsonObject reply {
            {"history",
             QJsonArray {QJsonObject {{"date", "2024-03-02"}}, QJsonObject {{"date", "2024-03-01"}}}}};
        // The 150 ms delay keeps the first request open while the second click and the disabled
        // button are checked. The same two-day body goes out with 200 and with 500, so the record
        // count tells whether it was taken over.
        s.f.fake.script("GET", "/student/attendance", FakeReply::json(status, reply, 150));
        auto *refresh = s.find<QToolButton>("refreshLogButton");
        QCOMPARE(refresh->toolTip(), QString("Refresh Log"));
        click(refresh);
        click(refresh); // busy: nothing more is sent
        QVERIFY(!refresh->isEnabled());
        QTRY_VERIFY(SnackBar::last().has_value());
        // The message is the same for a failed load, so it marks the end of the refresh, not its
        // success.
        QCOMPARE(SnackBar::last()->text, QString("Attendance history refreshed."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Plain);
        QCOMPARE(SnackBar::last()->durationMs, 2000);
        QCOMPARE(SnackBar::history().size(), 1);
        QCOMPARE(s.f.fake.requestsTo("GET", "/student/attendance").size(), 1);
        QTRY_VERIFY(refresh->isEnabled());
        // A failed load keeps the records it had.
        QCOMPARE(s.text("recordCount"), status == 200 ? QString("2 Record(s)") : QString("1 Record(s)"));
        if (status == 200)
            s.shot("attendance_history_refreshed");
    }
};

QTEST_MAIN(AttendanceHistoryTest)
#include "test_attendance_history.moc"
