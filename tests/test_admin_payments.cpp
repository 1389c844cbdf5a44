/*
 * Runs the dashboard's payments tab against a scripted fake service and checks both what the
 * widgets show and which requests go out. Records reach the tab in two ways: most tests write them
 * straight into the store and rebuild, while replies scripted on the fake cover the first load,
 * the decisions and the reloads that follow them. A decision starts with a click on a card,
 * becomes a POST and ends in a snack bar message, so the tests wait for that message before they
 * count requests. Replies have to be scripted before the click that needs them. The snack bar
 * history outlives a single test and is therefore cleared before each one.
 */
#include "support/admin_dashboard_host.h"
#include "support/store_seed.h"
#include "views/admin_dashboard/admin_decisions.h"

#include "models/models.h"
#include "services/library_store.h"
#include "theme/app_theme.h"
#include "views/admin_dashboard/approval_card.h"
#include "views/admin_dashboard/payments_tab.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/confirm_dialog.h"
#include "views/widgets/elided_label.h"
#include "views/widgets/keyed_widget_list.h"
#include "views/widgets/labelled_field.h"
#include "views/widgets/network_image.h"
#include "views/widgets/overlay.h"
#include "views/widgets/record_table.h"
#include "views/widgets/segmented_bar.h"
#include "views/widgets/status_badge.h"

#include <QJsonArray>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {

// Position of the payments tab in the dashboard. It selects the tab when a host is built and
// brings it back after a test has switched to tab 0.
constexpr int kPaymentsTab = 12;

// Builds a pending credit that tests then alter key by key. The UTR has three forms: left out it
// stays undefined and the key is missing, a JSON null is written as null, and a string is written
// as it is. A null name likewise leaves out "student_name", which is how the fallback names are
// reached.
QJsonObject request(int id, const QString &name, double amount, const QJsonValue &utr = QJsonValue::Undefined)
{
    QJsonObject json {{"id", id},
                      {"amount", amount},
                      {"type", "credit"},
                      {"status", "pending"},
                      {"created_at", "2025-03-05T15:07:00"},
                      {"mobile", "98765 43210"}};
    if (!name.isNull())
        json.insert("student_name", name);
    if (!utr.isUndefined())
        json.insert("utr_number", utr);
    return json;
}

// Store records are parsed from the same JSON objects that scriptReload() serves, so one request()
// can describe a record on either path.
QList<WalletTransaction> transactions(const QList<QJsonObject> &objects)
{
    QList<WalletTransaction> list;
    for (const QJsonObject &object : objects)
        list << WalletTransaction::fromJson(object);
    return list;
}

// Searches the whole subtree below the root and gives null for a null root or an unknown name. Two
// cards hold children with equal names, so lookups for one request start from its card and not
// from the tab. The default type is enough where just visibility is checked.
template<typename T = QWidget> T *childOf(QWidget *root, const QString &name)
{
    return root ? root->findChild<T *>(name) : nullptr;
}

// The reloads after a decision: what the service reports as pending and the whole history.
void scriptReload(FakeService &fake, const QList<QJsonObject> &pending, const QList<QJsonObject> &all = {})
{
    QJsonArray pendingArray;
    for (const QJsonObject &object : pending)
        pendingArray << object;
    QJsonArray allArray;
    for (const QJsonObject &object : all)
        allArray << object;
    // The two lists come from separate endpoints and sit under different keys, so both are
    // scripted together. Omitting the second argument scripts an empty history.
    fake.script("GET", "/admin/pending-recharges",
                FakeReply::json(200, QJsonObject {{"pending_recharges", pendingArray}}));
    fake.script("GET", "/admin/wallet-transactions",
                FakeReply::json(200, QJsonObject {{"transactions", allArray}}));
}

// Null means that no confirmation is open, and tests use that as proof that a press asked nothing.
ConfirmDialog *openConfirmation(AdminDashboardHost &host)
{
    return topOverlay<ConfirmDialog>(&host.window);
}

} // namespace

// Tests that need a dashboard build their own host, so store contents, drafts and the selected
// sub-view start afresh for each of them. A slot ending in "_data" supplies rows, and Qt Test runs
// the slot of the same name once per row.
class AdminPaymentsTest : public QObject
{
    Q_OBJECT

    static KeyedWidgetList *cards(AdminDashboardHost &host)
    {
        return childOf<KeyedWidgetList>(host.tab(), "approvalCards");
    }
    // Cards are keyed by the request id written as decimal text, so a card can be found whatever
    // its position. Tests call this again after a rebuild instead of holding on to an old pointer.
    static ApprovalCard *card(AdminDashboardHost &host, int id)
    {
        return cards(host)->widget<ApprovalCard>(QString::number(id));
    }
    // Replaces both lists in the store without a request and rebuilds the widgets from them.
    // Leaving out the second list empties the history. A second call with new records stands for a
    // reload, which is how the draft tests use it.
    static void show(AdminDashboardHost &host, const QList<QJsonObject> &pending,
                     const QList<QJsonObject> &all = {})
    {
        seed(host.store()).money().pendingRecharges = transactions(pending);
        seed(host.store()).money().allWalletTransactions = transactions(all);
        host.rebuild();
    }

private slots:
    // Runs before each test and each data row. Without it a wait for a history of size 1 could be
    // met by a message left from the previous row.
    void init() { SnackBar::clearHistory(); }

    void firstShowingLoadsBothLists()
    {
        // The replies are passed in as a callback so that they are scripted before the host's own
        // loading asks for them. Request 7 is in both lists and 8 just in the history, so the
        // counts 1 and 2 show which list feeds which widget.
        AdminDashboardHost host(kPaymentsTab, QSize(1280, 900), AdminDashboardHost::Loading::Store,
                                [](FakeService &fake) {
                                    scriptReload(fake, {request(7, "Asha", 1200)},
                                                 {request(7, "Asha", 1200), request(8, "Dev", 50)});
                                });
        // The history arrives asynchronously, so its size is polled first. The widgets are read
        // after the host has settled.
        QTRY_COMPARE(host.store()->money().allWalletTransactions.size(), 2);
        host.settle();
        QCOMPARE(cards(host)->count(), 1);
        QCOMPARE(childOf<SegmentedBar>(host.tab(), "paymentsSwitch")->segmentText(1),
                 QString("Transactions (2)"));
    }

    // One is the singular case; zero takes the plural like two.
    void headerCounts_data()
    {
        QTest::addColumn<int>("pending");
        QTest::addColumn<QString>("badge");
        QTest::newRow("none") << 0 << "0 Pending Approvals";
        QTest::newRow("one") << 1 << "1 Pending Approval";
        QTest::newRow("two") << 2 << "2 Pending Approvals";
    }
    void headerCounts()
    {
        QFETCH(int, pending);
        QFETCH(QString, badge);
        AdminDashboardHost host(kPaymentsTab);
        QList<QJsonObject> requests;
        // Ids 10 and 11 stay apart from the history's ids 1 to 3.
        for (int i = 0; i < pending; ++i)
            requests << request(10 + i, "Asha", 100);
        show(host, requests, {request(1, "Old", 5), request(2, "Older", 6), request(3, "Oldest", 7)});
        QCOMPARE(childOf<StatusBadge>(host.tab(), "pendingApprovalsBadge")->text(), badge);
        auto *bar = childOf<SegmentedBar>(host.tab(), "paymentsSwitch");
        // The first segment follows the pending list, while the second stays at 3 in all rows
        // because it counts the history alone.
        QCOMPARE(bar->segmentText(0), QStringLiteral("Fee Approvals (%1)").arg(pending));
        QCOMPARE(bar->segmentText(1), QString("Transactions (3)"));
        // Visibility is asked relative to the tab, so the answer does not depend on whether the
        // tab or its window is itself on screen. The text below is compared in all rows, hence the
        // label has to exist even while hidden.
        QCOMPARE(childOf(host.tab(), "approvalsEmpty")->isVisibleTo(host.tab()), pending == 0);
        QCOMPARE(childOf<QLabel>(host.tab(), "approvalsEmptyText")->text(),
                 QString("No pending student fee payment approval requests."));
        QCOMPARE(cards(host)->count(), pending);
        if (pending == 0)
            host.shot(&host.window, "admin_payments_empty_1280");
    }

    void approvalCardShowsTheRequest()
    {
        AdminDashboardHost host(kPaymentsTab);
        // The two requests are opposites: 7 has all its details, while 8 lacks name, mobile, UTR
        // and slip and has a time that cannot be parsed. Between them they cover each field's
        // normal text and its fallback.
        QJsonObject withSlip = request(7, "Asha Verma", 1200, "UTR998877");
        withSlip.insert("screenshot_url", "https://cdn.example/slips/7.jpg");
        QJsonObject noSlip = request(8, QString(), 49.5);
        noSlip.remove("mobile");
        noSlip.insert("created_at", "yesterday");
        show(host, {withSlip, noSlip});
        ApprovalCard *first = card(host, 7);
        // The position is the one-based place in the pending list, not the id: request 7 is "#1"
        // and request 8 is "#2".
        QCOMPARE(childOf<StatusBadge>(first, "approvalPosition")->text(), QString("#1"));
        QCOMPARE(childOf<ElidedLabel>(first, "approvalName")->fullText(), QString("Asha Verma"));
        // Names come from outside the program, so the label must not interpret markup in them.
        QCOMPARE(childOf<QLabel>(first, "approvalName")->textFormat(), Qt::PlainText);
        QCOMPARE(childOf<ElidedLabel>(first, "approvalMobile")->fullText(), QString("98765 43210"));
        QCOMPARE(childOf<QLabel>(first, "approvalAmount")->text(), QString("₹1200.00"));
        QCOMPARE(childOf<ElidedLabel>(first, "approvalUtr")->fullText(), QString("UTR / Ref: UTR998877"));
        // Cards use a 12-hour clock, so 15:07 becomes 3:07 PM. The transactions table shows the
        // same stamp as 15:07.
        QCOMPARE(childOf<ElidedLabel>(first, "approvalTime")->fullText(), QString("05 Mar 2025, 3:07 PM"));
        QVERIFY(childOf(first, "viewSlip")->isVisibleTo(first));
        QVERIFY(!childOf(first, "noSlip")->isVisibleTo(first));
        // A UTR sent with the request is already in the editable field, so approving without
        // typing passes it on.
        QCOMPARE(first->utrField()->text(), QString("UTR998877"));
        QCOMPARE(first->utrField()->lineEdit()->placeholderText(), QString("12-digit UTR / Ref No."));

        ApprovalCard *second = card(host, 8);
        QCOMPARE(childOf<StatusBadge>(second, "approvalPosition")->text(), QString("#2"));
        QCOMPARE(childOf<ElidedLabel>(second, "approvalName")->fullText(), QString("Unknown Student"));
        // A missing mobile leaves the card's label empty, whereas the transactions table puts a
        // dash in its place.
        QCOMPARE(childOf<ElidedLabel>(second, "approvalMobile")->fullText(), QString());
        QCOMPARE(childOf<QLabel>(second, "approvalAmount")->text(), QString("₹49.50"));
        QCOMPARE(childOf<ElidedLabel>(second, "approvalUtr")->fullText(),
                 QString("UTR / Ref: Not submitted"));
        // Text that is not a date is shown unchanged instead of being dropped.
        QCOMPARE(childOf<ElidedLabel>(second, "approvalTime")->fullText(), QString("yesterday"));
        QVERIFY(!childOf(second, "viewSlip")->isVisibleTo(second));
        QVERIFY(childOf(second, "noSlip")->isVisibleTo(second));
        QCOMPARE(second->utrField()->text(), QString());
        host.shot(&host.window, "admin_payments_approvals_1280");
        host.resize(QSize(360, 640));
        host.shot(&host.window, "admin_payments_approvals_360");
    }

    void slipAddresses_data()
    {
        QTest::addColumn<QString>("address");
        QTest::addColumn<bool>("shown");
        // An address counts as a slip when, after trimming, it is an http or https URL. Blank
        // text, another scheme and a relative path are all refused.
        QTest::newRow("https") << "https://cdn.example/7.jpg" << true;
        QTest::newRow("http, blanks around") << "  http://cdn.example/7.jpg " << true;
        QTest::newRow("empty") << "" << false;
        QTest::newRow("blanks") << "   " << false;
        QTest::newRow("other scheme") << "ftp://cdn.example/7.jpg" << false;
        QTest::newRow("relative") << "storage/7.jpg" << false;
    }
    void slipAddresses()
    {
        QFETCH(QString, address);
        QFETCH(bool, shown);
        QCOMPARE(isSlipAddress(address), shown);
    }

    // What "Approve Fee" sends as the UTR: the field's text trimmed, null when nothing is left.
    void approveSendsTheUtr_data()
    {
        QTest::addColumn<QJsonValue>("stored");
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QJsonValue>("sent");
        // A null "typed" means that the field is left alone, which differs from the row below that
        // types blanks. The stored UTR then goes out unchanged.
        QTest::newRow("stored kept") << QJsonValue("UTR111") << QString() << QJsonValue("UTR111");
        // The default variant turns into a JSON null, so here the request carries the key with no
        // value. Trimming removes just the outer blanks: "  4567 8901  " is sent as "4567 8901",
        // with its inner space kept.
        QTest::newRow("typed, trimmed")
            << QJsonValue::fromVariant({}) << "  4567 8901  " << QJsonValue("4567 8901");
        // Typing blanks over the stored UTR has to clear it. The stored value must not come back
        // as a fallback, so null is sent.
        QTest::newRow("blanks only") << QJsonValue("UTR111") << "   " << QJsonValue(QJsonValue::Null);
    }
    void approveSendsTheUtr()
    {
        QFETCH(QJsonValue, stored);
        QFETCH(QString, typed);
        QFETCH(QJsonValue, sent);
        AdminDashboardHost host(kPaymentsTab);
        host.f.fake.script("POST", "/admin/recharge-requests/7/confirm",
                           FakeReply::json(200, QJsonObject {{"success", true}}));
        // Served to the reload after approval: nothing pending and one record in the history.
        scriptReload(host.f.fake, {}, {request(7, "Asha", 1200)});
        show(host, {request(7, "Asha", 1200, stored)});
        // Null and empty differ here: only a null string skips the typing.
        if (!typed.isNull())
            typeInto(card(host, 7)->utrField()->lineEdit(), typed);
        click(childOf<QPushButton>(card(host, 7), "approveFee"));
        QTRY_COMPARE(SnackBar::history().size(), 1);
        QCOMPARE(SnackBar::last()->text, QString("Fee approved. Fee account credited."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Success);
        const auto posts = host.f.fake.requestsTo("POST", "/admin/recharge-requests/7/confirm");
        QCOMPARE(posts.size(), 1);
        // The key is present even when its value is null, so the body is then {"utr_number": null}
        // and never an empty object.
        QCOMPARE(posts.first().jsonKeys(), QStringList {"utr_number"});
        QCOMPARE(posts.first().json().value("utr_number"), sent);
        // The reload leaves nothing pending: the card goes, and its draft with it.
        host.settle();
        QTRY_COMPARE(cards(host)->count(), 0);
        QVERIFY(host.dashboard->decisions()->utrDrafts.isEmpty());
        // The store was filled with an empty history, so a count of 1 can come only from the
        // reload, which proves that the second list was fetched too.
        QCOMPARE(childOf<SegmentedBar>(host.tab(), "paymentsSwitch")->segmentText(1),
                 QString("Transactions (1)"));
    }

    void approvalFailureKeepsTheCard()
    {
        AdminDashboardHost host(kPaymentsTab);
        host.f.fake.script("POST", "/admin/recharge-requests/7/confirm",
                           FakeReply::json(422, QJsonObject {{"message", "UTR already used"}}));
        show(host, {request(7, "Asha", 1200)});
        typeInto(card(host, 7)->utrField()->lineEdit(), "UTR42");
        // Enter in the field approves, as the card's primary button does.
        QTest::keyClick(card(host, 7)->utrField()->lineEdit(), Qt::Key_Return);
        QTRY_COMPARE(SnackBar::history().size(), 1);
        QCOMPARE(SnackBar::last()->text, QString("Confirmation failed."));
        QCOMPARE(SnackBar::last()->kind, SnackKind::Failure);
        // The server's own message goes to the error bar, while the snack bar shows a general
        // text.
        QCOMPARE(host.errorBar, QStringList {"UTR already used"});
        host.settle();
        // After a failure the request is still pending, so the admin must find the typed UTR and
        // an enabled button and be able to try again at once.
        QCOMPARE(card(host, 7)->utrField()->text(), QString("UTR42"));
        QVERIFY(childOf<QPushButton>(card(host, 7), "approveFee")->isEnabled());
    }

    void denyAsksFirst_data()
    {
        QTest::addColumn<QString>("answer");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("snack");
        // The status has no effect in the two rows that give up, as their POST must never be sent.
        // The empty snack text is what marks those rows for the test body.
        QTest::newRow("cancel") << "cancel" << 200 << QString();
        QTest::newRow("outside") << "outside" << 200 << QString();
        QTest::newRow("denied") << "deny" << 200 << "Payment request denied.";
        QTest::newRow("denial failed") << "deny" << 500 << "Failed to deny.";
    }
    void denyAsksFirst()
    {
        QFETCH(QString, answer);
        QFETCH(int, status);
        QFETCH(QString, snack);
        AdminDashboardHost host(kPaymentsTab);
        const QString path = QStringLiteral("/admin/recharge-requests/8/reject");
        host.f.fake.script("POST", path, FakeReply::json(status, QJsonObject {}));
        scriptReload(host.f.fake, {}, {});
        show(host, {request(8, QString(), 49.5)});
        click(childOf<QPushButton>(card(host, 8), "denyFee"));
        ConfirmDialog *dialog = openConfirmation(host);
        QVERIFY(dialog);
        // Waits until the dialog is fully open, so that the clicks and the screenshot below meet
        // its final geometry.
        QTRY_COMPARE(dialog->progress(), 1.0);
        QCOMPARE(dialog->title(), QString("Deny Payment Request?"));
        // Without a name the question says "student", unlike the card's "Unknown Student". The
        // amount gets two decimals here as well, so 49.5 reads ₹49.50.
        QCOMPARE(dialog->messageLabel()->text(),
                 QString("Are you sure you want to deny this fee payment request of ₹49.50 for student?"));
        QCOMPARE(dialog->neutralButton()->text(), QString("Cancel"));
        QCOMPARE(dialog->confirmButton()->text(), QString("Deny"));
        if (answer == QLatin1String("deny")) {
            host.shot(&host.window, "admin_payments_deny_question_1280");
            click(dialog->confirmButton());
        } else if (answer == QLatin1String("cancel")) {
            click(dialog->neutralButton());
        } else {
            // The dialog widget reaches beyond its visible panel, so a point near its top left
            // corner counts as a click outside.
            click(dialog, QPoint(3, 3));
        }
        if (snack.isEmpty()) {
            // Closing alone does not prove that nothing was sent. Settling first gives a late
            // request or message the time to show up before both are checked to be absent.
            QTRY_VERIFY(!openConfirmation(host));
            host.settle();
            QVERIFY(host.f.fake.requestsTo("POST", path).isEmpty());
            QVERIFY(SnackBar::history().isEmpty());
            return;
        }
        QTRY_COMPARE(SnackBar::history().size(), 1);
        QCOMPARE(SnackBar::last()->text, snack);
        // A denial that went through is reported as a warning and not as a success, even though
        // the request itself succeeded.
        QCOMPARE(SnackBar::last()->kind, status == 200 ? SnackKind::Warning : SnackKind::Failure);
        QCOMPARE(host.f.fake.requestsTo("POST", path).size(), 1);
        // A rejection carries no body; the path alone identifies the request. Approval differs in
        // sending the UTR.
        QVERIFY(host.f.fake.requestsTo("POST", path).first().body.isEmpty());
    }

    // A decision runs once however often it is pressed; only its own card waits for it.
    void doubleClickSendsOnce()
    {
        AdminDashboardHost host(kPaymentsTab);
        // The 300 ms delay keeps the approval in flight while the busy state is checked and the
        // further clicks are made.
        host.f.fake.script("POST", "/admin/recharge-requests/7/confirm",
                           FakeReply::json(200, QJsonObject {}, 300));
        scriptReload(host.f.fake, {request(8, "Dev", 50)}, {});
        show(host, {request(7, "Asha", 1200), request(8, "Dev", 50)});
        auto *approve = childOf<BusyButton>(card(host, 7), "approveFee");
        auto *deny = childOf<BusyButton>(card(host, 7), "denyFee");
        // A double click followed by a single one makes three presses, of which one may reach the
        // service.
        QTest::mouseDClick(approve, Qt::LeftButton);
        click(approve);
        // Checked without waiting: the button has to turn busy within the click itself, or a quick
        // second press would get through.
        QVERIFY(approve->isBusy() && !approve->isEnabled());
        QVERIFY(!deny->isEnabled());
        // Deny on the same card is locked too, so that a request cannot be approved and rejected
        // at once. The click must open no question.
        click(deny);
        QVERIFY(!openConfirmation(host));
        QVERIFY(childOf<QPushButton>(card(host, 8), "approveFee")->isEnabled());
        QVERIFY(childOf<QPushButton>(card(host, 8), "denyFee")->isEnabled());
        host.shot(&host.window, "admin_payments_approving_1280");
        QTRY_COMPARE(SnackBar::history().size(), 1);
        QCOMPARE(host.f.fake.requestsTo("POST", "/admin/recharge-requests/7/confirm").size(), 1);
        QVERIFY(host.f.fake.requestsTo("POST", "/admin/recharge-requests/7/reject").isEmpty());
    }

    // The typed UTR stays through rebuilds, reloads of the same request, resizes and tab changes.
    void typedUtrSurvivesRebuilds()
    {
        AdminDashboardHost host(kPaymentsTab);
        // One request has a UTR from the student and the other has none, so a typed draft and a
        // stored value can be told apart after the rebuild.
        show(host, {request(7, "Asha", 1200, "FROM-STUDENT"), request(8, "Dev", 50)});
        typeInto(card(host, 8)->utrField()->lineEdit(), "TYPED-8");
        // A reload: new records for the same requests, in another order.
        show(host, {request(8, "Dev", 50), request(7, "Asha", 1200, "FROM-STUDENT")});
        QCOMPARE(card(host, 8)->utrField()->text(), QString("TYPED-8"));
        // The card has moved from second to first place, which shows that the draft follows the
        // request's id and not its position.
        QCOMPARE(childOf<StatusBadge>(card(host, 8), "approvalPosition")->text(), QString("#1"));
        QCOMPARE(card(host, 7)->utrField()->text(), QString("FROM-STUDENT"));
        host.resize(QSize(400, 700));
        // Leaving the tab and coming back must not lose the text, which is why the drafts are held
        // by the dashboard's decisions object, keyed by request id, and not by the field alone.
        host.dashboard->setSelectedIndex(0);
        host.dashboard->setSelectedIndex(kPaymentsTab);
        host.settle();
        QCOMPARE(card(host, 8)->utrField()->text(), QString("TYPED-8"));
        // Once the request is no longer pending its draft is let go.
        show(host, {request(7, "Asha", 1200, "FROM-STUDENT")});
        QVERIFY(!host.dashboard->decisions()->utrDrafts.contains(8));
        // The same id becomes pending again and must start with an empty field. A leftover draft
        // would bring "TYPED-8" back.
        show(host, {request(7, "Asha", 1200, "FROM-STUDENT"), request(8, "Dev", 50)});
        QCOMPARE(card(host, 8)->utrField()->text(), QString());
    }

    void subViewIsRemembered()
    {
        AdminDashboardHost host(kPaymentsTab);
        show(host, {request(7, "Asha", 1200)}, {request(7, "Asha", 1200)});
        auto *bar = childOf<SegmentedBar>(host.tab(), "paymentsSwitch");
        QCOMPARE(bar->current(), 0);
        click(bar->segment(1));
        // The choice is stored in the dashboard, so it can be restored when the tab is shown
        // again.
        QCOMPARE(host.dashboard->_paymentsSubTab, 1);
        QVERIFY(childOf(host.tab(), "transactionsTable")->isVisibleTo(host.tab()));
        host.dashboard->setSelectedIndex(0);
        host.dashboard->setSelectedIndex(kPaymentsTab);
        host.settle();
        // The switch is looked up again, so the test does not depend on the old widget surviving
        // the tab change.
        bar = childOf<SegmentedBar>(host.tab(), "paymentsSwitch");
        QCOMPARE(bar->current(), 1);
        QVERIFY(childOf(host.tab(), "transactionsTable")->isVisibleTo(host.tab()));
        QVERIFY(!childOf(host.tab(), "approvalsScroll")->isVisibleTo(host.tab()));
    }

    void transactionsTable()
    {
        AdminDashboardHost host(kPaymentsTab);
        // Sets the sub-view directly instead of clicking, so it takes effect with the rebuild
        // below. The table pointer fetched in between is used to the end of the test, which
        // requires rebuilds to keep the same table.
        host.dashboard->_paymentsSubTab = 1;
        auto *table = childOf<RecordTable>(host.tab(), "transactionsTable");
        host.rebuild();
        QVERIFY(table->isShowingEmptyState());
        host.shot(&host.window, "admin_payments_no_transactions_1280");

        QJsonObject credit = request(7, "Asha", 1200, "UTR998877");
        credit.insert("status", "approved");
        credit.insert("reference_type", "booking");
        credit.insert("confirmed_by", "Admin Rao");
        // Has neither name nor mobile, an empty reference and a capitalised status, to reach the
        // fallbacks and the exact status comparison.
        QJsonObject debit {{"id", 9},
                           {"amount", 300},
                           {"type", "debit"},
                           {"status", "Pending"},
                           {"reference_type", ""},
                           {"created_at", "2025-01-02T09:04:00Z"}};
        // Its type is neither credit nor debit, its amount needs rounding and its name looks like
        // markup. It has no time at all.
        QJsonObject rejected {{"id", 10},
                              {"amount", 20.256},
                              {"type", "refund"},
                              {"status", "rejected"},
                              {"student_name", "<b>Dev</b>"}};
        // Without a type the record is treated as a credit, as checked further down.
        QJsonObject pending {{"id", 11}, {"amount", 5}, {"status", "pending"}};
        show(host, {}, {credit, debit, rejected, pending});
        QVERIFY(!table->isShowingEmptyState());
        RecordTableModel *model = table->model();
        QCOMPARE(model->rowCount(), 4);
        QCOMPARE(model->columnCount(), 10);
        QStringList headers;
        for (int c = 0; c < model->columnCount(); ++c)
            headers << model->headerData(c, Qt::Horizontal).toString();
        QCOMPARE(headers,
                 QStringList({"#", "Student Name", "Mobile", "Type", "Amount", "Reference", "Status",
                              "UTR / Note", "Timestamp", "Confirmed By"}));
        // Collects a row's cell texts in column order, so a whole row can be compared with one
        // list.
        auto texts = [model](int row) {
            QStringList cells;
            for (int c = 0; c < model->columnCount(); ++c)
                cells << model->cell(row, c).text;
            return cells;
        };
        QCOMPARE(texts(0),
                 QStringList({"#1", "Asha", "98765 43210", "CREDIT", "+₹1200.00", "Booking", "APPROVED",
                              "UTR998877", "05 Mar 2025, 15:07", "Admin Rao"}));
        // The missing name becomes "Student" and the other gaps become dashes. The time stays
        // 09:04 although the input ends in Z, so the expected text leaves no room for a shift to
        // the machine's time zone.
        QCOMPARE(texts(1),
                 QStringList({"#2", "Student", "—", "DEBIT", "-₹300.00", "—", "PENDING", "—",
                              "02 Jan 2025, 09:04", "—"}));
        // Compares columns 1 to 7, from the name to the UTR. A refund gets a minus sign like a
        // debit, 20.256 is rounded to 20.26, and the tags in the name stay literal text.
        QCOMPARE(texts(2).mid(1, 7),
                 QStringList({"<b>Dev</b>", "—", "REFUND", "-₹20.26", "—", "REJECTED", "—"}));
        QCOMPARE(model->cell(3, 3).text, QString("CREDIT"));
        const QColor green = AppTheme::successColor();
        const QColor red = AppTheme::errorColor();
        // The type and the amount share a colour that tells the direction of the money: green for
        // the credit, red for the debit.
        QCOMPARE(model->cell(0, 3).color, green);
        QCOMPARE(model->cell(0, 4).color, green);
        QVERIFY(model->cell(0, 3).badge);
        QCOMPARE(model->cell(1, 3).color, red);
        QCOMPARE(model->cell(1, 4).color, red);
        // Status colours compare exactly: "Pending" is not "pending".
        QCOMPARE(model->cell(0, 6).color, green);
        QCOMPARE(model->cell(1, 6).color, green);
        QCOMPARE(model->cell(2, 6).color, red);
        QCOMPARE(model->cell(3, 6).color, AppTheme::warning());
        QVERIFY(model->cell(0, 7).monospace);
        QVERIFY(model->cell(0, 4).bold);
        host.shot(&host.window, "admin_payments_transactions_1280");
        host.resize(QSize(360, 640));
        host.shot(&host.window, "admin_payments_transactions_360");
    }

    void slipViewer_data()
    {
        QTest::addColumn<bool>("served");
        QTest::newRow("loaded") << true;
        QTest::newRow("failed") << false;
    }
    void slipViewer()
    {
        QFETCH(bool, served);
        AdminDashboardHost host(kPaymentsTab);
        // The slip is drawn and encoded in memory, so no image file is needed. At 300 by 600 it is
        // clearly upright, which the proportion check below relies on.
        QImage slip(300, 600, QImage::Format_RGB32);
        slip.fill(QColor(0xF5, 0xF5, 0xF0));
        QByteArray png;
        QBuffer buffer(&png);
        buffer.open(QIODevice::WriteOnly);
        slip.save(&buffer, "PNG");
        // The failed row scripts no reply for the image, and that is what makes the download fail.
        if (served)
            host.f.fake.script("GET", "/slips/7.png", FakeReply::raw(200, png, "image/png"));
        QJsonObject withSlip = request(7, "Asha", 1200);
        // Built on the fake's base URL so that the viewer's download comes back to the fake and
        // can be inspected.
        withSlip.insert("screenshot_url", host.f.fake.baseUrl() + "/slips/7.png");
        show(host, {withSlip});
        click(childOf<QPushButton>(card(host, 7), "viewSlip"));
        SlipViewer *viewer = nullptr;
        // The viewer is found by its type among the window's open overlays, and stays null if the
        // click opened none.
        for (Overlay *overlay : Overlay::openOverlays(&host.window)) {
            if (auto *v = qobject_cast<SlipViewer *>(overlay))
                viewer = v;
        }
        QVERIFY(viewer);
        QCOMPARE(viewer->title(), QString("Payment Slip"));
        const auto expected = served ? NetworkImage::State::Loaded : NetworkImage::State::Failed;
        QTRY_COMPARE(viewer->image()->state(), expected);
        host.settle();
        QCOMPARE(childOf(viewer, "slipFailure")->isVisibleTo(viewer), !served);
        if (served) {
            // Fitted to the dialog's width with its proportions kept.
            QVERIFY(viewer->image()->height() > viewer->image()->width());
        } else {
            QCOMPARE(childOf<QLabel>(viewer, "slipFailureText")->text(),
                     QString("Failed to load slip image."));
        }
        // The image request carries no credentials.
        for (const auto &sent : host.f.fake.requestsTo("GET", "/slips/7.png"))
            QVERIFY(sent.header("authorization").isEmpty());
        host.shot(&host.window, served ? "admin_payments_slip_1280" : "admin_payments_slip_failed_1280");
        // Closing is polled because the overlay may take a moment to go away.
        click(childOf<QPushButton>(viewer, "closeSlip"));
        QTRY_VERIFY(Overlay::openOverlays(&host.window).isEmpty());
    }
};

// Supplies main() with an application object and runs the slots. The generated meta-object code is
// included after it because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(AdminPaymentsTest)
#include "test_admin_payments.moc"
