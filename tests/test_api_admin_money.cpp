/*
 * Checks the admin calls of ApiService that deal with money: ledger entries, wallet recharges,
 * fees, refunds and manual adjustments. moneyCases describes the endpoints as table rows and the
 * class passes them to its base. The slots below then look closer at replies and bodies, scripting
 * m_fake before each new route is called and reading the recorded request afterwards. Much of the
 * detail concerns absent values, which are sent as null, sent as an empty string or left out,
 * depending on the call.
 */
#include "services/api_service.h"
#include "support/endpoint_cases.h"
#include "support/test_env.h"

#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

// Makes the type known to QVariant so that it can serve as a column in manualRechargeBalance_data
// and be fetched again. The macro has to stand at global scope, outside any namespace.
Q_DECLARE_METATYPE(std::optional<double>)

namespace {
// Holds one complete entry whose keys match entryKeys in moneyCases, in the same order. notes is
// an explicit null, so that a call which dropped null members on the way would be noticed when the
// sent body is compared.
OrderedJson ledgerEntry()
{
    return OrderedJson {{QStringLiteral("type"), QStringLiteral("expense")},
                        {QStringLiteral("title"), QStringLiteral("Electricity")},
                        {QStringLiteral("category"), QStringLiteral("utilities")},
                        {QStringLiteral("amount"), 1250.5},
                        {QStringLiteral("date"), QStringLiteral("2024-03-05")},
                        {QStringLiteral("payment_mode"), QStringLiteral("upi")},
                        {QStringLiteral("reference_no"), QStringLiteral("R-1")},
                        {QStringLiteral("notes"), QJsonValue::Null}};
}

QList<EndpointCase> moneyCases()
{
    // Storing and updating send the same entry, so both rows share this list. It has to change
    // together with ledgerEntry.
    const QStringList entryKeys {"type", "title",        "category",     "amount",
                                 "date", "payment_mode", "reference_no", "notes"};
    QList<EndpointCase> cases;
    cases << EndpointCase {"expenses",
                           "GET",
                           "/admin/expenses",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load expenses.",
                           false,
                           [](ApiService &api) { return discardResult(api.fetchExpenses()); }};
    // Storing lists 201 as its status, where updating the same kind of entry lists 200. The
    // scripted replies further down follow that difference.
    cases << EndpointCase {"store expense",
                           "POST",
                           "/admin/expenses",
                           "",
                           entryKeys,
                           {},
                           {201},
                           {},
                           "Failed to add entry.",
                           true,
                           [](ApiService &api) { return discardResult(api.storeExpense(ledgerEntry())); }};
    cases << EndpointCase {
        "update expense",
        "PUT",
        "/admin/expenses/12",
        "",
        entryKeys,
        {},
        {200},
        {},
        "Failed to update entry.",
        true,
        [](ApiService &api) { return discardResult(api.updateExpense(12, ledgerEntry())); }};
    cases << EndpointCase {"delete expense",
                           "DELETE",
                           "/admin/expenses/12",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to delete entry.",
                           true,
                           [](ApiService &api) { return api.deleteExpense(12); }};
    cases << EndpointCase {"pending recharges",
                           "GET",
                           "/admin/pending-recharges",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load pending recharges.",
                           false,
                           [](ApiService &api) { return discardResult(api.adminGetPendingRecharges()); }};
    cases << EndpointCase {"wallet transactions",
                           "GET",
                           "/admin/wallet-transactions",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to load wallet transactions history.",
                           false,
                           [](ApiService &api) { return discardResult(api.adminGetWalletTransactions()); }};
    // This row gives the key utr_number and also the value belonging to it, which has to agree
    // with the argument in the lambda. Rejecting, in the next row, names no body keys.
    cases << EndpointCase {"confirm recharge",
                           "POST",
                           "/admin/recharge-requests/33/confirm",
                           "",
                           {"utr_number"},
                           {{"utr_number", "UTR123"}},
                           {200},
                           {},
                           "Failed to confirm transaction.",
                           true,
                           [](ApiService &api) { return api.adminConfirmRecharge(33, QString("UTR123")); }};
    cases << EndpointCase {"reject recharge",
                           "POST",
                           "/admin/recharge-requests/33/reject",
                           "",
                           {},
                           {},
                           {200},
                           {},
                           "Failed to reject transaction.",
                           true,
                           [](ApiService &api) { return api.adminRejectRecharge(33); }};
    // The notes are filled in so that all four keys are sent; optionalBodyKeys shows that unset
    // notes drop out of the body. The student id 7 goes into the path and is not repeated among
    // the keys.
    cases << EndpointCase {"collect fee",
                           "POST",
                           "/admin/students/7/collect-fee",
                           "",
                           {"amount", "payment_method", "months", "notes"},
                           {},
                           {200},
                           {},
                           "Fee collection failed.",
                           true,
                           [](ApiService &api) {
                               return discardResult(api.adminCollectFee({.studentId = 7,
                                                                         .amount = 1500,
                                                                         .paymentMethod = "cash",
                                                                         .months = 2,
                                                                         .notes = QString("March")}));
                           }};
    // The argument order differs from the body: the call takes the reason before the amount, while
    // the body keys begin with the amount. The reason must not be empty here, since an empty one
    // is left out.
    cases << EndpointCase {
        "refund",
        "POST",
        "/admin/students/7/refund",
        "",
        {"amount", "reason"},
        {},
        {200},
        {},
        "Failed to process fee refund.",
        true,
        [](ApiService &api) { return api.refundStudentFee(7, QString("Left early"), 500); }};
    // Here too the remarks come before the amount in the call and after it in the body, so "Cash
    // at desk" is the remark and 200 the amount.
    cases << EndpointCase {
        "manual recharge",
        "POST",
        "/admin/students/7/manual-recharge",
        "",
        {"type", "amount", "remarks"},
        {},
        {200},
        {},
        "Manual recharge adjustment failed.",
        true,
        [](ApiService &api) { return discardResult(api.manualRecharge(7, "credit", "Cash at desk", 200)); }};
    return cases;
}
} // namespace

class ApiAdminMoneyTest : public EndpointTableTest
{
    Q_OBJECT
public:
    ApiAdminMoneyTest()
        : EndpointTableTest(moneyCases())
    { }

private slots:
    // Runs before each test function and each data row. m_fake is shared, so replies and requests
    // left from an earlier one would otherwise mix with the next.
    void init()
    {
        m_fake.clearScripts();
        m_fake.clearRequests();
    }

    void ledgerEntriesAreSentUnchangedAndRepliesReturned()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        const QJsonObject created {{"message", "Added"}, {"expense", QJsonObject {{"id", 91}}}};
        m_fake.script("POST", "/admin/expenses", FakeReply::json(201, created));
        const auto stored = run(api.storeExpense(ledgerEntry()));
        QCOMPARE(stored.value, std::optional<QJsonObject>(created));
        const auto request = m_fake.lastRequest("POST", "/admin/expenses");
        // Both sides are QJsonObject values, so key order plays no part in this comparison. It
        // does prove that the null notes and the fractional amount of 1250.5 reach the service
        // unaltered.
        QCOMPARE(request->json(), ledgerEntry().toObject());

        const QJsonObject updated {{"message", "Updated"}};
        m_fake.script("PUT", "/admin/expenses/4", FakeReply::json(200, updated));
        QCOMPARE(run(api.updateExpense(4, ledgerEntry())).value, std::optional<QJsonObject>(updated));

        const QJsonObject ledger {{"expenses", QJsonArray {}}, {"total_income", 10}};
        m_fake.script("GET", "/admin/expenses", FakeReply::json(200, ledger));
        QCOMPARE(run(api.fetchExpenses()).value, std::optional<QJsonObject>(ledger));
        // A 200 that is not a JSON object is a malformed reply, not the fixed text.
        m_fake.clearScripts();
        // The list is valid JSON with status 200, but the call hands back an object and has
        // nothing to build it from. The earlier ledger reply was cleared first, because it would
        // still be held for this route.
        m_fake.script("GET", "/admin/expenses", FakeReply::raw(200, "[1]", "application/json"));
        const auto malformed = run(api.fetchExpenses());
        QVERIFY(malformed.error && !malformed.error->isServiceFailure());
    }

    void rechargeLists()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        // The entries vary on purpose: one amount is the text "300" and has to be read as 300.0,
        // the other is a number. Each entry also lacks a key that the other has, and neither gap
        // may fail the list.
        const QJsonArray pending {QJsonObject {{"id", 5}, {"amount", "300"}, {"student_name", "Asha"}},
                                  QJsonObject {{"id", 6}, {"amount", 150}, {"utr_number", "U-6"}}};
        m_fake.script("GET", "/admin/pending-recharges",
                      FakeReply::json(200, QJsonObject {{"pending_recharges", pending}}));
        const auto list = run(api.adminGetPendingRecharges());
        QVERIFY(list.value);
        QCOMPARE(list.value->size(), 2);
        QCOMPARE(list.value->at(0).amount, 300.0);
        QCOMPARE(list.value->at(0).studentName, std::optional<QString>("Asha"));
        QCOMPARE(list.value->at(1).utrNumber, std::optional<QString>("U-6"));

        // A null list is read as an empty one and the call succeeds. The text "none" in the same
        // place, scripted next, is an error instead, and not a service failure.
        m_fake.script("GET", "/admin/wallet-transactions",
                      FakeReply::json(200, QJsonObject {{"transactions", QJsonValue::Null}}));
        QCOMPARE(run(api.adminGetWalletTransactions()).value,
                 std::optional<QList<WalletTransaction>>(QList<WalletTransaction> {}));
        m_fake.clearScripts();
        m_fake.script("GET", "/admin/wallet-transactions",
                      FakeReply::json(200, QJsonObject {{"transactions", "none"}}));
        const auto wrongKind = run(api.adminGetWalletTransactions());
        QVERIFY(wrongKind.error && !wrongKind.error->isServiceFailure());
    }

    void optionalBodyKeys()
    {
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/admin/recharge-requests/8/confirm", FakeReply::json(200, QJsonObject {}));
        QVERIFY(!run(api.adminConfirmRecharge(8, std::nullopt)).error);
        auto request = m_fake.lastRequest("POST", "/admin/recharge-requests/8/confirm");
        // A missing UTR number is sent as an explicit null and the key stays. This differs from
        // the notes and the refund reason below, which vanish when unset.
        QCOMPARE(request->body, QByteArray(R"({"utr_number":null})"));

        m_fake.script("POST", "/admin/students/3/collect-fee",
                      FakeReply::json(200, QJsonObject {{"ok", true}}));
        const auto collected = run(api.adminCollectFee(
            {.studentId = 3, .amount = 2400, .paymentMethod = "upi", .months = 3, .notes = std::nullopt}));
        QCOMPARE(collected.value, std::optional<QJsonObject>(QJsonObject {{"ok", true}}));
        request = m_fake.lastRequest("POST", "/admin/students/3/collect-fee");
        // Unset notes leave no key behind. The whole amount is written as 2400 without a decimal
        // part, while the 99.5 in the next call keeps its fraction.
        QCOMPARE(request->body, QByteArray(R"({"amount":2400,"payment_method":"upi","months":3})"));
        // Answered by the reply scripted for the previous call, which is still in place. Empty
        // notes count as given and are sent as "", so a caller that wants the key left out has to
        // pass std::nullopt.
        QVERIFY(!run(api.adminCollectFee({.studentId = 3,
                                          .amount = 99.5,
                                          .paymentMethod = "cash",
                                          .months = 1,
                                          .notes = QString("")}))
                     .error);
        request = m_fake.lastRequest("POST", "/admin/students/3/collect-fee");
        QCOMPARE(request->body,
                 QByteArray(R"({"amount":99.5,"payment_method":"cash","months":1,"notes":""})"));

        m_fake.script("POST", "/admin/students/3/refund", FakeReply::json(200, QJsonObject {}));
        // For a refund an empty reason and an unset one come to the same: both bodies hold the
        // amount alone. That is unlike collecting a fee, where empty notes are kept.
        QVERIFY(!run(api.refundStudentFee(3, QString(""), 100)).error);
        QCOMPARE(m_fake.lastRequest("POST", "/admin/students/3/refund")->body,
                 QByteArray(R"({"amount":100})"));
        QVERIFY(!run(api.refundStudentFee(3, std::nullopt, 100)).error);
        QCOMPARE(m_fake.lastRequest("POST", "/admin/students/3/refund")->jsonKeys(), QStringList {"amount"});
    }

    void manualRechargeBalance_data()
    {
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<std::optional<double>>("balance");
        // The first three rows have a readable balance. A number and its text form both give
        // 250.5, and a negative balance passes through as -40 without being cut off at zero.
        QTest::newRow("number") << QByteArray(R"({"balance":250.5})") << std::optional<double>(250.5);
        QTest::newRow("text of a number")
            << QByteArray(R"({"balance":"250.5"})") << std::optional<double>(250.5);
        QTest::newRow("negative") << QByteArray(R"({"balance":-40})") << std::optional<double>(-40);
        // The adjustment was made: a reply without a readable balance must not report a failure.
        QTest::newRow("missing") << QByteArray(R"({"message":"Done"})") << std::optional<double>();
        QTest::newRow("not numeric") << QByteArray(R"({"balance":"n/a"})") << std::optional<double>();
        // The body is not JSON at all, yet with status 200 the call still succeeds and just leaves
        // the balance unset. fetchExpenses treats an unusable 200 as an error instead.
        QTest::newRow("not json") << QByteArray("OK") << std::optional<double>();
    }
    void manualRechargeBalance()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<double>, balance);
        ApiService api(m_fake.baseUrl(), QStringLiteral("tok"));
        m_fake.script("POST", "/admin/students/9/manual-recharge",
                      FakeReply::raw(200, body, "application/json"));
        // The empty remark is passed on purpose: the body checked at the end has to hold
        // "remarks":"" and not drop the key.
        const auto outcome = run(api.manualRecharge(9, "debit", "", 40));
        QVERIFY2(!outcome.error, qPrintable(outcome.errorText()));
        // The value is an optional inside an optional. The check for an error above comes first,
        // so the outer one can be dereferenced here; the inner one is what the rows describe, set
        // or unset.
        QCOMPARE(*outcome.value, balance);
        QCOMPARE(m_fake.lastRequest("POST", "/admin/students/9/manual-recharge")->body,
                 QByteArray(R"({"type":"debit","amount":40,"remarks":""})"));
    }
};

// Needs no display, since the slots run under a QCoreApplication. The .moc include below must
// stay, as the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(ApiAdminMoneyTest)
#include "test_api_admin_money.moc"
