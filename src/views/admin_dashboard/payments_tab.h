#pragma once

#include "models/ledger.h"
#include "views/dashboard_frame.h"

#include <QList>
#include <QPointer>
#include <QString>

#include <optional>

class QLabel;
class QScrollArea;
class QStackedWidget;

namespace brevanta {

class AdminDashboard;
class KeyedWidgetList;
class LibraryStore;
class RecordTable;
class SegmentedBar;
class StatusBadge;

// Tab 12: pending fee payments and recharges to approve with a UTR or deny, and the history of every
// wallet transaction of the branch, in two sub-views.
class PaymentsTab : public DashboardTab
{
    Q_OBJECT
public:
    explicit PaymentsTab(AdminDashboard *dashboard);

    void rebuild() override;
    bool fillsViewport() const override { return true; }

private:
    void chooseSubTab(int index);
    void rebuildApprovals();
    void rebuildTransactions();

    QPointer<AdminDashboard> m_dashboard;
    LibraryStore *m_store;
    StatusBadge *m_pendingBadge;
    SegmentedBar *m_switch;
    QStackedWidget *m_views;
    QScrollArea *m_approvalsScroll;
    QWidget *m_approvalsEmpty;
    KeyedWidgetList *m_cards;
    RecordTable *m_table;
    std::optional<QList<WalletTransaction>> m_shownTransactions;
};

} // namespace brevanta
