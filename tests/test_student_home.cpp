/*
 * Builds the student dashboard's home page from sample data and checks what a student would see:
 * texts, visibility, colours, sizes and where clicks lead. Input reaches the page by two routes.
 * Values placed in StudentData before the Screen is constructed arrive through the dashboard's own
 * load, while values written to the store through seed() are followed by rebuild() before the
 * widgets are read. Widgets are looked up by object name, so renaming one in the views breaks the
 * lookups here. The last test skips the page and calls the punch time comparison directly.
 */
#include "support/store_seed.h"
#include "support/student_screens.h"

#include "views/student_dashboard/attendance_punch_card.h"
#include "views/student_dashboard/home_tab.h"
#include "views/widgets/avatar.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/decor.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/selectable_tile.h"
#include "views/widgets/status_badge.h"

#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>

using namespace brevanta;
using namespace brevanta::testing;
using namespace brevanta::testing::student;

namespace {

// A missing badge and a hidden one both give an empty string, so comparing with the expected text
// covers presence, visibility and wording at once. isVisibleTo() asks whether the badge would show
// if the home widget did, so the answer does not depend on the window being on screen.
QString badgeText(const Screen &s, const QString &name)
{
    auto *badge = s.find<StatusBadge>(name);
    return badge && badge->isVisibleTo(s.home.get()) ? badge->text() : QString();
}

// A missing widget yields an invalid QColor, which equals no real colour, so the comparison fails
// instead of the test crashing on a null pointer.
QColor inkOf(QWidget *widget)
{
    return widget ? widget->palette().color(QPalette::WindowText) : QColor();
}

// The number runs through all three fields, so a check can tell which notice landed where:
// notice(4) is "Notice 4" with "Body 4".
QJsonObject notice(int i)
{
    return {{"id", i},
            {"title", QStringLiteral("Notice %1").arg(i)},
            {"content", QStringLiteral("Body %1").arg(i)}};
}

} // namespace

// Qt Test runs the private slots as tests, and a slot ending in _data supplies the rows for the
// slot of the same name without the suffix. No fixture is shared: the page tests construct their
// own Screen, so they do not depend on the order they run in.
class StudentHomeTest : public QObject
{
    Q_OBJECT
private slots:
    void withABookingShowsItsSeatPlanAndFee()
    {
        StudentData data;
        data.withBooking();
        Screen s(data);
        // Two plans are needed for the change-plan button checked below, because a single plan
        // offers nothing to change to. They go straight into the store after the page was built,
        // hence the rebuild.
        seed(s.f.store).studentData().plans = {LibraryPlan::fromJson(planJson(2, "Monthly Full Day", 1000)),
                                               LibraryPlan::fromJson(planJson(3, "Monthly Premium", 1500))};
        s.dashboard()->rebuild();

        QCOMPARE(s.text("welcomeTitle"), QString("Welcome back, Aarav Sharma!"));
        QCOMPARE(s.text("welcomeSeatLine"), QString("Seat A12 • Koramangala Reading Room"));
        QCOMPARE(badgeText(s, "activePlanBadge"), QString("Active Plan: Monthly Full Day"));
        QCOMPARE(s.text("bookingCardSeat"), QString("Seat A12"));
        QCOMPARE(badgeText(s, "bookingCardEnds"), QString("Ends: 2024-03-31"));
        for (const char *name : {"bookingCardBookings", "bookingCardChangePlan", "bookingCardSeatShift"})
            QVERIFY2(s.shows(name), name);
        QCOMPARE(s.text("feeDueDate"), QString("2024-03-31"));
        // White is the due date's normal ink. The red case needs pending fees or a plan that is
        // expiring soon, which feeNoticeAndDueDate covers.
        QCOMPARE(inkOf(s.find("feeDueDate")), QColor(Qt::white));
        QCOMPARE(s.text("feeCycle"), QString("Cycle: Monthly Full Day"));
        QCOMPARE(s.text("feeDueAmount"), QString("Due Amount: ₹1000"));
        QCOMPARE(s.find<QPushButton>("payFeeButton")->text(), QString("Pay Fee (₹1000)"));
        // The branch comes from the student record while no branch is active.
        QCOMPARE(s.text("branchName"), QString("Koramangala Reading Room"));
        QCOMPARE(s.text("branchCode"), QString("DEMO01"));
        QCOMPARE(s.text("branchContact"), QString("080-4000-1234"));
        // The same Screen is checked wide first and then at 360 pixels, so this also proves that
        // the cards react to a resize and not just to their initial width.
        QVERIFY(!s.find<ResponsiveBox>("homeCards")->isCompact());
        s.shot("student_home_booking");

        s.resize(QSize(360, 640));
        QVERIFY(s.find<ResponsiveBox>("homeCards")->isCompact());
        s.shot("student_home_booking");
    }

    // At the narrowest window, with a library's usual texts, the page is no wider than the window: the
    // four shortcuts share its width inside it and the fee notice's long button caption wraps.
    void narrowestWindowFitsThePage()
    {
        StudentData data;
        data.withBooking();
        // The warning makes the fee notice appear. Without it there would be no long pay button to
        // measure at the end of this test.
        data.dashboard.insert("fee_expiry_warning", QJsonObject {{"is_expiring_soon", true}});
        data.dashboard.insert("active_notices", QJsonArray {notice(1)});
        Screen s(data, 0, QSize(360, 640));
        s.shot("student_home_narrowest");

        BREVANTA_FIND(page, QScrollArea, s.home.get(), "dashboardRefresh");
        // The scroll area's content must not outgrow its viewport, or the page would have to
        // scroll sideways. On failure the message gives both widths.
        QVERIFY2(page->widget()->width() <= page->viewport()->width(),
                 qPrintable(QString("%1 > %2").arg(page->widget()->width()).arg(page->viewport()->width())));
        QList<int> widths;
        for (const char *name :
             {"shortcutBookings", "shortcutReceipts", "shortcutSeat", "shortcutAttendance"}) {
            QWidget *tile = s.find(name);
            QVERIFY2(tile, name);
            // The tile's rectangle is moved into the home widget's coordinates, since its own
            // position is relative to its parent. QRect::right() is left + width - 1, so a tile
            // ending exactly at the edge of a 360 pixel viewport has right() 359 and passes the
            // strict comparison.
            const QRect inWindow(tile->mapTo(s.home.get(), QPoint()), tile->size());
            QVERIFY2(inWindow.left() >= 0 && inWindow.right() < page->viewport()->width(), name);
            widths << tile->width();
        }
        // A width that does not divide by four leaves spare pixels for some tiles. For example,
        // 350 pixels give 87 to each with 2 left over, so widths of 87 and 88 count as equal
        // shares.
        QVERIFY(*std::max_element(widths.begin(), widths.end())
                    - *std::min_element(widths.begin(), widths.end())
                <= 1);
        // Three checks together show that the caption wraps without loss: it takes more than one
        // line, the lines joined again give the full wording, and the button is tall enough for
        // its text at the width it got.
        auto *pay = s.find<BusyButton>("feeNoticePayButton");
        QVERIFY(pay->shownLines().size() > 1);
        QCOMPARE(pay->shownLines().join(' '), QString("Pay Fee via Direct QR Code Now"));
        QVERIFY(pay->height() >= pay->heightForWidth(pay->width()));
    }

    // Covers a student with an empty name and no booking, where each part of the page has to show
    // a substitute text or disappear.
    void withoutABookingShowsTheFallbacks()
    {
        StudentData data;
        data.dashboard.insert("student", QJsonObject {{"id", 7}, {"name", ""}, {"mobile", "9876500002"}});
        Screen s(data, 0, QSize(800, 700));
        // One plan alone offers no change, booking or not.
        seed(s.f.store).studentData().plans = {LibraryPlan::fromJson(planJson(2, "Monthly", 1000))};
        s.dashboard()->rebuild();

        // The empty name is inserted as it is, leaving the space before the exclamation mark,
        // while the avatar falls back to the letter S.
        QCOMPARE(s.text("welcomeTitle"), QString("Welcome back, !"));
        QCOMPARE(s.find<Avatar>("welcomeAvatar")->fallbackText(), QString("S"));
        QCOMPARE(s.text("welcomeSeatLine"), QString("No Reserved Seat • Main Branch"));
        QVERIFY(!s.shows("activePlanBadge"));
        QCOMPARE(s.text("bookingCardSeat"), QString("No Active Seat"));
        QVERIFY(!s.shows("bookingCardEnds"));
        QVERIFY(s.shows("bookingCardBookings"));
        QVERIFY(!s.shows("bookingCardChangePlan"));
        QVERIFY(!s.shows("bookingCardSeatShift"));
        QCOMPARE(s.text("feeDueDate"), QString("N/A"));
        QCOMPARE(s.text("feeCycle"), QString("Cycle: Fee Amount"));
        // The seeded plan costs 1000, yet the amount stays at 0: without a booking the fee is not
        // taken from the list of plans on offer.
        QCOMPARE(s.text("feeDueAmount"), QString("Due Amount: ₹0"));
        QCOMPARE(s.find<QPushButton>("payFeeButton")->text(), QString("Pay Fee (₹0)"));
        QVERIFY(!s.shows("pendingChangeBanner"));
        QVERIFY(!s.shows("feeNotice"));
        QVERIFY(!s.shows("latestNotice"));
        QVERIFY(s.shows("noRecentNotices"));
        // No branch name: no branch card.
        QVERIFY(!s.shows("branchSection"));
        s.shot("student_home_empty");
    }

    // The booking's plan price is fixed at 500 in the test body, so a due amount of ₹500 means
    // that pending fees were zero. An empty title stands for a row in which no notice may appear.
    void feeNoticeAndDueDate_data()
    {
        QTest::addColumn<double>("pending");
        QTest::addColumn<QJsonValue>("warning");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("due");
        QTest::addColumn<bool>("dueInRed");
        const QString fallback = "Please complete fee payment to avoid seat deactivation.";
        // Pending fees replace the price and are not added to it: 750 against a price of 500 gives
        // ₹750, not ₹1250. They also turn the date red without any warning being present.
        QTest::newRow("pending fees outweigh the plan price")
            << 750.0 << QJsonValue() << QString() << QString() << "₹750" << true;
        // The notice and the date's colour follow different flags. Expiry raises the notice, but
        // the red date needs pending fees or is_expiring_soon. With no flash_message the standard
        // sentence is used.
        QTest::newRow("expired, not expiring: date stays white")
            << 0.0 << QJsonValue(QJsonObject {{"is_expired", true}, {"is_expiring_soon", false}})
            << "EXPIRED FEE NOTICE" << fallback << "₹500" << false;
        QTest::newRow("expiring soon with the service's text")
            << 0.0
            << QJsonValue(
                   QJsonObject {{"is_expiring_soon", true}, {"flash_message", "Your plan ends in 2 days."}})
            << "FEE PAYMENT DUE SOON"
            << "Your plan ends in 2 days."
            << "₹500" << true;
        // The flag has to be a JSON boolean. The string "true" raises no notice and leaves the
        // date white.
        QTest::newRow("a true written as text is no warning")
            << 0.0 << QJsonValue(QJsonObject {{"is_expired", "true"}}) << QString() << QString() << "₹500"
            << false;
        // Paise appear with two digits when there are any, so 499.5 reads ₹499.50, whereas the
        // whole amount 750 above reads ₹750.
        QTest::newRow("fractional fees")
            << 499.5 << QJsonValue() << QString() << QString() << "₹499.50" << true;
    }
    void feeNoticeAndDueDate()
    {
        QFETCH(double, pending);
        QFETCH(QJsonValue, warning);
        QFETCH(QString, title);
        QFETCH(QString, text);
        QFETCH(QString, due);
        QFETCH(bool, dueInRed);
        QJsonObject booking = bookingJson();
        booking.insert("plan_price", 500);
        StudentData data;
        data.withBooking(booking);
        data.dashboard.insert("pending_fees_total", pending);
        // A default-constructed QJsonValue is null, not undefined, so rows without a warning still
        // send the key with a null value. They therefore also check that a null warning is treated
        // as none.
        if (!warning.isUndefined())
            data.dashboard.insert("fee_expiry_warning", warning);
        Screen s(data, 0, QSize(800, 700));

        QCOMPARE(s.shows("feeNotice"), !title.isEmpty());
        if (!title.isEmpty()) {
            QCOMPARE(s.text("feeNoticeTitle"), title);
            QCOMPARE(s.text("feeNoticeText"), text);
            QVERIFY(s.shows("feeNoticePayButton"));
        }
        // The card and the pay button must quote the same amount, so both are built from the one
        // expected value.
        QCOMPARE(s.text("feeDueAmount"), "Due Amount: " + due);
        QCOMPARE(s.find<QPushButton>("payFeeButton")->text(), "Pay Fee (" + due + ")");
        QCOMPARE(inkOf(s.find("feeDueDate")), dueInRed ? AppTheme::errorColor() : QColor(Qt::white));
        if (!title.isEmpty())
            s.shot(title.startsWith("EXPIRED") ? "student_home_expired" : "student_home_expiring");
    }

    // An empty expected text means that the banner must stay hidden. The rows cover how the seat
    // and shift are worded and which statuses count as pending.
    void pendingChangeBanner_data()
    {
        QTest::addColumn<QJsonValue>("request");
        QTest::addColumn<QString>("text");
        const QString awaiting = " Awaiting library administrator approval.";
        QTest::newRow("named seat and shift") << QJsonValue(
            QJsonObject {{"status", "pending"}, {"new_seat_number", "B7"}, {"requested_shift", "Morning"}})
                                              << "You requested to move to Seat B7 (Morning)." + awaiting;
        // The status is compared without regard to case. With no seat number the id is shown after
        // a hash sign, and a missing shift becomes "Selected Shift".
        QTest::newRow("capitals still pending, seat by id")
            << QJsonValue(QJsonObject {{"status", "PENDING"}, {"new_seat_id", 12}})
            << "You requested to move to Seat #12 (Selected Shift)." + awaiting;
        // An id of 0 names no seat, so "Requested Seat" fills the gap after the fixed word "Seat",
        // which is why the word appears twice.
        QTest::newRow("no status counts as pending, nothing named")
            << QJsonValue(QJsonObject {{"new_seat_id", 0}})
            << "You requested to move to Seat Requested Seat (Selected Shift)." + awaiting;
        // The seat id is present here, so the status alone is what hides the banner.
        QTest::newRow("approved") << QJsonValue(QJsonObject {{"status", "approved"}, {"new_seat_id", 3}})
                                  << QString();
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << QString();
    }
    void pendingChangeBanner()
    {
        QFETCH(QJsonValue, request);
        QFETCH(QString, text);
        StudentData data;
        data.withBooking();
        data.dashboard.insert("pending_shift_request", request);
        Screen s(data, 0, QSize(800, 700));
        QCOMPARE(s.shows("pendingChangeBanner"), !text.isEmpty());
        if (!text.isEmpty())
            QCOMPARE(s.text("pendingChangeText"), text);
        if (QByteArray(QTest::currentDataTag()) == "named seat and shift")
            s.shot("student_home_pending_change");
    }

    // Six notices are supplied, more than the recent list holds. The first one feeds the banner
    // and also opens the list.
    void noticesShowTheFirstAndUpToFour()
    {
        StudentData data;
        QJsonArray notices;
        for (int i = 1; i <= 6; ++i)
            notices.append(notice(i));
        // QJsonObject is a value type, so the changed copy has to be written back into the array
        // before the array goes into the dashboard data.
        QJsonObject first = notice(1);
        first.insert("content",
                     QString("A long announcement that runs over more than two lines of the banner, so "
                             "that the banner has to cut it with an ellipsis at the end of the second "
                             "line rather than let it grow."));
        notices[0] = first;
        data.dashboard.insert("active_notices", notices);
        Screen s(data, 0, QSize(360, 640));

        QVERIFY(s.shows("latestNotice"));
        QCOMPARE(s.text("latestNoticeTitle"), QString("Notice 1"));
        auto *content = s.find<ElidedLabel>("latestNoticeContent");
        // The label keeps the full text and shortens just what it displays: fullText() is
        // unchanged while the shown lines stop at two.
        QCOMPARE(content->fullText(), first.value("content").toString());
        QVERIFY(content->isElided());
        QCOMPARE(content->shownLines().size(), 2);
        QVERIFY(!s.shows("noRecentNotices"));
        // Card names count from 0 and notices from 1, so recentNotice0 holds "Notice 1". The
        // labels inside share one object name across the cards, so they are searched for within
        // their card and not from the page.
        for (int i = 0; i < HomeTab::recentNoticeCount; ++i) {
            QWidget *card = s.find(QString("recentNotice%1").arg(i));
            QVERIFY(card && card->isVisibleTo(s.home.get()));
            QCOMPARE(card->findChild<QLabel *>("recentNoticeTitle")->text(), QString("Notice %1").arg(i + 1));
        }
        QCOMPARE(s.find("recentNotice3")->findChild<QLabel *>("recentNoticeContent")->text(),
                 QString("Body 4"));
    }

    // A QLabel left on its automatic format would treat a name such as <b>Asha</b> as markup and
    // show it in bold. Plain text format keeps the tags visible as typed characters, whatever the
    // service sends.
    void serviceTextStaysPlain()
    {
        StudentData data;
        data.dashboard.insert("student", QJsonObject {{"id", 7}, {"name", "<b>Asha</b>"}, {"mobile", "1"}});
        data.dashboard.insert("active_notices",
                              QJsonArray {QJsonObject {{"title", "<i>Holiday</i>"}, {"content", "x"}}});
        Screen s(data, 0, QSize(800, 700));
        for (const char *name : {"welcomeTitle", "latestNoticeTitle", "recentNoticeTitle"}) {
            auto *label = s.find<QLabel>(name);
            QVERIFY2(label && label->textFormat() == Qt::PlainText, name);
        }
        QCOMPARE(s.text("welcomeTitle"), QString("Welcome back, <b>Asha</b>!"));
    }

    // The numbers are tab positions in the dashboard, so reordering its tabs means changing these
    // rows. Several controls may share a target: three of them lead to tab 4.
    void linksJumpToTheirTabs_data()
    {
        QTest::addColumn<QString>("control");
        QTest::addColumn<int>("tab");
        QTest::newRow("shortcut bookings") << "shortcutBookings" << 1;
        QTest::newRow("shortcut receipts") << "shortcutReceipts" << 3;
        QTest::newRow("shortcut seat") << "shortcutSeat" << 2;
        QTest::newRow("shortcut attendance") << "shortcutAttendance" << 4;
        QTest::newRow("attendance log") << "attendanceLogButton" << 4;
        QTest::newRow("punch card history") << "punchHistoryLink" << 4;
        QTest::newRow("booking card") << "bookingCardBookings" << 1;
        QTest::newRow("fee receipts") << "viewFeeReceiptsButton" << 3;
        QTest::newRow("all notices") << "viewAllNotices" << 6;
    }
    void linksJumpToTheirTabs()
    {
        QFETCH(QString, control);
        QFETCH(int, tab);
        Screen s(StudentData {}, 0, QSize(1280, 800));
        QWidget *w = s.find(control);
        QVERIFY2(w, qPrintable(control));
        click(w);
        // The dashboard's index is compared right after the click, so the switch has to happen
        // within it. The surrounding home layout is given time to catch up, because QTRY_COMPARE
        // keeps the event loop running while it retries.
        QCOMPARE(s.dashboard()->currentIndex(), tab);
        // The home layout follows: its navigation shows the same tab.
        QTRY_COMPARE(s.home->selectedIndex(), tab);
    }

    void shortcutsAnswerTheKeyboard()
    {
        Screen s(StudentData {}, 0, QSize(800, 700));
        auto *tile = s.find<SelectableTile>("shortcutReceipts");
        // Focus policies are bit flags, so the mask accepts a policy that also allows focus by
        // click or wheel, as long as the Tab key is among them.
        QVERIFY(tile->focusPolicy() & Qt::TabFocus);
        tile->setFocus();
        QTest::keyClick(tile, Qt::Key_Return);
        QCOMPARE(s.dashboard()->currentIndex(), 3);
    }

    // --- the punch card ---

    void punchCard_data()
    {
        // The expected IN value "now" is a marker, not a literal text: the test body then checks
        // for a well-formed clock time. A null record stands for no attendance today.
        QTest::addColumn<QJsonValue>("today");
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        const QString now = "now";
        QTest::newRow("no record, not connected") << QJsonValue() << false << "NOT PUNCHED IN"
                                                  << "—"
                                                  << "—";
        // Being connected is enough to count as punched in when there is no record. The current
        // time then stands in for the IN value.
        QTest::newRow("no record, connected")
            << QJsonValue() << true << "PUNCHED IN (Active)" << now << "Active";
        QTest::newRow("punched out") << QJsonValue(
            QJsonObject {{"in_time", "09:00:00"}, {"out_time", "13:30:00"}, {"status", "punched_out"}})
                                     << false << "PUNCHED OUT"
                                     << "09:00:00 AM"
                                     << "01:30:00 PM";
        // A punched_out status needs a usable out time to give "PUNCHED OUT". Without one the
        // badge falls back to "NOT PUNCHED IN", although the recorded in time is still shown.
        QTest::newRow("punched out without an out time")
            << QJsonValue(QJsonObject {{"in_time", "09:00:00"}, {"status", "punched_out"}}) << false
            << "NOT PUNCHED IN"
            << "09:00:00 AM"
            << "—";
        // 08:00 lies before 09:00, so the out time is ignored and the student counts as still
        // present, with "Active" in its place.
        QTest::newRow("out before in is dropped") << QJsonValue(
            QJsonObject {{"in_time", "09:00:00"}, {"out_time", "08:00:00"}, {"status", "present"}})
                                                  << false << "PUNCHED IN (Active)"
                                                  << "09:00:00 AM"
                                                  << "Active";
        // Compared as times, 10:00 follows 9:05 although "10" sorts before "9".
        QTest::newRow("single-digit hour, still in") << QJsonValue(
            QJsonObject {{"in_time", "9:05:00"}, {"out_time", "10:00:00"}, {"status", "present"}})
                                                     << false << "PUNCHED IN (Active)"
                                                     << "09:05:00 AM"
                                                     << "10:00:00 AM";
        // Differs from the row before in its status alone: the same two times are shown, but
        // punched_out changes the badge.
        QTest::newRow("single-digit hour, punched out") << QJsonValue(
            QJsonObject {{"in_time", "9:05:00"}, {"out_time", "10:00:00"}, {"status", "punched_out"}})
                                                        << false << "PUNCHED OUT"
                                                        << "09:05:00 AM"
                                                        << "10:00:00 AM";
        // The order is judged on the actual instants: 09:05 at +05:30 is 03:35 UTC, which precedes
        // 04:00 UTC, so the out time is kept. The display keeps each value's own clock reading,
        // which is why OUT looks earlier than IN.
        QTest::newRow("date-times in two offsets")
            << QJsonValue(QJsonObject {{"in_time", "2024-03-05T09:05:00+05:30"},
                                       {"out_time", "2024-03-05T04:00:00Z"},
                                       {"status", "punched_out"}})
            << false << "PUNCHED OUT"
            << "09:05:00 AM"
            << "04:00:00 AM";
        // Neither word is a time, so they are compared as strings. "evening" sorts before
        // "morning", the out value is dropped, and the row ends like a punch-out without an out
        // time.
        QTest::newRow("unreadable times compare as text") << QJsonValue(
            QJsonObject {{"in_time", "morning"}, {"out_time", "evening"}, {"status", "punched_out"}})
                                                          << false << "NOT PUNCHED IN"
                                                          << "morning"
                                                          << "—";
        // The dash is a non-null value, so inTime is not consulted, yet it does not count as a
        // punch-in either, even with the status "present".
        QTest::newRow("a dash is no in time")
            << QJsonValue(QJsonObject {{"in_time", "—"}, {"inTime", "08:00"}, {"status", "present"}}) << false
            << "NOT PUNCHED IN"
            << "—"
            << "—";
        // Spaces alone are treated like a missing time, so the connection decides, just as with no
        // record at all.
        QTest::newRow("blanks are no in time, connected")
            << QJsonValue(QJsonObject {{"in_time", "   "}, {"status", "present"}}) << true
            << "PUNCHED IN (Active)" << now << "Active";
        // A null in_time lets inTime take over, and the absent out_time does the same for outTime.
        // Seconds are filled in, so "08:45" becomes 08:45:00 AM, and without a status the student
        // counts as still in.
        QTest::newRow("the other key only when the first is null") << QJsonValue(
            QJsonObject {{"in_time", QJsonValue::Null}, {"inTime", "08:15:00"}, {"outTime", "08:45"}})
                                                                   << false << "PUNCHED IN (Active)"
                                                                   << "08:15:00 AM"
                                                                   << "08:45:00 AM";
    }
    void punchCard()
    {
        QFETCH(QJsonValue, today);
        QFETCH(bool, connected);
        QFETCH(QString, badge);
        QFETCH(QString, in);
        QFETCH(QString, out);
        Screen s(StudentData {}, 0, QSize(800, 700));
        // The store holds the record as an optional, so the null JSON value of the "no record"
        // rows has to become nullopt and not an empty object.
        seed(s.f.store).studentData().todayAttendance
            = today.isObject() ? std::optional(today.toObject()) : std::nullopt;
        seed(s.f.store).studentData().isWifiConnected = connected;
        s.dashboard()->rebuild();

        QCOMPARE(badgeText(s, "punchBadge"), badge);
        // The exact second cannot be predicted, so the pattern checks the shape alone: a two-digit
        // hour from 01 to 12, minutes, seconds, and AM or PM.
        if (in == "now")
            QVERIFY2(QRegularExpression("^(0[1-9]|1[0-2]):[0-5]\\d:[0-5]\\d (AM|PM)$")
                         .match(s.text("punchInValue"))
                         .hasMatch(),
                     qPrintable(s.text("punchInValue")));
        else
            QCOMPARE(s.text("punchInValue"), in);
        QCOMPARE(s.text("punchOutValue"), out);
        // The state is derived from the expected badge. "NOT PUNCHED IN" does not start with this
        // prefix, so it falls on the same side as "PUNCHED OUT".
        const bool punchedIn = badge.startsWith("PUNCHED IN");
        QCOMPARE(inkOf(s.find("punchOutValue")),
                 punchedIn ? AppTheme::successColor() : AppTheme::errorColor());
        // Only the OUT value tells the state by its colour.
        QCOMPARE(inkOf(s.find("punchInValue")), AppTheme::textColor());
        // Comparing two booleans tests both directions: the border is the success colour when
        // punched in and something else otherwise, without fixing which colour that is.
        QCOMPARE(s.find<TintBox>("punchCard")->borderColor() == AppTheme::successColor(), punchedIn);
        // The footer follows the punch state, not the connection flag. A row with a present record
        // and no connection still expects the "Connected" sentence.
        QCOMPARE(s.text("punchFooterText"),
                 punchedIn ? QString("Connected to Official Library Wi-Fi. Attendance actively recorded.")
                           : QString("Connect to Library Wi-Fi to Punch IN automatically in background."));
        // A run of characters outside a-z becomes one underscore, so "no record, not connected"
        // yields the picture name student_home_punch_no_record_not_connected.
        const QByteArray tag = QTest::currentDataTag();
        if (tag == "no record, not connected" || tag == "punched out" || tag == "no record, connected")
            s.shot("student_home_punch_" + QString(tag).replace(QRegularExpression("[^a-z]+"), "_"));
    }

    // The title, badge and border depend on the connected flag, while the two address lines depend
    // on the addresses alone.
    void punchCardNetwork_data()
    {
        QTest::addColumn<bool>("connected");
        QTest::addColumn<QJsonValue>("client");
        QTest::addColumn<QJsonValue>("library");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("clientText");
        QTest::addColumn<QString>("libraryText");
        QTest::newRow("matched") << true << QJsonValue("10.0.0.9") << QJsonValue("10.0.0.9")
                                 << "Official Library Wi-Fi"
                                 << "MATCHED"
                                 << "Connected IP: 10.0.0.9"
                                 << "Library IP: 10.0.0.9";
        // The badge follows the verdict alone, even where the addresses agree.
        QTest::newRow("mismatch") << false << QJsonValue("10.0.0.9") << QJsonValue("10.0.0.9")
                                  << "Not Library Wi-Fi"
                                  << "IP MISMATCH"
                                  << "Connected IP: 10.0.0.9"
                                  << "Library IP: 10.0.0.9";
        QTest::newRow("no ping answer yet") << false << QJsonValue() << QJsonValue() << "Not Library Wi-Fi"
                                            << "IP MISMATCH"
                                            << "Connected IP: Checking..."
                                            << "Library IP: Any Wi-Fi";
        // An empty address is worded like an absent one. It is a separate row because it reaches
        // the store as a present but empty string, whereas null becomes nullopt.
        QTest::newRow("empty library address")
            << false << QJsonValue() << QJsonValue("") << "Not Library Wi-Fi"
            << "IP MISMATCH"
            << "Connected IP: Checking..."
            << "Library IP: Any Wi-Fi";
    }
    void punchCardNetwork()
    {
        QFETCH(bool, connected);
        QFETCH(QJsonValue, client);
        QFETCH(QJsonValue, library);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        QFETCH(QString, clientText);
        QFETCH(QString, libraryText);
        Screen s(StudentData {}, 0, QSize(800, 700));
        seed(s.f.store).studentData().isWifiConnected = connected;
        seed(s.f.store).studentData().clientIp
            = client.isString() ? std::optional(client.toString()) : std::nullopt;
        seed(s.f.store).studentData().branchIp
            = library.isString() ? std::optional(library.toString()) : std::nullopt;
        s.dashboard()->rebuild();
        QCOMPARE(s.text("punchNetworkTitle"), title);
        QCOMPARE(badgeText(s, "punchNetworkBadge"), badge);
        QCOMPARE(s.text("punchClientIp"), clientText);
        QCOMPARE(s.text("punchBranchIp"), libraryText);
        // rgb() leaves out the alpha channel, so a translucent border still matches as long as its
        // red, green and blue agree with the theme colour.
        QCOMPARE(s.find<TintBox>("punchNetwork")->borderColor().rgb(),
                 (connected ? AppTheme::successColor() : AppTheme::amber()).rgb());
    }

    // Unlike the tests above, nothing is seeded and rebuild() is not called: the card has to fill
    // itself from the load.
    void punchCardFollowsTheDashboardLoad()
    {
        // The card shows what the dashboard load's ping and attendance load brought.
        StudentData data;
        data.ping = {{"ip", "192.168.1.20"}, {"branch_ip", "192.168.1.20"}, {"is_wifi_connected", true}};
        // The recorded 08:30 also proves that the record wins over the connection, which alone
        // would have shown the current time. The date part is left out of the display.
        data.attendance = {{"today", QJsonObject {{"in_time", "2024-03-05 08:30:00"}, {"status", "present"}}},
                           {"history", QJsonArray {}}};
        Screen s(data, 0, QSize(360, 640));
        QCOMPARE(badgeText(s, "punchBadge"), QString("PUNCHED IN (Active)"));
        QCOMPARE(s.text("punchInValue"), QString("08:30:00 AM"));
        QCOMPARE(s.text("punchClientIp"), QString("Connected IP: 192.168.1.20"));
        QCOMPARE(badgeText(s, "punchNetworkBadge"), QString("MATCHED"));
        s.shot("student_home_punch_connected");
    }

    // The third column is true when the out value comes before the in value, which is the
    // condition under which the card ignores an out time.
    void punchOutOrder_data()
    {
        QTest::addColumn<QString>("in");
        QTest::addColumn<QString>("out");
        QTest::addColumn<bool>("before");
        QTest::newRow("times") << "09:00"
                               << "08:59:59" << true;
        // The two are the same moment written with and without seconds, and equal does not count
        // as before. A plain string comparison would say otherwise, since "09:00" sorts ahead of
        // "09:00:00".
        QTest::newRow("equal") << "09:00:00"
                               << "09:00" << false;
        // Both lie in the same second, so the answer is right only if the milliseconds are
        // compared too.
        QTest::newRow("fraction") << "09:00:00.250"
                                  << "09:00:00.100" << true;
        // The date has to take part: by the clock alone 00:10 would precede 23:30, and a stay past
        // midnight would lose its out time.
        QTest::newRow("next day") << "2024-03-05 23:30:00"
                                  << "2024-03-06 00:10:00" << false;
        // Compared as strings, "10:00" would sort before "2024", so this row fails if a mixed pair
        // is handled as text.
        QTest::newRow("time against date-time") << "2024-03-05 09:00:00"
                                                << "10:00" << false;
        QTest::newRow("not a time") << "09:00"
                                    << "—x" << false;
        // Hours 24 and 25 do not parse as times, so the strings decide, and "24:00" sorts before
        // "25:00".
        QTest::newRow("hour out of range reads as text") << "25:00"
                                                         << "24:00" << true;
    }
    void punchOutOrder()
    {
        QFETCH(QString, in);
        QFETCH(QString, out);
        QFETCH(bool, before);
        QCOMPARE(punchOutPrecedesIn(in, out), before);
    }
};

// The macro supplies main() and the application object that widgets need. Because the Q_OBJECT
// class is declared in a source file, its generated moc code has to be included below, after the
// class definition.
QTEST_MAIN(StudentHomeTest)
#include "test_student_home.moc"
