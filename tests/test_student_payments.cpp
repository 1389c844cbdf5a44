/*
 * Drives the student dashboard's payment and seat change flows against a scripted fake service:
 * online checkout, direct QR payment, wallet recharge and the seat change sheet. Apart from the
 * check of seat offers, each test builds a StudentScreen, starts a flow through a dashboard method
 * or a button, and reads the result from the recorded requests, the open overlay and the snack
 * bars. The checkout tests also play the browser: they fetch the page from the launched address
 * and post outcomes back with its token. Replies have to be scripted before the step that sends
 * the request, and a delay in a reply is what makes a busy state visible.
 */
#include "support/store_seed.h"
#include "support/student_screen.h"

#include "services/library_store.h"
#include "theme/keyboard_focus.h"
#include "views/student_dashboard/checkout_page_dialog.h"
#include "views/student_dashboard/direct_qr_payment_dialog.h"
#include "views/student_dashboard/seat_change_sheet.h"
#include "views/student_dashboard/wallet_recharge_dialog.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/network_image.h"
#include "views/widgets/payment_qr_view.h"
#include "views/widgets/qr_code_view.h"

#include <QClipboard>
#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMap>
#include <QPushButton>
#include <QtTest>

#include <algorithm>

using namespace brevanta;
using namespace brevanta::testing;
using namespace std::chrono_literals;

// Lets QTest keep a FakeReply in a data column and hand it back through QFETCH. The macro
// specialises a Qt template, so it has to stand outside every namespace, with the full type name.
Q_DECLARE_METATYPE(brevanta::testing::FakeReply)

namespace {

// The service's order; `extra` replaces keys, `without` leaves them out.
QJsonObject orderReply(const QJsonObject &extra = {}, const QStringList &without = {})
{
    // The amount is in hundredths of the currency: the 1500 that the tests ask for comes back as
    // 1500 × 100 = 150000. Transaction 77 and "order_A" are what later checks look for.
    QJsonObject order {{"success", true},          {"transaction_id", 77},
                       {"key_id", "rzp_test_key"}, {"amount", 150000},
                       {"name", "City Library"},   {"description", "Seat fee"},
                       {"order_id", "order_A"},    {"prefill", QJsonObject {{"contact", "9876500002"}}}};
    for (auto it = extra.begin(); it != extra.end(); ++it)
        order.insert(it.key(), it.value());
    // Removal runs after the replacements, so a key named in both arguments ends up missing.
    for (const QString &key : without)
        order.remove(key);
    return order;
}

// The default order id is the one orderReply() gives, so the success finds its pending payment.
QJsonObject successPayload(const QString &orderId = QStringLiteral("order_A"))
{
    return {
        {"razorpay_payment_id", "pay_1"}, {"razorpay_order_id", orderId}, {"razorpay_signature", "sig_1"}};
}

// The callers' lambdas return this coroutine and are not coroutines themselves. The pointer is
// copied into the coroutine's frame, so nothing depends on the lambda living on; only the counter
// has to outlive the call.
QCoro::Task<> countCall(int *calls)
{
    ++*calls;
    co_return;
}

// The page of the checkout the dashboard opened last, fetched as a browser would.
FetchedCheckoutPage openedPage(StudentScreen &s)
{
    // Needs at least one launch, since constLast() may not be called on an empty list. Fetching is
    // more than a look: the dashboard takes it as the browser having opened the page, and the
    // progress dialog closes.
    return fetchCheckoutPage(s.platform.launcher->launched.constLast());
}

// The seat change sheet's loads: one free seat, answered after `delayMs`, and no plans.
void scriptSeatsAndPlans(FakeService &fake, int delayMs)
{
    // Loading the seats asks for the plans too, so both paths need a reply. Only the seats are
    // delayed, which holds the load open long enough for a second press.
    fake.script(
        "GET", "/student/seats",
        FakeReply::json(
            200, QJsonObject {{"seats", QJsonArray {seatJson(21, "B-3", "premium", "available")}}}, delayMs));
    fake.script("GET", "/student/plans", FakeReply::json(200, QJsonObject {{"plans", QJsonArray {}}}));
}

} // namespace

class StudentPaymentsTest : public QObject
{
    Q_OBJECT

private slots:
    // QTest calls init() before each test function and each data row, so the snack texts a test
    // reads are its own.
    void init() { SnackBar::clearHistory(); }

    // --- the online checkout ---

    void checkoutOpensTheOrderInTheBrowser_data()
    {
        QTest::addColumn<QJsonObject>("order");
        // An invalid QVariant stands for a payment without a booking, such as a recharge.
        QTest::addColumn<QVariant>("bookingId");
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("description");
        QTest::addColumn<QJsonObject>("prefill");
        QTest::newRow("a booking's fee") << orderReply() << QVariant(42) << "City Library"
                                         << "Seat fee" << QJsonObject {{"contact", "9876500002"}};
        // Covers both ways a text can be absent: the description is null, while name and prefill
        // are left out. Each falls back to its default, "Library Fee", "Fee Payment" and an empty
        // object.
        QTest::newRow("a recharge, the order's texts missing")
            << orderReply({{"description", QJsonValue::Null}}, {"name", "prefill"}) << QVariant()
            << "Library Fee"
            << "Fee Payment" << QJsonObject {};
    }
    void checkoutOpensTheOrderInTheBrowser()
    {
        QFETCH(QJsonObject, order);
        QFETCH(QVariant, bookingId);
        QFETCH(QString, name);
        QFETCH(QString, description);
        QFETCH(QJsonObject, prefill);
        StudentScreen s;
        s.f.fake.script("POST", "/student/razorpay/create-order", FakeReply::json(200, order));
        // run() waits for the launch to finish, so the order request and the browser launch have
        // both happened when the checks begin.
        run(s.dashboard->_launchRazorpayCheckout(
            1500, bookingId.isValid() ? std::optional<int>(bookingId.toInt()) : std::nullopt));

        const auto request = s.f.fake.lastRequest("POST", "/student/razorpay/create-order");
        QVERIFY(request);
        // Without a booking the key is left out of the request and not sent as null.
        QCOMPARE(request->jsonKeys(),
                 bookingId.isValid() ? QStringList({"amount", "booking_id"}) : QStringList({"amount"}));
        QCOMPARE(request->json().value("amount").toDouble(), 1500.0);
        if (bookingId.isValid())
            QCOMPARE(request->json().value("booking_id").toInt(), bookingId.toInt());

        // The page goes to the system browser; it carries the options, in order, and no credential.
        QCOMPARE(s.platform.launcher->launched.size(), 1);
        const QUrl page = s.platform.launcher->launched.constFirst();
        QCOMPARE(page.host(), QString("127.0.0.1"));
        QVERIFY(!page.toString().contains("token"));
        const FetchedCheckoutPage fetched = openedPage(s);
        QCOMPARE(fetched.status, 200);
        const QJsonObject options = fetched.options();
        QCOMPARE(options.keys().size(), 7);
        // QJsonObject sorts its keys, so the order can only be seen in the raw text of the page.
        // Starting at -1 also catches a missing key: indexOf() then gives -1, which is not greater
        // than the previous position, even for the first key.
        qsizetype previous = -1;
        for (const char *key : {"key", "amount", "name", "description", "order_id", "prefill", "theme"}) {
            const qsizetype at = fetched.configText.indexOf(QByteArray("\"") + key + "\":");
            QVERIFY2(at > previous, key);
            previous = at;
        }
        QCOMPARE(options.value("key").toString(), QString("rzp_test_key"));
        QCOMPARE(options.value("amount").toInt(), 150000);
        QCOMPARE(options.value("name").toString(), name);
        QCOMPARE(options.value("description").toString(), description);
        QCOMPARE(options.value("order_id").toString(), QString("order_A"));
        QCOMPARE(options.value("prefill").toObject(), prefill);
        QCOMPARE(options.value("theme").toObject(), (QJsonObject {{"color", "#2563EB"}}));
        // The launch is over, but the payment is not: it stays pending under the order's
        // transaction id until an outcome arrives.
        QCOMPARE(s.dashboard->pendingPayments().size(), 1);
        QCOMPARE(s.dashboard->pendingPayments().constFirst().transactionId, std::optional<int>(77));
        QVERIFY(s.snackTexts().isEmpty());
    }

    void checkoutOrderFailuresOpenNothing_data()
    {
        QTest::addColumn<FakeReply>("reply");
        QTest::addColumn<QString>("shown");
        QTest::newRow("refused with a message") << FakeReply::json(
            422, QJsonObject {{"success", false}, {"message", "Booking #42 has nothing left to pay."}})
                                                << "Booking #42 has nothing left to pay.";
        QTest::newRow("success false") << FakeReply::json(200, QJsonObject {{"success", false}})
                                       << "Failed to initialize Razorpay payment.";
        // An empty expected text means that some message must be shown, without fixing its words.
        QTest::newRow("not JSON") << FakeReply::raw(200, "<html>oops</html>") << "";
        QTest::newRow("service unreachable")
            << FakeReply::closeAfterRead()
            << "Unable to connect to server. Please check your internet connection and try again.";
        // An id of the wrong kind is refused before a page opens. A missing id is another case:
        // orderWithoutTransactionIsNeitherVerifiedNorTold shows that the page then still opens.
        QTest::newRow("transaction id of the wrong kind")
            << FakeReply::json(200, orderReply({{"transaction_id", QJsonObject {}}}))
            << "The payment order carries an invalid transaction id.";
    }
    void checkoutOrderFailuresOpenNothing()
    {
        QFETCH(FakeReply, reply);
        QFETCH(QString, shown);
        StudentScreen s;
        s.f.fake.script("POST", "/student/razorpay/create-order", reply);
        run(s.dashboard->_launchRazorpayCheckout(800, 3));
        const auto last = SnackBar::last();
        QVERIFY(last);
        QCOMPARE(last->kind, SnackKind::Failure);
        // The student sees the bare message, without the "Exception: " prefix.
        QVERIFY(!last->text.contains("Exception: "));
        if (!shown.isEmpty())
            QCOMPARE(last->text, shown);
        else
            QVERIFY(!last->text.isEmpty());
        // A failed order must leave nothing behind: no listener on a local port and no pending
        // payment that a later success could be matched with.
        QVERIFY(!s.dashboard->checkout()->isListening());
        QVERIFY(s.dashboard->pendingPayments().isEmpty());
    }

    // From the click the dialog shows that the page is being opened, modal: a click beside it leaves it
    // open, and a second click on a pay button starts nothing. Cancel and Escape end the launch, before
    // or after its order has come, and say so; a launch cancelled before its order opens no page.
    void checkoutShowsProgressFromTheClick_data()
    {
        QTest::addColumn<bool>("beforeOrder");
        QTest::addColumn<bool>("byEscape");
        QTest::newRow("Escape once the page is served") << false << true;
        QTest::newRow("Cancel once the page is served") << false << false;
        QTest::newRow("Escape while the order is made") << true << true;
    }
    void checkoutShowsProgressFromTheClick()
    {
        QFETCH(bool, beforeOrder);
        QFETCH(bool, byEscape);
        StudentScreen s(2, QSize(1280, 800));
        // One hour keeps the fallback for a page that never opened out of the way, so only Cancel
        // or Escape can change the dialog here.
        s.dashboard->checkout()->setPageTimeout(std::chrono::milliseconds(1h));
        // The order takes 300 ms, so the checks of the opening state and, in the last data row,
        // the Escape happen before it arrives.
        s.f.fake.script("POST", "/student/razorpay/create-order", FakeReply::json(200, orderReply(), 300));
        // The task is kept and not run to its end. It stops where it waits for the order, with the
        // dialog already up; it is finished further down, before or after the cancel.
        QCoro::Task<> launch = s.dashboard->_launchRazorpayCheckout(1500, 42);

        auto *dialog = s.openOverlay<CheckoutPageDialog>();
        QVERIFY(dialog);
        BREVANTA_FIND(message, QLabel, dialog, "checkoutPageMessage");
        QCOMPARE(message->text(), QString("Opening the payment page in your browser…"));
        QVERIFY(testing::findChild<QWidget>(dialog, "checkoutPageSpinner")->isVisible());
        QVERIFY(testing::findChild<QWidget>(dialog, "checkoutPageCancel")->isVisible());
        QVERIFY(!testing::findChild<QWidget>(dialog, "checkoutPageCopy")->isVisible());
        QVERIFY(!testing::findChild<QWidget>(dialog, "checkoutPageAddress")->isVisible());
        s.shot(&s.window, QStringLiteral("checkout_page_opening_1280"));

        // A second click while the first launch runs.
        run(s.dashboard->_launchRazorpayCheckout(700, 42));
        // The second launch returned without an order of its own, and the same dialog object is
        // still there.
        QCOMPARE(s.openOverlay<CheckoutPageDialog>(), dialog);
        // A stray click beside the dialog.
        waitUntilStill(&s.window);
        // The overlay covers the whole window and the visible panel is only a part of it, so the
        // widget at (4, 4) is the dialog itself. Its position is only reliable once the opening
        // movement has ended.
        QWidget *beside = s.window.childAt(QPoint(4, 4));
        QCOMPARE(beside, static_cast<QWidget *>(dialog));
        click(beside, QPoint(4, 4));
        QVERIFY(dialog->isOpen());

        // In these rows the order arrives first: the page is served and handed to the browser, and
        // the dialog waits for the page to be fetched.
        if (!beforeOrder) {
            run(std::move(launch));
            QCOMPARE(s.platform.launcher->launched.size(), 1);
            QVERIFY(dialog->isOpen());
            QVERIFY(dialog->hasPage());
            QVERIFY(s.dashboard->checkout()->isListening());
        }
        if (byEscape)
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
        else
            click(testing::findChild<QWidget>(dialog, "checkoutPageCancel"));
        QVERIFY(!dialog->isOpen());
        QCOMPARE(s.snackTexts(), QStringList {QStringLiteral("Online payment cancelled.")});
        QCOMPARE(SnackBar::last()->kind, SnackKind::Info);
        // Cancelling does not stop the request already on its way. Running the task to its end
        // shows that the late order launches no browser and adds no second bar.
        if (beforeOrder)
            run(std::move(launch));
        // One order request in all rows, so the second launch above sent nothing.
        QCOMPARE(s.f.fake.requestsTo("POST", "/student/razorpay/create-order").size(), 1);
        QCOMPARE(s.platform.launcher->launched.size(), beforeOrder ? 0 : 1);
        QVERIFY(!s.dashboard->checkout()->isListening());
        QVERIFY(s.dashboard->pendingPayments().isEmpty());
        QCOMPARE(s.snackTexts().size(), 1);
    }

    // No browser opened the page: one that cannot be started is told at once, one that shows nothing
    // after a while. The dialog of the click turns in place into the page's address, selectable and
    // copied by its button, and Cancel, saying why where it can (browsers refuse to run for root); the
    // launch listens meanwhile, so the address opened by hand closes the dialog and the payment goes on.
    void checkoutOffersThePageWhenNoBrowserOpensIt_data()
    {
        // The size column also covers the narrow window, where the long address and the hint have
        // the least room.
        QTest::addColumn<bool>("launcherWorks");
        QTest::addColumn<bool>("superuser");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("message");
        QTest::newRow("browser cannot start")
            << false << false << QSize(360, 640)
            << "Your browser could not be started. Open this address in a browser on this computer to pay:";
        QTest::newRow("browser shows nothing")
            << true << false << QSize(1280, 800)
            << "The payment page has not opened in your browser. Open this address in a browser on this "
               "computer to pay:";
        QTest::newRow("as root, browser shows nothing")
            << true << true << QSize(360, 640)
            << "The payment page has not opened in your browser. Open this address in a browser on this "
               "computer to pay:";
    }
    void checkoutOffersThePageWhenNoBrowserOpensIt()
    {
        QFETCH(bool, launcherWorks);
        QFETCH(bool, superuser);
        QFETCH(QSize, size);
        QFETCH(QString, message);
        StudentScreen s(2, size);
        s.platform.launcher->launchSucceeds = launcherWorks;
        s.platform.launcher->superuser = superuser;
        // A launcher that fails is told at once, long before this.
        s.dashboard->checkout()->setPageTimeout(launcherWorks ? 50ms : std::chrono::milliseconds(1h));
        // Both replies are scripted before the launch because the same test carries on to a paid
        // order once the page is opened by hand.
        s.f.fake.script("POST", "/student/razorpay/create-order", FakeReply::json(200, orderReply()));
        s.f.fake.script("POST", "/student/razorpay/verify",
                        FakeReply::json(200, QJsonObject {{"success", true}}));
        run(s.dashboard->_launchRazorpayCheckout(1500, 42));
        // The launch counts as pending although no browser shows the page yet; this is what lets
        // the payment go on later.
        QCOMPARE(s.dashboard->pendingPayments().size(), 1);
        // The dialog closes itself once the page is fetched below, so a QPointer is held: it turns
        // null if the object is deleted.
        const QPointer<CheckoutPageDialog> dialog = s.openOverlay<CheckoutPageDialog>();
        QVERIFY(dialog);
        // The fallback comes at once when the launcher fails and after the 50 ms timeout when it
        // reports success but nobody fetches the page.
        QTRY_VERIFY(dialog->showsFallback());
        QCOMPARE(s.openOverlay<CheckoutPageDialog>(), dialog.data());
        BREVANTA_FIND(text, QLabel, dialog, "checkoutPageMessage");
        QCOMPARE(text->text(), message);
        BREVANTA_FIND(rootHint, QLabel, dialog, "checkoutPageRootHint");
        // The hint about root appears only for a superuser; the main message is the same as in the
        // second data row.
        QCOMPARE(rootHint->isVisible(), superuser);
        if (superuser)
            QVERIFY(rootHint->text().contains("browsers refuse to run for root"));
        QVERIFY(!testing::findChild<QWidget>(dialog, "checkoutPageSpinner")->isVisible());
        const QUrl page = s.platform.launcher->launched.constFirst();
        QCOMPARE(page.host(), QString("127.0.0.1"));
        // The address offered for copying is exactly the one given to the browser, so opening it
        // by hand reaches the same launch.
        QCOMPARE(dialog->address(), page.toString());
        BREVANTA_FIND(address, QLineEdit, dialog, "checkoutPageAddress");
        QVERIFY(address->isVisible());
        QVERIFY(address->isReadOnly());
        // The address shows from its start.
        QCOMPARE(address->cursorPosition(), 0);
        click(testing::findChild<QWidget>(dialog, "checkoutPageCopy"));
        QCOMPARE(QGuiApplication::clipboard()->text(), page.toString());
        s.shot(&s.window,
               QStringLiteral("checkout_page_not_opened_%1%2")
                   .arg(size.width())
                   .arg(superuser ? QStringLiteral("_root") : QString()));
        QVERIFY(s.snackTexts().isEmpty());

        // Stands for the student pasting the address into a browser. The fetch closes the dialog
        // but leaves the listener running, because the outcome is still to be posted to it.
        const FetchedCheckoutPage fetched = fetchCheckoutPage(page);
        QCOMPARE(fetched.status, 200);
        QTRY_VERIFY(!s.openOverlay<CheckoutPageDialog>());
        QVERIFY(s.dashboard->checkout()->isListening());
        postCheckoutOutcome(page, fetched.token(), "payment.success", successPayload());
        QTRY_COMPARE(
            s.snackTexts(),
            QStringList {QStringLiteral("Payment Successful! Fee credited & verified immediately.")});
        QCOMPARE(s.f.fake.requestsTo("POST", "/student/razorpay/verify").size(), 1);
    }

    // Each outcome posted back to the real page, as the stand-in checkout would.
    void checkoutOutcomesReachTheStudent_data()
    {
        // Each row lists the events posted, then what must follow: the bars in order, the number
        // of verify requests and the number of times the launch's success callback runs.
        QTest::addColumn<QStringList>("events"); // event names, in order
        QTest::addColumn<FakeReply>("verifyReply");
        QTest::addColumn<QStringList>("snacks");
        QTest::addColumn<int>("verifications");
        QTest::addColumn<int>("callbacks");

        const FakeReply verified = FakeReply::json(200, QJsonObject {{"success", true}});
        const QString paid = QStringLiteral("Payment Successful! Fee credited & verified immediately.");
        // The success bar and the callback wait for the service's verification; the next row shows
        // that a refused one gives the service's message and no callback.
        QTest::newRow("success is verified, then told")
            << QStringList {"payment.success"} << verified << QStringList {paid} << 1 << 1;
        QTest::newRow("verification refused")
            << QStringList {"payment.success"}
            << FakeReply::json(400, QJsonObject {{"success", false}, {"message", "Signature mismatch"}})
            << QStringList {"Signature mismatch"} << 1 << 0;
        QTest::newRow("failure") << QStringList {"payment.error"} << verified
                                 << QStringList {"Payment cancelled / failed: Card declined"} << 0 << 0;
        // "cancel" is a name used only in this table. It posts a payment.error with a code and no
        // description, so the bar falls back to "Error code 2".
        QTest::newRow("cancelled, code only")
            << QStringList {"cancel"} << verified << QStringList {"Payment cancelled / failed: Error code 2"}
            << 0 << 0;
        // Choosing a wallet is not a final outcome: the order stays pending, and the success after
        // it is verified as usual.
        QTest::newRow("external wallet keeps the order")
            << QStringList {"payment.external_wallet", "payment.success"} << verified
            << QStringList {"External wallet chosen: paytm", paid} << 1 << 1;
        // An error is final. The launch ends with it, so the success posted afterwards reaches
        // neither the service nor the student.
        QTest::newRow("a second outcome is not heard")
            << QStringList {"payment.error", "payment.success"} << verified
            << QStringList {"Payment cancelled / failed: Card declined"} << 0 << 0;
    }
    void checkoutOutcomesReachTheStudent()
    {
        QFETCH(QStringList, events);
        QFETCH(FakeReply, verifyReply);
        QFETCH(QStringList, snacks);
        QFETCH(int, verifications);
        QFETCH(int, callbacks);
        StudentScreen s;
        s.f.fake.script("POST", "/student/razorpay/create-order", FakeReply::json(200, orderReply()));
        s.f.fake.script("POST", "/student/razorpay/verify", verifyReply);
        int calls = 0;
        // The callback is passed to the launch and has to be counted over its whole life, so the
        // counter is declared before it and outlives it.
        run(s.dashboard->_launchRazorpayCheckout(1500, 42, [&calls]() { return countCall(&calls); }));
        const FetchedCheckoutPage page = openedPage(s);
        // Taken before any event is posted, since the listener may be gone after the first final
        // one.
        const QUrl url = s.dashboard->checkout()->pageUrl();

        // A post without the launch's token is refused and changes nothing.
        QVERIFY(postCheckoutOutcome(url, QStringLiteral("0123456789abcdef0123456789abcdef"),
                                    "payment.success", successPayload())
                >= 400);
        // Turns the table's names into posts. The error code is the text "7" in one branch and the
        // number 2 in the other, so both kinds have to be read.
        for (const QString &event : events) {
            if (event == "payment.success")
                postCheckoutOutcome(url, page.token(), event, successPayload());
            else if (event == "payment.error")
                postCheckoutOutcome(
                    url, page.token(), event,
                    {{"error", QJsonObject {{"code", "7"}, {"description", "Card declined"}}}});
            else if (event == "cancel")
                postCheckoutOutcome(url, page.token(), "payment.error",
                                    {{"error", QJsonObject {{"code", 2}}}});
            else
                postCheckoutOutcome(url, page.token(), event, {{"wallet", "paytm"}});
        }
        // The bars are awaited first and compared again after 50 ms. The first check alone would
        // pass before a surplus bar had time to appear.
        QTRY_COMPARE(s.snackTexts(), snacks);
        QTest::qWait(50); // no further bar within this window
        QCOMPARE(s.snackTexts(), snacks);
        const auto verify = s.f.fake.requestsTo("POST", "/student/razorpay/verify");
        QCOMPARE(verify.size(), verifications);
        QCOMPARE(calls, callbacks);
        if (verifications > 0) {
            // jsonKeys() shows the keys in the order they were sent; comparing the objects below
            // ignores order, so both checks are needed.
            QCOMPARE(verify.constFirst().jsonKeys(),
                     (QStringList {"transaction_id", "razorpay_order_id", "razorpay_payment_id",
                                   "razorpay_signature"}));
            QCOMPARE(verify.constFirst().json(),
                     (QJsonObject {{"transaction_id", 77},
                                   {"razorpay_order_id", "order_A"},
                                   {"razorpay_payment_id", "pay_1"},
                                   {"razorpay_signature", "sig_1"}}));
        }
        if (callbacks > 0) {
            // The verification reloads the dashboard, and the success reloads it once more.
            QTRY_COMPARE(s.f.fake.requestsTo("GET", "/student/dashboard").size(), 2);
        }
        // Success, refusal, failure and cancel all end the wait for the order.
        QVERIFY(s.dashboard->pendingPayments().isEmpty());
    }

    void lateSuccessIsVerifiedAgainstItsOwnOrder()
    {
        StudentScreen s;
        // Two replies for the same path are used in turn: the first launch gets order_A with
        // transaction 77, the second order_B with 78.
        s.f.fake.script("POST", "/student/razorpay/create-order", FakeReply::json(200, orderReply()));
        s.f.fake.script("POST", "/student/razorpay/create-order",
                        FakeReply::json(200, orderReply({{"order_id", "order_B"}, {"transaction_id", 78}})));
        s.f.fake.script("POST", "/student/razorpay/verify",
                        FakeReply::json(200, QJsonObject {{"success", true}}));
        int first = 0;
        int second = 0;
        run(s.dashboard->_launchRazorpayCheckout(1500, 42, [&first]() { return countCall(&first); }));
        // The browser has the first page, so the second click launches anew.
        QCOMPARE(openedPage(s).status, 200);
        QTRY_VERIFY(!s.openOverlay<CheckoutPageDialog>());
        run(s.dashboard->_launchRazorpayCheckout(500, std::nullopt,
                                                 [&second]() { return countCall(&second); }));
        // Opening a second checkout does not drop the first order, which could still be paid in
        // the other browser tab.
        QCOMPARE(s.dashboard->pendingPayments().size(), 2);

        // The first order's success arrives after the second launch.
        run(s.dashboard->_handleRazorpaySuccess(
            {QStringLiteral("pay_1"), QStringLiteral("order_A"), std::nullopt}));
        auto verify = s.f.fake.lastRequest("POST", "/student/razorpay/verify");
        QVERIFY(verify);
        // The match is made by order id: order_A leads to transaction 77, although 78 belongs to
        // the latest launch.
        QCOMPARE(verify->json().value("transaction_id").toInt(), 77);
        // A success without a signature still sends the key, with an empty text.
        QCOMPARE(verify->json().value("razorpay_signature").toString(), QString(""));
        // Each order keeps its own callback, so only the first launch's counter moves.
        QCOMPARE(first, 1);
        QCOMPARE(second, 0);
        QCOMPARE(s.dashboard->pendingPayments().size(), 1);

        // An order id nobody waits for is not verified; a success naming none pays the latest order.
        run(s.dashboard->_handleRazorpaySuccess(
            {QStringLiteral("pay_2"), QStringLiteral("order_Z"), QStringLiteral("s")}));
        // Still one: the unknown order_Z caused no second verify request.
        QCOMPARE(s.f.fake.requestsTo("POST", "/student/razorpay/verify").size(), 1);
        run(s.dashboard->_handleRazorpaySuccess(
            {QStringLiteral("pay_3"), std::nullopt, QStringLiteral("s")}));
        verify = s.f.fake.lastRequest("POST", "/student/razorpay/verify");
        // With no order id given, the pending order_B is chosen, and its id is filled into the
        // request. Its callback runs and the list is empty.
        QCOMPARE(verify->json().value("transaction_id").toInt(), 78);
        QCOMPARE(verify->json().value("razorpay_order_id").toString(), QString("order_B"));
        QCOMPARE(second, 1);
        QVERIFY(s.dashboard->pendingPayments().isEmpty());
    }

    // Without a transaction id there is nothing to verify against. The page still opens, but a
    // success for it causes no request, no bar and no callback.
    void orderWithoutTransactionIsNeitherVerifiedNorTold()
    {
        StudentScreen s;
        s.f.fake.script("POST", "/student/razorpay/create-order",
                        FakeReply::json(200, orderReply({}, {"transaction_id"})));
        int calls = 0;
        run(s.dashboard->_launchRazorpayCheckout(1500, 42, [&calls]() { return countCall(&calls); }));
        QCOMPARE(s.platform.launcher->launched.size(), 1);
        run(s.dashboard->_handleRazorpaySuccess(
            {QStringLiteral("pay_1"), QStringLiteral("order_A"), std::nullopt}));
        QVERIFY(s.f.fake.requestsTo("POST", "/student/razorpay/verify").isEmpty());
        QVERIFY(s.snackTexts().isEmpty());
        QCOMPARE(calls, 0);
    }

    void goneDashboardClosesTheCheckout()
    {
        // Held by pointer-like ownership so that the dashboard alone can be deleted while the
        // window, the fake service and the launcher stay for the checks.
        auto s = std::make_unique<StudentScreen>();
        s->f.fake.script("POST", "/student/razorpay/create-order", FakeReply::json(200, orderReply()));
        run(s->dashboard->_launchRazorpayCheckout(1500, 42));
        // Address and token are read first, because the checkout that knows them goes with the
        // dashboard.
        const QUrl url = s->dashboard->checkout()->pageUrl();
        const QString token = openedPage(*s).token();
        delete s->dashboard;
        // The listener went with the handlers: nothing answers on the page's port.
        QCOMPARE(postCheckoutOutcome(url, token, "payment.success", successPayload()), 0);
        QVERIFY(s->snackTexts().isEmpty());
    }

    // --- the direct QR payment dialog ---

    void qrDialogShowsWhatTheServiceSent_data()
    {
        // An empty text in the first two columns is passed on as nullopt, meaning that the service
        // sent none.
        QTest::addColumn<QString>("qrCode");
        QTest::addColumn<QString>("upiLink");
        QTest::addColumn<int>("shown");
        // A real 12 by 12 picture in base64, so the data address can be decoded and shown without
        // a network.
        const QString png = QString::fromLatin1(pngBytes(QSize(12, 12), Qt::black).toBase64());
        QTest::newRow("address") << "https://pay.example.in/qr.png"
                                 << "" << int(PaymentQrView::Shown::Image);
        QTest::newRow("data address")
            << "data:image/png;base64," + png << "upi://pay?pa=lib@upi" << int(PaymentQrView::Shown::Image);
        // The dialog prefers a picture from the service; with only a UPI link it draws the code
        // itself, and with neither it shows a text.
        QTest::newRow("link only") << ""
                                   << "upi://pay?pa=lib@upi&am=1500" << int(PaymentQrView::Shown::LocalCode);
        QTest::newRow("neither") << ""
                                 << "" << int(PaymentQrView::Shown::Unavailable);
    }
    void qrDialogShowsWhatTheServiceSent()
    {
        QFETCH(QString, qrCode);
        QFETCH(QString, upiLink);
        QFETCH(int, shown);
        StudentScreen s(2, QSize(360, 700));
        s.dashboard->_showDirectQrPaymentDialog(
            0, qrCode.isEmpty() ? std::nullopt : std::optional<QString>(qrCode),
            upiLink.isEmpty() ? std::nullopt : std::optional<QString>(upiLink), {});
        // The pointer is assigned inside the awaited condition, which is evaluated again until the
        // dialog is there. The extra parentheses mark the assignment as intended.
        DirectQrPaymentDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.openOverlay<DirectQrPaymentDialog>()));
        QCOMPARE(dialog->title(), QString("Direct Fee Payment via QR"));
        // The title stands beside a QR icon.
        BREVANTA_FIND(titleIcon, QLabel, dialog, "dialogTitleIcon");
        QVERIFY(titleIcon->isVisible());
        QVERIFY(!titleIcon->pixmap().isNull());
        BREVANTA_FIND(fee, QLabel, dialog, "qrFeeAmount");
        // An amount of 0 is still written out, with two decimals.
        QCOMPARE(fee->text(), QString("Fee Amount: ₹0.00"));
        BREVANTA_FIND(area, PaymentQrView, dialog, "qrPaymentArea");
        QCOMPARE(int(area->shown()), shown);
        // Compact: the window's width less 24.
        QTRY_COMPARE(dialog->panel()->width(), 336);
        // Only the data address is expected to load; the web address in the first row would need a
        // network, so that row stops at the choice of the picture.
        if (shown == int(PaymentQrView::Shown::Image) && qrCode.startsWith("data:"))
            QTRY_COMPARE(area->image()->state(), NetworkImage::State::Loaded);
        if (shown == int(PaymentQrView::Shown::LocalCode)) {
            QVERIFY(area->localCode()->isVisible());
            QCOMPARE(area->localCode()->text(), upiLink);
            QCOMPARE(area->upiLine()->text(), "UPI: " + upiLink);
        }
        if (shown == int(PaymentQrView::Shown::Unavailable)) {
            BREVANTA_FIND(text, QLabel, dialog, "qrUnavailableText");
            QVERIFY(text->isVisible());
            QCOMPARE(text->text(), QString("QR code not available. Contact admin for payment details."));
        }
        // Data tags contain spaces, which are replaced for the file name: "data address" gives
        // payments_qr_dialog_data_address_360.
        s.shot(&s.window,
               QStringLiteral("payments_qr_dialog_%1_360").arg(QTest::currentDataTag()).replace(' ', '_'));
    }

    void qrDialogChecksAndSubmitsTheUtr_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("error"); // empty: sent
        QTest::newRow("empty") << "   "
                               << "Please enter your Transaction ID or UTR number.";
        // Blanks around the text do not count. "  12345  " is nine characters long but only five
        // once trimmed, which is under the limit of six; " A1B2C3 " below has exactly six.
        QTest::newRow("five with spaces") << "  12345  "
                                          << "Transaction ID must be at least 6 digits/characters.";
        QTest::newRow("six") << " A1B2C3 "
                             << "";
    }
    void qrDialogChecksAndSubmitsTheUtr()
    {
        QFETCH(QString, typed);
        QFETCH(QString, error);
        StudentScreen s;
        s.f.fake.script("POST", "/student/wallet/recharge",
                        FakeReply::json(200, QJsonObject {{"success", true}}));
        // No callback for paying online is given here, as only the manual road is taken.
        s.dashboard->_showDirectQrPaymentDialog(1500, std::nullopt, QStringLiteral("upi://pay?pa=lib@upi"),
                                                {});
        DirectQrPaymentDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.openOverlay<DirectQrPaymentDialog>()));
        BREVANTA_FIND(fee, QLabel, dialog, "qrFeeAmount");
        QCOMPARE(fee->text(), QString("Fee Amount: ₹1500.00"));
        BREVANTA_FIND(utr, QLineEdit, dialog, "qrUtr");
        typeInto(utr, typed);
        // Return in the field submits just as the button does.
        QTest::keyClick(utr, Qt::Key_Return);
        if (!error.isEmpty()) {
            BREVANTA_FIND(line, QLabel, dialog, "qrUtrError");
            QCOMPARE(line->text(), error);
            // A bad entry is caught in the dialog, before any request.
            QVERIFY(s.f.fake.requestsTo("POST", "/student/wallet/recharge").isEmpty());
            s.shot(&s.window, QStringLiteral("payments_qr_dialog_error_900"));
            return;
        }
        // A closed dialog may be gone from the window or still there and marked closed, so either
        // state counts.
        QTRY_VERIFY(!dialog->isOpen() || !s.openOverlay<DirectQrPaymentDialog>());
        const auto request = s.f.fake.lastRequest("POST", "/student/wallet/recharge");
        QVERIFY(request);
        QCOMPARE(request->jsonKeys(), (QStringList {"amount", "utr_number"}));
        // The number is sent trimmed, together with the amount the dialog was opened with.
        QCOMPARE(request->json(), (QJsonObject {{"amount", 1500}, {"utr_number", "A1B2C3"}}));
        QCOMPARE(SnackBar::last()->text,
                 QString("Payment verification submitted! Waiting for library admin approval."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
    }

    void qrDialogKeepsTheUtrWhenRefused()
    {
        StudentScreen s;
        // The 150 ms delay leaves time to look at the busy state before the refusal arrives.
        s.f.fake.script("POST", "/student/wallet/recharge",
                        FakeReply::json(422, QJsonObject {{"message", "This UTR was already used."}}, 150));
        s.dashboard->_showDirectQrPaymentDialog(900, std::nullopt, std::nullopt, {});
        DirectQrPaymentDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.openOverlay<DirectQrPaymentDialog>()));
        BREVANTA_FIND(utr, QLineEdit, dialog, "qrUtr");
        BREVANTA_FIND(submit, BusyButton, dialog, "qrSubmitButton");
        BREVANTA_FIND(cancel, QPushButton, dialog, "qrCancelButton");
        BREVANTA_FIND(payOnline, QPushButton, dialog, "qrPayOnlineButton");
        // What the student types goes straight into the UTR field.
        QCOMPARE(QApplication::focusWidget(), utr);
        typeInto(utr, QStringLiteral("UTR998877"));
        QTest::mouseClick(submit, Qt::LeftButton);
        // Both actions wait while it runs; the online payment stays available.
        QVERIFY(submit->isBusy());
        QVERIFY(!cancel->isEnabled());
        QVERIFY(payOnline->isEnabled());
        // A second click on the busy button must be ignored; the count of one request below
        // confirms it.
        QTest::mouseClick(submit, Qt::LeftButton);
        s.shot(&s.window, QStringLiteral("payments_qr_dialog_submitting_900"));
        BREVANTA_FIND(line, QLabel, dialog, "qrUtrError");
        QTRY_COMPARE(line->text(), QString("This UTR was already used."));
        QCOMPARE(s.f.fake.requestsTo("POST", "/student/wallet/recharge").size(), 1);
        // A refusal shows the service's reason in the dialog and keeps what was typed, so the
        // student can correct it and send again.
        QVERIFY(dialog->isOpen());
        QCOMPARE(utr->text(), QString("UTR998877"));
        QVERIFY(cancel->isEnabled());
    }

    void qrDialogPaysOnlineAfterClosing()
    {
        StudentScreen s;
        // Starts as true, so the final check also fails if the callback never runs.
        bool openWhenPaying = true;
        DirectQrPaymentDialog *dialog = nullptr;
        // The lambda takes its variables by reference because the dialog does not exist yet; it is
        // assigned once the overlay shows, before the click.
        s.dashboard->_showDirectQrPaymentDialog(1500, std::nullopt, std::nullopt,
                                                [&]() { openWhenPaying = dialog && dialog->isOpen(); });
        QTRY_VERIFY((dialog = s.openOverlay<DirectQrPaymentDialog>()));
        BREVANTA_FIND(payOnline, QPushButton, dialog, "qrPayOnlineButton");
        QTest::mouseClick(payOnline, Qt::LeftButton);
        // The dialog closes first and only then starts the online payment, so the checkout's own
        // dialog never meets an open one.
        QVERIFY(!openWhenPaying);
    }

    // --- the wallet recharge dialog ---

    void rechargeAmountsFollowTheStore_data()
    {
        QTest::addColumn<double>("pendingFees");
        QTest::addColumn<QVariant>("planPrice"); // none: no booking
        QTest::addColumn<QString>("field");
        QTest::addColumn<QStringList>("chips");
        // The field and the chips have different sources. The field shows the fees due, 750 here,
        // while the chips multiply the booking's price: 3 × 500 = 1500, 6 × 500 = 3000, 12 × 500 =
        // 6000.
        QTest::newRow("fees due, a 500 booking")
            << 750.0 << QVariant(500.0) << "750"
            << QStringList {"1 Month (₹500)", "3 Months (₹1500)", "6 Months (₹3000)", "1 Year (₹6000)"};
        // Without fees the field falls back to 500, and without a booking so does the monthly
        // price behind the chips.
        QTest::newRow("nothing due, no booking")
            << 0.0 << QVariant() << "500"
            << QStringList {"1 Month (₹500)", "3 Months (₹1500)", "6 Months (₹3000)", "1 Year (₹6000)"};
        // A price of 0 is a real price and not a missing one, so the chips show ₹0 and do not fall
        // back. The field still does, because it looks at the fees.
        QTest::newRow("a free plan") << 0.0 << QVariant(0.0) << "500"
                                     << QStringList {"1 Month (₹0)", "3 Months (₹0)", "6 Months (₹0)",
                                                     "1 Year (₹0)"};
    }
    void rechargeAmountsFollowTheStore()
    {
        QFETCH(double, pendingFees);
        QFETCH(QVariant, planPrice);
        QFETCH(QString, field);
        QFETCH(QStringList, chips);
        StudentScreen s(0);
        // Seeded before the dialog opens, since the field is filled from the store at that point.
        seed(s.store()).studentData().pendingFeesTotal = pendingFees;
        if (planPrice.isValid())
            seed(s.store()).studentData().activeBooking
                = Booking::fromJson(bookingJson(5, "active", planPrice.toDouble()));
        s.dashboard->_showRequestRechargeDialog();
        RechargeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.openOverlay<RechargeDialog>()));
        QCOMPARE(dialog->title(), QString("Add Fee Payment / Recharge"));
        BREVANTA_FIND(amount, QLineEdit, dialog, "rechargeAmount");
        BREVANTA_FIND(due, QLabel, dialog, "rechargeDueAmount");
        QCOMPARE(amount->text(), field);
        QCOMPARE(due->text(), "₹" + field);
        QCOMPARE(testing::findChild<LabelledField>(dialog, "rechargeAmountField")->prefixText(),
                 QString("₹ "));
        // The first step's buttons, in the order they stand: in a row as listed, in a column the online
        // payment on top and Cancel at the foot.
        QList<BusyButton *> shown;
        // The later steps have buttons in the same dialog; visibility and the parent's name keep
        // only the action row of the first step.
        for (auto *button : dialog->findChildren<BusyButton *>()) {
            if (button->isVisibleTo(dialog) && button->parentWidget()->objectName() == "dialogActions")
                shown << button;
        }
        // Sorted by height first and then from left to right, so the same list describes a row and
        // a column.
        std::sort(shown.begin(), shown.end(), [](const BusyButton *a, const BusyButton *b) {
            return std::pair(a->y(), a->x()) < std::pair(b->y(), b->x());
        });
        QStringList order;
        for (const BusyButton *button : shown)
            order << button->caption();
        // Differing heights among the three mean that the layout has chosen the column, for which
        // another order is expected.
        const bool column = shown.size() == 3 && shown.first()->y() != shown.last()->y();
        const QStringList expected = column
            ? QStringList {"Pay Online (Razorpay)", "Manual UPI QR", "Cancel"}
            : QStringList {"Cancel", "Pay Online (Razorpay)", "Manual UPI QR"};
        QCOMPARE(order, expected);
        QStringList texts;
        for (int months : {1, 3, 6, 12})
            texts << testing::findChild<QPushButton>(dialog, QStringLiteral("rechargeChip%1").arg(months))
                         ->text();
        QCOMPARE(texts, chips);
        BREVANTA_FIND(six, QPushButton, dialog, "rechargeChip6");
        QTest::mouseClick(six, Qt::LeftButton);
        // Takes the number out of the chip's own text: "6 Months (₹3000)" gives "3000)" after the
        // sign, and dropping the last character leaves "3000".
        const QString sixMonths = chips.at(2).section("₹", 1).chopped(1);
        // A chip writes its amount into the field, and the due line follows the field.
        QCOMPARE(amount->text(), sixMonths);
        QCOMPARE(due->text(), "₹" + sixMonths);
        s.shot(&s.window,
               QStringLiteral("payments_recharge_amount_%1_900")
                   .arg(QTest::currentDataTag())
                   .replace(' ', '_')
                   .replace(',', ""));
    }

    // Tab walks the first step as it reads: the chips, the amount under them, then the buttons in the
    // order they stand (a row, or a column where they do not fit side by side), and round.
    void rechargeTabOrderFollowsTheLayout_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("360") << QSize(360, 640);
        QTest::newRow("1280") << QSize(1280, 800);
    }
    void rechargeTabOrderFollowsTheLayout()
    {
        QFETCH(QSize, size);
        StudentScreen s(0, size);
        s.dashboard->_showRequestRechargeDialog();
        RechargeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.openOverlay<RechargeDialog>()));
        // Positions are compared below, so the opening movement and the layout have to be finished
        // first.
        waitUntilStill(&s.window);
        // What a reader meets from the top: each control by its place, left to right within a line.
        QList<QWidget *> shown;
        // Collects what Tab can reach. A widget with a focus proxy is skipped, because the focus
        // lands on its proxy and the control would otherwise be listed twice.
        for (QWidget *w : dialog->panel()->findChildren<QWidget *>()) {
            if (w->isVisible() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy()
                && (qobject_cast<QAbstractButton *>(w) || qobject_cast<QLineEdit *>(w)))
                shown << w;
        }
        const auto at = [dialog](QWidget *w) { return w->mapTo(dialog, QPoint(0, 0)); };
        // A control comes first if it ends above the other's top, or if the two overlap in height
        // and it stands further left. With heights of 40, tops at 100 and 110 overlap and count as
        // one line, so x decides; tops at 100 and 150 do not.
        std::sort(shown.begin(), shown.end(), [&at](QWidget *a, QWidget *b) {
            const QPoint pa = at(a), pb = at(b);
            return pa.y() + a->height() <= pb.y() || (pa.y() < pb.y() + b->height() && pa.x() < pb.x());
        });
        QStringList reading;
        for (QWidget *w : shown)
            reading << w->objectName();
        QCOMPARE(reading.first(), QString("rechargeChip1"));
        // Guards the reading order itself, since the walk below is only compared with what the
        // layout gives.
        QVERIFY(reading.indexOf("rechargeChip12") < reading.indexOf("rechargeAmount"));
        QStringList walked;
        // One step more than there are controls, so that the last entry shows the focus coming
        // round to the first. The walk starts wherever the dialog put the focus on opening, which
        // therefore has to be the first chip.
        for (int i = 0; i <= reading.size(); ++i) {
            QWidget *focus = QApplication::focusWidget();
            QVERIFY(focus);
            walked << focus->objectName();
            QTest::keyClick(focus, Qt::Key_Tab);
        }
        QCOMPARE(walked, reading + QStringList {reading.first()});
    }

    void rechargeAmountRules_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("valid");
        // Just under the limit of 10, which itself is accepted further down.
        QTest::newRow("9.99") << "9.99" << false;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("not a number") << "ten" << false;
        // "1e3" would read as 1000 in a plain number conversion, but the field takes only ordinary
        // decimals.
        QTest::newRow("exponent") << "1e3" << false;
        QTest::newRow("10") << "10" << true;
        QTest::newRow("blanks around") << "  250.5 " << true;
    }
    void rechargeAmountRules()
    {
        QFETCH(QString, typed);
        QFETCH(bool, valid);
        // No fees or booking are seeded; the typed text replaces whatever the field starts with.
        StudentScreen s(0);
        s.f.fake.script("POST", "/student/razorpay/create-order", FakeReply::json(200, orderReply()));
        s.dashboard->_showRequestRechargeDialog();
        RechargeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.openOverlay<RechargeDialog>()));
        BREVANTA_FIND(amount, QLineEdit, dialog, "rechargeAmount");
        BREVANTA_FIND(payOnline, QPushButton, dialog, "rechargePayOnlineButton");
        typeInto(amount, typed);
        QTest::mouseClick(payOnline, Qt::LeftButton);
        BREVANTA_FIND(error, QLabel, dialog, "rechargeAmountError");
        if (!valid) {
            QCOMPARE(error->text(), QString("Minimum recharge ₹10"));
            QVERIFY(dialog->isOpen());
            // The amount is checked before anything is sent, and the dialog stays open with the
            // reason.
            QVERIFY(s.f.fake.requests().isEmpty());
            return;
        }
        // Paying online closes the dialog; the checkout's order carries the amount and no booking.
        QVERIFY(!dialog->isOpen());
        QTRY_VERIFY(s.f.fake.lastRequest("POST", "/student/razorpay/create-order"));
        const auto order = s.f.fake.lastRequest("POST", "/student/razorpay/create-order");
        QCOMPARE(order->jsonKeys(), QStringList {"amount"});
        // The second valid row is sent as 250.5, without its blanks.
        QCOMPARE(order->json().value("amount").toDouble(), typed.trimmed().toDouble());
    }

    // Follows the manual payment through its three steps: the amount, the scan page built from the
    // service's answer, and the proof. Each step takes data that the one before it stored.
    void rechargeManualRoadToProof()
    {
        StudentScreen s(3, QSize(360, 720));
        seed(s.store()).studentData().pendingFeesTotal = 499.5;
        // The id 31 returns in the address of the proof request, which shows that the dialog uses
        // the transaction of this very answer.
        const QJsonObject transaction {
            {"id", 31}, {"amount", 499.5}, {"type", "credit"}, {"status", "pending"}};
        // No picture is sent, only a UPI link, so the scan step has to draw the code itself. The
        // 120 ms delay makes the busy state between the steps visible.
        s.f.fake.script("POST", "/student/wallet/recharge",
                        FakeReply::json(200,
                                        QJsonObject {{"success", true},
                                                     {"transaction", transaction},
                                                     {"upi_id", "library@upi"},
                                                     {"payee_name", "City Library"},
                                                     {"upi_link", "upi://pay?pa=library@upi&am=499.5"}},
                                        120));
        s.f.fake.script("POST", "/student/wallet/recharge/31/submit-proof",
                        FakeReply::json(200, QJsonObject {{"success", true}, {"transaction", transaction}}));
        s.dashboard->_showRequestRechargeDialog();
        RechargeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.openOverlay<RechargeDialog>()));
        s.shot(&s.window, QStringLiteral("payments_recharge_amount_360"));
        BREVANTA_FIND(manual, QPushButton, dialog, "rechargeManualButton");
        QTest::mouseClick(manual, Qt::LeftButton);
        // The buttons give way to the busy text while the request runs, so a second one cannot be
        // started by mouse.
        QVERIFY(dialog->isBusy());
        BREVANTA_FIND(busyText, QLabel, dialog, "rechargeBusyText");
        QVERIFY(busyText->isVisible());
        QVERIFY(!manual->isVisible());
        s.shot(&s.window, QStringLiteral("payments_recharge_busy_360"));
        QTRY_COMPARE(dialog->step(), 2);
        const auto request = s.f.fake.lastRequest("POST", "/student/wallet/recharge");
        // At this step only the amount is sent; the UTR number follows with the proof.
        QCOMPARE(request->json(), (QJsonObject {{"amount", 499.5}}));

        QCOMPARE(dialog->title(), QString("Scan & Pay"));
        BREVANTA_FIND(ask, QLabel, dialog, "rechargeScanRequest");
        // The sentence rounds to whole rupees, 499.5 to ₹500, while the amount line further down
        // keeps the exact ₹499.50.
        QCOMPARE(ask->text(), QString("Please scan and pay ₹500 to the branch UPI ID."));
        BREVANTA_FIND(upiId, QLabel, dialog, "rechargeUpiId");
        BREVANTA_FIND(payee, QLabel, dialog, "rechargePayee");
        BREVANTA_FIND(upiAmount, QLabel, dialog, "rechargeUpiAmount");
        QCOMPARE(upiId->text(), QString("UPI ID: library@upi"));
        QCOMPARE(payee->text(), QString("Payee: City Library"));
        QCOMPARE(upiAmount->text(), QString("Amount: ₹499.50"));
        BREVANTA_FIND(qr, PaymentQrView, dialog, "rechargeQr");
        QCOMPARE(qr->shown(), PaymentQrView::Shown::LocalCode);
        s.shot(&s.window, QStringLiteral("payments_recharge_scan_360"));

        BREVANTA_FIND(next, QPushButton, dialog, "rechargeNextButton");
        QTest::mouseClick(next, Qt::LeftButton);
        QCOMPARE(dialog->title(), QString("Submit Payment Proof"));
        BREVANTA_FIND(utr, QLineEdit, dialog, "rechargeUtr");
        BREVANTA_FIND(submit, QPushButton, dialog, "rechargeSubmitButton");
        // Blanks alone count as empty, so the error appears and the step does not change.
        typeInto(utr, QStringLiteral("   "));
        QTest::mouseClick(submit, Qt::LeftButton);
        BREVANTA_FIND(utrError, QLabel, dialog, "rechargeUtrError");
        QCOMPARE(utrError->text(), QString("UTR number is required"));
        s.shot(&s.window, QStringLiteral("payments_recharge_proof_error_360"));
        BREVANTA_FIND(back, QPushButton, dialog, "rechargeBackButton");
        // Back returns to the scan step, and Next leads to the same proof field again, which is
        // then filled in properly.
        QTest::mouseClick(back, Qt::LeftButton);
        QCOMPARE(dialog->step(), 2);
        QTest::mouseClick(next, Qt::LeftButton);
        typeInto(utr, QStringLiteral("  UTR4455  "));
        QTest::keyClick(utr, Qt::Key_Return);
        // The dialog closes only after the service has accepted the proof.
        QTRY_VERIFY(!dialog->isOpen());
        const auto proof = s.f.fake.lastRequest("POST", "/student/wallet/recharge/31/submit-proof");
        QVERIFY(proof);
        QCOMPARE(proof->json(), (QJsonObject {{"utr_number", "UTR4455"}}));
        QCOMPARE(SnackBar::last()->text, QString("Payment proof submitted!"));
        // This bar is checked for its time on screen as well, 4 seconds.
        QCOMPARE(SnackBar::last()->durationMs, 4000);
    }

    // The clicked "Manual UPI QR" is hidden while the dialog waits, and Qt leaves the focus on it: Enter
    // on the next step must go on to the proof, not ask the service for a second recharge.
    void rechargeEnterAfterTheManualClickGoesOnOnce()
    {
        // The wide window is used here; the narrow one is covered by the walk through all steps
        // above.
        StudentScreen s(3, QSize(1280, 800));
        seed(s.store()).studentData().pendingFeesTotal = 499.5;
        const QJsonObject transaction {
            {"id", 31}, {"amount", 499.5}, {"type", "credit"}, {"status", "pending"}};
        s.f.fake.script("POST", "/student/wallet/recharge",
                        FakeReply::json(200,
                                        QJsonObject {{"success", true},
                                                     {"transaction", transaction},
                                                     {"upi_id", "library@upi"},
                                                     {"payee_name", "City Library"}},
                                        120));
        s.dashboard->_showRequestRechargeDialog();
        RechargeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.openOverlay<RechargeDialog>()));
        BREVANTA_FIND(manual, QPushButton, dialog, "rechargeManualButton");
        QTest::mouseClick(manual, Qt::LeftButton);
        QTRY_COMPARE(dialog->step(), 2);
        // Counts by the end of the path, so a proof request, which ends in "submit-proof", would
        // not be taken for a second recharge.
        const auto recharges = [&s] {
            return std::count_if(s.f.fake.requests().cbegin(), s.f.fake.requests().cend(),
                                 [](const auto &r) { return r.path.endsWith("/student/wallet/recharge"); });
        };
        QCOMPARE(recharges(), 1);
        QVERIFY(QApplication::focusWidget());
        // The key goes to whatever holds the focus, as a real key press would. Sending it to the
        // Next button directly would hide the case this is about.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
        QCOMPARE(dialog->title(), QString("Submit Payment Proof"));
        // Longer than the 120 ms of the scripted answer, so a second recharge sent by the key
        // would be recorded by now.
        QTest::qWait(150);
        QCOMPARE(recharges(), 1);
    }

    void rechargeFailuresKeepTheStep()
    {
        StudentScreen s(0);
        // The body has no message, so the dialog has to supply its own text for the failure.
        s.f.fake.script("POST", "/student/wallet/recharge", FakeReply::json(500, QJsonObject {}));
        s.dashboard->_showRequestRechargeDialog();
        RechargeDialog *dialog = nullptr;
        QTRY_VERIFY((dialog = s.openOverlay<RechargeDialog>()));
        BREVANTA_FIND(amount, QLineEdit, dialog, "rechargeAmount");
        typeInto(amount, QStringLiteral("1200"));
        // The home layout takes the store's text from the channel; the dialog shows the action's own text.
        QObject::connect(s.store(), &LibraryStore::changed, dialog,
                         [&s]() { seed(s.store()).setErrorMessage(std::nullopt); });
        BREVANTA_FIND(manual, QPushButton, dialog, "rechargeManualButton");
        QTest::mouseClick(manual, Qt::LeftButton);
        BREVANTA_FIND(error, QLabel, dialog, "rechargeError");
        QTRY_VERIFY(!dialog->isBusy());
        // A failed request leaves the dialog at the amount step with the typed 1200, ready for
        // another try.
        QCOMPARE(dialog->step(), 1);
        QCOMPARE(error->text(), QString("Recharge request failed."));
        QVERIFY(error->isVisible());
        QCOMPARE(amount->text(), QString("1200"));
        s.shot(&s.window, QStringLiteral("payments_recharge_failed_900"));

        // No transaction to prove: nothing is sent.
        seed(s.store()).studentData().pendingRechargeTransaction.reset();
        // Forgets the failed request, so the count of two at the end covers only what happens from
        // here on.
        s.f.fake.clearRequests();
        s.f.fake.script(
            "POST", "/student/wallet/recharge",
            FakeReply::json(200, QJsonObject {{"success", true}, {"transaction", QJsonObject {{"id", 9}}}}));
        QTest::mouseClick(manual, Qt::LeftButton);
        // The second try reaches the scan step, which also shows that the earlier failure does not
        // block the dialog.
        QTRY_COMPARE(dialog->step(), 2);
        // The accepted answer has just stored a transaction again, so it is removed here to reach
        // the proof step without one.
        seed(s.store()).studentData().pendingRechargeTransaction.reset();
        QTest::mouseClick(testing::findChild<QPushButton>(dialog, "rechargeNextButton"), Qt::LeftButton);
        typeInto(testing::findChild<QLineEdit>(dialog, "rechargeUtr"), QStringLiteral("UTR1"));
        QTest::mouseClick(testing::findChild<QPushButton>(dialog, "rechargeSubmitButton"), Qt::LeftButton);
        QCOMPARE(error->text(), QString("No active transaction found."));
        QCOMPARE(s.f.fake.requests().size(), 2); // the request and its wallet reload
        // A click outside keeps the dialog; Escape closes it.
        QTest::mouseClick(&s.window, Qt::LeftButton, {}, QPoint(3, 3));
        QVERIFY(dialog->isOpen());
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(!dialog->isOpen());
    }

    // --- the seat change sheet ---

    void seatChangeOffers_data()
    {
        // The first column is the seat type of the booking's plan, the last the ids expected, in
        // the order of the input.
        QTest::addColumn<QString>("planSeatType");
        QTest::addColumn<QJsonArray>("seats");
        QTest::addColumn<bool>("nestedSeat");
        QTest::addColumn<QList<int>>("offered");
        // Seat 12 is the one the booking holds. Empty and "vacant" statuses count as free just
        // like "available", and types are written in mixed case on purpose.
        const QJsonArray mixed {
            seatJson(1, "P1", "Premium", "available"), seatJson(2, "G1", "general", "vacant"),
            seatJson(3, "R1", "regular", ""),          seatJson(4, "C1", "cabin", "available"),
            seatJson(5, "E1", "", "available"),        seatJson(12, "A-12", "premium", "available")};
        // A premium plan is offered premium, general, regular and untyped seats, but not cabin
        // seat 4. Seat 12 is missing because it is the student's own.
        QTest::newRow("premium plan") << "PreMium" << mixed << true << QList<int> {1, 2, 3, 5};
        QTest::newRow("both") << "BOTH" << mixed << true << QList<int> {1, 2, 3, 4, 5};
        // With the nested seat removed, the booking no longer tells which seat is its own, so 12
        // is offered too.
        QTest::newRow("own seat not nested") << "premium" << mixed << false << QList<int> {1, 2, 3, 5, 12};
        // If the plan's filter leaves nothing, the free seats are offered regardless of type: both
        // cabins here, but not the occupied seat 7.
        QTest::newRow("only cabins free")
            << "premium"
            << QJsonArray {seatJson(4, "C1", "cabin", "available"), seatJson(6, "C2", "cabin", "AVAILABLE"),
                           seatJson(7, "G9", "general", "occupied")}
            << true << QList<int> {4, 6};
        // "AVAILABLE" is enough by itself, even with a name in the last argument. An "active" seat
        // is offered when that name is only blanks, as for seat 3, and not when it is filled, as
        // for seat 4.
        QTest::newRow("statuses") << "general"
                                  << QJsonArray {seatJson(1, "S1", "general", "Active"),
                                                 seatJson(2, "S2", "general", "AVAILABLE", "Kabir"),
                                                 seatJson(3, "S3", "general", "active", "   "),
                                                 seatJson(4, "S4", "general", "active", "Ana"),
                                                 seatJson(5, "S5", "general", "maintenance")}
                                  << true << QList<int> {2, 3};
    }
    void seatChangeOffers()
    {
        QFETCH(QString, planSeatType);
        QFETCH(QJsonArray, seats);
        QFETCH(bool, nestedSeat);
        QFETCH(QList<int>, offered);
        QJsonObject json = bookingJson(5);
        json.insert("plan_seat_type", planSeatType);
        // Both forms of booking occur in the table: with its seat as a nested object and without
        // it.
        if (!nestedSeat)
            json.remove("seat");
        QList<Seat> list;
        for (const QJsonValue &seat : seats)
            list << Seat::fromJson(seat.toObject());
        QList<int> ids;
        // The namespace is needed: inside this class the bare name means the test slot, which
        // hides the free function being tested.
        for (const Seat &seat : brevanta::seatChangeOffers(list, Booking::fromJson(json)))
            ids << seat.id;
        QCOMPARE(ids, offered);
    }

    void seatChangeSheetRequestsTheChosenSeat()
    {
        StudentScreen s(1, QSize(360, 700));
        // One label already contains "Seat #" and the other does not; the drop-down has to show
        // both in the same form, as "Seat B-3" and "Seat B-4".
        s.f.fake.script(
            "GET", "/student/seats",
            FakeReply::json(200,
                            QJsonObject {{"seats",
                                          QJsonArray {seatJson(21, "Seat #B-3", "premium", "available"),
                                                      seatJson(22, "B-4", "premium", "available")}}}));
        s.f.fake.script("GET", "/student/plans",
                        FakeReply::json(200, QJsonObject {{"plans", QJsonArray {}}}));
        s.f.fake.script("POST", "/student/bookings/shift",
                        FakeReply::json(200, QJsonObject {{"success", true}}));
        // With no seats in the store, the sheet loads them first.
        s.dashboard->_showRequestSeatShiftSheet(Booking::fromJson(bookingJson(5)));
        SeatChangeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = s.openOverlay<SeatChangeSheet>()));
        // One load, started by the opening itself and finished before the sheet appears.
        QCOMPARE(s.f.fake.requestsTo("GET", "/student/seats").size(), 1);
        BREVANTA_FIND(current, ElidedLabel, sheet, "seatChangeCurrent");
        QCOMPARE(current->fullText(), QString("Current Seat: Seat A-12"));
        BREVANTA_FIND(seats, QComboBox, sheet, "seatChangeSeats");
        // The keyboard starts on the drop-down, not on the sheet's own frame.
        QCOMPARE(QApplication::focusWidget(), seats);
        QCOMPARE(seats->count(), 2);
        QCOMPARE(seats->itemText(0), QString("Seat B-3 (PREMIUM)"));
        // The first seat is chosen from the start, so the sheet can be sent without touching the
        // drop-down.
        QCOMPARE(sheet->chosenSeat()->id, 21);
        s.shot(&s.window, QStringLiteral("payments_seat_change_360"));
        seats->setCurrentIndex(1);
        BREVANTA_FIND(submit, QPushButton, sheet, "seatChangeSubmit");
        QTest::mouseClick(submit, Qt::LeftButton);
        // The sheet closes on the click and does not wait for the answer, which arrives later as a
        // bar.
        QVERIFY(!sheet->isOpen());
        QTRY_VERIFY(s.f.fake.lastRequest("POST", "/student/bookings/shift"));
        // Only the new seat is named; the service is told neither the booking nor the old seat.
        QCOMPARE(s.f.fake.lastRequest("POST", "/student/bookings/shift")->json(),
                 (QJsonObject {{"new_seat_id", 22}}));
        QTRY_COMPARE(s.snackTexts(), QStringList {"Seat shift request submitted successfully!"});
    }

    // The seats offered are those of the opening: the chosen seat taken by someone else meanwhile stays
    // chosen, and the service's answer to the request says whether it is still free.
    void seatChangeSheetKeepsTheStudentsChoice()
    {
        StudentScreen s(1, QSize(800, 700));
        // Seats already in the store let the sheet open without a load, so the list it starts from
        // is exactly these two.
        seed(s.store()).studentData().seats = {Seat::fromJson(seatJson(21, "B-3", "premium", "available")),
                                               Seat::fromJson(seatJson(22, "B-4", "premium", "available"))};
        s.dashboard->_showRequestSeatShiftSheet(Booking::fromJson(bookingJson(5)));
        SeatChangeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = s.openOverlay<SeatChangeSheet>()));
        BREVANTA_FIND(seats, QComboBox, sheet, "seatChangeSeats");
        // Picks seat 22, the one that the reload below reports as occupied.
        seats->setCurrentIndex(1);

        s.f.fake.script(
            "GET", "/student/seats",
            FakeReply::json(200,
                            QJsonObject {{"seats",
                                          QJsonArray {seatJson(21, "B-3", "premium", "available"),
                                                      seatJson(22, "B-4", "premium", "occupied"),
                                                      seatJson(23, "B-5", "premium", "available")}}}));
        s.f.fake.script("GET", "/student/plans",
                        FakeReply::json(200, QJsonObject {{"plans", QJsonArray {}}}));
        run(s.store()->loadSeatsAndPlans());
        // The store has taken over the three new seats while the sheet keeps its two. Rebuilding
        // the list here could move the choice to another seat unnoticed.
        QCOMPARE(s.store()->studentData().seats.size(), 3);
        QCOMPARE(seats->count(), 2);
        QCOMPARE(seats->currentText(), QString("Seat B-4 (PREMIUM)"));
        QCOMPARE(sheet->chosenSeat()->id, 22);

        s.f.fake.script("POST", "/student/bookings/shift",
                        FakeReply::json(422, QJsonObject {{"message", "The seat is no longer available."}}));
        QTest::mouseClick(testing::findChild<QPushButton>(sheet, "seatChangeSubmit"), Qt::LeftButton);
        QTRY_VERIFY(SnackBar::last());
        // The student's choice is sent as it stands, and the refusal text of the service is what
        // the bar shows.
        QCOMPARE(s.f.fake.lastRequest("POST", "/student/bookings/shift")->json(),
                 (QJsonObject {{"new_seat_id", 22}}));
        QCOMPARE(SnackBar::last()->text, QString("The seat is no longer available."));
    }

    // Each sheet can send its own request, so one opens at a time: a second press while the seats load,
    // or while the sheet is open, does nothing.
    void seatChangeSheetOpensOnce_data()
    {
        // The first column is the tab to show, the second the name of the button on it that opens
        // the sheet.
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        QTest::newRow("home, Request Seat Shift") << 0 << "bookingCardSeatShift";
        QTest::newRow("bookings, Select New Seat / Shift") << 1 << "selectNewSeatButton";
        QTest::newRow("reserved seat, Request Seat / Shift Change") << 2 << "requestSeatChangeButton";
    }
    void seatChangeSheetOpensOnce()
    {
        QFETCH(int, tab);
        QFETCH(QString, button);
        StudentScreen s(tab, QSize(1000, 900));
        // 300 ms leave room for the double click and the direct call while the seats are still
        // loading.
        scriptSeatsAndPlans(s.f.fake, 300);
        seed(s.store()).studentData().activeBooking = Booking::fromJson(bookingJson(5));
        s.rebuild();
        // Counts only sheets that are really open, so one that is closing but still listed does
        // not spoil the count.
        const auto sheets = [&s]() {
            int open = 0;
            for (Overlay *overlay : Overlay::openOverlays(&s.window)) {
                if (auto *sheet = qobject_cast<SeatChangeSheet *>(overlay); sheet && sheet->isOpen())
                    ++open;
            }
            return open;
        };

        BREVANTA_FIND(press, QPushButton, s.dashboard, button);
        // A double click delivers two presses to the button, the second while the first one's load
        // is running.
        QTest::mouseDClick(press, Qt::LeftButton);
        // Another way in while the seats still load.
        s.dashboard->_showRequestSeatShiftSheet(*s.store()->studentData().activeBooking);
        QTRY_VERIFY(s.openOverlay<SeatChangeSheet>());
        QCOMPARE(s.f.fake.requestsTo("GET", "/student/seats").size(), 1);
        // This call comes with the sheet open, the second of the two states in which nothing may
        // happen.
        s.dashboard->_showRequestSeatShiftSheet(*s.store()->studentData().activeBooking);
        // The count is taken only after the load has ended, since a wrongly queued second sheet
        // would open at that moment.
        QTRY_VERIFY(!s.store()->busy().isLoading);
        QCOMPARE(sheets(), 1);
        QCOMPARE(s.f.fake.requestsTo("GET", "/student/seats").size(), 1);

        // Closed, the sheet opens again.
        s.openOverlay<SeatChangeSheet>()->reject();
        // The guard must be released on closing; the seats are in the store by now.
        QTest::mouseClick(press, Qt::LeftButton);
        QTRY_COMPARE(sheets(), 1);
    }

    // A sheet or dialog gives the focus back to the button that opened it when Escape closes it, with its
    // ring, however it was opened (a key or a click): also where the button was busy while the sheet
    // loaded its seats, and where the button's action still awaits the sheet (the photo source).
    void focusReturnsToTheOpener_data()
    {
        QTest::addColumn<int>("tab");
        QTest::addColumn<QString>("button");
        // True puts a seat into the store first, so the opener does not pass through a loading
        // phase; false makes it busy while the seats come in.
        QTest::addColumn<bool>("seatsLoaded");
        QTest::newRow("home, Request Seat Shift") << 0 << "bookingCardSeatShift" << false;
        QTest::newRow("home, Request Seat Shift, seats known") << 0 << "bookingCardSeatShift" << true;
        QTest::newRow("bookings, Select New Seat / Shift") << 1 << "selectNewSeatButton" << false;
        QTest::newRow("reserved seat, Request Seat / Shift Change")
            << 2 << "requestSeatChangeButton" << false;
        QTest::newRow("home, Upgrade / Change Plan") << 0 << "bookingCardChangePlan" << true;
        QTest::newRow("home, Pay Fee") << 0 << "payFeeButton" << true;
        QTest::newRow("bookings, Cancel Reservation") << 1 << "cancelReservationButton" << true;
        QTest::newRow("reserved seat, Pay Fee Online / QR Code") << 2 << "payFeeButton" << true;
        QTest::newRow("receipts, Pay / UTR") << 3 << "receiptsPay" << true;
        QTest::newRow("profile, Choose Image") << 7 << "profileChoosePhoto" << true;
    }
    void focusReturnsToTheOpener()
    {
        QFETCH(int, tab);
        QFETCH(QString, button);
        QFETCH(bool, seatsLoaded);
        StudentScreen s(tab, QSize(1000, 900));
        scriptSeatsAndPlans(s.f.fake, 100);
        // The booking, the fees due and the two plans are there so that the buttons named in the
        // table are shown and can open something.
        seed(s.store()).studentData().activeBooking = Booking::fromJson(bookingJson(5));
        seed(s.store()).studentData().pendingFeesTotal = 750;
        seed(s.store()).studentData().plans = {LibraryPlan::fromJson(planJson(3, "Quarterly", 2800, 90)),
                                               LibraryPlan::fromJson(planJson(4, "Yearly", 9000, 365))};
        if (seatsLoaded)
            seed(s.store()).studentData().seats
                = {Seat::fromJson(seatJson(21, "B-3", "premium", "available"))};
        // Seeding sends no signal, so the dashboard has to be rebuilt before the buttons are
        // looked up.
        s.rebuild();
        waitUntilStill(&s.window);

        BREVANTA_FIND(opener, QPushButton, s.dashboard, button);
        QVERIFY(opener->isVisible());
        // Opened once by mouse and once by keyboard, with the same outcome expected. The click
        // comes first, so the ring cannot be left over from the keyboard round.
        for (const bool byKey : {false, true}) {
            if (byKey) {
                opener->setFocus(Qt::TabFocusReason);
                QTest::keyClick(opener, Qt::Key_Space);
            } else {
                click(opener);
            }
            QTRY_VERIFY(!Overlay::openOverlays(&s.window).isEmpty());
            // The last in the list is the overlay opened most recently.
            Overlay *overlay = Overlay::openOverlays(&s.window).constLast();
            QTRY_VERIFY(!s.store()->busy().isLoading);
            waitUntilStill(&s.window);
            // The focus has to be inside the overlay before Escape is sent, since the key goes to
            // the focused widget.
            QVERIFY(overlay->isAncestorOf(QApplication::focusWidget()) || overlay->hasFocus());
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
            QTRY_VERIFY(Overlay::openOverlays(&s.window).isEmpty());
            // Awaited, because an opener that was disabled while busy can take the focus only once
            // it is enabled again.
            QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget *>(opener));
            QVERIFY2(KeyboardFocus::showsRing(opener), byKey ? "opened by a key" : "opened by a click");
            // The keyboard round presses the same button, so it has to be usable again first.
            QTRY_VERIFY(opener->isEnabled());
            waitUntilStill(&s.window);
        }
    }

    void seatChangeSheetWithoutSeatsOrWithRefusal()
    {
        StudentScreen s(1);
        // Neither seat can be offered: 12 is the student's own and 30 is occupied. The store is
        // not empty, though, so opening the sheet loads nothing.
        seed(s.store()).studentData().seats = {Seat::fromJson(seatJson(12, "A-12", "premium", "available")),
                                               Seat::fromJson(seatJson(30, "Z-1", "general", "occupied"))};
        s.dashboard->_showRequestSeatShiftSheet(Booking::fromJson(bookingJson(5)));
        SeatChangeSheet *sheet = nullptr;
        QTRY_VERIFY((sheet = s.openOverlay<SeatChangeSheet>()));
        QVERIFY(s.f.fake.requestsTo("GET", "/student/seats").isEmpty());
        BREVANTA_FIND(none, QLabel, sheet, "seatChangeNone");
        QCOMPARE(none->text(), QString("⚠️ No other available seats found in your branch."));
        // With nothing to choose, both the drop-down and the submit button are disabled, so no
        // request without a seat can be sent.
        QVERIFY(!testing::findChild<QComboBox>(sheet, "seatChangeSeats")->isEnabled());
        QVERIFY(!testing::findChild<QPushButton>(sheet, "seatChangeSubmit")->isEnabled());
        s.shot(&s.window, QStringLiteral("payments_seat_change_none_900"));
        sheet->reject();

        // Added while no sheet is open. The offers are worked out at each opening, so the next
        // sheet finds seat 31 and its submit button works.
        seed(s.store()).studentData().seats.append(
            Seat::fromJson(seatJson(31, "Z-2", "general", "available")));
        s.f.fake.script(
            "POST", "/student/bookings/shift",
            FakeReply::json(422, QJsonObject {{"message", "You already have a pending request."}}));
        s.dashboard->_showRequestSeatShiftSheet(Booking::fromJson(bookingJson(5)));
        QTRY_VERIFY((sheet = s.openOverlay<SeatChangeSheet>()));
        QTest::mouseClick(testing::findChild<QPushButton>(sheet, "seatChangeSubmit"), Qt::LeftButton);
        QTRY_VERIFY(SnackBar::last());
        // The sheet has closed by the time the refusal comes, so the service's reason is told in a
        // failure bar.
        QCOMPARE(SnackBar::last()->text, QString("You already have a pending request."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Failure);
    }
};

QTEST_MAIN(StudentPaymentsTest)
#include "test_student_payments.moc"
