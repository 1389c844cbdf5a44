#include "services/api_service.h"

namespace brevanta {

namespace {
QString expensePath(int entryId)
{
    return QStringLiteral("/admin/expenses/") + QString::number(entryId);
}

QString rechargePath(int transactionId, const QString &decision)
{
    return QStringLiteral("/admin/recharge-requests/") + QString::number(transactionId) + QLatin1Char('/')
        + decision;
}

QString studentPath(int studentId, const QString &operation)
{
    return QStringLiteral("/admin/students/") + QString::number(studentId) + QLatin1Char('/') + operation;
}
} // namespace

// --- finance ledger ---

namespace {
// A ledger total: 0 when absent or null; any other kind than a number is a malformed reply.
double ledgerTotal(const QJsonObject &body, const QString &key)
{
    const QJsonValue value = body.value(key);
    if (!isPresent(value))
        return 0.0;
    if (!value.isDouble())
        throw ApiError::transport(QStringLiteral("FormatException: \"%1\" is not a number").arg(key));
    return value.toDouble();
}
} // namespace

QList<ExpenseEntry> ApiService::ExpenseLedger::entries() const
{
    QList<ExpenseEntry> entries;
    for (const auto &object : _objectList(body, {QStringLiteral("expenses")}))
        entries.append(ExpenseEntry::fromJson(object));
    return entries;
}
double ApiService::ExpenseLedger::totalIncome() const
{
    return ledgerTotal(body, QStringLiteral("total_income"));
}
double ApiService::ExpenseLedger::totalExpense() const
{
    return ledgerTotal(body, QStringLiteral("total_expense"));
}
double ApiService::ExpenseLedger::netBalance() const
{
    return ledgerTotal(body, QStringLiteral("net_balance"));
}

QCoro::Task<QJsonObject> ApiService::fetchExpenses()
{
    const Response response = co_await _get(QStringLiteral("/admin/expenses"));
    co_return _mapShape(response, QStringLiteral("Failed to load expenses."));
}

QCoro::Task<QJsonObject> ApiService::storeExpense(OrderedJson entry)
{
    const Response response = co_await _post(QStringLiteral("/admin/expenses"), entry);
    _actionShape(response, QStringLiteral("Failed to add entry."), {201});
    co_return _bodyObject(response);
}

QCoro::Task<QJsonObject> ApiService::updateExpense(int entryId, OrderedJson entry)
{
    const Response response = co_await _put(expensePath(entryId), entry);
    _actionShape(response, QStringLiteral("Failed to update entry."));
    co_return _bodyObject(response);
}

QCoro::Task<void> ApiService::deleteExpense(int entryId)
{
    const Response response = co_await _delete(expensePath(entryId));
    _actionShape(response, QStringLiteral("Failed to delete entry."));
}

// --- wallet recharges ---

QCoro::Task<QList<WalletTransaction>> ApiService::adminGetPendingRecharges()
{
    Response response = co_await _getList(QStringLiteral("/admin/pending-recharges"));
    auto records
        = _listShapeOffThread<WalletTransaction>(std::move(response), {QStringLiteral("pending_recharges")},
                                                 QStringLiteral("Failed to load pending recharges."));
    co_return co_await std::move(records);
}

QCoro::Task<QList<WalletTransaction>> ApiService::adminGetWalletTransactions()
{
    Response response = co_await _getList(QStringLiteral("/admin/wallet-transactions"));
    auto records = _listShapeOffThread<WalletTransaction>(
        std::move(response), {QStringLiteral("transactions")},
        QStringLiteral("Failed to load wallet transactions history."));
    co_return co_await std::move(records);
}

QCoro::Task<void> ApiService::adminConfirmRecharge(int transactionId, std::optional<QString> utrNumber)
{
    const OrderedJson body {{QStringLiteral("utr_number"), jsonOrNull(utrNumber)}};
    const Response response = co_await _post(rechargePath(transactionId, QStringLiteral("confirm")), body);
    _actionShape(response, QStringLiteral("Failed to confirm transaction."));
}

QCoro::Task<void> ApiService::adminRejectRecharge(int transactionId)
{
    const Response response = co_await _post(rechargePath(transactionId, QStringLiteral("reject")));
    _actionShape(response, QStringLiteral("Failed to reject transaction."));
}

// --- student fees and wallet ---

QCoro::Task<QJsonObject> ApiService::adminCollectFee(FeeCollection fee)
{
    OrderedJson body {{QStringLiteral("amount"), fee.amount},
                      {QStringLiteral("payment_method"), fee.paymentMethod},
                      {QStringLiteral("months"), fee.months}};
    if (fee.notes)
        body.insert(QStringLiteral("notes"), *fee.notes);
    const Response response = co_await _post(studentPath(fee.studentId, QStringLiteral("collect-fee")), body);
    _actionShape(response, QStringLiteral("Fee collection failed."));
    co_return _bodyObject(response);
}

QCoro::Task<void> ApiService::refundStudentFee(int studentId, std::optional<QString> reason, double amount)
{
    OrderedJson body {{QStringLiteral("amount"), amount}};
    if (reason && !reason->isEmpty())
        body.insert(QStringLiteral("reason"), *reason);
    const Response response = co_await _post(studentPath(studentId, QStringLiteral("refund")), body);
    _actionShape(response, QStringLiteral("Failed to process fee refund."));
}

QCoro::Task<std::optional<double>> ApiService::manualRecharge(int studentId, QString type, QString remarks,
                                                              double amount)
{
    const OrderedJson body {{QStringLiteral("type"), type},
                            {QStringLiteral("amount"), amount},
                            {QStringLiteral("remarks"), remarks}};
    const Response response = co_await _post(studentPath(studentId, QStringLiteral("manual-recharge")), body);
    _actionShape(response, QStringLiteral("Manual recharge adjustment failed."));
    // The adjustment is made once the service says 200; a reply without a readable balance must
    // not make it look as if it had not been.
    try {
        co_return doubleOrNone(_bodyObject(response).value(QStringLiteral("balance")));
    } catch (const ApiError &) {
        co_return std::nullopt;
    }
}

} // namespace brevanta
