#pragma once

#include "models/models.h"
#include "platform/online_checkout.h"
#include "views/dashboard_frame.h"
#include "views/nav_item.h"

#include <QCoroTask>
#include <QPointer>

#include <functional>
#include <optional>

namespace brevanta {

class CheckoutPageDialog;
class BusyButton;
class SeatChangeSheet;

// Everything a signed-in student sees beside the home layout's navigation: eight tabs, one shown at a
// time, in the order of the student's navigation list. The tab changes when the home layout passes a
// new selected index or when a control inside a tab jumps to another tab.
class StudentDashboard : public DashboardFrame
{
    Q_OBJECT
public:
    static constexpr int tabTotal = 8;
    // Wider windows cap the content at this width.
    static constexpr int wideBreakpoint = 900;
    static constexpr int maxContentWidth = 1100;

    // One tab: its navigation item, the load of its first showing (and of a pull-to-refresh) and the
    // builder of its content.
    struct Tab
    {
        NavItem item;
        QCoro::Task<> (*load)(LibraryStore &store);
        DashboardTab *(StudentDashboard::*build)();
    };
    // The tabs in navigation order; a tab's position is its index.
    static const QList<Tab> &tabs();

    // The store loaders of each tab, in tab order.
    static QList<Loader> defaultLoaders(LibraryStore *store);

    // `selectedIndex` is taken unclamped; the dashboard keeps its tab within 0..7.
    StudentDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                     QWidget *parent = nullptr);
    // With other loaders in place of the store's (tests).
    StudentDashboard(LibraryStore *store, int selectedIndex, IndexCallback onIndexChanged,
                     QList<Loader> loaders, QWidget *parent = nullptr);
    ~StudentDashboard() override;

    void setSelectedIndex(int index) override;
    // A control inside a tab leads to another tab.
    void jumpToTab(int index);

    // The tabs' contents, in tab order; each is defined in its tab's own file.
    DashboardTab *_buildDashboardHomeTab(); // home_tab.cpp
    DashboardTab *_buildBookingsListTab(); // bookings_tab.cpp
    DashboardTab *_buildBookSeatTab(); // book_seat_tab.cpp
    DashboardTab *_buildReceiptsTab(); // receipts_tab.cpp
    DashboardTab *_buildAttendanceHistoryTab(); // attendance_history_tab.cpp
    DashboardTab *_buildRatingsTab(); // ratings_tab.cpp
    DashboardTab *_buildNotificationsTab(); // notifications_tab.cpp
    DashboardTab *_buildProfileTab(); // profile_tab.cpp

    // --- payments and seat changes (student_payments.cpp and the files of their dialogs) ---
    // Every online payment: creates the order and opens the checkout; never fails towards its caller.
    // It completes once the checkout was asked to open or the order failed, not when the payment ends.
    // From the start a dialog shows that the page is being opened; a call while one is open does nothing.
    QCoro::Task<> _launchRazorpayCheckout(double amount, std::optional<int> bookingId = std::nullopt,
                                          std::function<QCoro::Task<>()> onSuccess = {});
    // The checkout's three outcomes.
    QCoro::Task<> _handleRazorpaySuccess(CheckoutSuccess payload);
    void _handleRazorpayError(const CheckoutError &payload);
    void _handleRazorpayExternalWallet(const CheckoutExternalWallet &payload);
    // Whether the checkout's page reached a browser: when none could be started or none fetched the
    // page in time, the student gets its address to open by hand, or cancels the payment.
    void _handleCheckoutPage(OnlineCheckout::PageEvent event);
    CheckoutPageDialog *checkoutPageDialog() const;
    // The wallet recharge and fee payment dialog.
    void _showRequestRechargeDialog();
    // The seat change request sheet for a booking; returns once it is open. One sheet at a time: while
    // one loads its seats or is open, a further request does nothing.
    void _showRequestSeatShiftSheet(const Booking &booking);
    // Opens the sheet (loading the seats first when the store has none); the task ends once it is open.
    QCoro::Task<> _openSeatShiftSheet(Booking booking);
    // Makes a button open the sheet for the active booking, busy while the seats load.
    void _bindSeatShiftButton(BusyButton *button);
    // The direct QR payment dialog for a fee; onPayOnline starts the online payment.
    void _showDirectQrPaymentDialog(double amount, std::optional<QString> qrCode,
                                    std::optional<QString> upiLink, std::function<void()> onPayOnline);

    OnlineCheckout *checkout() const { return _razorpay; }
    // An order opened in the checkout whose outcome has not arrived. A success is matched to its order
    // by the order id it carries, so a late outcome of an earlier order is never verified as a later one.
    struct PendingPayment
    {
        QString orderId;
        std::optional<int> transactionId;
        std::function<QCoro::Task<>()> onSuccess;
    };
    const QList<PendingPayment> &pendingPayments() const { return _pendingPayments; }

    // Confirms the guided booking: creates it, then pays online or submits the typed UTR.
    QCoro::Task<> _submitGuidedSeatBooking();

    // The guided booking's choices; they outlive the tab and are dropped with the dashboard.
    static constexpr int fullDayShiftId = -1;
    std::optional<int> _selectedSeatId;
    std::optional<int> _selectedShiftId;
    std::optional<int> _selectedPlanId;
    QString _paymentMode = QStringLiteral("razorpay");
    std::optional<QString> _selectedGender;
    QString _utrText;
    bool _isSubmittingBooking = false;
    // --- payments end ---

    // --- plan change (plan_change_sheet.cpp) ---
    // Opens the sheet for the booking and returns at once.
    void _showChangePlanSheet(const Booking &booking);
    // The sheet's confirmation: changes the plan and reports the outcome (a snack bar, or the
    // insufficient-balance dialog); does nothing further once the dashboard is gone.
    QCoro::Task<> _changePlan(Booking booking, int planId);
    // --- plan change end ---

    // --- home, bookings and attendance history (home_tab.cpp, bookings_tab.cpp,
    //     attendance_history_tab.cpp) ---
    // Asks for confirmation, then cancels the booking and reports the outcome in a snack bar; the
    // button, when given, is busy while the cancellation runs. Catches everything itself.
    QCoro::Task<> _handleCancelBooking(Booking booking, QPointer<BusyButton> button = nullptr);
    // Reloads the attendance and confirms it in a snack bar, whatever the outcome.
    QCoro::Task<> _refreshAttendanceLog();
    // A punch time or date-time text as a 12-hour time of day with seconds ("09:07:00 AM"); "—" for
    // none; any text it cannot read comes back unchanged.
    static QString _formatAttendanceTime(const std::optional<QString> &text);
    // --- home, bookings and attendance history end ---

    // A tab still to be built: its title alone.
    static DashboardTab *placeholderTab(int index);

protected:
    void _onTabChanged() override;
    DashboardTab *buildTab(int index) override;
    QString tabLabel(int index) const override;
    int contentMaxWidth(int windowWidth) const override;
    int progressPadding() const override { return 40; }

private:
    // --- payments (private) ---
    OnlineCheckout *_razorpay = nullptr;
    QList<PendingPayment> _pendingPayments;
    QPointer<CheckoutPageDialog> _checkoutPageDialog;
    void _dismissCheckoutPageDialog();
    // The student gave the launch of this dialog up (Cancel, Escape).
    void _cancelCheckoutLaunch(CheckoutPageDialog *dialog);
    QCoro::Task<> _openActiveSeatShiftSheet();
    bool _seatShiftSheetLoading = false;
    QPointer<SeatChangeSheet> _seatShiftSheet;
    // --- payments (private) end ---
};

} // namespace brevanta
