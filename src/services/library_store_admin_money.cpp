#include "services/library_store.h"
#include "services/store_support.h"

namespace brevanta {

using store_support::failAction;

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

// --- loaders ---

QCoro::Task<void> LibraryStore::loadPendingRecharges()
{
    const auto generation = sessionGeneration();
    try {
        auto pending = co_await api->adminGetPendingRecharges();
        if (!store_support::isCurrent(*this, generation, pending))
            co_return;
        store_support::putLoaded(*this, pendingRecharges, std::move(pending));
        auto all = co_await api->adminGetWalletTransactions();
        if (!store_support::isCurrent(*this, generation, all))
            co_return;
        store_support::putLoaded(*this, allWalletTransactions, std::move(all));
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
        co_return;
    }
    notifyListeners();
}

QCoro::Task<void> LibraryStore::loadExpenses()
{
    const auto generation = sessionGeneration();
    try {
        const QJsonObject body = co_await api->fetchExpenses();
        if (sessionGeneration() != generation)
            co_return;
        QList<ExpenseEntry> entries;
        for (const auto &object : ApiService::_objectList(body, {QStringLiteral("expenses")}))
            entries.append(ExpenseEntry::fromJson(object));
        expenses = std::move(entries);
        totalIncome = ledgerTotal(body, QStringLiteral("total_income"));
        totalExpense = ledgerTotal(body, QStringLiteral("total_expense"));
        netBalance = ledgerTotal(body, QStringLiteral("net_balance"));
    } catch (const ApiError &error) {
        if (sessionGeneration() == generation)
            setErrorMessage(error.textForm());
        co_return;
    }
    notifyListeners();
}

// --- student fees and wallet ---

QCoro::Task<bool> LibraryStore::collectFee(int studentId, double amount, QString paymentMethod, int months,
                                           std::optional<QString> notes)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminCollectFee(months, notes, paymentMethod, studentId, amount);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminDashboard();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::refundStudentFee(int studentId, std::optional<QString> reason, double amount)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->refundStudentFee(studentId, reason, amount);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminDashboard();
    if (sessionGeneration() == generation)
        co_await loadAdminStudents();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::manualRechargeStudent(int studentId, QString type, QString remarks,
                                                      double amount)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        // The new balance reaches the screens through the students' reload.
        co_await api->manualRecharge(studentId, type, remarks, amount);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadAdminStudents();
    _setLoading(false);
    co_return true;
}

// --- finance ledger ---

QCoro::Task<bool> LibraryStore::addExpenseEntry(OrderedJson fields)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->storeExpense(fields);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadExpenses();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::updateExpenseEntry(int entryId, OrderedJson fields)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->updateExpense(entryId, fields);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadExpenses();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::deleteExpenseEntry(int entryId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->deleteExpense(entryId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation) {
        // The row goes at once, so the ledger does not show it while the reload runs.
        store_support::removeById(expenses, entryId);
        co_await loadExpenses();
    }
    _setLoading(false);
    co_return true;
}

// --- wallet recharges ---

QCoro::Task<bool> LibraryStore::confirmRechargeRequest(int transactionId, std::optional<QString> utrNumber)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminConfirmRecharge(transactionId, utrNumber);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadPendingRecharges();
    _setLoading(false);
    co_return true;
}

QCoro::Task<bool> LibraryStore::rejectRechargeRequest(int transactionId)
{
    const auto generation = sessionGeneration();
    _setLoading(true);
    try {
        co_await api->adminRejectRecharge(transactionId);
    } catch (const ApiError &error) {
        co_return failAction(*this, generation, error);
    }
    if (sessionGeneration() == generation)
        co_await loadPendingRecharges();
    _setLoading(false);
    co_return true;
}

} // namespace brevanta
