#pragma once

#include "models/models.h"
#include "views/dashboard_frame.h"

#include <QList>

class QLabel;
class QVBoxLayout;

namespace brevanta {

class LibraryStore;
class StatCard;
class StatusBadge;
class StudentDashboard;

// Opens an address in the system's browser; nothing is shown either way, and it never fails.
void _openPrintPdfUrl(const QString &url);

// The student's receipts: the total paid, the current seat and the membership's validity; a receipt
// card per booking with its printable page and PDF; and the history of fee payments and wallet
// transactions with their approval. Everything is read from the store on each rebuild.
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
    static bool feesClear(const LibraryStore &store);

private:
    void rebuildBookings();
    void rebuildTransactions();

    LibraryStore *m_store;
    StudentDashboard *m_dashboard;
    StatCard *m_total;
    StatCard *m_seat;
    StatCard *m_validity;
    StatusBadge *m_receiptCount;
    QWidget *m_noBookings;
    QWidget *m_bookingList;
    QVBoxLayout *m_bookingLayout;
    QList<Booking> m_shownBookings;
    QWidget *m_noTransactions;
    QWidget *m_transactionList;
    QVBoxLayout *m_transactionLayout;
    QList<WalletTransaction> m_shownTransactions;
};

} // namespace brevanta
