/*
 * Each test fills a store with student bookings and wallet transactions, shows a ReceiptsTab over
 * it and compares what the cards, badges and list rows say. The JSON helpers feed the same
 * fromJson functions for all tests, and ReceiptsScreen holds the signed-in store, the fake
 * platform and the window for one test or data row. Data seeded before open() is picked up when
 * the tab is shown; data seeded afterwards reaches it through notify(), whose change signal calls
 * rebuild(). Links the tab opens are recorded by the fake launcher, where the tests read them
 * back.
 */
#include "support/fake_platform.h"
#include "support/screen_host.h"
#include "support/store_seed.h"
#include "support/test_env.h"
#include "support/widget_helpers.h"

#include "models/service_config.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/student_dashboard/receipts_tab.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/empty_state.h"
#include "views/widgets/record_list.h"
#include "views/widgets/responsive_box.h"
#include "views/widgets/stat_card.h"
#include "views/widgets/status_badge.h"

#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// The price is a QJsonValue and not a double so that a row can also ask for a null price. The
// seat, plan, shift and dates are fixed, and the expected texts further down repeat them, so a
// change here must be made there too.
QJsonObject booking(int id, const QJsonValue &planPrice, const QString &status = "active")
{
    QJsonObject b {{"id", id},
                   {"seat_number", "A12"},
                   {"plan_name", "Monthly Premium"},
                   {"shift_name", "Morning"},
                   {"start_date", "2024-07-01"},
                   {"end_date", "2024-07-31"},
                   {"status", status}};
    // QJsonValue() is null, not undefined, so booking(11, QJsonValue()) still carries a
    // "plan_price" key with null in it. An undefined value leaves the key out.
    if (!planPrice.isUndefined())
        b["plan_price"] = planPrice;
    return b;
}

// Makes a wallet entry with a fixed creation time, which transactionCards expects in its "Date:"
// line. Optional keys such as "utr_number" or "reference_type" come in through extra.
QJsonObject transaction(int id, double amount, const QString &type, const QString &status,
                        const QJsonObject &extra = {})
{
    QJsonObject t {{"id", id},
                   {"amount", amount},
                   {"type", type},
                   {"status", status},
                   {"created_at", "2024-07-02 10:00:00"}};
    // Copied last, so a key in extra also replaces a default of the same name.
    for (auto it = extra.begin(); it != extra.end(); ++it)
        t[it.key()] = it.value();
    return t;
}

// Record appears in the result alone and can't be deduced, so callers name it, as in
// records<Booking>(...). The order of the array is kept, and an element that is no object is read
// as an empty one.
template<typename Record> QList<Record> records(const QJsonArray &array)
{
    QList<Record> list;
    for (const QJsonValue &v : array)
        list << Record::fromJson(v.toObject());
    return list;
}

// One signed-in screen for a single test or data row. Members are destroyed in reverse order, so
// the host goes first, while the store whose pointer the tab was given still exists; keep f above
// host.
struct ReceiptsScreen
{
    StoreFixture f;
    FakePlatform platform;
    TabHost host;
    ReceiptsTab *tab = nullptr;

    explicit ReceiptsScreen(int width = 800)
        : host(width)
    {
        // Signing in comes before any seeding, so the student data a test writes belongs to a
        // session that is already open.
        f.signIn();
    }

    // Call this once, after the data is seeded. It sets tab, which is null until then, so tests
    // that read s.tab must have called it.
    ReceiptsTab *open()
    {
        // The test fills the student's lists itself.
        markListsLoaded(*f.store);
        // The tab gets the store as a plain pointer and no parent, and is handed straight to the
        // host for showing.
        tab = host.show(new ReceiptsTab(f.store.get(), nullptr));
        // Connected after the tab is shown, so seeding done earlier triggers no rebuild. With the
        // tab as the receiver, Qt drops the connection when the tab is destroyed.
        QObject::connect(f.store.get(), &LibraryStore::changed, tab, &ReceiptsTab::rebuild);
        return tab;
    }
    // Both lookups start at the host's window and go by object name, so they also find widgets
    // nested deep in the tab.
    QWidget *child(const QString &name) const { return testing::findChild<QWidget>(host.window(), name); }
    StatCard *stat(const QString &name) const { return testing::findChild<StatCard>(host.window(), name); }
};

} // namespace

// Qt Test runs a slot once for each row of the slot with the same name plus _data. Every run makes
// its own ReceiptsScreen, so no row sees the data of another.
class StudentReceiptsTest : public QObject
{
    Q_OBJECT
private slots:
    // The total is the sum of the credits that are confirmed or approved. When that comes to
    // nothing, the fees of the bookings are added up instead.
    void totalDeposited_data()
    {
        QTest::addColumn<QJsonArray>("transactions");
        QTest::addColumn<QJsonArray>("bookings");
        QTest::addColumn<QString>("expected");
        // 500 + 250.5 = 750.5, shown with two decimals. The pending 900, the rejected 80 and the
        // debit of 70 are left out, and the booking's 1200 stays out because there is credit.
        QTest::newRow("confirmed and approved credits")
            << QJsonArray {transaction(1, 500, "credit", "confirmed"),
                           transaction(2, 250.5, "credit", "approved"),
                           transaction(3, 900, "credit", "pending"), transaction(4, 80, "credit", "rejected"),
                           transaction(5, 70, "debit", "confirmed")}
            << QJsonArray {booking(9, 1200)} << "₹750.50";
        // The pending 900 does not count, so the sum is 0 and the bookings step in: 1200 + 800 =
        // 2000, the cancelled one included.
        QTest::newRow("no credit: every booking's fee")
            << QJsonArray {transaction(3, 900, "credit", "pending")}
            << QJsonArray {booking(9, 1200), booking(10, 800, "cancelled")} << "₹2000";
        QTest::newRow("nothing at all") << QJsonArray {} << QJsonArray {} << "₹0";
        // The booking's own price is null, so the 2700 of its nested plan is taken. Booking 12 has
        // neither a price nor a plan and adds 0, which leaves the total at 2700.
        QJsonObject planOnly = booking(11, QJsonValue());
        planOnly["library_plan"] = QJsonObject {{"id", 3}, {"name", "Quarterly"}, {"price", 2700}};
        QTest::newRow("the plan's price when the booking has none")
            << QJsonArray {} << QJsonArray {planOnly, booking(12, QJsonValue())} << "₹2700";
        // Refunds follow the same status rule as other credits: the approved 200 counts, the
        // pending 300 does not. As 200 is more than nothing, the booking's 1200 is not used.
        QTest::newRow("a pending refund adds nothing")
            << QJsonArray {transaction(6, 300, "credit", "pending", {{"reference_type", "refund"}}),
                           transaction(7, 200, "credit", "approved", {{"reference_type", "refund"}})}
            << QJsonArray {booking(9, 1200)} << "₹200";
    }
    void totalDeposited()
    {
        QFETCH(QJsonArray, transactions);
        QFETCH(QJsonArray, bookings);
        QFETCH(QString, expected);
        ReceiptsScreen s;
        // Seeded before open(), since nothing here calls notify() to make the tab read the store
        // again.
        seed(s.f.store).studentData().walletTransactions = records<WalletTransaction>(transactions);
        seed(s.f.store).studentData().bookings = records<Booking>(bookings);
        s.open();
        // fullText() is compared because a label that elides may draw less than its whole text in
        // a narrow card.
        QCOMPARE(s.stat("receiptsTotal")->valueLabel()->fullText(), expected);
    }

    // The validity detail has two separate triggers for "Fee Due / Expired", the warning's flag
    // and a pending amount, and the rows set one at a time.
    void seatAndValidityCards_data()
    {
        QTest::addColumn<QJsonValue>("active");
        QTest::addColumn<double>("pending");
        QTest::addColumn<QJsonValue>("warning");
        QTest::addColumn<QStringList>("expected"); // seat, seat detail, validity, validity detail
        // A null QJsonValue means "leave unset": the test body assigns the booking and the warning
        // only when it gets an object.
        QTest::newRow("no booking, nothing due")
            << QJsonValue() << 0.0 << QJsonValue()
            << QStringList {"No Reserved Seat", "", "N/A", "Active Membership"};
        // Nothing is pending here, so the flag alone has to change the detail.
        QTest::newRow("expiring soon")
            << QJsonValue(booking(57, 1200)) << 0.0 << QJsonValue(QJsonObject {{"is_expiring_soon", true}})
            << QStringList {"Seat #A12", "Morning", "2024-07-31", "Fee Due / Expired"};
        // The reverse case: the flag is false and the 450 due has to change the detail by itself.
        QTest::newRow("fees due") << QJsonValue(booking(57, 1200)) << 450.0
                                  << QJsonValue(QJsonObject {{"is_expiring_soon", false}})
                                  << QStringList {"Seat #A12", "Morning", "2024-07-31", "Fee Due / Expired"};
        // A booking that lacks a seat reads "Seat #N/A" and keeps its shift, unlike no booking at
        // all, which reads "No Reserved Seat" with no detail.
        QJsonObject seatless = booking(58, 1200);
        seatless.remove("seat_number");
        QTest::newRow("booking without seat")
            << QJsonValue(seatless) << 0.0 << QJsonValue()
            << QStringList {"Seat #N/A", "Morning", "2024-07-31", "Active Membership"};
    }
    void seatAndValidityCards()
    {
        QFETCH(QJsonValue, active);
        QFETCH(double, pending);
        QFETCH(QJsonValue, warning);
        QFETCH(QStringList, expected);
        ReceiptsScreen s;
        if (active.isObject())
            seed(s.f.store).studentData().activeBooking = Booking::fromJson(active.toObject());
        seed(s.f.store).studentData().pendingFeesTotal = pending;
        if (warning.isObject())
            seed(s.f.store).studentData().feeExpiryWarning = warning.toObject();
        s.open();
        StatCard *seat = s.stat("receiptsSeat");
        StatCard *validity = s.stat("receiptsValidity");
        QCOMPARE(seat->valueLabel()->fullText(), expected[0]);
        // A hidden detail label counts as empty, whatever text it may still hold. isVisible() is
        // true only in a shown window, so this has to come after open().
        QCOMPARE(seat->detailLabel()->isVisible() ? seat->detailLabel()->fullText() : QString(), expected[1]);
        QCOMPARE(validity->valueLabel()->fullText(), expected[2]);
        QCOMPARE(validity->detailLabel()->fullText(), expected[3]);
        QVERIFY(validity->detailLabel()->isVisible());
    }

    // The two rows sit on either side of the limit: 600 is still side by side, 599 is stacked.
    void summaryCardsStackBelow600_data()
    {
        QTest::addColumn<int>("contentWidth");
        QTest::addColumn<bool>("stacked");
        QTest::newRow("600") << 600 << false;
        QTest::newRow("599") << 599 << true;
    }
    void summaryCardsStackBelow600()
    {
        QFETCH(int, contentWidth);
        QFETCH(bool, stacked);
        ReceiptsScreen s;
        s.open();
        // The testing:: prefix is needed: inside a QObject subclass a bare findChild would name
        // QObject's own member. The box is measured, not the window, because the limit applies to
        // the content's width and margins or a scroll bar take part of the window.
        auto *summary = testing::findChild<ResponsiveBox>(s.host.window(), "receiptsSummary");
        // A scroll bar may come or go with the new width: adjust until the content has it.
        for (int i = 0; i < 3 && summary->width() != contentWidth; ++i)
            s.host.resize(s.host.window()->width() + contentWidth - summary->width());
        // Stops the test if the three attempts did not reach the exact width; one pixel off would
        // check the wrong side of the limit.
        QCOMPARE(summary->width(), contentWidth);
        QCOMPARE(summary->isCompact(), stacked);
        // Cards in one row share the same y, stacked ones do not. This checks the real positions
        // as well as what isCompact() reports.
        const int y0 = s.stat("receiptsTotal")->geometry().y();
        QCOMPARE(s.stat("receiptsValidity")->geometry().y() == y0, !stacked);
    }

    // Covers the text of each receipt card and the addresses behind its print and PDF buttons.
    void receiptCardsOpenTheirPages()
    {
        ReceiptsScreen s;
        // Without a plan name and a seat number this card has to fall back to "Standard Plan" and
        // "Seat #N/A".
        QJsonObject cancelled = booking(58, 800, "cancelled");
        cancelled.remove("plan_name");
        cancelled.remove("seat_number");
        seed(s.f.store).studentData().bookings
            = records<Booking>({booking(57, 1200), booking(60, 1500.5, "pending_approval"), cancelled});
        s.open();
        QCOMPARE(testing::findChild<StatusBadge>(s.host.window(), "receiptsCount")->text(),
                 QString("3 Receipt(s)"));
        QVERIFY(!s.child("receiptsNoBookings")->isVisible());

        // Expected texts by card. The status is worded for the student: "active" becomes "Paid &
        // Approved" and "pending_approval" becomes "Pending Admin Approval". A whole fee has no
        // decimals (₹1200), a broken one has two (1500.5 gives ₹1500.50).
        const struct
        {
            const char *card;
            const char *id;
            const char *seat;
            const char *status;
            const char *fee;
            const char *plan;
        } rows[]
            = {{"receipt57", "#57", "Seat #A12", "Paid & Approved", "₹1200", "Monthly Premium"},
               {"receipt60", "#60", "Seat #A12", "Pending Admin Approval", "₹1500.50", "Monthly Premium"},
               {"receipt58", "#58", "Seat #N/A", "CANCELLED", "₹800", "Standard Plan"}};
        for (const auto &row : rows) {
            // The card's name is "receipt" plus the booking id. The labels inside have the same
            // names in every card, so they must be looked up from the card and not from the
            // window.
            QWidget *card = s.child(row.card);
            QVERIFY2(card, row.card);
            QCOMPARE(card->findChild<QLabel *>("receiptId")->text(), QString::fromUtf8(row.id));
            QCOMPARE(card->findChild<StatusBadge *>("receiptSeat")->text(), QString::fromUtf8(row.seat));
            QCOMPARE(card->findChild<StatusBadge *>("receiptStatus")->text(), QString::fromUtf8(row.status));
            QCOMPARE(card->findChild<QLabel *>("receiptFee")->text(), QString::fromUtf8(row.fee));
            QCOMPARE(card->findChild<ElidedLabel *>("receiptPlan")->fullText(), QString::fromUtf8(row.plan));
            // The same for all three, as booking() gives each the same shift and dates.
            QCOMPARE(card->findChild<ElidedLabel *>("receiptPeriod")->fullText(),
                     QString("Shift: Morning • 2024-07-01 to 2024-07-31"));
        }

        // Print is tried on the active booking and PDF on the cancelled one, so a cancelled
        // receipt must keep its button working.
        click(s.child("receipt57")->findChild<QWidget *>("receiptPrint"));
        click(s.child("receipt58")->findChild<QWidget *>("receiptPdf"));
        // The order of the list is the order of the clicks, and each address has to carry the id
        // of the card that was clicked.
        const QList<QUrl> expected {QUrl(serviceRootUrl() + "/student/receipt/57/print"),
                                    QUrl(serviceRootUrl() + "/student/receipt/58/download-pdf")};
        QCOMPARE(s.platform.launcher->launched, expected);
        // The links leave the program, so they must be bare addresses, with no query and no user
        // name or password in them.
        for (const QUrl &url : s.platform.launcher->launched) {
            QVERIFY(!url.hasQuery());
            QVERIFY(url.userInfo().isEmpty());
        }
        // Nothing goes to the service itself.
        QVERIFY(s.f.fake.requests().isEmpty());
        s.host.shot("receipts_bookings");
    }

    // The chip depends on the reference type first and on the status second. Both refund types
    // read "REFUND CREDITED", even while pending; other entries go by confirmed or approved,
    // pending, and failed or rejected.
    void transactionCards_data()
    {
        QTest::addColumn<QJsonObject>("transaction");
        QTest::addColumn<QString>("chip");
        QTest::addColumn<QString>("utr"); // empty: no reference line
        QTest::addColumn<QString>("slip"); // the proof as stored; empty: no button
        QTest::newRow("pending refund") << transaction(
            1, 300, "credit", "pending", {{"reference_type", "refund"}, {"utr_number", "UTR123"}})
                                        << "REFUND CREDITED"
                                        << "UTR123"
                                        << "";
        QTest::newRow("downgrade refund")
            << transaction(2, 120, "credit", "approved", {{"reference_type", "plan_downgrade_refund"}})
            << "REFUND CREDITED"
            << ""
            << "";
        QTest::newRow("confirmed with proof")
            << transaction(3, 1200, "credit", "confirmed",
                           {{"utr_number", "412345678901"}, {"screenshot_url", "proofs/slip3.jpg"}})
            << "APPROVED & EXTENDED"
            << "412345678901"
            << "proofs/slip3.jpg";
        // The id is removed altogether. The button must still appear, as the link is made from the
        // stored proof path and needs no id.
        QJsonObject noId = transaction(0, 500, "credit", "pending", {{"screenshot_url", "proofs/slip0.jpg"}});
        noId.remove("id");
        QTest::newRow("proof without an id") << noId << "AWAITING ADMIN APPROVAL"
                                             << ""
                                             << "proofs/slip0.jpg";
        // Empty strings must behave like missing keys: no reference line and no button.
        QTest::newRow("approved, empty reference")
            << transaction(4, 800, "credit", "approved", {{"utr_number", ""}, {"screenshot_url", ""}})
            << "APPROVED & EXTENDED"
            << ""
            << "";
        QTest::newRow("pending") << transaction(5, 800, "credit", "pending") << "AWAITING ADMIN APPROVAL"
                                 << ""
                                 << "";
        // The debit among these rows: a failed status gives the same chip as a rejected one.
        QTest::newRow("failed") << transaction(6, 800, "debit", "failed") << "REJECTED"
                                << ""
                                << "";
        QTest::newRow("rejected") << transaction(7, 800, "credit", "rejected") << "REJECTED"
                                  << ""
                                  << "";
    }
    void transactionCards()
    {
        QFETCH(QJsonObject, transaction);
        QFETCH(QString, chip);
        QFETCH(QString, utr);
        QFETCH(QString, slip);
        ReceiptsScreen s;
        seed(s.f.store).studentData().walletTransactions = {WalletTransaction::fromJson(transaction)};
        s.open();
        RecordList *list = s.tab->transactionList();
        // Checked before row(0) and badges.first() are read, which need at least one row.
        QCOMPARE(list->model()->rowCount(), 1);
        const RecordRow &row = list->model()->row(0);
        // toInt() of a missing id is 0, so the row without an id is expected to be titled "#0".
        QCOMPARE(row.title, "#" + QString::number(transaction["id"].toInt()));
        QCOMPARE(row.badges.first().text, chip);
        QStringList lines;
        for (const RecordLine &line : row.subtitles)
            lines << line.text;
        // Built in the order the row shows its lines: amount, then the reference if there is one,
        // then the date. Comparing whole lists also catches an extra or misplaced line.
        QStringList expected {"Fee Amount: ₹"
                              + NumFormatting::toSmartString(transaction["amount"].toDouble())};
        if (!utr.isEmpty())
            expected << "UTR / Reference: " + utr;
        expected << "Date: 2024-07-02 10:00:00";
        QCOMPARE(lines, expected);
        // Compares two truths, so it fails both when a refund lacks the secondary colour and when
        // another entry has it.
        QCOMPARE(row.subtitles.first().color == AppTheme::secondary(), chip == "REFUND CREDITED");
        QCOMPARE(row.actions.size(), slip.isEmpty() ? 0 : 1);
        if (!slip.isEmpty()) {
            QCOMPARE(row.actions.first().text, QString("View Slip Proof"));
            // The position of the action is asked for next, so the layout has to be finished
            // first.
            s.host.settle();
            RecordListView *view = list->view();
            // The index is taken from the proxy and not the model, since the view is asked for the
            // rectangle of a row it shows.
            const QModelIndex at = list->proxy()->index(0, 0);
            // The action has no widget of its own to click: the view tells where it lies, and the
            // click goes to the viewport at that spot.
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, view->actionRect(at, 0).center());
            // The proof itself opens in the browser, as the service stores it.
            QCOMPARE(s.platform.launcher->launched,
                     QList<QUrl> {QUrl(serviceRootUrl() + "/storage/" + slip)});
        }
    }

    // The page scrolls the payment history with the receipts above it; the list does not scroll on its
    // own, which would take the wheel from the page under the pointer.
    void historyScrollsWithThePage()
    {
        // Forty rows are meant to make the tab higher than the window.
        ReceiptsScreen s;
        for (int id = 1; id <= 40; ++id)
            seed(s.f.store).studentData().walletTransactions
                << WalletTransaction::fromJson(transaction(id, 100, "credit", "pending"));
        s.open();
        s.host.settle();
        RecordListView *view = s.tab->transactionList()->view();
        // A maximum of 0 means the list has no range of its own to scroll.
        QCOMPARE(view->verticalScrollBar()->maximum(), 0);
        // Shows that the content really overflows; with a short list the check above would prove
        // nothing.
        QVERIFY(s.tab->height() > s.host.window()->height());
        QCOMPARE(s.tab->transactionList()->model()->rowCount(), 40);
    }

    // Starts with no data in a narrow window, then fills the store while the tab is open, which is
    // the path through notify() and rebuild().
    void emptyListsAndPlainText()
    {
        ReceiptsScreen s(360);
        s.open();
        QCOMPARE(testing::findChild<StatusBadge>(s.host.window(), "receiptsCount")->text(),
                 QString("0 Receipt(s)"));
        QVERIFY(s.child("receiptsNoBookings")->isVisible());
        QCOMPARE(testing::findChild<QLabel>(s.host.window(), "receiptsNoBookingsText")->text(),
                 QString("No seat booking receipts generated yet."));
        QVERIFY(s.tab->transactionList()->isShowingEmptyState());
        QCOMPARE(s.tab->transactionList()->emptyState()->title(),
                 QString("No fee payment submission history available."));
        s.host.shot("receipts_empty");

        // Loaded later, the lists replace the boxes; service text stays plain.
        QJsonObject odd = booking(70, 999);
        // Markup that a label left to detect rich text would draw as bold.
        odd["plan_name"] = "<b>Night</b> & Day";
        seed(s.f.store).studentData().bookings = {Booking::fromJson(odd)};
        seed(s.f.store).studentData().walletTransactions = {WalletTransaction::fromJson(
            transaction(8, 999, "credit", "pending", {{"utr_number", "<i>UTR</i>"}}))};
        // Writing to the seeded data tells nobody by itself; this sends the change signal that
        // makes the tab rebuild.
        seed(s.f.store).notify();
        QVERIFY(!s.child("receiptsNoBookings")->isVisible());
        QVERIFY(!s.tab->transactionList()->isShowingEmptyState());
        // Looked up after the notification, since the card for booking 70 does not exist before
        // it.
        auto *plan = s.child("receipt70")->findChild<ElidedLabel *>("receiptPlan");
        QCOMPARE(plan->fullText(), QString("<b>Night</b> & Day"));
        // The text alone would be equal even if it were drawn as markup, so the format is checked
        // too.
        QCOMPARE(plan->textFormat(), Qt::PlainText);
    }

    // Here the transactions come through the store's own loading from a scripted reply, at phone
    // and desktop width, while the bookings are still seeded directly.
    void loadedFromTheService()
    {
        for (int width : {360, 1280}) {
            ReceiptsScreen s(width);
            // The reply must be in place before loadStudentWallet() asks for it.
            s.f.fake.script(
                "GET", "/student/wallet",
                FakeReply::json(200,
                                QJsonObject {{"wallet_balance", 0},
                                             {"transactions",
                                              QJsonArray {transaction(31, 1200, "credit", "confirmed",
                                                                      {{"utr_number", "412345678901"},
                                                                       {"screenshot_url", "proofs/31.jpg"}}),
                                                          transaction(32, 300, "credit", "pending",
                                                                      {{"reference_type", "refund"}}),
                                                          transaction(33, 800, "credit", "pending",
                                                                      {{"utr_number", "UTR-77"}}),
                                                          transaction(34, 500, "credit", "rejected")}}}));
            seed(s.f.store).studentData().bookings
                = records<Booking>({booking(57, 1200), booking(44, 1000, "expired")});
            seed(s.f.store).studentData().activeBooking = Booking::fromJson(booking(57, 1200));
            // Finished before open(), so the tab is first shown with the loaded entries.
            run(s.f.store->loadStudentWallet());
            QCOMPARE(s.f.store->studentData().walletTransactions.size(), 4);
            s.open();
            // Transaction 31 is the one confirmed credit, so the total is 1200. The pending 300
            // and 800 and the rejected 500 stay out, and so do the bookings, which would have
            // given 1200 + 1000 = 2200.
            QCOMPARE(s.stat("receiptsTotal")->valueLabel()->fullText(), QString("₹1200"));
            s.host.shot("receipts_filled");
        }
    }
};

// Makes the main function with a QApplication, which widgets need. The moc file is included below
// because the Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(StudentReceiptsTest)
#include "test_student_receipts.moc"
