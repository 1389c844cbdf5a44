/*
 * Opens the student dashboard at tab index 1, mostly over canned service answers, and checks what
 * a student sees and what is sent when a booking is cancelled. A test usually fills a StudentData,
 * builds a Screen from it, finds widgets by object name, and compares texts, colours and
 * positions. Later changes to the data reach an open screen through reload or by scripting the
 * fake service again. Snack bar messages are kept in one history shared by the whole program, so
 * tests that inspect it clear it before the action they watch.
 */
#include "support/shown_texts.h"
#include "support/student_screens.h"

#include "views/student_dashboard/bookings_tab.h"
#include "views/widgets/card.h"
#include "views/widgets/decor.h"
#include "views/widgets/dialog_frame.h"
#include "views/widgets/record_list.h"
#include "views/widgets/status_badge.h"

#include <QApplication>
#include <QPushButton>

using namespace brevanta;
using namespace brevanta::testing;
using namespace brevanta::testing::student;

namespace {

RecordList *history(const Screen &s)
{
    return s.find<RecordList>("bookingHistory");
}

// A missing widget gives an invalid colour, which equals no valid theme colour, so the comparison
// in the test fails instead of the program crashing.
QColor inkOf(QWidget *widget)
{
    return widget ? widget->palette().color(QPalette::WindowText) : QColor();
}

// Null while another tab is shown. The first test polls for that after a click; the other callers
// use the result directly, so they need the bookings tab to be in front.
StudentBookingsTab *bookingsTab(const Screen &s)
{
    return qobject_cast<StudentBookingsTab *>(s.tab());
}

// Resizes the window so that the tab's content is exactly `available` wide.
void setAvailableWidth(const Screen &s, int available)
{
    // Each pass corrects the window by the difference still left: with 650 wanted and a window of
    // 800 leaving 752, the new width is 800 + 650 - 752 = 698. Further passes are needed if the
    // space around the content itself changes with the width. After three passes it gives up
    // silently, so a caller that needs the exact width must compare it.
    for (int attempt = 0; attempt < 3 && bookingsTab(s)->availableWidth() != available; ++attempt)
        s.resize(QSize(s.home->width() + available - bookingsTab(s)->availableWidth(), s.home->height()));
}

// The current booking and the history list are separate inputs, so both are filled. Tests depend
// on the order of the list: row 1 is the expired booking, and the total is 3.
StudentData withHistory()
{
    StudentData data;
    data.withBooking();
    // The seat and its type are changed before the object goes into the list, because a
    // QJsonObject is copied by value and later edits would not reach the list.
    QJsonObject expired = bookingJson(30, "expired");
    expired.insert("seat_number", "C3");
    expired.insert("seat_type", "premium");
    data.bookings = {bookingJson(41, "active"), expired, bookingJson(20, "cancelled")};
    return data;
}

} // namespace

// Qt Test runs each private slot as a test of its own. A slot whose name ends in _data runs first
// and supplies the rows for the slot of the same name without that ending.
class StudentBookingsTest : public QObject
{
    Q_OBJECT
private slots:
    // My Bookings and Receipts seen before, another tab shown when the approval arrives, then "View All
    // Bookings & Receipts": both show the booking as it is now, not as it was.
    void listsSeenBeforeAnApprovalShowItAfterwards()
    {
        StudentData data;
        // The dashboard's booking and the list of bookings must tell the same story, so every
        // change of status in this test is made in both.
        data.withBooking(bookingJson(41, "pending_approval"));
        data.bookings = {bookingJson(41, "pending_approval")};
        Screen s(data, 1);
        QVERIFY(showsText(s.tab(), "Pending Admin Approval"));
        s.home->_onDashboardIndexChanged(3);
        s.settle();
        QVERIFY(showsText(s.tab(), "Pending Admin Approval"));
        // Moves to a tab that is neither of the two lists, so both are out of sight when the
        // approval is loaded.
        s.home->_onDashboardIndexChanged(2);
        s.settle();

        data.withBooking(bookingJson(41, "active"));
        data.bookings = {bookingJson(41, "active")};
        s.reload(data);
        QTRY_VERIFY(s.shows("viewAllBookingsButton"));
        click(s.find("viewAllBookingsButton"));
        // Waiting for the right tab first matters: the check below is for a text that is absent,
        // and it would also pass on any other tab that doesn't show it.
        QTRY_VERIFY(bookingsTab(s) != nullptr);
        QTRY_VERIFY2(!showsText(s.tab(), "Pending Admin Approval"),
                     qPrintable(shownTexts(s.tab()).join(" | ")));
        s.home->_onDashboardIndexChanged(3);
        s.settle();
        QTRY_VERIFY2(!showsText(s.tab(), "Pending Admin Approval"),
                     qPrintable(shownTexts(s.tab()).join(" | ")));
    }

    void reservationInBothForms()
    {
        Screen s(withHistory(), 1, QSize(1280, 800));
        QVERIFY(bookingsTab(s)->isWide());
        QVERIFY(s.shows("reservationDetailsWide"));
        QVERIFY(!s.shows("reservationDetailsCompact"));
        QCOMPARE(s.text("reservedSeatWide"), QString("#A12"));
        QCOMPARE(s.text("reservedPlanWide"), QString("Monthly Full Day"));
        QCOMPARE(s.text("reservedStartWide"), QString("2024-03-01"));
        QCOMPARE(s.text("reservedUntilWide"), QString("2024-03-31"));
        // The end date has the success colour here; fallbacksAndTheDueColour covers what turns it
        // to the error colour.
        QCOMPARE(inkOf(s.find("reservedUntilWide")), AppTheme::successColor());
        QCOMPARE(s.find<QPushButton>("cancelReservationButton")->width(), 220);
        QVERIFY(!s.shows("noReservation"));
        QVERIFY(!s.shows("bookingsPendingBanner"));
        QCOMPARE(s.find<Chip>("historyTotal")->text(), QString("3 Total"));
        s.shot("student_bookings_active");

        // The same screen is made narrow rather than built anew, so this also covers the switch
        // from one form to the other.
        s.resize(QSize(360, 640));
        QVERIFY(!bookingsTab(s)->isWide());
        QVERIFY(s.shows("reservationDetailsCompact"));
        QCOMPARE(s.text("reservedSeatCompactCaption"), QString("Reserved Seat:"));
        QCOMPARE(s.text("reservedUntilCompact"), QString("2024-03-31"));
        // In the wide form the button has a fixed width of 220; in the compact form it fills its
        // parent, so it is compared with the parent and not with a number.
        QWidget *cancel = s.find("cancelReservationButton");
        QCOMPARE(cancel->width(), cancel->parentWidget()->width());
        s.shot("student_bookings_active");
    }

    // A plan name that wraps onto two lines keeps its caption level with the others, and the row grows
    // to show the second line whole.
    void reservationFactsStandAtTheTop()
    {
        StudentData data = withHistory();
        QJsonObject booking = bookingJson();
        booking.insert("plan_name", "Monthly General - Full Day with Locker and Reading Lamp");
        data.withBooking(booking);
        Screen s(data, 1, QSize(1280, 800));
        QVERIFY(s.shows("reservationDetailsWide"));
        auto *plan = s.find<ElidedLabel>("reservedPlanWide");
        // Makes sure the long name really wraps at this width. If it fitted on one line, the
        // position checks below would prove nothing about wrapping.
        QVERIFY(plan->shownLines().size() > 1);
        s.shot("student_bookings_long_plan");

        QWidget *row = s.find("reservationDetailsWide");
        // Positions are translated into the row's coordinates, since y() alone is relative to each
        // widget's own parent and could not be compared between columns.
        const int captionTop = s.find("reservedSeatWideCaption")->mapTo(row, QPoint()).y();
        for (const char *name :
             {"reservedSeatWide", "reservedPlanWide", "reservedStartWide", "reservedUntilWide"}) {
            QWidget *caption = s.find(QString(name) + "Caption");
            QCOMPARE(caption->mapTo(row, QPoint()).y(), captionTop);
            QWidget *value = s.find(name);
            // heightForWidth gives the height the text needs at its present width, so a smaller
            // real height would mean a line is cut off.
            QVERIFY2(value->height() >= value->heightForWidth(value->width()), name);
            // Maps the lower edge of the value into the row; it must not lie below the row's own
            // height.
            QVERIFY2(value->mapTo(row, QPoint(0, value->height())).y() <= row->height(), name);
        }
    }

    void widthRuleAt650()
    {
        Screen s(withHistory(), 1, QSize(800, 700));
        // The limit itself still counts as narrow, and one pixel more is wide, so both sides of
        // the boundary are tested.
        setAvailableWidth(s, StudentBookingsTab::wideAbove);
        QCOMPARE(bookingsTab(s)->availableWidth(), StudentBookingsTab::wideAbove);
        QVERIFY(!bookingsTab(s)->isWide());
        QVERIFY(s.shows("reservationDetailsCompact"));
        QWidget *seatButton = s.find("selectNewSeatButton");
        QWidget *seatText = s.find("seatChangeText");
        // The last pixel row of the text is y + height - 1: a text at 10 with height 20 ends at
        // 29, so the button must start at 30 or lower down. The check on x below works the same
        // way.
        QVERIFY(seatButton->y() > seatText->y() + seatText->height() - 1);
        setAvailableWidth(s, StudentBookingsTab::wideAbove + 1);
        QVERIFY(bookingsTab(s)->isWide());
        QVERIFY(s.shows("reservationDetailsWide"));
        // Both pointers were taken before the resize, so the test needs the layout to move the
        // existing widgets and not to create new ones.
        QVERIFY(seatButton->x() > seatText->x() + seatText->width() - 1);
    }

    void fallbacksAndTheDueColour_data()
    {
        QTest::addColumn<QJsonObject>("booking");
        QTest::addColumn<double>("pending");
        QTest::addColumn<bool>("expiring");
        QTest::addColumn<QString>("seat");
        QTest::addColumn<QString>("plan");
        QTest::addColumn<bool>("red");
        // Has neither seat nor plan, which brings out the replacement texts. The seat then reads
        // N/A without the # that precedes a real number.
        QJsonObject bare {{"id", 9}, {"start_date", "2024-04-01"}, {"end_date", "2024-04-30"}};
        QTest::newRow("bare booking") << bare << 0.0 << false << "N/A"
                                      << "Standard Plan" << false;
        QTest::newRow("fees pending") << bookingJson() << 200.0 << false << "#A12"
                                      << "Monthly Full Day" << true;
        // Unpaid fees or a coming expiry is each enough on its own to colour the end date as an
        // error, so each has a row with the other one off.
        QTest::newRow("expiring soon") << bookingJson() << 0.0 << true << "#A12"
                                       << "Monthly Full Day" << true;
    }
    void fallbacksAndTheDueColour()
    {
        QFETCH(QJsonObject, booking);
        QFETCH(double, pending);
        QFETCH(bool, expiring);
        QFETCH(QString, seat);
        QFETCH(QString, plan);
        QFETCH(bool, red);
        StudentData data;
        data.withBooking(booking);
        data.dashboard.insert("pending_fees_total", pending);
        data.dashboard.insert("fee_expiry_warning", QJsonObject {{"is_expiring_soon", expiring}});
        Screen s(data, 1, QSize(1280, 800));
        // Both forms are checked at one window size, so the form that is hidden must be filled in
        // as well.
        for (const char *form : {"Wide", "Compact"}) {
            QCOMPARE(s.text(QString("reservedSeat") + form), seat);
            QCOMPARE(s.text(QString("reservedPlan") + form), plan);
            QCOMPARE(inkOf(s.find(QString("reservedUntil") + form)),
                     red ? AppTheme::errorColor() : AppTheme::successColor());
        }
    }

    void noReservationButHistory()
    {
        StudentData data = withHistory();
        // The history still contains booking 41 as active, yet no reservation may appear: the
        // reservation comes from the dashboard's active_booking and not from the list.
        data.dashboard.remove("active_booking");
        Screen s(data, 1, QSize(800, 700));
        QVERIFY(s.shows("noReservation"));
        QCOMPARE(s.text("noReservationText"), QString("No active seat reservation right now."));
        QVERIFY(!s.shows("reservation"));
        QVERIFY(!history(s)->isShowingEmptyState());
        QCOMPARE(history(s)->model()->rowCount(), 3);
        s.shot("student_bookings_no_reservation");
        click(s.find("bookSeatNowButton"));
        // The button for booking a seat leads to the tab at index 2.
        QCOMPARE(s.dashboard()->currentIndex(), 2);
    }

    void emptyHistory()
    {
        Screen s(StudentData {}, 1, QSize(360, 640));
        QVERIFY(history(s)->isShowingEmptyState());
        QVERIFY(history(s)->emptyState()->isVisible());
        QCOMPARE(history(s)->emptyState()->title(), QString("No booking history recorded yet."));
        QCOMPARE(s.find<Chip>("historyTotal")->text(), QString("0 Total"));
        s.shot("student_bookings_empty");
    }

    void pendingBanner()
    {
        StudentData data;
        data.withBooking();
        // The request has no shift name, so the text is expected to fall back to "Selected Shift";
        // the seat number in it is new_seat_id.
        data.dashboard.insert("pending_shift_request",
                              QJsonObject {{"status", "Pending"}, {"new_seat_id", 12}});
        Screen s(data, 1, QSize(800, 700));
        QVERIFY(s.shows("bookingsPendingBanner"));
        QCOMPARE(s.text("bookingsPendingText"),
                 QString("You requested to move to Seat #12 (Selected Shift). Awaiting library administrator "
                         "approval."));
        s.shot("student_bookings_pending_change");
        // Inserting under an existing key replaces the value, so the request stays present and
        // only its status differs. That shows the banner depends on the status, not on the request
        // being there.
        data.dashboard.insert("pending_shift_request",
                              QJsonObject {{"status", "approved"}, {"new_seat_id", 12}});
        s.reload(data);
        QVERIFY(!s.shows("bookingsPendingBanner"));
        // The seat change box stays, pending or not.
        QVERIFY(s.shows("seatChangeBox"));
    }

    void historyCards_data()
    {
        QTest::addColumn<QJsonObject>("booking");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("price");
        QTest::addColumn<bool>("cyanBorder");
        // Carries no price at all, so the card must show a plain zero. The other rows show that
        // whole amounts have no decimals while 499.5 is written as 499.50.
        QJsonObject plain {{"id", 1},
                           {"seat_number", "7"},
                           {"status", "active"},
                           {"start_date", "2024-01-01"},
                           {"end_date", "2024-01-31"}};
        QTest::newRow("active, no price anywhere")
            << plain << "ACTIVE" << AppTheme::successColor() << "₹0" << true;
        QJsonObject pending = plain;
        pending.insert("status", "pending_approval");
        pending.insert("plan_price", 499.5);
        QTest::newRow("awaiting approval")
            << pending << "Pending Admin Approval" << AppTheme::successColor() << "₹499.50" << false;
        QJsonObject cancelled = bookingJson(3, "cancelled");
        QTest::newRow("cancelled") << cancelled << "CANCELLED" << AppTheme::errorColor() << "₹1000" << false;
        QTest::newRow("expired") << bookingJson(4, "expired") << "EXPIRED" << AppTheme::warning() << "₹1000"
                                 << false;
        QTest::newRow("completed") << bookingJson(5, "completed") << "COMPLETED" << AppTheme::grey()
                                   << "₹1000" << false;
        // The chip's text is put in capitals whatever the spelling, but the colour is chosen by
        // the exact lower-case status. "Cancelled" therefore reads CANCELLED and still gets the
        // default success colour.
        QTest::newRow("capitalised status is not recognised")
            << bookingJson(6, "Cancelled") << "CANCELLED" << AppTheme::successColor() << "₹1000" << false;
    }
    void historyCards()
    {
        QFETCH(QJsonObject, booking);
        QFETCH(QString, chip);
        QFETCH(QColor, color);
        QFETCH(QString, price);
        QFETCH(bool, cyanBorder);
        StudentData data;
        data.bookings = {booking};
        Screen s(data, 1, QSize(800, 700));
        QCOMPARE(history(s)->model()->rowCount(), 1);
        const RecordRow &row = history(s)->model()->row(0);
        // Compares the whole list, so a second badge on the card would fail too.
        QCOMPARE(row.badges, (QList<RecordBadge> {{chip, color}}));
        QCOMPARE(row.avatarColor, color);
        // The lines of a card have fixed places: 0 seat type, 1 plan, 2 price, 3 shift, 4 dates.
        // Places 0, 1 and 3 are checked in historyCardTexts.
        QCOMPARE(row.subtitles.at(2).text, "PLAN PRICE: " + price);
        QCOMPARE(row.title, "Seat " + booking.value("seat_number").toString());
        QCOMPARE(row.subtitles.at(4).text,
                 "VALID DURATION: " + booking.value("start_date").toString() + " to "
                     + booking.value("end_date").toString());
        // Only the comparison with cyan is tested, which leaves the accent colour of the other
        // cards open.
        QCOMPARE(row.accent == AppTheme::cyan(), cyanBorder);
    }

    void historyCardTexts()
    {
        Screen s(withHistory(), 1, QSize(800, 700));
        const RecordRow &expired = history(s)->model()->row(1);
        QCOMPARE(expired.title, QString("Seat C3"));
        QCOMPARE(expired.subtitles.at(0).text, QString("PREMIUM SEAT"));
        QCOMPARE(expired.subtitles.at(1).text, QString("PLAN NAME: Monthly Full Day"));
        QCOMPARE(expired.subtitles.at(3).text, QString("SHIFT / TIMING: Full Day"));
    }

    // --- cancellation ---

    void cancelAsksThenCancels()
    {
        StudentData data = withHistory();
        Screen s(data, 1, QSize(800, 700));
        // Drops the requests made while the screen loaded, so that the first one recorded
        // afterwards is the cancellation itself.
        s.f.fake.clearRequests();
        SnackBar::clearHistory();
        click(s.find("cancelReservationButton"));
        auto *dialog = qobject_cast<DialogFrame *>(s.openOverlay());
        QVERIFY(dialog);
        QCOMPARE(dialog->title(), QString("Cancel Active Booking"));
        QCOMPARE(s.text("cancelBookingQuestion"),
                 QString("Are you sure you want to cancel your active seat booking?"));
        QCOMPARE(s.text("cancelBookingFact0"), QString("• Seat Number: Seat A12"));
        QCOMPARE(s.text("cancelBookingFact1"), QString("• Current Plan: Monthly Full Day"));
        QCOMPARE(s.text("cancelBookingFact2"), QString("• End Date: 2024-03-31"));
        QCOMPARE(
            s.text("cancelBookingNote"),
            QString(
                "Upon cancellation, your seat will be released back to the library available inventory."));
        // Waits for the dialog to be fully open before the picture is taken.
        QTRY_COMPARE(dialog->progress(), 1.0);
        s.shot("student_bookings_cancel_dialog");

        // After the cancellation the service reports no current booking.
        data.dashboard.remove("active_booking");
        // Must come before the confirming click, because the dashboard is fetched again after the
        // cancellation and has to find the new answer in place.
        data.script(s.f.fake);
        s.f.fake.script("POST", "/student/bookings/41/cancel",
                        FakeReply::json(200, QJsonObject {{"success", true}}));
        auto *yes = s.find<QPushButton>("confirmCancelButton");
        click(yes);
        click(yes); // the dialog is closing: a second click does nothing
        QTRY_VERIFY(SnackBar::last().has_value());
        s.settle();
        QCOMPARE(SnackBar::last()->text, QString("Booking cancelled successfully."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
        // Exactly one request proves that the second click had no effect.
        QCOMPARE(s.f.fake.requestsTo("POST", "/student/bookings/41/cancel").size(), 1);
        // The recorded path includes the /api prefix, while scripting and looking up requests use
        // the path without it.
        QCOMPARE(s.f.fake.requests().first().path, QString("/api/student/bookings/41/cancel"));
        QVERIFY(s.f.fake.lastRequest("GET", "/student/dashboard"));
        QVERIFY(s.shows("noReservation"));
        s.shot("student_bookings_cancelled");
    }

    void cancelCanBeDeclined_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("keep") << "keep";
        QTest::newRow("outside") << "outside";
        QTest::newRow("escape") << "escape";
    }
    void cancelCanBeDeclined()
    {
        QFETCH(QString, how);
        Screen s(withHistory(), 1, QSize(800, 700));
        s.f.fake.clearRequests();
        SnackBar::clearHistory();
        click(s.find("cancelReservationButton"));
        Overlay *dialog = s.openOverlay();
        QVERIFY(dialog);
        QTRY_COMPARE(dialog->progress(), 1.0);
        // Three ways to decline: the button, a click at (5, 5) near the overlay's corner, away
        // from the dialog's box, and Escape sent to the widget with the keyboard focus, as a real
        // key press would be.
        if (how == "keep")
            click(s.find("keepBookingButton"));
        else if (how == "outside")
            QTest::mouseClick(dialog, Qt::LeftButton, {}, QPoint(5, 5));
        else
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!s.openOverlay());
        // That something does not happen can't be polled for, so a fixed wait gives a wrongly sent
        // request time to show up.
        QTest::qWait(50); // nothing may go out within this window
        QVERIFY(s.f.fake.requests().isEmpty());
        QVERIFY(SnackBar::history().isEmpty());
        // The button is free again for another try.
        QTRY_VERIFY(s.find<QPushButton>("cancelReservationButton")->isEnabled());
    }

    void failedCancellation()
    {
        Screen s(withHistory(), 1, QSize(800, 700));
        s.f.fake.script("POST", "/student/bookings/41/cancel",
                        FakeReply::json(422, QJsonObject {{"message", "Booking #41 is already cancelled."}}));
        SnackBar::clearHistory();
        click(s.find("cancelReservationButton"));
        click(s.find("confirmCancelButton"));
        // Waits for both messages, since checking after the first would miss the tab's own.
        QTRY_COMPARE(SnackBar::history().size(), 2);
        // The home layout shows the service's text and clears it; the tab then finds none left.
        QCOMPARE(SnackBar::history().at(0).text, QString("Booking #41 is already cancelled."));
        QCOMPARE(SnackBar::history().at(1).text, QString("Failed to cancel booking"));
        QCOMPARE(SnackBar::history().at(1).kind, SnackKind::Failure);
        // A refused cancellation must leave the reservation on screen.
        QVERIFY(s.shows("reservation"));
    }

    void cancellationEndingAfterTheDashboardWentShowsNothing()
    {
        // Held by pointer so that the window can be destroyed on its own below while the store and
        // the fake service live on in the Screen.
        auto s = std::make_unique<Screen>(withHistory(), 1, QSize(800, 700));
        s->f.fake.script("POST", "/student/bookings/41/cancel",
                         FakeReply::json(200, QJsonObject {{"success", true}}, 200));
        click(s->find("cancelReservationButton"));
        click(s->find("confirmCancelButton"));
        // The request has to be on its way before the window goes; otherwise there would be no
        // late answer to test.
        QTRY_VERIFY(s->f.fake.lastRequest("POST", "/student/bookings/41/cancel"));
        SnackBar::clearHistory();
        s->home.reset();
        // Until the cancellation, and the reload after it, have ended in the store.
        QTRY_VERIFY(!s->f.store->busy().isLoading);
        // Delivers events still queued after the store became idle, so a message posted late would
        // be caught by the last check.
        QCoreApplication::processEvents();
        QVERIFY(SnackBar::history().isEmpty());
    }
};

// Generates main with a QApplication, which widgets need. The moc file is included below it
// because a class with Q_OBJECT is declared in this source file and not in a header.
QTEST_MAIN(StudentBookingsTest)
#include "test_student_bookings.moc"
