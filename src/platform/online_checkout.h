#pragma once

#include "platform/checkout_listener.h"
#include "platform/checkout_page.h"

#include <QJsonObject>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QUrl>

#include <chrono>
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
//   - Whether the page reached a browser is reported too (PageEvent): at once when the opener could
//     not start one, after pageTimeout when none has fetched the page, and when one first fetches it
//     (also after either). The launch listens on meanwhile: the page may be opened by hand at
//     pageUrl(), which carries no secret of the service.
//   - A new open() replaces the launch: the earlier page stops answering.
//   - clearHandlers(), close() and destruction close the listener.
//
// Handlers run from the event loop, never inside open(); a handler may call open() again, clear the
// handlers or destroy the checkout.
//
// Usage (the student dashboard; the opener is the app's URL launcher):
//   m_checkout = new OnlineCheckout(opener, this);
//   m_checkout->setSuccessHandler([this](const CheckoutSuccess &s) { _handleRazorpaySuccess(s); });
//   m_checkout->setErrorHandler([this](const CheckoutError &e) { _handleRazorpayError(e); });
//   m_checkout->setExternalWalletHandler([this](const CheckoutExternalWallet &w) { ... });
//   m_checkout->setPageHandler([this](OnlineCheckout::PageEvent e) { ... offer pageUrl() ... });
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
    // How long a browser may take to fetch the page before NotFetched is reported.
    static constexpr std::chrono::milliseconds defaultPageTimeout {8000};

    enum class PageEvent {
        BrowserFailed, // the opener could not start a browser
        NotFetched, // no browser fetched the page within pageTimeout
        Fetched, // a browser fetched the page
    };

    explicit OnlineCheckout(Opener opener, QObject *parent = nullptr,
                            std::chrono::milliseconds pageTimeout = defaultPageTimeout);
    ~OnlineCheckout() override;

    void setPageTimeout(std::chrono::milliseconds timeout) { m_pageTimeout = timeout; }

    void setSuccessHandler(std::function<void(const CheckoutSuccess &)> handler);
    void setErrorHandler(std::function<void(const CheckoutError &)> handler);
    void setExternalWalletHandler(std::function<void(const CheckoutExternalWallet &)> handler);
    void setPageHandler(std::function<void(PageEvent)> handler);
    // Forgets all handlers and closes the listener: an outcome nobody would hear is refused.
    void clearHandlers();

    // Starts a launch with the checkout options (kept in their order) and asks the opener to show
    // its page. True once the page is served, also when the opener failed (reported as BrowserFailed).
    // False when the script address is not allowed or no loopback port could be had; then
    // errorString() says why in words for the student, and nothing listens.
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
    void reportPage(PageEvent event);

    Opener m_opener;
    std::function<void(const CheckoutSuccess &)> m_onSuccess;
    std::function<void(const CheckoutError &)> m_onError;
    std::function<void(const CheckoutExternalWallet &)> m_onExternalWallet;
    std::function<void(PageEvent)> m_onPage;
    CheckoutListener *m_listener = nullptr;
    QString m_errorString;
    std::chrono::milliseconds m_pageTimeout;
    QTimer m_pageTimer;
};

} // namespace brevanta
