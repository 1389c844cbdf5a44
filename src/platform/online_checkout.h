#pragma once

#include "platform/checkout_listener.h"
#include "platform/checkout_page.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>

namespace brevanta {

class OrderedJson;

// What the checkout reports. Every field the provider left out, or sent in another type, is absent.
struct CheckoutSuccess
{
    std::optional<QString> paymentId;
    std::optional<QString> orderId;
    std::optional<QString> signature;
};

struct CheckoutError
{
    std::optional<int> code; // the provider's code when it is an integer
    std::optional<QString> message; // the provider's description; absent when empty
};

struct CheckoutExternalWallet
{
    QString wallet;
};

// The address of the payment provider's checkout script. It must be https, or http on 127.0.0.1 or
// localhost (a stand-in); OnlineCheckout::open refuses any other. Tests and local demonstrations
// point it at a stand-in before opening.
QUrl checkoutScriptUrlSetting();
void setCheckoutScriptUrlSetting(const QUrl &url);

// The online checkout. Each open() serves a one-time page on 127.0.0.1 (random port, unguessable
// path) and hands its address to the opener, which shows it in the system browser. The page loads
// the checkout script, opens the provider's checkout with the options and posts each outcome back to
// its own origin with the launch's token; the outcome then reaches the handler registered for it.
//
//   - Success and error end the launch: the first one is reported, the listener closes, nothing
//     after it is heard. Closing the provider's window counts as an error with code CancelledCode.
//   - An external wallet is reported and the launch goes on listening (the order is still open).
//     The provider offers external wallets only when the options carry "external": {"wallets": [..]}.
//   - A new open() replaces the launch: the earlier page stops answering.
//   - clearHandlers(), close() and destruction close the listener.
//
// Handlers run from the event loop, never inside open(); a handler may call open() again, clear the
// handlers or destroy the checkout. The page's address carries no secret of the service.
//
// Usage (the student dashboard; the opener is the app's URL launcher):
//   m_checkout = new OnlineCheckout(opener, this);
//   m_checkout->setSuccessHandler([this](const CheckoutSuccess &s) { _handleRazorpaySuccess(s); });
//   m_checkout->setErrorHandler([this](const CheckoutError &e) { _handleRazorpayError(e); });
//   m_checkout->setExternalWalletHandler([this](const CheckoutExternalWallet &w) { ... });
//   ...
//   if (!m_checkout->open(options))           // options: "key", "amount", "name", ... in order
//       showFailure(m_checkout->errorString());
//   ...
//   // in the destructor:
//   m_checkout->clearHandlers();
// A success carries the provider's order id, so it can be matched to the order it pays.
class OnlineCheckout : public QObject
{
public:
    // Shows a page address in the system browser; false when it could not.
    using Opener = std::function<bool(const QUrl &)>;

    // The error code of a checkout the student closed without paying.
    static constexpr int CancelledCode = checkoutCancelledCode;

    explicit OnlineCheckout(Opener opener, QObject *parent = nullptr);
    ~OnlineCheckout() override;

    void setSuccessHandler(std::function<void(const CheckoutSuccess &)> handler);
    void setErrorHandler(std::function<void(const CheckoutError &)> handler);
    void setExternalWalletHandler(std::function<void(const CheckoutExternalWallet &)> handler);
    // Forgets all three handlers and closes the listener: an outcome nobody would hear is refused.
    void clearHandlers();

    // Starts a launch with the checkout options (kept in their order) and asks the opener to show
    // its page. True once the opener accepted the address. False when the script address is not
    // allowed, no loopback port could be had or the opener refused; then errorString() says why
    // in words for the student, and nothing listens.
    bool open(const OrderedJson &options);
    QString errorString() const { return m_errorString; }

    // Ends the current launch, if any; its page stops answering.
    void close();

    // Whether the current launch still accepts outcomes, and the address its page is served at
    // (empty when there was no launch).
    bool isListening() const;
    QUrl pageUrl() const;

private:
    void report(CheckoutListener::Event event, const QJsonObject &payload);

    Opener m_opener;
    std::function<void(const CheckoutSuccess &)> m_onSuccess;
    std::function<void(const CheckoutError &)> m_onError;
    std::function<void(const CheckoutExternalWallet &)> m_onExternalWallet;
    CheckoutListener *m_listener = nullptr;
    QString m_errorString;
};

} // namespace brevanta
