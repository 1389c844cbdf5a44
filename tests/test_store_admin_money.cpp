/*
 * Exercises the store's administrator actions and finance loaders against a scripted fake HTTP
 * service. One table-driven test sends every listed action through a dispatcher keyed by name,
 * once accepted and twice refused, and compares the requests sent, the reloads, the busy flag and
 * the error text. The other tests script single replies to pin down request bodies, list contents,
 * partial failures and what a logout does to work in flight. Each test builds its own fixture, so
 * scripts, recorded requests and notifications start fresh; within a test they accumulate, and the
 * counts depend on the order of the steps.
 */
#include "services/library_store.h"
#include "support/store_seed.h"
#include "support/test_env.h"

#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

namespace {
// Builds one ledger row in the shape the expenses reply uses. The type is fixed to "expense", so
// income comes into the ledger only through its totals.
QJsonObject expense(int id, const QString &title, double amount)
{
    return QJsonObject {{"id", id}, {"title", title}, {"type", "expense"}, {"amount", amount}};
}

// The totals agree with the rows: 9000 + 120.5 = 9120.5 spent, and 20000 - 9120.5 = 10879.5 left.
// expensesLoader() checks these figures and the position of the "Tea" row, and the deletion test
// relies on ids 1 and 2, so change them together.
QJsonObject ledger()
{
    return QJsonObject {{"expenses", QJsonArray {expense(1, "Rent", 9000), expense(2, "Tea", 120.5)}},
                        {"total_income", 20000},
                        {"total_expense", 9120.5},
                        {"net_balance", 10879.5},
                        {"categories", QJsonArray {"rent"}}};
}

// Serves both as the input of the entry actions and, through toJson(), as the expected request
// body. The body is compared byte by byte, so the order of the keys matters, and the two empty
// strings at the end must be sent rather than left out.
OrderedJson entryFields()
{
    return OrderedJson {{QStringLiteral("type"), QStringLiteral("income")},
                        {QStringLiteral("title"), QStringLiteral("Fees")},
                        {QStringLiteral("category"), QStringLiteral("fees")},
                        {QStringLiteral("amount"), 500},
                        {QStringLiteral("date"), QStringLiteral("2024-05-01")},
                        {QStringLiteral("payment_mode"), QStringLiteral("cash")},
                        {QStringLiteral("reference_no"), QStringLiteral("")},
                        {QStringLiteral("notes"), QStringLiteral("")}};
}

// Every loader these actions reload through, answering with small valid replies.
void scriptOwnLoaders(FakeService &fake)
{
    // These replies have to load without error. In actions() the expense, recharge, gallery and
    // notice rows expect the seeded "Earlier text" to survive, and a failing reload would put its
    // own text in its place.
    fake.script("GET", "/admin/expenses", FakeReply::json(200, ledger()));
    fake.script(
        "GET", "/admin/pending-recharges",
        FakeReply::json(200, QJsonObject {{"pending_recharges", QJsonArray {QJsonObject {{"id", 5}}}}}));
    fake.script("GET", "/admin/wallet-transactions",
                FakeReply::json(200, QJsonObject {{"transactions", QJsonArray {QJsonObject {{"id", 5}}}}}));
    // An empty object is enough for the dashboard: the rows that reload it expect no error text
    // afterwards.
    fake.script("GET", "/admin/dashboard", FakeReply::json(200, QJsonObject {}));
    fake.script("GET", "/admin/gallery", FakeReply::json(200, QJsonObject {{"gallery", QJsonArray {}}}));
    fake.script("GET", "/admin/notices", FakeReply::json(200, QJsonObject {{"notices", QJsonArray {}}}));
}

// Maps a name from the table to one store call with fixed arguments and passes on its result. The
// ids given here must match the paths in actions_data(): student 7, entry 2, request 5, branch 4,
// photo 3 and notice 6. The name is taken by value, so the coroutine keeps its own copy while it
// is suspended; the store is a plain pointer and must outlive the task.
QCoro::Task<bool> runAction(LibraryStore *store, QString op)
{
    const QStringList amenities {QStringLiteral("AC")};
    if (op == "collectFee") {
        // Started in a statement of its own: GCC 12 mishandles an aggregate temporary inside a
        // co_await's expression.
        auto running = store->collectFee(
            store->branchStamp(),
            {.studentId = 7, .amount = 1500, .paymentMethod = "cash", .months = 1, .notes = std::nullopt});
        co_return co_await running;
    }
    if (op == "refundStudentFee")
        co_return co_await store->refundStudentFee(store->branchStamp(), 7, QString("Left"), 300);
    if (op == "manualRechargeStudent")
        co_return co_await store->manualRechargeStudent(store->branchStamp(), 7, "credit", "Desk", 200);
    if (op == "addExpenseEntry")
        co_return co_await store->addExpenseEntry(store->branchStamp(), entryFields());
    if (op == "updateExpenseEntry")
        co_return co_await store->updateExpenseEntry(store->branchStamp(), 2, entryFields());
    if (op == "deleteExpenseEntry")
        co_return co_await store->deleteExpenseEntry(store->branchStamp(), 2);
    if (op == "confirmRechargeRequest")
        co_return co_await store->confirmRechargeRequest(store->branchStamp(), 5, QString("UTR9"));
    if (op == "rejectRechargeRequest")
        co_return co_await store->rejectRechargeRequest(store->branchStamp(), 5);
    if (op == "updateBranchProfile") {
        // Started in a statement of its own: GCC 12 mishandles an aggregate temporary inside a
        // co_await's expression.
        auto running = store->updateBranchProfile(store->branchStamp(),
                                                  {.name = "North",
                                                   .address = "Road",
                                                   .contact = "900",
                                                   .description = "Quiet",
                                                   .headName = "Meera",
                                                   .headDesignation = "Head",
                                                   .googleMapUrl = "",
                                                   .wifiIp = "",
                                                   .upiId = "n@upi",
                                                   .payeeName = "North Lib",
                                                   .bannerImage = "",
                                                   .lat = std::nullopt,
                                                   .lng = std::nullopt,
                                                   .amenities = amenities,
                                                   .isPublic = true});
        co_return co_await running;
    }
    // Adding and switching a branch are the two calls here that take no branch stamp.
    if (op == "addAdminBranch")
        co_return co_await store->addAdminBranch("South", "901", "Lane", "");
    if (op == "switchAdminBranch") {
        // Only the id is filled in, because it is what completes the expected path
        // /admin/branch/switch/4.
        Branch branch;
        branch.id = 4;
        co_return co_await store->switchAdminBranch(branch);
    }
    if (op == "uploadBannerImage") {
        // The file is a local of this coroutine, so it stays alive until the awaited upload has
        // finished, however the store takes it. The image list and the notice fields below are
        // held the same way.
        const ApiService::ImageFile banner {QStringLiteral("front.png"), QByteArray("PNG")};
        co_return co_await store->uploadBannerImage(store->branchStamp(), banner);
    }
    if (op == "uploadGalleryPhotos") {
        const QList<ApiService::ImageFile> images {{QStringLiteral("a.jpg"), QByteArray("A")}};
        co_return co_await store->uploadGalleryPhotos(store->branchStamp(), images, "Hall");
    }
    if (op == "updateGalleryPhoto")
        co_return co_await store->updateGalleryPhoto(store->branchStamp(), 3, "Hall", 2);
    if (op == "deleteGalleryPhoto")
        co_return co_await store->deleteGalleryPhoto(store->branchStamp(), 3);
    if (op == "updateNotice") {
        const OrderedJson fields {{QStringLiteral("message"), QStringLiteral("Closed")}};
        co_return co_await store->updateNotice(store->branchStamp(), 6, fields);
    }
    if (op == "deleteNotice")
        co_return co_await store->deleteNotice(store->branchStamp(), 6);
    if (op == "sendNotification") {
        // Started in a statement of its own: GCC 12 mishandles an aggregate temporary inside a
        // co_await's expression.
        auto running = store->sendNotification(store->branchStamp(),
                                               {.studentId = std::nullopt,
                                                .type = "web",
                                                .message = "Hello",
                                                .startAt = std::nullopt,
                                                .endAt = std::nullopt});
        co_return co_await running;
    }
    // Ends the process, so a misspelled name in the table cannot come back as false and pass for a
    // refused action.
    qFatal("unknown action %s", qPrintable(op));
    co_return false;
}
} // namespace

// Qt Test runs the private slots as tests and pairs actions_data() with actions() by name, so
// renaming one of the two means renaming both.
class StoreAdminMoneyTest : public QObject
{
    Q_OBJECT
private slots:
    // --- every action: its request, reloads, busy flag and result ---

    void actions_data()
    {
        // Each row below must supply its values in the order of these columns and with these
        // types. QFETCH looks a column up by its name and needs the same type again.
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("request"); // "METHOD /path"
        QTest::addColumn<int>("status");
        QTest::addColumn<QJsonObject>("reply");
        // The GET requests that must follow the action, in this order. Further requests may appear
        // among them, and an empty list demands no reload without forbidding one.
        QTest::addColumn<QStringList>("reloads");
        // The error text expected when a refusal brings no message of its own.
        QTest::addColumn<QString>("fixedText");
        // Whether a message in the refusal replaces the fixed text.
        QTest::addColumn<bool>("readsMessage");

        // Stands for an empty JSON object as the reply, for actions that need nothing from the
        // body to succeed.
        const QJsonObject none;
        const QStringList dashboard {"GET /admin/dashboard"};
        const QStringList ledgerLoad {"GET /admin/expenses"};
        const QStringList recharges {"GET /admin/pending-recharges", "GET /admin/wallet-transactions"};
        const QStringList gallery {"GET /admin/gallery"};
        const QStringList notices {"GET /admin/notices"};
        // The fee rows name just the dashboard. A refund also goes on to the student list, which
        // logoutBetweenReloadsStopsTheSecond() looks at.
        QTest::newRow("collectFee") << "collectFee"
                                    << "POST /admin/students/7/collect-fee" << 200 << none << dashboard
                                    << "Fee collection failed." << true;
        QTest::newRow("refundStudentFee") << "refundStudentFee"
                                          << "POST /admin/students/7/refund" << 200 << none << dashboard
                                          << "Failed to process fee refund." << true;
        // The reply carries the new balance and the row asks for no reload. A balance that cannot
        // be read is covered by manualRechargeDoneWithoutReadableBalance().
        QTest::newRow("manualRechargeStudent")
            << "manualRechargeStudent"
            << "POST /admin/students/7/manual-recharge" << 200 << QJsonObject {{"balance", 700}}
            << QStringList {} << "Manual recharge adjustment failed." << true;
        // Status 201 has to count as success just as 200 does; addAdminBranch relies on this too.
        QTest::newRow("addExpenseEntry")
            << "addExpenseEntry"
            << "POST /admin/expenses" << 201 << none << ledgerLoad << "Failed to add entry." << true;
        QTest::newRow("updateExpenseEntry")
            << "updateExpenseEntry"
            << "PUT /admin/expenses/2" << 200 << none << ledgerLoad << "Failed to update entry." << true;
        QTest::newRow("deleteExpenseEntry")
            << "deleteExpenseEntry"
            << "DELETE /admin/expenses/2" << 200 << none << ledgerLoad << "Failed to delete entry." << true;
        QTest::newRow("confirmRechargeRequest") << "confirmRechargeRequest"
                                                << "POST /admin/recharge-requests/5/confirm" << 200 << none
                                                << recharges << "Failed to confirm transaction." << true;
        QTest::newRow("rejectRechargeRequest") << "rejectRechargeRequest"
                                               << "POST /admin/recharge-requests/5/reject" << 200 << none
                                               << recharges << "Failed to reject transaction." << true;
        QTest::newRow("updateBranchProfile") << "updateBranchProfile"
                                             << "POST /admin/branch" << 200 << none << QStringList {}
                                             << "Failed to update branch profile." << true;
        QTest::newRow("addAdminBranch")
            << "addAdminBranch"
            << "POST /admin/branch/store" << 201 << none << QStringList {} << "Failed to add branch." << true;
        QTest::newRow("switchAdminBranch")
            << "switchAdminBranch"
            << "POST /admin/branch/switch/4" << 200
            << QJsonObject {{"branch", QJsonObject {{"id", 4}, {"name", "East"}}}} << dashboard
            << "Failed to switch branch." << true;
        QTest::newRow("uploadBannerImage") << "uploadBannerImage"
                                           << "POST /admin/branch/upload-banner" << 200 << none
                                           << QStringList {} << "Failed to upload banner image." << true;
        QTest::newRow("uploadGalleryPhotos")
            << "uploadGalleryPhotos"
            << "POST /admin/gallery" << 200 << none << gallery << "Failed to upload photo(s)." << true;
        QTest::newRow("updateGalleryPhoto")
            << "updateGalleryPhoto"
            << "PUT /admin/gallery/3" << 200 << none << gallery << "Failed to update gallery photo." << true;
        // The one row whose refusal ignores the server's message: "Not allowed" must not show, and
        // the fixed text appears both times. Unlike the other two gallery actions it also lists no
        // reload.
        QTest::newRow("deleteGalleryPhoto") << "deleteGalleryPhoto"
                                            << "DELETE /admin/gallery/3" << 200 << none << QStringList {}
                                            << "Failed to delete gallery photo." << false;
        QTest::newRow("updateNotice")
            << "updateNotice"
            << "PUT /admin/notices/6" << 200 << none << notices << "Failed to update notice." << true;
        QTest::newRow("deleteNotice")
            << "deleteNotice"
            << "DELETE /admin/notices/6" << 200 << none << notices << "Failed to delete notice." << true;
        QTest::newRow("sendNotification") << "sendNotification"
                                          << "POST /admin/notifications/send" << 200 << none << notices
                                          << "Failed to send notification." << true;
    }
    // Runs one row three times: accepted, refused with a message, and refused without one. Each
    // run has its own fixture, so the request list and the notifications belong to that run alone.
    void actions()
    {
        QFETCH(QString, op);
        QFETCH(QString, request);
        QFETCH(int, status);
        QFETCH(QJsonObject, reply);
        QFETCH(QStringList, reloads);
        QFETCH(QString, fixedText);
        QFETCH(bool, readsMessage);
        // Splits at the first space: "PUT /admin/notices/6" gives the method "PUT" and the path
        // "/admin/notices/6".
        const QString method = request.section(' ', 0, 0);
        const QString path = request.section(' ', 1);

        AdminStoreFixture f;
        scriptOwnLoaders(f.fake);
        f.fake.script(method, path, FakeReply::json(status, reply));
        // A text is planted beforehand so that the check further down can tell an action that
        // leaves it alone from one that clears it.
        seed(f.store).setErrorMessage(QString("Earlier text"));
        // Comparing with a filled optional makes the check fail both for a false result and for a
        // run that yields no value.
        QCOMPARE(run(runAction(f.store.get(), op)).value, std::optional<bool>(true));
        QVERIFY(!f.store->busy().isLoading);
        // At least two notifications are due, one as the flag rises and one as it drops. Reloads
        // may add more in between, so just the first and the last are examined.
        QVERIFY(f.observed.size() >= 2);
        QVERIFY(f.observed.first().loading);
        QVERIFY(!f.observed.last().loading);
        // Administrator actions leave an earlier text alone; only the overview's reload clears it.
        const bool overviewReload = reloads.contains("GET /admin/dashboard");
        QCOMPARE(f.store->errorMessage(),
                 overviewReload ? std::optional<QString>() : std::optional<QString>("Earlier text"));
        const QStringList sent = f.sent();
        // value(0) gives an empty string when nothing was sent, so the test fails with a readable
        // mismatch instead of reading past the end of the list.
        QCOMPARE(sent.value(0), request);
        // Our own reloads follow the call, in order (other families' reloads may sit between them).
        qsizetype at = 0;
        // Index 0 is the action itself, so the search begins at 1 and each later one starts behind
        // the previous hit. For confirmRechargeRequest the hits are 1 and 2. Were the two lists
        // loaded the other way round, the pending list would be found at 2, the search for the
        // history from 3 would return -1, and the check would fail.
        for (const auto &reload : reloads) {
            const qsizetype found = sent.indexOf(reload, at + 1);
            QVERIFY2(found > at, qPrintable(reload));
            at = found;
        }

        // Refused: the text is set before the flag drops, nothing is reloaded.
        for (const bool withMessage : {true, false}) {
            // A new fixture keeps the accepted run's requests out of the list, which must hold
            // exactly one entry below.
            AdminStoreFixture g;
            scriptOwnLoaders(g.fake);
            const QJsonObject refusal
                = withMessage ? QJsonObject {{"message", "Not allowed"}} : QJsonObject {};
            g.fake.script(method, path, FakeReply::json(422, refusal));
            QCOMPARE(run(runAction(g.store.get(), op)).value, std::optional<bool>(false));
            // The server's text is expected only if it was sent and the action reads it. With the
            // message present, deleteNotice gives "Not allowed" while deleteGalleryPhoto keeps its
            // fixed text.
            const QString expected = withMessage && readsMessage ? QString("Not allowed") : fixedText;
            QCOMPARE(g.store->errorMessage(), std::optional<QString>(expected));
            QVERIFY(!g.store->busy().isLoading);
            // Exactly two notifications, with the error already present in the second, prove the
            // order: had the flag dropped first, the second would lack the text or a third would
            // be needed to announce it.
            QCOMPARE(g.observed.size(), 2);
            QCOMPARE(g.observed.last().error, std::optional<QString>(expected));
            // The refused request stands alone, which shows that no reload was started.
            QCOMPARE(g.sent(), QStringList {request});
        }
    }

    // Compares the bodies as bytes, so key order, number format and the treatment of absent values
    // are all fixed. The results of the calls are not compared here, as actions() does that.
    void actionsSendTheirArguments()
    {
        AdminStoreFixture f;
        scriptOwnLoaders(f.fake);
        f.fake.script("POST", "/admin/students/7/collect-fee", FakeReply::json(200, QJsonObject {}));
        // The aggregate can be written straight into the call because this is a plain function
        // without co_await.
        run(f.store->collectFee(f.store->branchStamp(),
                                {.studentId = 7,
                                 .amount = 1500,
                                 .paymentMethod = "cash",
                                 .months = 2,
                                 .notes = QString("April")}));
        QCOMPARE(f.fake.lastRequest("POST", "/admin/students/7/collect-fee")->body,
                 QByteArray(R"({"amount":1500,"payment_method":"cash","months":2,"notes":"April"})"));
        f.fake.script("POST", "/admin/students/7/refund", FakeReply::json(200, QJsonObject {}));
        // An absent reason is left out of the body altogether, so the amount is its only key.
        run(f.store->refundStudentFee(f.store->branchStamp(), 7, std::nullopt, 300));
        QCOMPARE(f.fake.lastRequest("POST", "/admin/students/7/refund")->body,
                 QByteArray(R"({"amount":300})"));
        f.fake.script("POST", "/admin/expenses", FakeReply::json(201, QJsonObject {}));
        run(f.store->addExpenseEntry(f.store->branchStamp(), entryFields()));
        QCOMPARE(f.fake.lastRequest("POST", "/admin/expenses")->body, entryFields().toJson());
        f.fake.script("POST", "/admin/recharge-requests/5/confirm", FakeReply::json(200, QJsonObject {}));
        // Here the absent value is sent as an explicit null, unlike the refund's reason. The two
        // conventions are separate and must not be merged.
        run(f.store->confirmRechargeRequest(f.store->branchStamp(), 5, std::nullopt));
        QCOMPARE(f.fake.lastRequest("POST", "/admin/recharge-requests/5/confirm")->body,
                 QByteArray(R"({"utr_number":null})"));
    }

    // The reply's balance is a string instead of a number. The service has already accepted the
    // adjustment, so the action must still report success and set no error.
    void manualRechargeDoneWithoutReadableBalance()
    {
        AdminStoreFixture f;
        f.fake.script("POST", "/admin/students/7/manual-recharge",
                      FakeReply::json(200, QJsonObject {{"balance", "unknown"}}));
        QCOMPARE(run(f.store->manualRechargeStudent(f.store->branchStamp(), 7, "debit", "", 50)).value,
                 std::optional<bool>(true));
        QVERIFY(!f.store->errorMessage());
    }

    // --- finance loaders ---

    void expensesLoader()
    {
        // Starts from a store that has loaded nothing, so every figure compared below must come
        // from the reply.
        AdminStoreFixture f;
        f.fake.script("GET", "/admin/expenses", FakeReply::json(200, ledger()));
        run(f.store->loadExpenses());
        QCOMPARE(f.store->money().expenses.size(), 2);
        QCOMPARE(f.store->money().expenses.at(1).title, QString("Tea"));
        QCOMPARE(f.store->money().expenses.at(1).amount, 120.5);
        QCOMPARE(f.store->money().totalIncome, 20000.0);
        QCOMPARE(f.store->money().totalExpense, 9120.5);
        QCOMPARE(f.store->money().netBalance, 10879.5);
        // A successful load notifies once, and that notification sees the busy flag down: the
        // loader on its own does not announce itself as busy.
        QCOMPARE(f.notifications, 1);
        QVERIFY(!f.observed.last().loading);
        QVERIFY(f.fake.lastRequest("GET", "/admin/expenses")->query.isEmpty());

        // Missing totals read 0, a missing list empties the ledger.
        f.fake.clearScripts();
        // Covers both ways for a total to be absent: total_income is missing and total_expense is
        // null, and both must replace the earlier 20000 and 9120.5 with 0.
        f.fake.script("GET", "/admin/expenses",
                      FakeReply::json(200, QJsonObject {{"total_expense", QJsonValue::Null}}));
        run(f.store->loadExpenses());
        QVERIFY(f.store->money().expenses.isEmpty());
        QCOMPARE(f.store->money().totalIncome, 0.0);
        QCOMPARE(f.store->money().totalExpense, 0.0);
        QCOMPARE(f.notifications, 2);
    }

    // Loads a good ledger first, so that what survives a failed load can be told apart from an
    // empty start.
    void expensesLoaderFailures()
    {
        AdminStoreFixture f;
        f.fake.script("GET", "/admin/expenses", FakeReply::json(200, ledger()));
        run(f.store->loadExpenses());
        f.fake.clearScripts();
        f.fake.script("GET", "/admin/expenses", FakeReply::json(500, QJsonObject {{"message", "ignored"}}));
        run(f.store->loadExpenses());
        // The loader shows its own fixed text and not the service's "ignored", which differs from
        // most of the actions above.
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load expenses."));
        QCOMPARE(f.store->money().expenses.size(), 2);
        // The count stays at 1: a failed load sets the error text without notifying.
        QCOMPARE(f.notifications, 1);

        // A total of another kind: the entries before it are replaced, the totals stay.
        f.fake.clearScripts();
        // The total arrives as the string "20000", which is not accepted as a number. By then the
        // list has been replaced, so the two old rows give way to the single "Ink" row while the
        // income keeps the value of the first load.
        f.fake.script("GET", "/admin/expenses",
                      FakeReply::json(200,
                                      QJsonObject {{"expenses", QJsonArray {expense(9, "Ink", 40)}},
                                                   {"total_income", "20000"}}));
        // Clears the text of the previous failure, so that any text found afterwards must come
        // from this load. Seeding does not notify, and the count below relies on that.
        seed(f.store).setErrorMessage(std::nullopt);
        run(f.store->loadExpenses());
        QVERIFY(f.store->errorMessage());
        QCOMPARE(f.store->money().expenses.size(), 1);
        QCOMPARE(f.store->money().totalIncome, 20000.0);
        QCOMPARE(f.notifications, 1);
    }

    // The loader sends two requests one after the other and fills two lists, but notifies once,
    // after both have succeeded.
    void pendingRechargesLoader()
    {
        AdminStoreFixture f;
        f.fake.script("GET", "/admin/pending-recharges",
                      FakeReply::json(200,
                                      QJsonObject {{"pending_recharges",
                                                    QJsonArray {QJsonObject {{"id", 5}, {"amount", 300}}}}}));
        f.fake.script(
            "GET", "/admin/wallet-transactions",
            FakeReply::json(200,
                            QJsonObject {{"transactions",
                                          QJsonArray {QJsonObject {{"id", 5}}, QJsonObject {{"id", 4}}}}}));
        run(f.store->loadPendingRecharges());
        QCOMPARE(f.store->money().pendingRecharges.size(), 1);
        QCOMPARE(f.store->money().pendingRecharges.at(0).amount, 300.0);
        QCOMPARE(f.store->money().allWalletTransactions.size(), 2);
        QCOMPARE(f.notifications, 1);
        QCOMPARE(f.sent(), (QStringList {"GET /admin/pending-recharges", "GET /admin/wallet-transactions"}));

        // The history fails: the pending list already replaced stays replaced.
        f.fake.clearScripts();
        // An object without the list counts as an empty list, so the one pending row disappears
        // before the second request fails.
        f.fake.script("GET", "/admin/pending-recharges", FakeReply::json(200, QJsonObject {}));
        f.fake.script("GET", "/admin/wallet-transactions", FakeReply::json(500, QJsonObject {}));
        run(f.store->loadPendingRecharges());
        QVERIFY(f.store->money().pendingRecharges.isEmpty());
        // The history keeps its two rows from the first load, since its own request brought
        // nothing to replace them with.
        QCOMPARE(f.store->money().allWalletTransactions.size(), 2);
        QCOMPARE(f.store->errorMessage(),
                 std::optional<QString>("Failed to load wallet transactions history."));
        // No notification follows the failure even though the pending list has changed.
        QCOMPARE(f.notifications, 1);
    }

    // Logs out while a loader and an action are both waiting for their replies. Neither may touch
    // the lists, the error text or the busy flag afterwards.
    void repliesFromBeforeALogoutAreDropped()
    {
        AdminStoreFixture f;
        f.fake.script(
            "GET", "/admin/pending-recharges",
            FakeReply::json(200, QJsonObject {{"pending_recharges", QJsonArray {QJsonObject {{"id", 5}}}}},
                            150));
        f.fake.script("GET", "/admin/wallet-transactions", FakeReply::json(200, QJsonObject {}));
        f.fake.script("DELETE", "/admin/expenses/1",
                      FakeReply::json(500, QJsonObject {{"message", "Late"}}, 150));
        // QCoro tasks start running when they are called, so both operations are under way
        // together before either is awaited.
        auto loader = f.store->loadPendingRecharges();
        auto action = f.store->deleteExpenseEntry(f.store->branchStamp(), 1);
        // Lets the event loop run until both requests have reached the fake service. Logging out
        // sooner would test requests that were never sent.
        QTRY_COMPARE(f.fake.requests().size(), 2);
        f.store->logout();
        // Taken after the logout because the logout may notify by itself; only what comes later
        // counts.
        const int afterLogout = f.notifications;
        // A task can be moved but not copied, so it is handed over to run(), which sees it through
        // to its end.
        run(std::move(loader));
        // The deletion ends as false, yet neither "Late" nor its fixed text may show up as an
        // error in the session that follows.
        QCOMPARE(run(std::move(action)).value, std::optional<bool>(false));
        QVERIFY(f.store->money().pendingRecharges.isEmpty());
        QVERIFY(!f.store->errorMessage());
        QVERIFY(!f.store->busy().isLoading);
        // The loader has to stop after its first request, so the history is not asked for at all.
        QCOMPARE(f.sent().count("GET /admin/wallet-transactions"), 0);
        // The logout ended both requests and lowered the busy flag itself: nothing notifies after it.
        QCOMPARE(f.notifications, afterLogout);
    }

    // A logout during the first of two reloads must not start the second one under the next session.
    void logoutBetweenReloadsStopsTheSecond()
    {
        AdminStoreFixture f;
        f.fake.script("POST", "/admin/students/7/refund", FakeReply::json(200, QJsonObject {}));
        f.fake.script("GET", "/admin/dashboard", FakeReply::json(200, QJsonObject {}, 150));
        // A reply of 401 is scripted for the student list so that a second reload, if one were
        // sent, would meet a refusal and not a harmless success.
        f.fake.script("GET", "/admin/students", FakeReply::json(401, QJsonObject {}));
        auto refund = f.store->refundStudentFee(f.store->branchStamp(), 7, QString("Left"), 300);
        // Once the dashboard has been requested, the refund itself has been accepted and the first
        // reload is in flight, which is the moment the logout must hit.
        QTRY_COMPARE(f.fake.requestsTo("GET", "/admin/dashboard").size(), 1);
        f.store->logout();
        // Still true: the refund was accepted before the logout, which cuts off the reloads and
        // does not undo the result.
        QCOMPARE(run(std::move(refund)).value, std::optional<bool>(true));
        QCOMPARE(f.fake.requestsTo("GET", "/admin/students").size(), 0);
        QVERIFY(!f.store->errorMessage());
        QVERIFY(!f.store->busy().isLoading);
    }

    // --- finance actions' list edits ---

    void deletedEntryLeavesAtOnceAndStaysGoneWhenTheReloadFails()
    {
        // Two rows are loaded first. The deletion is then accepted while the reload fails, so the
        // row can vanish only through the action's own edit of the list.
        AdminStoreFixture f;
        f.fake.script("GET", "/admin/expenses", FakeReply::json(200, ledger()));
        run(f.store->loadExpenses());
        f.fake.clearScripts();
        f.fake.script("DELETE", "/admin/expenses/2", FakeReply::json(200, QJsonObject {}));
        f.fake.script("GET", "/admin/expenses", FakeReply::json(503, QJsonObject {}));
        // The failing reload does not turn the result into false; it shows only in the error text.
        QCOMPARE(run(f.store->deleteExpenseEntry(f.store->branchStamp(), 2)).value,
                 std::optional<bool>(true));
        QCOMPARE(f.store->money().expenses.size(), 1);
        QCOMPARE(f.store->money().expenses.at(0).id, 1);
        QCOMPARE(f.store->errorMessage(), std::optional<QString>("Failed to load expenses."));
        // A failed load does not notify by itself, so this text reaches observers through the
        // action's closing notification, which must therefore come after the reload.
        QCOMPARE(f.observed.last().error, std::optional<QString>("Failed to load expenses."));

        // Refused: the row stays.
        f.fake.script("DELETE", "/admin/expenses/1", FakeReply::json(403, QJsonObject {}));
        // The list is edited only for an accepted deletion, so entry 1 is still there after the
        // 403.
        QCOMPARE(run(f.store->deleteExpenseEntry(f.store->branchStamp(), 1)).value,
                 std::optional<bool>(false));
        QCOMPARE(f.store->money().expenses.size(), 1);
    }

    // Begins with request 5 pending and then swaps the scripts, so the empty pending list and the
    // confirmed row can come only from the reloads that follow the confirmation.
    void confirmedRechargeReloadsTheLists()
    {
        AdminStoreFixture f;
        f.fake.script(
            "GET", "/admin/pending-recharges",
            FakeReply::json(200, QJsonObject {{"pending_recharges", QJsonArray {QJsonObject {{"id", 5}}}}}));
        f.fake.script("GET", "/admin/wallet-transactions", FakeReply::json(200, QJsonObject {}));
        run(f.store->loadPendingRecharges());
        // Removes the first pair of replies; otherwise the old pending list could answer the
        // reload again.
        f.fake.clearScripts();
        f.fake.script("POST", "/admin/recharge-requests/5/confirm", FakeReply::json(200, QJsonObject {}));
        f.fake.script("GET", "/admin/pending-recharges",
                      FakeReply::json(200, QJsonObject {{"pending_recharges", QJsonArray {}}}));
        f.fake.script(
            "GET", "/admin/wallet-transactions",
            FakeReply::json(200,
                            QJsonObject {{"transactions",
                                          QJsonArray {QJsonObject {{"id", 5}, {"status", "confirmed"}}}}}));
        QCOMPARE(run(f.store->confirmRechargeRequest(f.store->branchStamp(), 5, QString("UTR1"))).value,
                 std::optional<bool>(true));
        QVERIFY(f.store->money().pendingRecharges.isEmpty());
        QCOMPARE(f.store->money().allWalletTransactions.at(0).status, QString("confirmed"));
    }
};

// Creates an application object without a GUI, which provides the event loop that the requests and
// the QTRY checks need. The generated moc code is included after it because the Q_OBJECT class is
// defined in a source file and not in a header.
QTEST_GUILESS_MAIN(StoreAdminMoneyTest)
#include "test_store_admin_money.moc"
