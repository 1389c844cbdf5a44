/*
 * Drives the student dashboard's booking tab against a scripted fake server: the four-step form
 * shown without a booking, and the status card that replaces it once there is one. A test seeds
 * the store, calls rebuild() to bring the widgets up to date, clicks named tiles and buttons, then
 * checks widget texts, the requests the fake received, the snack bar texts and the current tab.
 * Replies are scripted before the click that needs them. Results that arrive through the event
 * loop are awaited with the QTRY macros, while plain checks cover what must hold as soon as a
 * click returns.
 */
#include "support/store_seed.h"
#include "support/student_screen.h"

#include "services/library_store.h"
#include "views/student_dashboard/book_seat_tab.h"
#include "views/student_dashboard/direct_qr_payment_dialog.h"
#include "views/student_dashboard/seat_change_sheet.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/selectable_tile.h"
#include "views/widgets/status_badge.h"
#include "views/widgets/step_card.h"
#include "views/widgets/title_row.h"

#include <QAccessible>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

// Lets QTest::addColumn and QFETCH carry a FakeReply. The macro specialises a Qt template, so it
// has to stand outside the namespaces and before the first use, with the type's full name.
Q_DECLARE_METATYPE(brevanta::testing::FakeReply)

namespace {

// Builds the list through Seat::fromJson, so the tests feed the form with seats parsed from JSON
// instead of filling the fields by hand. The order of the arguments is kept.
QList<Seat> seats(std::initializer_list<QJsonObject> list)
{
    QList<Seat> result;
    for (const QJsonObject &seat : list)
        result << Seat::fromJson(seat);
    return result;
}

QList<LibraryPlan> plans(std::initializer_list<QJsonObject> list)
{
    QList<LibraryPlan> result;
    for (const QJsonObject &plan : list)
        result << LibraryPlan::fromJson(plan);
    return result;
}

// A student without a booking, on tab 2 with two seats and two plans.
void fillBranch(StudentScreen &s)
{
    // Seat 3 is occupied, so it gets a tile but cannot be chosen. Seats 1 and 2 differ in type,
    // which gives the tests one general and one premium seat to switch between.
    seed(s.store()).studentData().seats
        = seats({seatJson(1, "A1"), seatJson(2, "P1", "premium"), seatJson(3, "X1", "general", "occupied")});
    seed(s.store()).studentData().plans
        = plans({planJson(10, "Monthly", 1200), planJson(11, "Quarterly Premium", 3300, 90, "premium")});
    // One rebuild after both lists are seeded lets the form see seats and plans together.
    s.rebuild();
}

// Looked up in the tab shown: a tab left behind is deleted only later.
StepCard *step(StudentScreen &s, int number)
{
    return testing::findChild<StepCard>(s.dashboard->currentTab(),
                                        QStringLiteral("bookingStep%1").arg(number));
}

// Tile names end in the id of the record, as in seatTile_2 or planTile_11. The full day has no
// shift record and is found as shiftTile_-1. Callers that are not sure the tile exists check the
// result for null.
SelectableTile *tile(StudentScreen &s, const QString &name)
{
    return testing::findChild<SelectableTile>(s.dashboard->currentTab(), name);
}

// The server's answer to a successful booking. Its id, 55, is the one a later payment order must
// name. Passing QJsonValue::Undefined as the price makes a booking whose fee cannot be found.
QJsonObject bookedReply(const QJsonValue &planPrice = 1200)
{
    QJsonObject booking = bookingJson(55, "pending_approval", planPrice);
    // The nested seat object is left out, so what follows a booking has to manage without it.
    booking.remove("seat");
    return {{"success", true},
            {"booking", booking},
            {"qr_code", QJsonValue::Null},
            {"message", "Seat reserved."}};
}

// Buttons are clicked through their own click(): the long form reaches below the window, where a
// synthesized mouse event would land on nothing.

// Chooses the first seat, the full day and a plan, and a payment mode.
void chooseAll(StudentScreen &s, int planId, const QString &mode)
{
    // The order is essential: a step takes clicks only after the one before it has been answered,
    // and a click on a disabled tile is silently ignored. Nothing waits between the clicks, so a
    // choice must enable the next step before click() returns.
    tile(s, "seatTile_1")->click();
    tile(s, "shiftTile_-1")->click();
    tile(s, QStringLiteral("planTile_%1").arg(planId))->click();
    tile(s, "paymentMode_" + mode)->click();
}

} // namespace

class GuidedBookingTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test runs this before each test function and each data row. The history is static and
    // outlives the StudentScreen, so without clearing it the comparisons of snack bar texts would
    // also see messages from earlier rows.
    void init() { SnackBar::clearHistory(); }

    void seatTilesBySeatStatusAndType_data()
    {
        QTest::addColumn<QJsonObject>("seat");
        QTest::addColumn<bool>("selectable");
        QTest::addColumn<QColor>("accent");
        QTest::addColumn<bool>("premiumLabel");
        // Availability decides the colour first: a seat that cannot be taken is red whatever its
        // type. Among the free ones, premium is amber and general is green.
        const QColor green = AppTheme::successColor();
        const QColor amber = AppTheme::amberDark();
        const QColor red = AppTheme::errorColor();
        QTest::newRow("general") << seatJson(1, "A1") << true << green << false;
        // The seat type is compared without regard to case, so "PreMium" is premium.
        QTest::newRow("premium, any case") << seatJson(1, "A1", "PreMium") << true << amber << true;
        QTest::newRow("occupied") << seatJson(1, "A1", "general", "occupied") << false << red << false;
        // The premium label depends on the type alone and stays on a seat that cannot be chosen.
        QTest::newRow("maintenance premium")
            << seatJson(1, "A1", "premium", "maintenance") << false << red << true;
        // An occupant's name does not block a seat; the status decides.
        QTest::newRow("active with an occupant")
            << seatJson(1, "A1", "general", "active", "Kabir") << true << green << false;
        // Unlike the type, the status is matched exactly: "Occupied" with a capital is not
        // "occupied", and the seat stays selectable.
        QTest::newRow("Occupied in capitals")
            << seatJson(1, "A1", "general", "Occupied") << true << green << false;
    }
    void seatTilesBySeatStatusAndType()
    {
        QFETCH(QJsonObject, seat);
        QFETCH(bool, selectable);
        QFETCH(QColor, accent);
        QFETCH(bool, premiumLabel);
        StudentScreen s;
        seed(s.store()).studentData().seats = seats({seat});
        s.rebuild();
        SelectableTile *seatTile = tile(s, "seatTile_1");
        QVERIFY(seatTile);
        QCOMPARE(seatTile->isEnabled(), selectable);
        QCOMPARE(seatTile->accent(), accent);
        QCOMPARE(seatTile->title(), QString("A1"));
        // isVisibleTo() asks whether the badge would show if the tile did, so the answer does not
        // depend on whether the tile's own parents are visible.
        QCOMPARE(seatTile->badge()->isVisibleTo(seatTile), premiumLabel);
        if (premiumLabel)
            QCOMPARE(seatTile->badge()->text(), QString("PREMIUM"));
        // click() does nothing on a disabled button, so the same call serves both kinds of row: a
        // free seat is recorded and opens step 2, a blocked one leaves the selection empty and
        // step 2 closed.
        seatTile->click();
        QCOMPARE(s.dashboard->_selectedSeatId.has_value(), selectable);
        QCOMPARE(step(s, 2)->isStepEnabled(), selectable);
    }

    // A premium tile's label shows its whole word, however narrow the grid makes the tiles.
    void premiumLabelFitsItsTile_data()
    {
        QTest::addColumn<int>("width");
        for (int width : {360, 900, 1280})
            QTest::newRow(qPrintable(QString::number(width))) << width;
    }
    void premiumLabelFitsItsTile()
    {
        QFETCH(int, width);
        // The first argument is the dashboard tab to open, here the booking tab, and the second is
        // the window size. Thirty seats make the grid fill several tiles across even in the widest
        // window.
        StudentScreen s(2, QSize(width, 900));
        for (int id = 1; id <= 30; ++id)
            seed(s.store()).studentData().seats
                << Seat::fromJson(seatJson(id, QStringLiteral("P%1").arg(id), "premium"));
        s.rebuild();
        // Layout changes are posted, not applied at once. Delivering them here gives the tiles
        // their final widths; otherwise isElided() would judge a badge by its size before the
        // layout ran.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (int id = 1; id <= 30; ++id) {
            SelectableTile *seatTile = tile(s, QStringLiteral("seatTile_%1").arg(id));
            QVERIFY(seatTile);
            // The message gives both widths, so a failure shows how far the badge fell short in
            // that tile.
            QVERIFY2(!seatTile->badge()->isElided(),
                     qPrintable(QStringLiteral("seat %1: the badge is %2 wide in a tile %3 wide")
                                    .arg(id)
                                    .arg(seatTile->badge()->width())
                                    .arg(seatTile->width())));
        }
        s.shot(&s.window, QStringLiteral("booking_premium_seats_%1").arg(width));
    }

    // Walks through the form from an empty store to a complete choice, then leaves the tab,
    // returns and picks another seat. The checks build on one another, so their order cannot be
    // changed.
    void stepsOpenInOrder()
    {
        StudentScreen s(2, QSize(1280, 1400));
        QVERIFY(step(s, 1));
        // No seats yet: the grid waits, and nothing else can be chosen.
        BREVANTA_FIND(progress, QWidget, s.dashboard, "seatGridProgress");
        QVERIFY(progress->isVisible());
        QVERIFY(!testing::findChild<QWidget>(s.dashboard, "seatGrid")->isVisible());
        // Step 1 is left out of the loop because it depends on no earlier choice; steps 2 to 4
        // wait for an answer before them.
        for (int i = 2; i <= 4; ++i)
            QVERIFY(!step(s, i)->isStepEnabled());
        QVERIFY(!testing::findChild<QPushButton>(s.dashboard, "confirmBooking")->isEnabled());
        s.shot(&s.window, QStringLiteral("booking_waiting_for_seats_1280"));

        fillBranch(s);
        // The pointer was found before the rebuild and is used again after it, so the rebuild must
        // update the tab's widgets in place and not replace them.
        QVERIFY(!progress->isVisible());
        QCOMPARE(step(s, 1)->subtitle(), QString("Tap available seat to select"));
        QCOMPARE(step(s, 2)->subtitle(), QString("Please select a seat first"));
        QCOMPARE(step(s, 3)->subtitle(), QString("Please select seat and shift first"));
        QCOMPARE(step(s, 4)->subtitle(), QString("Complete steps 1, 2 & 3 first"));
        // A disabled step takes no clicks.
        tile(s, "shiftTile_-1")->click();
        QVERIFY(!s.dashboard->_selectedShiftId);

        tile(s, "seatTile_2")->click();
        QCOMPARE(step(s, 1)->subtitle(), QString("Selected Seat #P1"));
        QCOMPARE(step(s, 2)->subtitle(), QString("Choose shift timing"));
        QVERIFY(step(s, 2)->isStepEnabled());
        // A seat opens the next step but not the one after it: the plans stay closed until a shift
        // is chosen.
        QVERIFY(!step(s, 3)->isStepEnabled());
        // With no shifts in the store, the full day is the only choice.
        QCOMPARE(tile(s, "shiftTile_-1")->title(), QString("Full Day / All Shifts (24 Hours)"));
        QCOMPARE(tile(s, "shiftTile_-1")->subtitleLabel()->fullText(),
                 QString("Full 24-hour access to your reserved seat"));
        tile(s, "shiftTile_-1")->click();
        QCOMPARE(step(s, 2)->subtitle(), QString("Shift selected"));
        QCOMPARE(step(s, 3)->subtitle(), QString("Select plan duration and price"));
        QVERIFY(step(s, 3)->isStepEnabled());
        BREVANTA_FIND(summary, QWidget, s.dashboard, "bookingSummary");
        // The summary waits for the plan, as there is no fee to show before that.
        QVERIFY(!summary->isVisible());

        tile(s, "planTile_11")->click();
        QVERIFY(step(s, 4)->isStepEnabled());
        QCOMPARE(step(s, 4)->subtitle(), QString("Select payment option and submit"));
        QVERIFY(summary->isVisible());
        QCOMPARE(testing::findChild<ElidedLabel>(s.dashboard, "summarySeat")->fullText(), QString("#P1"));
        QCOMPARE(testing::findChild<ElidedLabel>(s.dashboard, "summaryShift")->fullText(),
                 QString("Full Day (24 Hrs)"));
        // The fee is the price of plan 11 from fillBranch, shown without decimals because it is a
        // whole amount.
        QCOMPARE(testing::findChild<ElidedLabel>(s.dashboard, "summaryFee")->fullText(), QString("₹3300"));
        BREVANTA_FIND(confirm, QPushButton, s.dashboard, "confirmBooking");
        QVERIFY(confirm->isEnabled());
        // No payment mode has been clicked yet, so this also fixes the default: online payment.
        QCOMPARE(confirm->text(), QString("Proceed to Razorpay Checkout"));
        s.shot(&s.window, QStringLiteral("booking_all_steps_1280"));

        // Leaving and coming back keeps every choice.
        s.dashboard->setSelectedIndex(4);
        s.dashboard->setSelectedIndex(2);
        // The returning tab may not be ready at once, and tile() can give null until it is. The &&
        // tests the pointer before isChecked() is called on it, on each round of the wait.
        QTRY_VERIFY(tile(s, "planTile_11") && tile(s, "planTile_11")->isChecked());
        QVERIFY(tile(s, "seatTile_2")->isChecked());

        // Another seat clears the shift and the plan.
        tile(s, "seatTile_1")->click();
        // Choosing another seat drops the later answers, so steps 3 and 4 close again and the
        // summary goes. A shift or plan picked for the former seat cannot be submitted with the
        // new one.
        QVERIFY(!s.dashboard->_selectedShiftId && !s.dashboard->_selectedPlanId);
        QVERIFY(!step(s, 3)->isStepEnabled());
        QVERIFY(!step(s, 4)->isStepEnabled());
        QVERIFY(!testing::findChild<QWidget>(s.dashboard, "bookingSummary")->isVisible());
    }

    // Seat, shift, plan and payment tiles are each one choice of several: a screen reader hears radio
    // buttons named by their titles, checked as chosen, not check boxes.
    void choiceTilesAreRadioButtons()
    {
        StudentScreen s(2, QSize(1280, 1600));
        fillBranch(s);
        tile(s, "seatTile_1")->click();
        tile(s, "shiftTile_-1")->click();
        tile(s, "planTile_10")->click();
        // The names include chosen and unchosen tiles, so the comparison of the checked state
        // below is made for both values.
        for (const char *name : {"seatTile_1", "seatTile_2", "shiftTile_-1", "planTile_10", "planTile_11",
                                 "paymentMode_razorpay"}) {
            SelectableTile *chosen = tile(s, name);
            QVERIFY2(chosen, name);
            // Qt keeps the returned interface in its own cache and owns it, so the test must not
            // delete it. It is null when a widget has no accessible interface, hence the check
            // before its use.
            QAccessibleInterface *told = QAccessible::queryAccessibleInterface(chosen);
            QVERIFY2(told, name);
            QCOMPARE(told->role(), QAccessible::RadioButton);
            QCOMPARE(told->state().checked, chosen->isChecked());
            QVERIFY(told->state().checkable);
            QCOMPARE(told->text(QAccessible::Name), chosen->title());
        }
        // The loop merely compares the screen reader's state with the tile's. These two lines name
        // the expected values: choosing plan 10 checks it and leaves plan 11 unchecked.
        QVERIFY(QAccessible::queryAccessibleInterface(tile(s, "planTile_10"))->state().checked);
        QVERIFY(!QAccessible::queryAccessibleInterface(tile(s, "planTile_11"))->state().checked);
    }

    void shiftsAndPlansAsListed()
    {
        StudentScreen s(2, QSize(360, 1600));
        fillBranch(s);
        seed(s.store()).catalogue().adminShifts = {Shift::fromJson(
            {{"id", 4}, {"name", "Morning"}, {"start_time", "06:00"}, {"end_time", "12:00"}})};
        // Replaces the two plans from fillBranch under the same ids, with lengths that are not
        // whole months: 15 and 45 days.
        seed(s.store()).studentData().plans
            = plans({planJson(10, "Fortnight", 700, 15), planJson(11, "Six weeks", 1800, 45, "premium")});
        s.rebuild();
        tile(s, "seatTile_1")->click();
        // With a shift in the store, a tile carrying its id stands in the list and takes its title
        // from the shift's name.
        QVERIFY(tile(s, "shiftTile_4"));
        QCOMPARE(tile(s, "shiftTile_4")->title(), QString("Morning"));
        tile(s, "shiftTile_4")->click();
        // A plan of 15 days is shown as the minimum of 30. One of 45 days keeps its own number and
        // counts as 1 month, since the second month is not complete.
        QCOMPARE(tile(s, "planTile_10")->subtitleLabel()->fullText(), QString("Duration: 30 days (1 Month)"));
        QCOMPARE(tile(s, "planTile_11")->subtitleLabel()->fullText(), QString("Duration: 45 days (1 Month)"));
        QCOMPARE(tile(s, "planTile_10")->badge()->text(), QString("GENERAL SEAT"));
        QCOMPARE(tile(s, "planTile_11")->badge()->text(), QString("PREMIUM SEAT"));
        QCOMPARE(tile(s, "planTile_11")->badge()->color(), AppTheme::amberDark());
        QCOMPARE(tile(s, "planTile_11")->highlightLabel()->fullText(), QString("₹1800"));
        tile(s, "planTile_10")->click();
        // The summary names the chosen shift. The full-day wording belongs to the choice without a
        // shift record.
        QCOMPARE(testing::findChild<ElidedLabel>(s.dashboard, "summaryShift")->fullText(),
                 QString("Morning"));
        s.shot(&s.window, QStringLiteral("booking_plans_360"));

        // Lists emptied after the choices: nothing breaks, the missing values are left out.
        seed(s.store()).studentData().seats.clear();
        seed(s.store()).studentData().plans.clear();
        seed(s.store()).catalogue().adminShifts.clear();
        s.rebuild();
        // The chosen ids outlast the lists they came from. Seat 1 can no longer be looked up, so
        // the subtitle ends after the "#", and the fee of the missing plan becomes a dash.
        QCOMPARE(step(s, 1)->subtitle(), QString("Selected Seat #"));
        BREVANTA_FIND(noPlans, QLabel, s.dashboard, "noPlans");
        QVERIFY(noPlans->isVisible());
        QCOMPARE(noPlans->text(), QString("No active library plans available."));
        QCOMPARE(testing::findChild<ElidedLabel>(s.dashboard, "summaryFee")->fullText(), QString("—"));
    }

    void genderBoxAndTheGenderSent_data()
    {
        QTest::addColumn<QJsonValue>("profileGender");
        QTest::addColumn<int>("chosen"); // index in the drop-down, -1 none
        QTest::addColumn<bool>("boxShown");
        QTest::addColumn<QString>("sent"); // empty: no gender key
        // A profile that already has a gender hides the box, and the booking request then carries
        // no gender key.
        QTest::newRow("profile has one") << QJsonValue("female") << -1 << false << "";
        // Leaving the drop-down untouched does not hold up the booking: the request goes out
        // without the key.
        QTest::newRow("none, not chosen") << QJsonValue() << -1 << true << "";
        // An empty gender counts as none, so the box appears. Index 2 is the third entry and is
        // sent as "other".
        QTest::newRow("none, chosen") << QJsonValue("") << 2 << true << "other";
    }
    void genderBoxAndTheGenderSent()
    {
        QFETCH(QJsonValue, profileGender);
        QFETCH(int, chosen);
        QFETCH(bool, boxShown);
        QFETCH(QString, sent);
        StudentScreen s;
        QJsonObject student {{"id", 7}, {"name", "Diya"}};
        // A null value leaves the key out of the student altogether, while an empty string is
        // passed on. The second and third rows thus cover a missing and an empty gender.
        if (!profileGender.isUndefined() && !profileGender.isNull())
            student.insert("gender", profileGender);
        seed(s.store()).studentData().currentStudent = StudentModel::fromJson(student);
        // The reply is in place before the confirm button is clicked, since that click starts the
        // request.
        s.f.fake.script("POST", "/student/bookings/book", FakeReply::json(200, bookedReply()));
        fillBranch(s);
        BREVANTA_FIND(box, QWidget, s.dashboard, "genderBox");
        QCOMPARE(box->isVisible(), boxShown);
        BREVANTA_FIND(heading, QLabel, box, "genderHeading");
        QCOMPARE(heading->text(), QString("Gender Profile Specification Required"));
        if (chosen >= 0) {
            BREVANTA_FIND(gender, QComboBox, s.dashboard, "bookingGender");
            QCOMPARE(gender->itemText(0), QString("Male ♂️"));
            gender->setFocus();
            gender->setCurrentIndex(chosen);
            // setCurrentIndex() does not emit activated(), which QComboBox sends only when the
            // user picks an entry. The test emits it by hand to act as that user.
            emit gender->activated(chosen);
            s.shot(&s.window, QStringLiteral("booking_gender_box_900"));
        }
        chooseAll(s, 10, "cash");
        testing::findChild<QPushButton>(s.dashboard, "confirmBooking")->click();
        // The request leaves through the event loop, so the test waits for it to be recorded
        // before reading its body.
        QTRY_VERIFY(s.f.fake.lastRequest("POST", "/student/bookings/book"));
        const auto request = s.f.fake.lastRequest("POST", "/student/bookings/book");
        QCOMPARE(request->json().value("seat_id").toInt(), 1);
        QCOMPARE(request->json().value("plan_id").toInt(), 10);
        QCOMPARE(request->json().contains("gender"), !sent.isEmpty());
        if (!sent.isEmpty())
            QCOMPARE(request->json().value("gender").toString(), sent);
        // Waits for the reply to be handled, so the screen is not destroyed at the end of the row
        // with a booking still under way.
        QTRY_VERIFY(!s.dashboard->_isSubmittingBooking);
    }

    void paymentModesOnConfirm_data()
    {
        QTest::addColumn<QString>("mode");
        QTest::addColumn<QString>("utr");
        QTest::addColumn<int>("planId");
        QTest::addColumn<QJsonObject>("booked");
        QTest::addColumn<FakeReply>("qrReply");
        QTest::addColumn<QStringList>("snacks");
        QTest::addColumn<QString>("paymentSent"); // "utr <text> <amount>", "order <amount>" or ""
        QTest::addColumn<int>("tabAfter");

        const FakeReply accepted = FakeReply::json(200, QJsonObject {{"success", true}});
        const QString submitted
            = QStringLiteral("Seat Booking Submitted Successfully! Awaiting Admin Approval.");
        // Cash needs no second request: the booking alone is reported as submitted and the
        // dashboard moves to tab 0.
        QTest::newRow("cash, no UTR")
            << "cash"
            << "" << 10 << bookedReply() << accepted << QStringList {submitted} << "" << 0;
        // The blanks around the typed reference are trimmed before it is sent, and the amount is
        // the price of plan 11.
        QTest::newRow("UPI QR, UTR between spaces")
            << "upi_qr"
            << "  UTR123456789  " << 11 << bookedReply() << accepted << QStringList {submitted}
            << "utr UTR123456789 3300" << 0;
        // The booking succeeds but the reference is refused. The seat is kept, the message points
        // to a later payment, and the dashboard still moves to tab 0.
        QTest::newRow("UPI id, UTR refused")
            << "upi_id"
            << "UTR1" << 10 << bookedReply()
            << FakeReply::json(422, QJsonObject {{"message", "UTR already used."}})
            << QStringList {"Your seat is reserved, but the transaction reference was not submitted. You can "
                            "pay "
                            "from \"My Reserved Seat\"."}
            << "utr UTR1 1200" << 0;
        // Online payment ignores whatever the UTR cell holds, creates an order for the plan's
        // price and stays on tab 2 until the payment is verified.
        QTest::newRow("online") << "razorpay"
                                << "ignored" << 11 << bookedReply() << accepted
                                << QStringList {"Seat Reserved! Opening Razorpay Gateway..."} << "order 3300"
                                << 2;
        // When the chosen plan can no longer be found, the amount comes from the booking in the
        // reply: 950.
        QTest::newRow("plan gone, the booking's fee") << "upi_qr"
                                                      << "UTR777" << 99 << bookedReply(950) << accepted
                                                      << QStringList {submitted} << "utr UTR777 950" << 0;
        // Neither the plan nor the booking gives a fee, so no order is created and no page is
        // opened. The seat remains reserved, and the message tells where to pay for it.
        QTest::newRow("no fee anywhere")
            << "razorpay"
            << "" << 99 << bookedReply(QJsonValue::Undefined) << accepted
            << QStringList {"Error: The seat is reserved, but its fee could not be "
                            "found. Pay it from \"My Reserved Seat\"."}
            << "" << 2;
    }
    void paymentModesOnConfirm()
    {
        QFETCH(QString, mode);
        QFETCH(QString, utr);
        QFETCH(int, planId);
        QFETCH(QJsonObject, booked);
        QFETCH(FakeReply, qrReply);
        QFETCH(QStringList, snacks);
        QFETCH(QString, paymentSent);
        QFETCH(int, tabAfter);
        StudentScreen s;
        fillBranch(s);
        // Plan 99 must be in the store for the rebuild, or there would be no tile to click. Its
        // price of 1 appears in no expected amount, so a row would fail if that price were used
        // after the plan has gone.
        if (planId == 99)
            seed(s.store()).studentData().plans.append(LibraryPlan::fromJson(planJson(99, "Withdrawn", 1)));
        s.rebuild();
        s.f.fake.script("POST", "/student/bookings/book", FakeReply::json(200, booked, 100));
        s.f.fake.script("POST", "/student/wallet/recharge", qrReply);
        s.f.fake.script("POST", "/student/razorpay/create-order",
                        FakeReply::json(200,
                                        QJsonObject {{"success", true},
                                                     {"transaction_id", 5},
                                                     {"key_id", "k"},
                                                     {"amount", 330000},
                                                     {"order_id", "order_N"}}));
        chooseAll(s, planId, mode);
        QCOMPARE(s.dashboard->_selectedPlanId, std::optional<int>(planId));
        QCOMPARE(s.dashboard->_paymentMode, mode);
        if (planId == 99) {
            // The chosen plan leaves the list while the booking is made.
            seed(s.store()).studentData().plans.removeLast();
        }
        BREVANTA_FIND(utrField, QLineEdit, s.dashboard, "bookingUtr");
        // The reference field is hidden for online payment alone; it shows for cash too, where it
        // may stay empty.
        QCOMPARE(utrField->isVisible(), mode != "razorpay");
        if (mode != "razorpay") {
            typeInto(utrField, utr);
            QCOMPARE(testing::findChild<QPushButton>(s.dashboard, "confirmBooking")->text(),
                     QString("Submit Booking Confirm"));
        }
        BREVANTA_FIND(confirm, BusyButton, s.dashboard, "confirmBooking");
        confirm->click();
        // These checks come straight after the click with no wait: the form must be marked as busy
        // before the reply arrives, because that is what stops a second booking.
        QVERIFY(s.dashboard->_isSubmittingBooking);
        QVERIFY(confirm->isBusy());
        QCOMPARE(confirm->text(), QString("Submitting Booking..."));
        // A second click while the first is under way must send nothing; the count of booking
        // requests below confirms there was one.
        confirm->click();
        s.shot(&s.window, QStringLiteral("booking_submitting_900"));
        // The flag must stay up through the follow-up payment request as well, because the checks
        // below read that request without waiting for it.
        QTRY_VERIFY(!s.dashboard->_isSubmittingBooking);
        QCOMPARE(s.f.fake.requestsTo("POST", "/student/bookings/book").size(), 1);
        QCOMPARE(s.snackTexts(), snacks);

        const auto qr = s.f.fake.lastRequest("POST", "/student/wallet/recharge");
        const auto order = s.f.fake.lastRequest("POST", "/student/razorpay/create-order");
        if (paymentSent.startsWith("utr")) {
            QVERIFY(qr);
            // The expected payment is packed into one string: "utr UTR123456789 3300" splits into
            // the kind, the reference at index 1 and the amount at index 2.
            const QStringList parts = paymentSent.split(' ');
            QCOMPARE(qr->json().value("utr_number").toString(), parts.at(1));
            QCOMPARE(qr->json().value("amount").toDouble(), parts.at(2).toDouble());
        } else {
            QVERIFY(!qr);
        }
        if (paymentSent.startsWith("order")) {
            QVERIFY(order);
            QCOMPARE(order->json().value("amount").toDouble(), paymentSent.section(' ', 1).toDouble());
            // The order must name the booking just made, whose id comes from bookedReply().
            QCOMPARE(order->json().value("booking_id").toInt(), 55);
            QCOMPARE(s.platform.launcher->launched.size(), 1);
        } else {
            QVERIFY(!order);
            QVERIFY(s.platform.launcher->launched.isEmpty());
        }
        // The online payment jumps only after a verified success.
        QCOMPARE(s.dashboard->currentIndex(), tabAfter);
        // The dashboard's index changes at once, but its report of the change may come later, so
        // that part is awaited.
        if (tabAfter == 0)
            QTRY_COMPARE(s.reported, QList<int> {0});
        if (paymentSent.startsWith("order")) {
            s.f.fake.script("POST", "/student/razorpay/verify",
                            FakeReply::json(200, QJsonObject {{"success", true}}));
            // The launched address is the checkout page. The test plays the browser: it fetches
            // the page, takes the token from it and posts a success with that token. The order id
            // matches the one in the scripted create-order reply.
            const QUrl page = s.platform.launcher->launched.constFirst();
            postCheckoutOutcome(page, fetchCheckoutPage(page).token(), "payment.success",
                                {{"razorpay_payment_id", "pay_9"},
                                 {"razorpay_order_id", "order_N"},
                                 {"razorpay_signature", "sg"}});
            // Tab 0 is reached only now, after the verify request has been answered with success.
            QTRY_COMPARE(s.dashboard->currentIndex(), 0);
        }
    }

    void bookingRefusedKeepsTheChoices()
    {
        StudentScreen s;
        fillBranch(s);
        s.f.fake.script("POST", "/student/bookings/book",
                        FakeReply::json(422, QJsonObject {{"message", "Seat A1 was just taken."}}));
        chooseAll(s, 10, "cash");
        testing::findChild<QPushButton>(s.dashboard, "confirmBooking")->click();
        QTRY_VERIFY(!s.dashboard->_isSubmittingBooking);
        // The server's own message is shown as it came, and as a failure.
        QCOMPARE(s.snackTexts(), QStringList {"Seat A1 was just taken."});
        QCOMPARE(SnackBar::last()->kind, SnackKind::Failure);
        // The plan is still chosen and the button is enabled again, so the student can retry
        // without filling in the form anew.
        QCOMPARE(s.dashboard->_selectedPlanId, std::optional<int>(10));
        QVERIFY(testing::findChild<QPushButton>(s.dashboard, "confirmBooking")->isEnabled());
        QCOMPARE(s.dashboard->currentIndex(), 2);

        // The home layout takes the store's text first: the form then has its own words.
        QObject::connect(s.store(), &LibraryStore::changed, s.dashboard,
                         [&s]() { seed(s.store()).setErrorMessage(std::nullopt); });
        // Without this the first refusal would still be in the history and the list compared below
        // would hold two texts.
        SnackBar::clearHistory();
        // The booking is refused again, but the listener connected above clears the store's error
        // on its change signal. The form finds no text there and falls back on its own.
        testing::findChild<QPushButton>(s.dashboard, "confirmBooking")->click();
        QTRY_VERIFY(!s.dashboard->_isSubmittingBooking);
        QCOMPARE(s.snackTexts(), QStringList {"Failed to submit seat booking."});
    }

    // --- the booking status card ---

    void statusCardStates_data()
    {
        QTest::addColumn<QString>("status");
        QTest::addColumn<double>("pendingFees");
        QTest::addColumn<bool>("expiring");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<bool>("feePrompt");
        QTest::addColumn<QColor>("validColor");
        // The date is red when fees are due or the booking is about to expire. The fee prompt
        // appears in those cases and also while approval is pending, so the first row has a prompt
        // beside a green date.
        const QColor green = AppTheme::successColor();
        const QColor red = AppTheme::errorColor();
        QTest::newRow("pending, fees clear")
            << "pending_approval" << 0.0 << false << "Seat Booking Pending Approval"
            << "PENDING ADMIN CONFIRMATION" << true << green;
        QTest::newRow("active, fees due") << "active" << 800.0 << false << "Your Reserved Seat Details"
                                          << "ACTIVE SEAT" << true << red;
        QTest::newRow("active, expiring") << "active" << 0.0 << true << "Your Reserved Seat Details"
                                          << "ACTIVE SEAT" << true << red;
        QTest::newRow("active, clear") << "active" << 0.0 << false << "Your Reserved Seat Details"
                                       << "ACTIVE SEAT" << false << green;
        // The status is compared exactly, so other spellings fall through to the card for an
        // active seat.
        QTest::newRow("pending in capitals is not pending")
            << "Pending_Approval" << 0.0 << false << "Your Reserved Seat Details"
            << "ACTIVE SEAT" << false << green;
    }
    void statusCardStates()
    {
        QFETCH(QString, status);
        QFETCH(double, pendingFees);
        QFETCH(bool, expiring);
        QFETCH(QString, title);
        QFETCH(QString, badge);
        QFETCH(bool, feePrompt);
        QFETCH(QColor, validColor);
        StudentScreen s(2, QSize(360, 1100));
        seed(s.store()).studentData().activeBooking = Booking::fromJson(bookingJson(5, status));
        seed(s.store()).studentData().pendingFeesTotal = pendingFees;
        // The warning is seeded only for the rows that need it, so the others also cover a store
        // with no warning at all.
        if (expiring)
            seed(s.store()).studentData().feeExpiryWarning = QJsonObject {{"is_expiring_soon", true}};
        s.rebuild();
        BREVANTA_FIND(card, BookingStatusCard, s.dashboard, "bookingStatus");
        QVERIFY(card->isVisible());
        // The tab holds both the card and the guided form and shows one of them; an active booking
        // hides the form.
        QVERIFY(!testing::findChild<QWidget>(s.dashboard, "guidedBooking")->isVisible());
        QCOMPARE(testing::findChild<QLabel>(card, "bookingStatusTitle")->text(), title);
        QCOMPARE(testing::findChild<StatusBadge>(card, "bookingStateBadge")->text(), badge);
        QCOMPARE(testing::findChild<QWidget>(card, "feePrompt")->isVisible(), feePrompt);
        QCOMPARE(testing::findChild<ElidedLabel>(card, "assignedSeat")->fullText(), QString("Seat #A-12"));
        QCOMPARE(testing::findChild<StatusBadge>(card, "assignedSeatType")->text(), QString("PREMIUM SEAT"));
        QCOMPARE(testing::findChild<ElidedLabel>(card, "currentPlan")->fullText(),
                 QString("Monthly Premium"));
        QCOMPARE(testing::findChild<StatusBadge>(card, "currentShift")->text(), QString("Morning"));
        QCOMPARE(testing::findChild<QLabel>(card, "feeAmount")->text(), QString("₹1500"));
        BREVANTA_FIND(valid, QLabel, card, "validUntil");
        QCOMPARE(valid->text(), QString("2026-12-31"));
        // The label's text colour is read from its palette, in the WindowText role.
        QCOMPARE(valid->palette().color(QPalette::WindowText), validColor);
        // The label is elided, so fullText() is compared: it returns the whole sentence even where
        // the 360-pixel window cuts it short.
        if (status == "pending_approval")
            QCOMPARE(
                testing::findChild<ElidedLabel>(card, "bookingNoteText")->fullText(),
                QString(
                    "Payment & Booking Under Review: Your seat reservation for Seat #A-12 and fee payment of "
                    "₹1500 has been submitted. Please await Library Admin confirmation to confirm your seat "
                    "and download your fee receipt."));
        // The row's name becomes part of the picture's name, with blanks turned into underscores
        // and commas dropped: "active, fees due" gives "active_fees_due".
        s.shot(&s.window,
               QStringLiteral("booking_status_%1_360")
                   .arg(QTest::currentDataTag())
                   .replace(' ', '_')
                   .replace(',', ""));
    }

    // One header shape for both states: on a wide card the badge stands at the right end of the title's
    // line, and the note follows the header with no empty band between.
    void statusCardHeaderHoldsTheBadge_data()
    {
        QTest::addColumn<QString>("status");
        QTest::newRow("pending") << "pending_approval";
        QTest::newRow("active") << "active";
    }
    void statusCardHeaderHoldsTheBadge()
    {
        QFETCH(QString, status);
        StudentScreen s(2, QSize(1280, 1100));
        seed(s.store()).studentData().activeBooking = Booking::fromJson(bookingJson(5, status));
        s.rebuild();
        // The positions below mean something only after the posted layout requests have been
        // delivered.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        BREVANTA_FIND(card, QWidget, s.dashboard, "bookingStatusCard");
        BREVANTA_FIND(header, TitleRow, card, "bookingCardHeader");
        BREVANTA_FIND(badge, StatusBadge, header, "bookingStateBadge");
        BREVANTA_FIND(title, QLabel, header, "bookingCardTitle");
        BREVANTA_FIND(note, QWidget, card, "bookingNote");
        QVERIFY(!header->isStacked());
        // QRect::right() is left + width - 1, so a badge flush with the end of a 600-pixel header
        // has its right edge at 599.
        QCOMPARE(badge->geometry().right(), header->width() - 1);
        // The badge starts above the title's bottom edge, so the two share a line and are not
        // stacked.
        QVERIFY(badge->geometry().top() < title->geometry().bottom());
        QVERIFY(title->geometry().left() > 0); // after the icon, on the same line
        // Header and note are both mapped into the card, so their positions can be subtracted.
        // With a header from 16 that is 40 high, its lower end is at 56; a note at 68 leaves a
        // band of 12.
        const int band
            = note->mapTo(card, QPoint()).y() - header->mapTo(card, QPoint(0, header->height())).y();
        QVERIFY2(band <= AppTheme::spaceM + 2,
                 qPrintable(QStringLiteral("%1 px under the header").arg(band)));
        s.shot(&s.window, QStringLiteral("booking_status_header_%1_1280").arg(QTest::currentDataTag()));
    }

    void statusCardRequestsAndPayments()
    {
        StudentScreen s(2, QSize(1280, 1100));
        // This booking has no fee, no seat number and no seat object, so the card has to fill
        // those places with its fallbacks: "₹0" and "N/A".
        QJsonObject json = bookingJson(5, "active", QJsonValue::Undefined);
        json.remove("seat_number");
        json.remove("seat");
        seed(s.store()).studentData().activeBooking = Booking::fromJson(json);
        // An active booking shows the fee prompt only when fees are due or it is expiring. The 300
        // brings up the pay button clicked below, yet it must not appear as the booking's fee.
        seed(s.store()).studentData().pendingFeesTotal = 300;
        seed(s.store()).studentData().paymentUpiLink = QStringLiteral("upi://pay?pa=lib@upi");
        // The request carries seat ids but no seat names, and the ids are not shown in their
        // place: both seats read "N/A" in the note.
        seed(s.store()).bookings().pendingShiftRequests = {SeatShiftRequest(3, 7, 12, 14, "pending")};
        s.rebuild();
        BREVANTA_FIND(card, BookingStatusCard, s.dashboard, "bookingStatus");
        QCOMPARE(testing::findChild<QLabel>(card, "feeAmount")->text(), QString("₹0"));
        QCOMPARE(testing::findChild<ElidedLabel>(card, "assignedSeat")->fullText(), QString("Seat #N/A"));
        BREVANTA_FIND(pending, ElidedLabel, card, "seatChangePendingText");
        QVERIFY(pending->isVisible());
        QCOMPARE(pending->fullText(),
                 QString("You submitted a request to change from Seat #N/A to Seat #N/A. Your request is "
                         "currently under review by the Library Administrator."));
        // While a request is pending, the button for a new one is hidden, so a second cannot be
        // started from the card.
        QVERIFY(!testing::findChild<QWidget>(card, "requestSeatChangeButton")->isVisible());
        s.shot(&s.window, QStringLiteral("booking_status_request_pending_1280"));

        // The fee prompt opens the QR dialog for the booking's fee, two decimals; online pays for the
        // booking.
        s.f.fake.script(
            "POST", "/student/razorpay/create-order",
            FakeReply::json(200, QJsonObject {{"success", true}, {"transaction_id", 1}, {"order_id", "o"}}));
        testing::findChild<QPushButton>(card, "payFeeButton")->click();
        DirectQrPaymentDialog *dialog = nullptr;
        // The assignment inside the check is repeated on each round of the wait: it yields null,
        // and so false, until the dialog is open, and then leaves the pointer for the lines below.
        QTRY_VERIFY((dialog = s.openOverlay<DirectQrPaymentDialog>()));
        QCOMPARE(testing::findChild<QLabel>(dialog, "qrFeeAmount")->text(), QString("Fee Amount: ₹0.00"));
        // Wide: the payment dialog's width.
        QTRY_COMPARE(dialog->panel()->width(),
                     DialogFrame::metricsFor(DialogPreset::Payment, s.window.width()).panelWidth);
        s.shot(&s.window, QStringLiteral("payments_qr_dialog_link_1280"));
        testing::findChild<QPushButton>(dialog, "qrPayOnlineButton")->click();
        QTRY_VERIFY(s.f.fake.lastRequest("POST", "/student/razorpay/create-order"));
        // The whole body is compared, so an extra key would fail too. The amount is the booking's
        // missing fee, 0, and not the 300 of pending fees.
        QCOMPARE(s.f.fake.lastRequest("POST", "/student/razorpay/create-order")->json(),
                 (QJsonObject {{"amount", 0}, {"booking_id", 5}}));

        // A request without an id does not count: the button that starts one shows instead.
        seed(s.store()).bookings().pendingShiftRequests = {SeatShiftRequest(0, 7, 12, 14, "pending")};
        // One free seat gives the change sheet something to offer, and its list is counted below.
        seed(s.store()).studentData().seats = {Seat::fromJson(seatJson(40, "C-1"))};
        s.rebuild();
        // The search starts from the card found before the rebuild, which must therefore still be
        // the one in use.
        BREVANTA_FIND(request, QPushButton, card, "requestSeatChangeButton");
        QVERIFY(request->isVisible());
        request->click();
        SeatChangeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = s.openOverlay<SeatChangeSheet>()));
        QCOMPARE(sheet->offeredSeats().size(), 1);
        sheet->reject();

        testing::findChild<QPushButton>(card, "viewAllBookingsButton")->click();
        QCOMPARE(s.dashboard->currentIndex(), 1);
        // The report of the tab change is awaited. The list holds just this one entry, so opening
        // the dialog and the sheet reported no change of tab.
        QTRY_COMPARE(s.reported, QList<int> {1});
    }

    void requestNoteNamesTheSeats()
    {
        StudentScreen s;
        seed(s.store()).studentData().activeBooking = Booking::fromJson(bookingJson(5));
        // The last argument is the name of the requested seat. With it the note says "B-7", while
        // the present seat, "A-12", comes from the booking.
        seed(s.store()).bookings().pendingShiftRequests
            = {SeatShiftRequest(3, 7, 12, 14, "pending", std::nullopt, std::nullopt, QStringLiteral("B-7"))};
        s.rebuild();
        QCOMPARE(
            testing::findChild<ElidedLabel>(s.dashboard, "seatChangePendingText")->fullText(),
            QString(
                "You submitted a request to change from Seat #A-12 to Seat #B-7. Your request is currently "
                "under review by the Library Administrator."));
        // Tab 2 turns back into the guided form once the booking goes, with the earlier choices.
        s.dashboard->_selectedSeatId = 40;
        // Emptying the optional is what marks the booking as gone; the rebuild then shows the form
        // and hides the card. The chosen seat id set just above is in no list here, and the form
        // has to cope with that.
        seed(s.store()).studentData().activeBooking.reset();
        s.rebuild();
        QVERIFY(testing::findChild<QWidget>(s.dashboard, "guidedBooking")->isVisible());
        QVERIFY(!testing::findChild<QWidget>(s.dashboard, "bookingStatus")->isVisible());
    }
};

// QTEST_MAIN creates the QApplication that widgets need. The .moc file is included afterwards
// because the class with Q_OBJECT is defined in this source file and not in a header.
QTEST_MAIN(GuidedBookingTest)
#include "test_guided_booking.moc"
