#include "services/api_service.h"
#include "support/test_env.h"

#include <QtTest>

using namespace brevanta;
using namespace brevanta::testing;

Q_DECLARE_METATYPE(std::optional<double>)

namespace {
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

// Calls one endpoint of the family with fixed arguments.
QCoro::Task<void> callEndpoint(ApiService *api, QString op)
{
    if (op == "fetchExpenses")
        co_await api->fetchExpenses();
    else if (op == "storeExpense")
        co_await api->storeExpense(ledgerEntry());
    else if (op == "updateExpense")
        co_await api->updateExpense(12, ledgerEntry());
    else if (op == "deleteExpense")
        co_await api->deleteExpense(12);
    else if (op == "adminGetPendingRecharges")
        co_await api->adminGetPendingRecharges();
    else if (op == "adminGetWalletTransactions")
        co_await api->adminGetWalletTransactions();
    else if (op == "adminConfirmRecharge")
        co_await api->adminConfirmRecharge(33, QString("UTR123"));
    else if (op == "adminRejectRecharge")
        co_await api->adminRejectRecharge(33);
    else if (op == "adminCollectFee")
        co_await api->adminCollectFee(2, QString("March"), "cash", 7, 1500);
    else if (op == "refundStudentFee")
        co_await api->refundStudentFee(7, QString("Left early"), 500);
    else if (op == "manualRecharge")
        co_await api->manualRecharge(7, "credit", "Cash at desk", 200);
    else
        qFatal("unknown endpoint %s", qPrintable(op));
}
} // namespace

class ApiAdminMoneyTest : public QObject
{
    Q_OBJECT
private slots:
    void init()
    {
        m_fake.clearScripts();
        m_fake.clearRequests();
    }

    void endpoints_data()
    {
        QTest::addColumn<QString>("op");
        QTest::addColumn<QString>("method");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QStringList>("keys");
        QTest::addColumn<int>("success");
        QTest::addColumn<int>("otherSuccess"); // a 2xx status that must still fail
        QTest::addColumn<QString>("fixedText");
        QTest::addColumn<bool>("readsMessage");

        const QStringList entryKeys {"type", "title",        "category",     "amount",
                                     "date", "payment_mode", "reference_no", "notes"};
        QTest::newRow("fetchExpenses")
            << "fetchExpenses"
            << "GET"
            << "/admin/expenses" << QStringList {} << 200 << 201 << "Failed to load expenses." << false;
        QTest::newRow("storeExpense")
            << "storeExpense"
            << "POST"
            << "/admin/expenses" << entryKeys << 201 << 200 << "Failed to add entry." << true;
        QTest::newRow("updateExpense")
            << "updateExpense"
            << "PUT"
            << "/admin/expenses/12" << entryKeys << 200 << 201 << "Failed to update entry." << true;
        QTest::newRow("deleteExpense")
            << "deleteExpense"
            << "DELETE"
            << "/admin/expenses/12" << QStringList {} << 200 << 202 << "Failed to delete entry." << true;
        QTest::newRow("pendingRecharges") << "adminGetPendingRecharges"
                                          << "GET"
                                          << "/admin/pending-recharges" << QStringList {} << 200 << 201
                                          << "Failed to load pending recharges." << false;
        QTest::newRow("walletTransactions") << "adminGetWalletTransactions"
                                            << "GET"
                                            << "/admin/wallet-transactions" << QStringList {} << 200 << 201
                                            << "Failed to load wallet transactions history." << false;
        QTest::newRow("confirmRecharge")
            << "adminConfirmRecharge"
            << "POST"
            << "/admin/recharge-requests/33/confirm" << QStringList {"utr_number"} << 200 << 201
            << "Failed to confirm transaction." << true;
        QTest::newRow("rejectRecharge") << "adminRejectRecharge"
                                        << "POST"
                                        << "/admin/recharge-requests/33/reject" << QStringList {} << 200
                                        << 202 << "Failed to reject transaction." << true;
        QTest::newRow("collectFee") << "adminCollectFee"
                                    << "POST"
                                    << "/admin/students/7/collect-fee"
                                    << QStringList {"amount", "payment_method", "months", "notes"} << 200
                                    << 201 << "Fee collection failed." << true;
        QTest::newRow("refund") << "refundStudentFee"
                                << "POST"
                                << "/admin/students/7/refund" << QStringList {"amount", "reason"} << 200
                                << 201 << "Failed to process fee refund." << true;
        QTest::newRow("manualRecharge")
            << "manualRecharge"
            << "POST"
            << "/admin/students/7/manual-recharge" << QStringList {"type", "amount", "remarks"} << 200 << 201
            << "Manual recharge adjustment failed." << true;
    }
    void endpoints()
    {
        QFETCH(QString, op);
        QFETCH(QString, method);
        QFETCH(QString, path);
        QFETCH(QStringList, keys);
        QFETCH(int, success);
        QFETCH(int, otherSuccess);
        QFETCH(QString, fixedText);
        QFETCH(bool, readsMessage);
        ApiService api(m_fake.baseUrl(), QString("tok-a"));

        m_fake.script(method, path, FakeReply::json(success, QJsonObject {}));
        const auto ok = run(callEndpoint(&api, op));
        QVERIFY2(!ok.error, qPrintable(ok.errorText()));
        const auto request = m_fake.lastRequest(method, path);
        QVERIFY(request);
        QCOMPARE(m_fake.requests().size(), 1);
        QVERIFY(request->query.isEmpty());
        QCOMPARE(request->jsonKeys(), keys);
        QCOMPARE(request->header("accept"), QByteArray("application/json"));
        QCOMPARE(request->header("authorization"), QByteArray("Bearer tok-a"));
        QVERIFY(request->header("content-type").startsWith("application/json"));
        if (keys.isEmpty())
            QVERIFY(request->body.isEmpty());

        struct Failure
        {
            int status;
            QJsonObject body;
            QString expected;
        };
        const QList<Failure> failures {
            {otherSuccess, QJsonObject {{"message", "Refused here"}},
             readsMessage ? "Refused here" : fixedText},
            {422, QJsonObject {{"message", ""}}, readsMessage ? "" : fixedText},
            {500, QJsonObject {{"message", QJsonValue::Null}}, fixedText},
            {404, QJsonObject {}, fixedText},
        };
        for (const auto &failure : failures) {
            m_fake.clearScripts();
            m_fake.script(method, path, FakeReply::json(failure.status, failure.body));
            const auto outcome = run(callEndpoint(&api, op));
            QVERIFY2(outcome.error, qPrintable(QString::number(failure.status)));
            QVERIFY(outcome.error->isServiceFailure());
            QCOMPARE(outcome.error->message(), failure.expected);
        }

        // A failure page that is not JSON: the reader's own text where the message is read, the
        // fixed text where it is not.
        m_fake.clearScripts();
        m_fake.script(method, path, FakeReply::raw(502, "<html><title>Bad Gateway</title></html>"));
        const auto html = run(callEndpoint(&api, op));
        QVERIFY(html.error);
        QCOMPARE(html.error->isServiceFailure(), !readsMessage);
        if (!readsMessage)
            QCOMPARE(html.error->message(), fixedText);
    }

    void ledgerEntriesAreSentUnchangedAndRepliesReturned()
    {
        ApiService api(m_fake.baseUrl());
        const QJsonObject created {{"message", "Added"}, {"expense", QJsonObject {{"id", 91}}}};
        m_fake.script("POST", "/admin/expenses", FakeReply::json(201, created));
        const auto stored = run(api.storeExpense(ledgerEntry()));
        QCOMPARE(stored.value, std::optional<QJsonObject>(created));
        const auto request = m_fake.lastRequest("POST", "/admin/expenses");
        QCOMPARE(request->json(), ledgerEntry().toObject());

        const QJsonObject updated {{"message", "Updated"}};
        m_fake.script("PUT", "/admin/expenses/4", FakeReply::json(200, updated));
        QCOMPARE(run(api.updateExpense(4, ledgerEntry())).value, std::optional<QJsonObject>(updated));

        const QJsonObject ledger {{"expenses", QJsonArray {}}, {"total_income", 10}};
        m_fake.script("GET", "/admin/expenses", FakeReply::json(200, ledger));
        QCOMPARE(run(api.fetchExpenses()).value, std::optional<QJsonObject>(ledger));
        // A 200 that is not a JSON object is a malformed reply, not the fixed text.
        m_fake.clearScripts();
        m_fake.script("GET", "/admin/expenses", FakeReply::raw(200, "[1]", "application/json"));
        const auto malformed = run(api.fetchExpenses());
        QVERIFY(malformed.error && !malformed.error->isServiceFailure());
    }

    void rechargeLists()
    {
        ApiService api(m_fake.baseUrl());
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
        ApiService api(m_fake.baseUrl());
        m_fake.script("POST", "/admin/recharge-requests/8/confirm", FakeReply::json(200, QJsonObject {}));
        QVERIFY(!run(api.adminConfirmRecharge(8, std::nullopt)).error);
        auto request = m_fake.lastRequest("POST", "/admin/recharge-requests/8/confirm");
        QCOMPARE(request->body, QByteArray(R"({"utr_number":null})"));

        m_fake.script("POST", "/admin/students/3/collect-fee",
                      FakeReply::json(200, QJsonObject {{"ok", true}}));
        const auto collected = run(api.adminCollectFee(3, std::nullopt, "upi", 3, 2400));
        QCOMPARE(collected.value, std::optional<QJsonObject>(QJsonObject {{"ok", true}}));
        request = m_fake.lastRequest("POST", "/admin/students/3/collect-fee");
        QCOMPARE(request->body, QByteArray(R"({"amount":2400,"payment_method":"upi","months":3})"));
        QVERIFY(!run(api.adminCollectFee(1, QString(""), "cash", 3, 99.5)).error);
        request = m_fake.lastRequest("POST", "/admin/students/3/collect-fee");
        QCOMPARE(request->body,
                 QByteArray(R"({"amount":99.5,"payment_method":"cash","months":1,"notes":""})"));

        m_fake.script("POST", "/admin/students/3/refund", FakeReply::json(200, QJsonObject {}));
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
        QTest::newRow("number") << QByteArray(R"({"balance":250.5})") << std::optional<double>(250.5);
        QTest::newRow("text of a number")
            << QByteArray(R"({"balance":"250.5"})") << std::optional<double>(250.5);
        QTest::newRow("negative") << QByteArray(R"({"balance":-40})") << std::optional<double>(-40);
        // The adjustment was made: a reply without a readable balance must not report a failure.
        QTest::newRow("missing") << QByteArray(R"({"message":"Done"})") << std::optional<double>();
        QTest::newRow("not numeric") << QByteArray(R"({"balance":"n/a"})") << std::optional<double>();
        QTest::newRow("not json") << QByteArray("OK") << std::optional<double>();
    }
    void manualRechargeBalance()
    {
        QFETCH(QByteArray, body);
        QFETCH(std::optional<double>, balance);
        ApiService api(m_fake.baseUrl());
        m_fake.script("POST", "/admin/students/9/manual-recharge",
                      FakeReply::raw(200, body, "application/json"));
        const auto outcome = run(api.manualRecharge(9, "debit", "", 40));
        QVERIFY2(!outcome.error, qPrintable(outcome.errorText()));
        QCOMPARE(*outcome.value, balance);
        QCOMPARE(m_fake.lastRequest("POST", "/admin/students/9/manual-recharge")->body,
                 QByteArray(R"({"type":"debit","amount":40,"remarks":""})"));
    }

private:
    FakeService m_fake;
};

QTEST_GUILESS_MAIN(ApiAdminMoneyTest)
#include "test_api_admin_money.moc"
