#pragma once

#include "models/ledger.h"
#include "views/dashboard_frame.h"

#include <QCoroTask>
#include <QPointer>

class QLabel;

namespace brevanta {

class FigureCard;
class RecordList;
struct RecordRow;

// How the ledger tells income and expense apart: only the exact type "income" is income.
bool isIncomeEntry(const ExpenseEntry &entry);
// "+₹120.50" or "-₹9000".
QString signedEntryAmount(const ExpenseEntry &entry);

// The finance ledger: its three totals and its entries, with the dialogs that add, show, edit and
// delete them.
class FinanceTab : public DashboardTab
{
    Q_OBJECT
public:
    explicit FinanceTab(LibraryStore *store, QWidget *parent = nullptr);

    bool fillsViewport() const override { return true; }
    void rebuild() override;

    RecordList *entryList() const { return m_list; }

    static RecordRow entryRow(const ExpenseEntry &entry);

    void _showAddExpenseDialog(const QString &type);
    void _showEditExpenseDialog(const ExpenseEntry &entry);
    void _showViewExpenseDialog(const ExpenseEntry &entry);
    QCoro::Task<> _deleteEntry(ExpenseEntry entry);

private:
    void onAction(const QString &key, const QString &actionId);
    void showEntryDialog(std::optional<ExpenseEntry> entry, const QString &type);
    QWidget *_buildExpenseSummaryCard();

    LibraryStore *m_store;
    FigureCard *m_income = nullptr;
    FigureCard *m_expense = nullptr;
    FigureCard *m_net = nullptr;
    RecordList *m_list;
};

} // namespace brevanta
