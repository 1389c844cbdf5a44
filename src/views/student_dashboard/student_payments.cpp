#include "views/student_dashboard/student_dashboard.h"

#include "models/api_error.h"
#include "models/ordered_json.h"
#include "platform/online_checkout.h"
#include "services/library_store.h"
#include "views/student_dashboard/checkout_page_dialog.h"
#include "views/student_dashboard/direct_qr_payment_dialog.h"
#include "views/student_dashboard/seat_change_sheet.h"
#include "views/student_dashboard/wallet_recharge_dialog.h"
#include "views/widgets/busy_button.h"
#include "views/widgets/snack_bar.h"

#include <QPointer>

#include <cmath>
#include <limits>
#include <stdexcept>

namespace brevanta {

namespace {

// Orders kept for matching late outcomes; older ones can no longer report (their page is closed).
constexpr int kRememberedOrders = 8;

QString withoutExceptionPrefixes(QString text)
{
    return text.remove(QStringLiteral("Exception: "));
}

// The order's transaction id: none when absent, the number cut to an integer, a failure otherwise.
std::optional<int> transactionIdOf(const QJsonObject &order)
{
    const QJsonValue value = order.value(QStringLiteral("transaction_id"));
    if (value.isUndefined() || value.isNull())
        return std::nullopt;
    const double number = value.toDouble(std::numeric_limits<double>::quiet_NaN());
    if (!value.isDouble() || !std::isfinite(number) || std::abs(number) > std::numeric_limits<int>::max())
        throw std::runtime_error("The payment order carries an invalid transaction id.");
    return static_cast<int>(std::trunc(number));
}

QJsonValue valueOr(const QJsonObject &order, const QString &key, const QJsonValue &fallback)
{
    const QJsonValue value = order.value(key);
    return value.isUndefined() || value.isNull() ? fallback : value;
}

QString orderIdText(const QJsonValue &value)
{
    if (value.isString())
        return value.toString();
    if (value.isDouble())
        return QString::number(value.toDouble(), 'g', 17);
    return {};
}

OrderedJson checkoutOptions(const QJsonObject &order)
{
    OrderedJson options;
    options.insert(QStringLiteral("key"), order.value(QStringLiteral("key_id")));
    options.insert(QStringLiteral("amount"), order.value(QStringLiteral("amount")));
    options.insert(QStringLiteral("name"),
                   valueOr(order, QStringLiteral("name"), QStringLiteral("Library Fee")));
    options.insert(QStringLiteral("description"),
                   valueOr(order, QStringLiteral("description"), QStringLiteral("Fee Payment")));
    options.insert(QStringLiteral("order_id"), order.value(QStringLiteral("order_id")));
    options.insert(QStringLiteral("prefill"), valueOr(order, QStringLiteral("prefill"), QJsonObject()));
    options.insert(QStringLiteral("theme"),
                   OrderedJson {{QStringLiteral("color"), QStringLiteral("#2563EB")}});
    return options;
}

QCoro::Task<> reloadDashboard(LibraryStore *store)
{
    co_await store->loadStudentDashboard();
}

QCoro::Task<> noSeatShiftSheet()
{
    co_return;
}

} // namespace

QCoro::Task<> StudentDashboard::_launchRazorpayCheckout(double amount, std::optional<int> bookingId,
                                                        std::function<QCoro::Task<>()> onSuccess)
{
    // One launch at a time: a second click while a page is being opened starts nothing.
    if (_checkoutPageDialog && _checkoutPageDialog->isOpen())
        co_return;
    QPointer<StudentDashboard> self(this);
    LibraryStore *store = this->store();
    // What happens shows from the click: the order is made while the dialog says the page is opening.
    QPointer<CheckoutPageDialog> launch = new CheckoutPageDialog(this);
    _checkoutPageDialog = launch;
    connect(launch, &CheckoutPageDialog::cancelled, this,
            [this, dialog = launch.data()]() { _cancelCheckoutLaunch(dialog); });
    launch->open();
    QString failure;
    try {
        const QJsonObject order = co_await store->createRazorpayOrder(bookingId, amount);
        // Cancelled while the order was made: the page is never opened.
        if (!self || !launch || !launch->isOpen())
            co_return;
        PendingPayment pending {orderIdText(order.value(QStringLiteral("order_id"))), transactionIdOf(order),
                                std::move(onSuccess)};
        if (_razorpay->open(checkoutOptions(order))) {
            // Outcomes arrive from the event loop, never inside open(), so recording it now is in time.
            _pendingPayments.append(std::move(pending));
            while (_pendingPayments.size() > kRememberedOrders)
                _pendingPayments.removeFirst();
            launch->setPage(_razorpay->pageUrl());
            co_return;
        }
        failure = _razorpay->errorString();
    } catch (const ApiError &error) {
        // A transport failure reads as the store's friendly text, not as a cut "SocketException: ...".
        failure = error.isServiceFailure() ? error.textForm() : LibraryStore::_friendlyError(error);
    } catch (const std::exception &error) {
        failure = QString::fromUtf8(error.what());
    } catch (...) {
        failure = QStringLiteral("Failed to initialize Razorpay payment.");
    }
    if (!self)
        co_return;
    if (launch) {
        // Cancelled meanwhile: the student has been told already.
        if (!launch->isOpen())
            co_return;
        launch->dismiss();
    }
    SnackBar::show(this, withoutExceptionPrefixes(failure), SnackKind::Failure);
}

void StudentDashboard::_cancelCheckoutLaunch(CheckoutPageDialog *dialog)
{
    // Once its page is served the launch listens: it stops answering, so its order can no longer report
    // and is forgotten. Before that nothing was opened, and an earlier launch is left as it is.
    if (dialog->hasPage()) {
        _razorpay->close();
        if (!_pendingPayments.isEmpty())
            _pendingPayments.removeLast();
    }
    SnackBar::show(this, QStringLiteral("Online payment cancelled."), SnackKind::Info);
}

QCoro::Task<> StudentDashboard::_handleRazorpaySuccess(CheckoutSuccess payload)
{
    _dismissCheckoutPageDialog();
    const QString paymentId = payload.paymentId.value_or(QString());
    QString orderId = payload.orderId.value_or(QString());
    const QString signature = payload.signature.value_or(QString());

    // The order this success pays: the one with its order id, or the latest when it names none.
    qsizetype index = -1;
    if (orderId.isEmpty()) {
        index = _pendingPayments.size() - 1;
    } else {
        for (qsizetype i = _pendingPayments.size() - 1; i >= 0 && index < 0; --i)
            if (_pendingPayments.at(i).orderId == orderId)
                index = i;
    }
    if (index < 0)
        co_return;
    // Taken out before the verification, so a repeated success of the same order is ignored.
    const PendingPayment order = _pendingPayments.takeAt(index);
    if (!order.transactionId)
        co_return;
    if (orderId.isEmpty())
        orderId = order.orderId;

    QPointer<StudentDashboard> self(this);
    LibraryStore *store = this->store();
    try {
        const bool verified
            = co_await store->verifyRazorpayPayment(orderId, paymentId, signature, *order.transactionId);
        if (!self)
            co_return;
        if (!verified) {
            const QString text = store->errorMessage().value_or(QString());
            SnackBar::show(this,
                           text.isEmpty() ? QStringLiteral("Payment signature verification failed.") : text,
                           SnackKind::Failure);
            co_return;
        }
        SnackBar::show(this, QStringLiteral("Payment Successful! Fee credited & verified immediately."),
                       SnackKind::Success);
        if (order.onSuccess) {
            co_await order.onSuccess();
            if (!self)
                co_return;
        }
        co_await store->loadStudentDashboard();
    } catch (...) {
        // Store operations report their own failures; nothing else may escape a detached handler.
    }
}

void StudentDashboard::_handleRazorpayError(const CheckoutError &payload)
{
    _dismissCheckoutPageDialog();
    const QString detail = payload.message ? *payload.message
                                           : QStringLiteral("Error code ")
            + (payload.code ? QString::number(*payload.code) : QStringLiteral("unknown"));
    SnackBar::show(this, QStringLiteral("Payment cancelled / failed: ") + detail, SnackKind::Failure);
    // A failure ends the launch that is open, which is always the latest order.
    if (!_pendingPayments.isEmpty())
        _pendingPayments.removeLast();
}

void StudentDashboard::_handleRazorpayExternalWallet(const CheckoutExternalWallet &payload)
{
    // The order stays pending: the payment goes on in the wallet.
    SnackBar::show(this, QStringLiteral("External wallet chosen: ") + payload.wallet, SnackKind::Info);
}

void StudentDashboard::_handleCheckoutPage(OnlineCheckout::PageEvent event)
{
    if (event == OnlineCheckout::PageEvent::Fetched) {
        _dismissCheckoutPageDialog();
        return;
    }
    const auto reason = event == OnlineCheckout::PageEvent::BrowserFailed
        ? CheckoutPageDialog::Reason::BrowserFailed
        : CheckoutPageDialog::Reason::NotFetched;
    // The launch's own dialog turns into the address to open by hand; its launch was cancelled when
    // there is none, and cancelling closed the page, so this is only for a dialog closed some other way.
    if (!_checkoutPageDialog || !_checkoutPageDialog->isOpen()) {
        _checkoutPageDialog = new CheckoutPageDialog(this);
        connect(_checkoutPageDialog, &CheckoutPageDialog::cancelled, this,
                [this, dialog = _checkoutPageDialog.data()]() { _cancelCheckoutLaunch(dialog); });
        _checkoutPageDialog->setPage(_razorpay->pageUrl());
        _checkoutPageDialog->open();
    }
    _checkoutPageDialog->showFallback(reason);
}

CheckoutPageDialog *StudentDashboard::checkoutPageDialog() const
{
    return _checkoutPageDialog;
}

void StudentDashboard::_dismissCheckoutPageDialog()
{
    // Only a dialog whose page is served belongs to the launch that reports: one still waiting for its
    // order stays, whatever an earlier launch's page says meanwhile.
    if (_checkoutPageDialog && _checkoutPageDialog->hasPage())
        _checkoutPageDialog->dismiss();
}

void StudentDashboard::_showRequestRechargeDialog()
{
    QPointer<StudentDashboard> self(this);
    LibraryStore *store = this->store();
    auto *dialog = new RechargeDialog(this, store, [self, store](double amount) {
        if (self)
            self->_launchRazorpayCheckout(amount, std::nullopt, [store]() { return reloadDashboard(store); });
    });
    dialog->open();
}

void StudentDashboard::_showRequestSeatShiftSheet(const Booking &booking)
{
    _openSeatShiftSheet(booking);
}

QCoro::Task<> StudentDashboard::_openSeatShiftSheet(Booking booking)
{
    // Each sheet could send its own request: a second press while one loads or is open does nothing.
    if (_seatShiftSheetLoading || (_seatShiftSheet && _seatShiftSheet->isOpen()))
        co_return;
    QPointer<StudentDashboard> self(this);
    LibraryStore *store = this->store();
    _seatShiftSheetLoading = true;
    try {
        if (read().studentData().seats.isEmpty())
            co_await store->loadSeatsAndPlans();
    } catch (...) {
        // A failed load leaves the list empty: the sheet then offers nothing.
    }
    if (!self)
        co_return;
    _seatShiftSheetLoading = false;
    _seatShiftSheet = new SeatChangeSheet(this, store, booking);
    _seatShiftSheet->open();
}

QCoro::Task<> StudentDashboard::_openActiveSeatShiftSheet()
{
    if (!read().studentData().activeBooking)
        co_return;
    const Booking booking = *read().studentData().activeBooking;
    co_await _openSeatShiftSheet(booking);
}

void StudentDashboard::_bindSeatShiftButton(BusyButton *button)
{
    QPointer<StudentDashboard> self(this);
    button->setAction([self]() { return self ? self->_openActiveSeatShiftSheet() : noSeatShiftSheet(); });
}

void StudentDashboard::_showDirectQrPaymentDialog(double amount, std::optional<QString> qrCode,
                                                  std::optional<QString> upiLink,
                                                  std::function<void()> onPayOnline)
{
    auto *dialog = new DirectQrPaymentDialog(this, store(), amount, std::move(qrCode), std::move(upiLink),
                                             std::move(onPayOnline));
    dialog->open();
}

} // namespace brevanta
