/*
 * Handles the administrator's money: student fees, wallet recharges and the ledger of income and
 * expenses. Each action sends one request and then runs the loaders of the lists it affects: the
 * dashboard for fees, the students or the pending recharges for wallets, the ledger for its
 * entries. No total or balance is worked out here; they are taken from the service's replies, so
 * the figures change with a reload and not with the action itself.
 */
#include "services/library_store.h"
#include "services/store_support.h"

namespace brevanta {

// --- loaders ---

QCoro::Task<void> LibraryStore::loadPendingRecharges()
{
    // The pending requests stay replaced when only the history fails.
    auto pending = store_support::runLoad(*this, m_api->adminGetPendingRecharges(),
                                          _into(&MoneyState::pendingRecharges),
                                          store_support::quietStep(store_support::plainLoad));
    // A failure here ends the load before the history is asked for, so allWalletTransactions keeps
    // its rows.
    if (!co_await pending)
        co_return;
    auto history = store_support::runLoad(*this, m_api->adminGetWalletTransactions(),
                                          _into(&MoneyState::allWalletTransactions));
    co_await history;
}

QCoro::Task<void> LibraryStore::loadExpenses()
{
    auto load = store_support::runLoad(*this, m_api->fetchExpenses(), [this](QJsonObject body) {
        // Entries and totals come from one reply, so the rows and the figures above them belong
        // together. body is moved into ledger and must not be read afterwards.
        const ApiService::ExpenseLedger ledger {std::move(body)};
        _assign(&MoneyState::expenses, ledger.entries());
        _assign(&MoneyState::totalIncome, ledger.totalIncome());
        _assign(&MoneyState::totalExpense, ledger.totalExpense());
        // Taken from the service as it stands and not computed as income minus expense, so the
        // service's own way of counting holds.
        _assign(&MoneyState::netBalance, ledger.netBalance());
    });
    co_await load;
}

// --- student fees and wallet ---

QCoro::Task<ActionOutcome> LibraryStore::collectFee(BranchStamp readFrom, FeeCollection fee)
{
    // Who still owes a fee is part of the dashboard reply, in studentsWithPendingFees, so that
    // loader is run. It also fetches the bookings and the seat change requests again.
    auto collect = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                            [&] { return m_api->adminCollectFee(fee); },
                                            store_support::noEdit, {[this] { return loadAdminDashboard(); }});
    co_return co_await collect;
}

QCoro::Task<ActionOutcome> LibraryStore::refundStudentFee(BranchStamp readFrom, int studentId,
                                                          std::optional<QString> reason, double amount)
{
    // A refund can show both in the overview's fee lists and in the students' own records, which
    // come from different requests, hence two loaders. An absent reason is passed on as an empty
    // optional.
    auto refund = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->refundStudentFee(studentId, reason, amount); }, store_support::noEdit,
        {[this] { return loadAdminDashboard(); }, [this] { return loadAdminStudents(); }});
    co_return co_await refund;
}

QCoro::Task<ActionOutcome> LibraryStore::manualRechargeStudent(BranchStamp readFrom, int studentId,
                                                               QString type, QString remarks, double amount)
{
    // The new balance reaches the screens through the students' reload.
    auto recharge
        = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                   [&] { return m_api->manualRecharge(studentId, type, remarks, amount); },
                                   store_support::noEdit, {[this] { return loadAdminStudents(); }});
    co_return co_await recharge;
}

// --- finance ledger ---

QCoro::Task<ActionOutcome> LibraryStore::addExpenseEntry(BranchStamp readFrom, OrderedJson fields)
{
    // Nothing is appended locally: the entry's id and its effect on the totals are known only to
    // the service, and loadExpenses brings both.
    auto add = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::New},
                                        [&] { return m_api->storeExpense(fields); }, store_support::noEdit,
                                        {[this] { return loadExpenses(); }});
    co_return co_await add;
}

// A changed entry can alter the totals as well as its own row, so the whole ledger is fetched
// again instead of one row being edited.
QCoro::Task<ActionOutcome> LibraryStore::updateExpenseEntry(BranchStamp readFrom, int entryId,
                                                            OrderedJson fields)
{
    auto update = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                           [&] { return m_api->updateExpense(entryId, fields); },
                                           store_support::noEdit, {[this] { return loadExpenses(); }});
    co_return co_await update;
}

// With entries 5, 6 and 8, deleting 6 leaves 5 and 8 at once. The totals are not lowered by the
// edit: they still count entry 6 until the reload replaces them together with the rows.
QCoro::Task<ActionOutcome> LibraryStore::deleteExpenseEntry(BranchStamp readFrom, int entryId)
{
    // The row goes at once, so the ledger does not show it while the reload runs.
    auto remove = store_support::runAction(
        *this, store_support::OnBranch {readFrom, BranchWrite::Existing},
        [&] { return m_api->deleteExpense(entryId); },
        [this, entryId] { _removeById(&MoneyState::expenses, entryId); },
        {[this] { return loadExpenses(); }});
    co_return co_await remove;
}

// --- wallet recharges ---

QCoro::Task<ActionOutcome> LibraryStore::confirmRechargeRequest(BranchStamp readFrom, int transactionId,
                                                                std::optional<QString> utrNumber)
{
    // The reload refills the pending requests first and the history after them, so a confirmed
    // request can leave the one and appear in the other. utrNumber may be empty and is passed on
    // that way.
    auto confirm
        = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                   [&] { return m_api->adminConfirmRecharge(transactionId, utrNumber); },
                                   store_support::noEdit, {[this] { return loadPendingRecharges(); }});
    co_return co_await confirm;
}

QCoro::Task<ActionOutcome> LibraryStore::rejectRechargeRequest(BranchStamp readFrom, int transactionId)
{
    // Rejecting needs no more than the id, and uses the same loader because a rejected request is
    // no longer pending either.
    auto reject
        = store_support::runAction(*this, store_support::OnBranch {readFrom, BranchWrite::Existing},
                                   [&] { return m_api->adminRejectRecharge(transactionId); },
                                   store_support::noEdit, {[this] { return loadPendingRecharges(); }});
    co_return co_await reject;
}

} // namespace brevanta
