/*
 * Drives the date, time and combined pickers through real key presses and mouse clicks and checks
 * what their coroutines return. Each test starts a picker task, finds the open dialog through the
 * host, operates it, and then waits for the task, which yields a value on acceptance and an empty
 * optional on cancelling. The dialog has to be accepted, rejected or lose its screen before the
 * wait, since the task finishes only then. The combined picker takes its clock as a function, so a
 * fixed time makes its range and starting values predictable.
 */
#include "support/screen_host.h"
#include "support/widget_helpers.h"

#include "views/widgets/date_picker.h"
#include "views/widgets/date_time_picker.h"
#include "views/widgets/time_picker.h"

#include <QLabel>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtTest>

#include <memory>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

using Host = ScreenHost;

// 8 January 2025, 10:00:37 local time.
QDateTime fixedNow()
{
    // The 37 seconds are deliberately not zero: a result that carried them over would differ from
    // the expected whole minute.
    return QDateTime(QDate(2025, 1, 8), QTime(10, 0, 37));
}

// Renders the widget as it looks now, so two states can be compared pixel by pixel.
QImage grabOf(QWidget *widget)
{
    return widget->grab().toImage();
}

} // namespace

class PickersTest : public QObject
{
    Q_OBJECT
private slots:
    // Qt Test runs this once before the other slots, so every picker is built with the theme in
    // place.
    void initTestCase() { applyTheme(); }

    void dateTimePickerOffersYesterdayToAYearAhead_data()
    {
        // With the clock at 8 January 2025 the range runs from 7 January 2025 to 8 January 2026,
        // both included. The rows test each end and the first day beyond it.
        QTest::addColumn<QDate>("day");
        QTest::addColumn<bool>("offered");
        QTest::newRow("yesterday") << QDate(2025, 1, 7) << true;
        QTest::newRow("the day before yesterday") << QDate(2025, 1, 6) << false;
        QTest::newRow("365 days ahead") << QDate(2026, 1, 8) << true;
        QTest::newRow("366 days ahead") << QDate(2026, 1, 9) << false;
    }

    void dateTimePickerOffersYesterdayToAYearAhead()
    {
        QFETCH(QDate, day);
        QFETCH(bool, offered);
        Host host;
        // The task runs up to its first wait at once, so the dialog can be looked up right after
        // the call.
        auto task = showDateTimePicker(host.screen, fixedNow);
        DatePicker *picker = host.open<DatePicker>();
        QVERIFY(picker);
        CalendarGrid *grid = picker->calendar();
        QCOMPARE(grid->selectedDate(), QDate(2025, 1, 8));
        QCOMPARE(grid->isSelectable(day), offered);
        // Asking for the day by the keyboard lands on it, or stops at the end of the range.
        QTest::keyClick(grid, day < fixedNow().date() ? Qt::Key_Left : Qt::Key_Right);
        // One key has already been pressed, so the loop starts at 1 and the total equals the
        // distance in days. For 6 January that is two presses of Left, the second of which must
        // stay on the 7th.
        const int steps = int(std::abs(fixedNow().date().daysTo(day)));
        for (int i = 1; i < steps; ++i)
            QTest::keyClick(grid, day < fixedNow().date() ? Qt::Key_Left : Qt::Key_Right);
        // Compares two truth values: the grid reaches the day exactly when the day is offered.
        // Whatever day it stopped on must still be selectable.
        QCOMPARE(grid->selectedDate() == day, offered);
        QVERIFY(grid->isSelectable(grid->selectedDate()));
        picker->reject();
        QVERIFY(!QCoro::waitFor(std::move(task)).has_value());
    }

    void pickedDayAndTimeGiveLocalTimeWithoutSeconds()
    {
        Host host;
        auto task = showDateTimePicker(host.screen, fixedNow);
        DatePicker *datePicker = host.open<DatePicker>();
        QVERIFY(datePicker);
        // Focus arrives through the event loop, so it is polled for before any key is sent.
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(datePicker->calendar()));
        QTest::keyClick(datePicker->calendar(), Qt::Key_Right);
        BREVANTA_FIND(chosen, QLabel, datePicker, "datePickerChosen");
        QCOMPARE(chosen->text(), QStringLiteral("Thu, 9 Jan 2025"));
        QTest::keyClick(datePicker->calendar(), Qt::Key_Return);

        // Accepting the day lets the coroutine go on to the second dialog, which appears only
        // after events have run.
        TimePicker *timePicker = nullptr;
        QTRY_VERIFY((timePicker = host.open<TimePicker>()) != nullptr);
        // The time starts at the clock's hour and minute.
        QCOMPARE(timePicker->hourBox()->text(), QStringLiteral("10"));
        QCOMPARE(timePicker->minuteBox()->text(), QStringLiteral("00"));
        QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(timePicker->hourBox()));
        // Selecting the text first makes the typed digits replace the "10" instead of being added
        // to it.
        timePicker->hourBox()->selectAll();
        QTest::keyClicks(timePicker->hourBox(), QStringLiteral("14"));
        QTest::keyClick(timePicker->hourBox(), Qt::Key_Tab);
        QCOMPARE(QApplication::focusWidget(), static_cast<QWidget *>(timePicker->minuteBox()));
        timePicker->minuteBox()->selectAll();
        // A single digit is enough: Return accepts it as minute 5, giving 14:05.
        QTest::keyClicks(timePicker->minuteBox(), QStringLiteral("5"));
        QTest::keyClick(timePicker->minuteBox(), Qt::Key_Return);

        const std::optional<QDateTime> when = QCoro::waitFor(std::move(task));
        QVERIFY(when.has_value());
        QCOMPARE(*when, QDateTime(QDate(2025, 1, 9), QTime(14, 5, 0)));
        QCOMPARE(when->time().second(), 0);
        QCOMPARE(when->timeSpec(), Qt::LocalTime);
    }

    void cancellingEitherStepGivesNothing_data()
    {
        // The flag says whether a day is accepted first, so that the cancelling happens in the
        // time dialog; the text selects the branch that cancels.
        QTest::addColumn<bool>("atTimeStep");
        QTest::addColumn<QString>("how");
        QTest::newRow("date: Escape") << false << "escape";
        QTest::newRow("date: Cancel") << false << "cancel";
        QTest::newRow("date: click outside") << false << "outside";
        QTest::newRow("date: screen hidden before the time") << false << "hide";
        QTest::newRow("date: screen gone") << false << "delete";
        QTest::newRow("time: Escape") << true << "escape";
        QTest::newRow("time: Cancel") << true << "cancel";
        QTest::newRow("time: click outside") << true << "outside";
    }

    void cancellingEitherStepGivesNothing()
    {
        QFETCH(bool, atTimeStep);
        QFETCH(QString, how);
        Host host;
        // The asking screen is a separate child of the host's screen, so it can be hidden or
        // deleted while the host window stays. The guarded pointer turns null once it is deleted.
        QPointer<QWidget> screen = new QWidget(host.screen);
        screen->show();
        auto task = showDateTimePicker(screen, fixedNow);
        DatePicker *datePicker = host.open<DatePicker>();
        QVERIFY(datePicker);
        DialogFrame *step = datePicker;
        if (atTimeStep) {
            // Return accepts the preselected day, which is all that is needed to reach the time
            // step.
            QTest::keyClick(datePicker->calendar(), Qt::Key_Return);
            QTRY_VERIFY(host.open<TimePicker>() != nullptr);
            step = host.open<TimePicker>();
        }
        if (how == QLatin1String("escape")) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        } else if (how == QLatin1String("cancel")) {
            click(step->findChild<QPushButton *>(QStringLiteral("cancelButton")));
        } else if (how == QLatin1String("outside")) {
            // The click goes to the dialog frame near its top left corner, away from the panel.
            click(step, QPoint(3, 3));
        } else if (how == QLatin1String("hide")) {
            // The day is picked, but the screen that asked is no longer shown.
            screen->hide();
            QTest::keyClick(datePicker->calendar(), Qt::Key_Return);
        } else {
            delete screen.data();
        }
        QVERIFY(!QCoro::waitFor(std::move(task)).has_value());
        // Checked after the task has ended, when no time dialog can follow any more.
        if (!atTimeStep)
            QCOMPARE(host.open<TimePicker>(), nullptr);
    }

    void datePickerKeyboardAndMouse()
    {
        Host host(QSize(420, 700));
        auto task = showDatePicker(host.screen, QDate(2025, 1, 15), QDate(2020, 1, 1), QDate(2030, 1, 1));
        DatePicker *picker = host.open<DatePicker>();
        QVERIFY(picker);
        CalendarGrid *grid = picker->calendar();
        QTRY_VERIFY(grid->hasFocus());
        BREVANTA_FIND(month, QLabel, picker, "datePickerMonth");
        // Each row starts from the date the previous row left, so their order matters. Left and
        // Right move a day, Up and Down a week, Page Up and Page Down a month, or a year with
        // Shift, and Home and End go to the ends of the month.
        const struct
        {
            Qt::Key key;
            Qt::KeyboardModifiers modifiers;
            QDate expected;
        } steps[] = {
            {Qt::Key_Right, Qt::NoModifier, QDate(2025, 1, 16)},
            {Qt::Key_Down, Qt::NoModifier, QDate(2025, 1, 23)},
            {Qt::Key_Up, Qt::NoModifier, QDate(2025, 1, 16)},
            {Qt::Key_Left, Qt::NoModifier, QDate(2025, 1, 15)},
            {Qt::Key_PageDown, Qt::NoModifier, QDate(2025, 2, 15)},
            {Qt::Key_PageUp, Qt::NoModifier, QDate(2025, 1, 15)},
            {Qt::Key_PageDown, Qt::ShiftModifier, QDate(2026, 1, 15)},
            {Qt::Key_End, Qt::NoModifier, QDate(2026, 1, 31)},
            {Qt::Key_Home, Qt::NoModifier, QDate(2026, 1, 1)},
        };
        for (const auto &step : steps) {
            QTest::keyClick(grid, step.key, step.modifiers);
            QCOMPARE(grid->selectedDate(), step.expected);
        }
        QCOMPARE(month->text(), QStringLiteral("January 2026"));
        saveScreenshot(&host.window, QStringLiteral("date_picker_compact"));

        // The month arrows stop at the ends of the range; a month past the end is never shown.
        for (int i = 0; i < 60; ++i)
            QTest::keyClick(grid, Qt::Key_PageDown);
        // From 1 January 2026, 48 presses reach 1 January 2030; the remaining 12 must leave the
        // date there.
        QCOMPARE(grid->selectedDate(), QDate(2030, 1, 1));
        BREVANTA_FIND(next, QToolButton, picker, "nextMonth");
        BREVANTA_FIND(previous, QToolButton, picker, "previousMonth");
        QVERIFY(!next->isEnabled() && previous->isEnabled());
        QVERIFY(!next->accessibleName().isEmpty());
        // Going back a month keeps the day number, and the keyboard must be with the grid after
        // the click, so that arrow keys go on working.
        click(previous);
        QCOMPARE(grid->selectedDate(), QDate(2029, 12, 1));
        QVERIFY(grid->hasFocus());

        // A click picks a day out; the focus ring stands on the chosen day only while the grid has the
        // keyboard.
        const QImage focused = grabOf(grid);
        // Moving focus to the button leaves the selected date alone, so a difference between the
        // images comes from the focus change.
        picker->findChild<QPushButton *>(QStringLiteral("okButton"))->setFocus();
        QVERIFY(!grid->hasFocus());
        QVERIFY(grabOf(grid) != focused);
        // December 2029 starts on a Saturday, so its sixth row begins with the 30th.
        const int cell = std::min(grid->width() / 7, 40);
        const QPoint day30((grid->width() - 7 * cell) / 2 + cell / 2, grid->height() - cell / 2);
        QTest::mouseClick(grid, Qt::LeftButton, Qt::NoModifier, day30);
        const QDate clicked(2029, 12, 30);
        QCOMPARE(grid->selectedDate(), clicked);
        click(picker->findChild<QPushButton *>(QStringLiteral("okButton")));
        QCOMPARE(QCoro::waitFor(std::move(task)).value_or(QDate()), clicked);
    }

    void datePickerOpensInsideItsRange()
    {
        Host host;
        // The requested day lies before the range, so the picker has to open on the first allowed
        // day, and Left must not leave it.
        auto task = showDatePicker(host.screen, QDate(2019, 6, 1), QDate(2020, 1, 1), QDate(2030, 1, 1));
        DatePicker *picker = host.open<DatePicker>();
        QCOMPARE(picker->selectedDate(), QDate(2020, 1, 1));
        QTest::keyClick(picker->calendar(), Qt::Key_Left);
        QCOMPARE(picker->selectedDate(), QDate(2020, 1, 1));
        // A double click both picks the day and accepts the dialog. Which day lies at the centre
        // depends on the layout, so only month and year are checked.
        QTest::mouseDClick(picker->calendar(), Qt::LeftButton, Qt::NoModifier,
                           picker->calendar()->rect().center());
        const std::optional<QDate> picked = QCoro::waitFor(std::move(task));
        QVERIFY(picked && picked->year() == 2020 && picked->month() == 1);
    }

    void timePickerAlone()
    {
        Host host(QSize(900, 700));
        auto task = showTimePicker(host.screen, QTime(23, 59, 40));
        TimePicker *picker = host.open<TimePicker>();
        QVERIFY(picker);
        QTRY_VERIFY(picker->hourBox()->hasFocus());
        saveScreenshot(&host.window, QStringLiteral("time_picker_wide"));
        // Up wraps over midnight and over the hour's last minute.
        QTest::keyClick(picker->hourBox(), Qt::Key_Up);
        QCOMPARE(picker->hourBox()->text(), QStringLiteral("00"));
        QTest::keyClick(picker->minuteBox(), Qt::Key_Up);
        QCOMPARE(picker->minuteBox()->text(), QStringLiteral("00"));
        click(picker->findChild<QToolButton *>(QStringLiteral("minuteBoxUp")));
        QCOMPARE(picker->minuteBox()->value(), 1);
        QVERIFY(!picker->findChild<QToolButton *>(QStringLiteral("minuteBoxUp"))->accessibleName().isEmpty());
        click(picker->findChild<QPushButton *>(QStringLiteral("okButton")));
        QCOMPARE(QCoro::waitFor(std::move(task)).value_or(QTime()), QTime(0, 1, 0));
    }

    void compactPickerScreenshots()
    {
        Host host(QSize(360, 640));
        auto task = showTimePicker(host.screen, QTime(9, 30));
        TimePicker *picker = host.open<TimePicker>();
        // The panel is measured only once the opening progress is complete, so its geometry is the
        // final one.
        QTRY_COMPARE(picker->progress(), 1.0);
        QVERIFY(host.window.rect().contains(picker->panel()->geometry()));
        saveScreenshot(&host.window, QStringLiteral("time_picker_compact"));
        picker->reject();
        QVERIFY(!QCoro::waitFor(std::move(task)).has_value());

        // The first task has finished before this one starts, so the same narrow host can be used
        // for both dialogs.
        auto dateTask = showDatePicker(host.screen, QDate(2025, 1, 9), QDate(2025, 1, 7), QDate(2026, 1, 8));
        DatePicker *datePicker = host.open<DatePicker>();
        QTRY_COMPARE(datePicker->progress(), 1.0);
        // Delivers pending layout requests to all widgets now; otherwise the geometry read below
        // could be from before the last layout.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        QVERIFY(host.window.rect().contains(datePicker->panel()->geometry()));
        // The whole month fits: its last row is inside the panel.
        const QRect grid(datePicker->calendar()->mapTo(&host.window, QPoint(0, 0)),
                         datePicker->calendar()->size());
        QVERIFY(datePicker->panel()->geometry().contains(grid));
        saveScreenshot(&host.window, QStringLiteral("date_picker_narrow"));
        datePicker->reject();
        QVERIFY(!QCoro::waitFor(std::move(dateTask)).has_value());
    }
};

// Widgets need a full QApplication, which this macro creates.
QTEST_MAIN(PickersTest)
#include "test_pickers.moc"
