#pragma once

#include "models/models.h"
#include "views/dashboard_frame.h"

#include <QHash>
#include <QList>

class QLabel;
class QVBoxLayout;

namespace brevanta {

class KeyedWidgetList;
class LibraryStore;
class StoreReader;
class RecordList;
struct RecordRow;
class StatCard;
class StatusBadge;
class StudentDashboard;

// Opens an address in the system's browser; nothing is shown either way, and it never fails.
void _openPrintPdfUrl(const QString &url);

// The student's receipts: the total paid, the current seat and the membership's validity; a receipt
// card per booking with its printable page and PDF; and the history of fee payments and wallet
// transactions with their approval. It follows the student's data in the store; after a payment or an
// approval changes the dashboard's data, it loads its lists again.
class ReceiptsTab : public DashboardTab
{
    Q_OBJECT
public:
    static constexpr int cardsSideBySideFrom = 600;
    static constexpr int buttonsSideBySideFrom = 340;

    ReceiptsTab(LibraryStore *store, StudentDashboard *dashboard, QWidget *parent = nullptr);

    void rebuild() override;

    // The rupees paid: confirmed and approved credits, or, when they come to 0, the fees of every
    // booking.
    static double totalDeposited(const QList<WalletTransaction> &transactions,
                                 const QList<Booking> &bookings);
    // A booking's fee: its plan price, else its plan's price, else 0.
    static double bookingFee(const Booking &booking);
    static bool feesClear(const StoreReader &store);
    // The rows of the payment history, keyed by the transaction's id (by its position when it has none).
    static QList<RecordRow> transactionRows(const QList<WalletTransaction> &transactions);
    static QString transactionKey(const WalletTransaction &transaction, int position);
    static constexpr const char *slipAction = "slip";

    RecordList *transactionList() const { return m_transactions; }

protected:
    void storeChanged(StoreAreas areas) override;

private:
    void rebuildBookings();
    void ensureLists();
    void rebuildTransactions();
    void onTransactionAction(const QString &key, const QString &actionId);

    LibraryStore *m_store;
    StudentDashboard *m_dashboard;
    StatCard *m_total;
    StatCard *m_seat;
    StatCard *m_validity;
    StatusBadge *m_receiptCount;
    QWidget *m_noBookings;
    QWidget *m_bookingsLoading;
    KeyedWidgetList *m_bookingList;
    QList<Booking> m_shownBookings;
    RecordList *m_transactions;
    QList<WalletTransaction> m_shownTransactions;
    QHash<QString, QString> m_slipAddresses;
    bool m_transactionsBuilt = false;
};

} // namespace brevanta
