/*
 * Drives the student's plan change sheet from the home tab against a scripted fake service,
 * checking the texts shown, the requests sent and what follows success or failure. Each case that
 * needs the sheet builds a Screen from StudentData, opens the sheet with openSheet, then reads or
 * clicks widgets by object name. openSheet loads the plans before it clicks, because the booking
 * card offers the change only when there is another plan to move to. Requests and snack bar
 * messages are recorded as they happen, so a case that compares a whole record clears it after
 * opening the sheet and scripts the reply before confirming.
 */
#include "support/student_screens.h"

#include "views/student_dashboard/plan_change_sheet.h"
#include "views/widgets/decor.h"
#include "views/widgets/dialog_frame.h"

#include <QApplication>
#include <QComboBox>
#include <QPushButton>

using namespace brevanta;
using namespace brevanta::testing;
using namespace brevanta::testing::student;

namespace {

// A student with a booking on plan 2 at `fee` and the branch's plans on offer.
StudentData withPlans(const QJsonObject &booking, const QJsonArray &plans)
{
    StudentData data;
    data.withBooking(booking);
    // Replaces the whole list, so the sheet offers exactly the plans given here and in this order.
    data.plans = plans;
    return data;
}

QJsonObject bookingAt(double fee)
{
    QJsonObject booking = bookingJson();
    // insert overwrites a price already in the booking; the plan the booking belongs to stays as
    // bookingJson gives it.
    booking.insert("plan_price", fee);
    return booking;
}

// The order matters: tests address these plans by their index in the drop-down. Against a fee of
// 1000, index 1 is an upgrade of 500 and index 2 a downgrade of 400. The last plan passes its own
// length of 15 days, while the others show the default of 30.
const QJsonArray kPlans = {planJson(2, "Monthly Full Day", 1000), planJson(3, "Monthly Premium", 1500),
                           planJson(4, "Half Day", 600, 15)};

// Opens the sheet from the home tab's booking card, after the plans have arrived.
PlanChangeSheet *openSheet(const Screen &s)
{
    run(s.f.store->loadSeatsAndPlans());
    s.settle();
    QWidget *button = s.find("bookingCardChangePlan");
    // A missing or hidden button gives null rather than a failed check, so the same helper serves
    // the cases that expect no offer.
    if (!button || !button->isVisibleTo(s.home.get()))
        return nullptr;
    click(button);
    // The cast gives null when the overlay on top is some other widget, or when there is none.
    auto *sheet = qobject_cast<PlanChangeSheet *>(s.openOverlay());
    // A sheet still moving after the wait is only reported; it is returned all the same, and the
    // caller's own checks decide.
    if (sheet && !waitUntilStill(sheet))
        qWarning("the plan change sheet did not finish opening");
    return sheet;
}

} // namespace

// Every case builds its own Screen, so the store and the fake service start fresh. The snack bar
// history is static and outlives a Screen, which is why the cases that read it clear it first.
class PlanChangeTest : public QObject
{
    Q_OBJECT
private slots:
    void differenceVariants_data()
    {
        QTest::addColumn<double>("fee");
        QTest::addColumn<double>("target");
        QTest::addColumn<QString>("caption");
        QTest::addColumn<QString>("amount");
        QTest::addColumn<QColor>("color");
        QTest::addColumn<QString>("note");
        QTest::newRow("upgrade") << 1000.0 << 1500.0 << "Upgrade Price Adjustment:"
                                 << "+₹500" << AppTheme::errorColor()
                                 << "• Additional fee will be adjusted from your fee balance.";
        QTest::newRow("downgrade") << 1500.0 << 1000.0 << "Downgrade Refund Credit:"
                                   << "-₹500" << AppTheme::successColor()
                                   << "• Pro-rated difference will be credited to your wallet.";
        QTest::newRow("even") << 1500.0 << 1500.0 << "Price Adjustment:"
                              << "₹0" << QColor(Qt::white) << "• Switching to a plan of equal value.";
        // A whole amount is shown without decimals, as in the rows above, but a fractional one
        // gets two: 1499.5 - 1000 gives 499.50, not 499.5.
        QTest::newRow("fractional") << 1000.0 << 1499.5 << "Upgrade Price Adjustment:"
                                    << "+₹499.50" << AppTheme::errorColor()
                                    << "• Additional fee will be adjusted from your fee balance.";
        // In doubles 0.1 + 0.2 is 0.30000000000000004, slightly more than 0.3. A plain comparison
        // would call this an upgrade of ₹0, so the row holds the sheet to treating such a
        // difference as none.
        QTest::newRow("float noise is even")
            << 0.3 << 0.1 + 0.2 << "Price Adjustment:"
            << "₹0" << QColor(Qt::white) << "• Switching to a plan of equal value.";
    }
    void differenceVariants()
    {
        QFETCH(double, fee);
        QFETCH(double, target);
        QFETCH(QString, caption);
        QFETCH(QString, amount);
        QFETCH(QColor, color);
        QFETCH(QString, note);
        // Plan 2 is the booking's own and costs exactly the fee, so plan 3 is the one chosen on
        // opening and the difference is target - fee, for example 1500 - 1000 = 500.
        Screen s(
            withPlans(bookingAt(fee), {planJson(2, "Monthly Full Day", fee), planJson(3, "Target", target)}),
            0, QSize(800, 700));
        PlanChangeSheet *sheet = openSheet(s);
        QVERIFY(sheet);
        QCOMPARE(sheet->chosenPlan().id, 3);
        QCOMPARE(s.text("planChangeDifferenceLabel"), caption);
        QCOMPARE(s.text("planChangeDifferenceAmount"), amount);
        // The colour is read from the label's palette, so the sheet has to set it there for this
        // check to see it.
        QCOMPARE(s.find("planChangeDifferenceAmount")->palette().color(QPalette::WindowText), color);
        QCOMPARE(s.text("planChangeDifferenceNote"), note);
        const QByteArray tag = QTest::currentDataTag();
        // Three of the five rows are captured, and the tag completes the name of the picture.
        if (tag == "upgrade" || tag == "downgrade" || tag == "even")
            s.shot("student_plan_change_" + QString(tag));
    }

    void opensWithTheTextsAndTheFirstOtherPlan()
    {
        Screen s(withPlans(bookingJson(), kPlans), 0, QSize(360, 640));
        PlanChangeSheet *sheet = openSheet(s);
        QVERIFY(sheet);
        QCOMPARE(s.text("planChangeTitle"), QString("Change Library Plan"));
        QCOMPARE(s.text("planChangeCurrent"),
                 QString("Current Plan: Monthly Full Day (₹1000) • Ends 2024-03-31"));
        QCOMPARE(s.text("planChangeCaption"), QString("Select New Target Plan"));
        auto *box = s.find<QComboBox>("planChangeTarget");
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->itemText(0), QString("Monthly Full Day — ₹1000 (30 days)"));
        QCOMPARE(box->itemText(2), QString("Half Day — ₹600 (15 days)"));
        // The booking's own plan is offered too, but the first other plan is chosen.
        QCOMPARE(box->currentIndex(), 1);
        QCOMPARE(s.find<QPushButton>("planChangeConfirm")->height(), 48);
        s.shot("student_plan_change_sheet");

        // Choosing another entry must refresh the difference at once: 600 - 1000 gives -400, which
        // also turns the caption from upgrade to downgrade.
        box->setCurrentIndex(2);
        QCOMPARE(sheet->chosenPlan().id, 4);
        QCOMPARE(s.text("planChangeDifferenceLabel"), QString("Downgrade Refund Credit:"));
        QCOMPARE(s.text("planChangeDifferenceAmount"), QString("-₹400"));
    }

    void initialChoice_data()
    {
        QTest::addColumn<QJsonValue>("ownPlan");
        QTest::addColumn<int>("chosen");
        // The expected value is an index into the plans, not a plan id. Plan 2 sits at index 0 of
        // kPlans, so the first other plan is at 1; when the booking has plan 3, index 0 already
        // differs.
        QTest::newRow("own plan first") << QJsonValue(planJson(2, "Monthly Full Day", 1000)) << 1;
        QTest::newRow("own plan elsewhere") << QJsonValue(planJson(3, "Monthly Premium", 1500)) << 0;
        QTest::newRow("no plan on the booking") << QJsonValue() << 0;
        // With nothing else to choose, the result falls back to index 0 rather than to -1.
        QTest::newRow("only its own plan") << QJsonValue(planJson(9, "Solo", 1)) << 0;
    }
    void initialChoice()
    {
        QFETCH(QJsonValue, ownPlan);
        QFETCH(int, chosen);
        QJsonObject json = bookingJson();
        // Taking out the default plan first lets the row with a null value stand for a booking
        // that has no plan at all.
        json.remove("library_plan");
        if (ownPlan.isObject())
            json.insert("library_plan", ownPlan);
        QList<LibraryPlan> plans;
        for (const QJsonValue &plan : kPlans)
            plans.append(LibraryPlan::fromJson(plan.toObject()));
        // Plan 9 is not in kPlans, so this row needs a list of its own that holds just that plan.
        if (QByteArray(QTest::currentDataTag()) == "only its own plan")
            plans = {LibraryPlan::fromJson(ownPlan.toObject())};
        QCOMPARE(PlanChangeSheet::initialChoice(Booking::fromJson(json), plans), chosen);
    }

    void aBookingWithoutAFeeUpgradesByTheFullPrice()
    {
        // Neither a price nor a plan is given, so the fee reads as 0 and the plan as N/A. No
        // offered plan counts as the booking's own: the first one, plan 2, is chosen and its whole
        // price of 1000 is the difference.
        QJsonObject booking {{"id", 41}, {"seat_number", "A12"}, {"end_date", "2024-03-31"}};
        Screen s(withPlans(booking, kPlans), 0, QSize(800, 700));
        PlanChangeSheet *sheet = openSheet(s);
        QVERIFY(sheet);
        QCOMPARE(sheet->currentFee(), 0.0);
        QCOMPARE(sheet->chosenPlan().id, 2);
        QCOMPARE(s.text("planChangeCurrent"), QString("Current Plan: N/A (₹0) • Ends 2024-03-31"));
        QCOMPARE(s.text("planChangeDifferenceAmount"), QString("+₹1000"));
    }

    // The plans offered are those of the opening: a reload that drops the chosen plan changes nothing
    // in the open sheet, and confirming asks for the plan the student chose.
    void anOpenSheetKeepsItsPlansAndChoice()
    {
        Screen s(withPlans(bookingJson(), kPlans), 0, QSize(800, 700));
        PlanChangeSheet *sheet = openSheet(s);
        QVERIFY(sheet);
        auto *box = s.find<QComboBox>("planChangeTarget");
        box->setCurrentIndex(2);
        QCOMPARE(sheet->chosenPlan().id, 4);

        // The earlier replies have to go first, so that the reload is answered by the new list, in
        // which plan 4 no longer appears.
        s.f.fake.clearScripts();
        withPlans(bookingJson(), {planJson(2, "Monthly Full Day", 1000), planJson(5, "Yearly", 9000)})
            .script(s.f.fake);
        run(s.f.store->loadSeatsAndPlans());
        s.settle();
        // Shows that the reload did reach the store; without this, an unchanged drop-down would
        // prove nothing.
        QCOMPARE(s.f.store->studentData().plans.size(), 2);
        QCOMPARE(box->count(), 3);
        QCOMPARE(box->currentIndex(), 2);
        QCOMPARE(sheet->chosenPlan().id, 4);
        QCOMPARE(s.text("planChangeDifferenceAmount"), QString("-₹400"));

        s.f.fake.script("POST", "/student/bookings/41/change-plan",
                        FakeReply::json(200, QJsonObject {{"success", true}}));
        click(s.find<QPushButton>("planChangeConfirm"));
        // lastRequest gives null until the request has arrived, so it is polled here before the
        // next line dereferences it.
        QTRY_VERIFY(s.f.fake.lastRequest("POST", "/student/bookings/41/change-plan"));
        QCOMPARE(s.f.fake.lastRequest("POST", "/student/bookings/41/change-plan")->json(),
                 (QJsonObject {{"plan_id", 4}}));
    }

    void confirmingChangesThePlan()
    {
        Screen s(withPlans(bookingJson(), kPlans), 0, QSize(800, 700));
        PlanChangeSheet *sheet = openSheet(s);
        QVERIFY(sheet);
        // Drops what loading and opening sent, so that the order compared below begins with the
        // change itself.
        s.f.fake.clearRequests();
        SnackBar::clearHistory();
        // The wallet reload fails; its text goes to the home layout, not into the success bar.
        StudentData data = withPlans(bookingJson(), kPlans);
        data.walletStatus = 500;
        // The replies scripted when the Screen was built would still answer the wallet request
        // with success, so they are removed before the failing set goes in.
        s.f.fake.clearScripts();
        data.script(s.f.fake);
        s.f.fake.script("POST", "/student/bookings/41/change-plan",
                        FakeReply::json(200, QJsonObject {{"success", true}, {"message", "Plan changed."}}));
        // Closing may delete the sheet, so it is watched through a QPointer, and either a null
        // pointer or a closed sheet ends the wait.
        QPointer<PlanChangeSheet> watched(sheet);
        auto *confirm = s.find<QPushButton>("planChangeConfirm");
        click(confirm);
        // The second click comes while the first change is still under way and must not send
        // another; the count of one below checks this.
        click(confirm);
        QTRY_VERIFY(!watched || !watched->isOpen());
        QTRY_VERIFY(std::any_of(SnackBar::history().begin(), SnackBar::history().end(),
                                [](const SnackMessage &m) { return m.kind == SnackKind::Success; }));
        s.settle();

        const auto changes = s.f.fake.requestsTo("POST", "/student/bookings/41/change-plan");
        QCOMPARE(changes.size(), 1);
        QCOMPARE(changes.first().jsonKeys(), QStringList {"plan_id"});
        QCOMPARE(changes.first().json(), (QJsonObject {{"plan_id", 3}}));
        QStringList order;
        // mid(4) cuts the four characters that precede "/student" in the recorded path.
        for (const auto &request : s.f.fake.requests())
            order << request.method + " " + request.path.mid(4);
        // Only the first five requests are fixed in order: the change, then the reloads that
        // follow it. Later requests may come in any order.
        QCOMPARE(order.mid(0, 5),
                 (QStringList {"POST /student/bookings/41/change-plan", "GET /student/dashboard",
                               "POST /student/attendance/ping", "GET /student/attendance",
                               "GET /student/wallet"}));
        QStringList shown;
        for (const auto &m : SnackBar::history())
            shown << m.text;
        // The success text is the app's own, not the "Plan changed." of the reply, and it appears
        // only after the reload has reported the wallet's failure.
        QCOMPARE(shown, (QStringList {"Failed to load wallet details.", "Plan changed successfully!"}));
    }

    void failures_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("reply");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("dialog");
        // The dialog is expected when the text speaks of the wallet or the balance, whatever the
        // letter case; any other failure gets a plain message.
        QTest::newRow("wallet in any case")
            << 422 << QJsonObject {{"message", "Insufficient WALLET balance: recharge first."}}
            << "Insufficient WALLET balance: recharge first." << true;
        QTest::newRow("balance") << 422 << QJsonObject {{"message", "Low Balance"}} << "Low Balance" << true;
        QTest::newRow("other failure")
            << 422 << QJsonObject {{"message", "The booking already uses this plan."}}
            << "The booking already uses this plan." << false;
        // An empty reply leaves no text to show, so the fallback text is expected.
        QTest::newRow("no message") << 500 << QJsonObject {} << "Plan change failed." << false;
    }
    void failures()
    {
        QFETCH(int, status);
        QFETCH(QJsonObject, reply);
        QFETCH(QString, text);
        QFETCH(bool, dialog);
        Screen s(withPlans(bookingJson(), kPlans), 0, QSize(800, 700));
        PlanChangeSheet *sheet = openSheet(s);
        QVERIFY(sheet);
        s.f.fake.clearRequests();
        SnackBar::clearHistory();
        s.f.fake.script("POST", "/student/bookings/41/change-plan", FakeReply::json(status, reply));
        click(s.find("planChangeConfirm"));
        // The home layout shows the store's copy of the text and clears it ...
        QTRY_VERIFY(!SnackBar::history().isEmpty());
        QCOMPARE(SnackBar::history().first().text, text);
        QTRY_VERIFY(!s.f.store->errorMessage());
        // ... and the sheet still acts on the action's own text.
        if (dialog) {
            QTRY_VERIFY(qobject_cast<DialogFrame *>(s.openOverlay()));
            auto *frame = qobject_cast<DialogFrame *>(s.openOverlay());
            QCOMPARE(frame->title(), QString("Insufficient Fee Balance"));
            QCOMPARE(s.text("insufficientBalanceText"),
                     text + "\n\nPlease add fee payment to your account to complete this plan change.");
            // The dialog takes the place of a second message, so the home layout's stays the only
            // one.
            QCOMPARE(SnackBar::history().size(), 1);
            // Waits until the dialog has fully opened, so the picture does not catch it halfway.
            QTRY_COMPARE(frame->progress(), 1.0);
            s.shot("student_plan_change_insufficient");
        } else {
            QTRY_COMPARE(SnackBar::history().size(), 2);
            QCOMPARE(SnackBar::history().at(1).text, text);
            QCOMPARE(SnackBar::history().at(1).kind, SnackKind::Failure);
            QVERIFY(!qobject_cast<DialogFrame *>(s.openOverlay()));
        }
        // No reload follows a failure.
        QCOMPARE(s.f.fake.requests().size(), 1);
    }

    void insufficientDialogLeadsToReceipts_data()
    {
        QTest::addColumn<QString>("button");
        QTest::addColumn<int>("tab");
        QTest::newRow("view receipts") << "viewReceiptsButton" << 3;
        QTest::newRow("cancel") << "cancelButton" << 0;
    }
    void insufficientDialogLeadsToReceipts()
    {
        QFETCH(QString, button);
        QFETCH(int, tab);
        Screen s(withPlans(bookingJson(), kPlans), 0, QSize(800, 700));
        // The sheet itself is not needed afterwards, only the fact that it opened.
        QVERIFY(openSheet(s));
        s.f.fake.script("POST", "/student/bookings/41/change-plan",
                        FakeReply::json(422, QJsonObject {{"message", "Insufficient wallet balance."}}));
        click(s.find("planChangeConfirm"));
        QTRY_VERIFY(qobject_cast<DialogFrame *>(s.openOverlay()));
        click(s.find(button));
        // Both buttons have to clear the dialog and the sheet beneath it; the tab is compared only
        // after that.
        QTRY_VERIFY(!s.openOverlay());
        QTRY_COMPARE(s.dashboard()->currentIndex(), tab);
    }

    void keyboard()
    {
        Screen s(withPlans(bookingJson(), kPlans), 0, QSize(800, 700));
        PlanChangeSheet *sheet = openSheet(s);
        QVERIFY(sheet);
        // The drop-down has the focus; Escape closes without a change.
        QCOMPARE(QApplication::focusWidget(), s.find("planChangeTarget"));
        QPointer<PlanChangeSheet> watched(sheet);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        QTRY_VERIFY(!watched || !watched->isOpen());
        // That something is not sent cannot be polled for, so a fixed time passes before the
        // record is checked.
        QTest::qWait(50); // nothing may go out within this window
        QVERIFY(s.f.fake.requestsTo("POST", "/student/bookings/41/change-plan").isEmpty());

        // Enter confirms.
        sheet = openSheet(s);
        QVERIFY(sheet);
        s.f.fake.script("POST", "/student/bookings/41/change-plan", FakeReply::json(200, QJsonObject {}));
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        // The count covers both openings, so exactly one also confirms that Escape sent nothing.
        QTRY_COMPARE(s.f.fake.requestsTo("POST", "/student/bookings/41/change-plan").size(), 1);
        s.settle();
    }

    void onlyOneOrNoBookingOffersNoChange()
    {
        // The only plan on offer is the booking's own, so there is nothing to change to.
        Screen one(withPlans(bookingJson(), {planJson(2, "Monthly Full Day", 1000)}), 0, QSize(800, 700));
        QVERIFY(!openSheet(one));
        // Here the plans are plentiful but there is no booking whose plan could change.
        StudentData none;
        none.plans = kPlans;
        Screen without(none, 0, QSize(800, 700));
        QVERIFY(!openSheet(without));
    }
};

// The generated moc source is included after this because the Q_OBJECT class is defined in this
// .cpp and not in a header.
QTEST_MAIN(PlanChangeTest)
#include "test_plan_change.moc"
