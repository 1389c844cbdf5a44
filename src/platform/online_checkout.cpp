#include "platform/online_checkout.h"

#include "models/ordered_json.h"
#include "platform/checkout_listener.h"
#include "platform/checkout_page.h"

#include <QJsonValue>
#include <QPointer>

#include <cmath>
#include <limits>

namespace brevanta {

namespace {

QUrl &scriptUrlStorage()
{
    static QUrl value(QStringLiteral("https://checkout.razorpay.com/v1/checkout.js"));
    return value;
}

std::optional<QString> textField(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (!value.isString())
        return std::nullopt;
    return value.toString();
}

// The provider's code as an integer: a whole JSON number or a text of digits.
std::optional<int> integerCode(const QJsonValue &value)
{
    if (value.isDouble()) {
        const double number = value.toDouble();
        if (std::trunc(number) != number || std::abs(number) > std::numeric_limits<int>::max())
            return std::nullopt;
        return int(number);
    }
    if (value.isString()) {
        bool ok = false;
        const int number = value.toString().trimmed().toInt(&ok);
        if (ok)
            return number;
    }
    return std::nullopt;
}

CheckoutSuccess successFrom(const QJsonObject &payload)
{
    return {textField(payload, QStringLiteral("razorpay_payment_id")),
            textField(payload, QStringLiteral("razorpay_order_id")),
            textField(payload, QStringLiteral("razorpay_signature"))};
}

CheckoutError errorFrom(const QJsonObject &payload)
{
    const QJsonObject error = payload.value(QStringLiteral("error")).toObject();
    CheckoutError result;
    result.code = integerCode(error.value(QStringLiteral("code")));
    result.message = textField(error, QStringLiteral("description"));
    if (result.message && result.message->trimmed().isEmpty())
        result.message.reset();
    return result;
}

} // namespace

QUrl checkoutScriptUrlSetting()
{
    return scriptUrlStorage();
}

void setCheckoutScriptUrlSetting(const QUrl &url)
{
    scriptUrlStorage() = url;
}

OnlineCheckout::OnlineCheckout(Opener opener, QObject *parent, std::chrono::milliseconds pageTimeout)
    : QObject(parent)
    , m_opener(std::move(opener))
    , m_pageTimeout(pageTimeout)
{
    m_pageTimer.setSingleShot(true);
    connect(&m_pageTimer, &QTimer::timeout, this, [this]() {
        if (m_listener && !m_listener->isPageFetched())
            reportPage(PageEvent::NotFetched);
    });
}

OnlineCheckout::~OnlineCheckout()
{
    close();
}

void OnlineCheckout::setSuccessHandler(std::function<void(const CheckoutSuccess &)> handler)
{
    m_onSuccess = std::move(handler);
}

void OnlineCheckout::setErrorHandler(std::function<void(const CheckoutError &)> handler)
{
    m_onError = std::move(handler);
}

void OnlineCheckout::setExternalWalletHandler(std::function<void(const CheckoutExternalWallet &)> handler)
{
    m_onExternalWallet = std::move(handler);
}

void OnlineCheckout::setPageHandler(std::function<void(PageEvent)> handler)
{
    m_onPage = std::move(handler);
}

void OnlineCheckout::clearHandlers()
{
    m_onSuccess = nullptr;
    m_onError = nullptr;
    m_onExternalWallet = nullptr;
    m_onPage = nullptr;
    close();
}

bool OnlineCheckout::open(const OrderedJson &options)
{
    close();
    m_errorString.clear();

    const QUrl scriptUrl = checkoutScriptUrlSetting();
    if (!checkoutScriptOrigin(scriptUrl)) {
        m_errorString
            = QStringLiteral("Online payment is not available: the checkout address is not secure.");
        return false;
    }

    auto *listener = new CheckoutListener(
        [this](CheckoutListener::Event event, const QJsonObject &payload) { report(event, payload); }, this);
    if (!listener->listen()) {
        delete listener;
        m_errorString = QStringLiteral("Online payment could not be started on this computer.");
        return false;
    }
    const CheckoutPage page
        = buildCheckoutPage(options, scriptUrl, listener->token(), listener->path(), randomHex(16));
    listener->setPage(page.html, page.contentSecurityPolicy);
    listener->setFetchedCallback([this]() {
        m_pageTimer.stop();
        reportPage(PageEvent::Fetched);
    });
    m_listener = listener;

    const bool started = m_opener && m_opener(listener->pageUrl());
    // The opener may have replaced or closed the launch itself.
    if (m_listener != listener)
        return false;
    // A browser that did not start, or never comes to the page, leaves the page to be opened by hand.
    if (!started)
        reportPage(PageEvent::BrowserFailed);
    else if (!listener->isPageFetched())
        m_pageTimer.start(m_pageTimeout);
    return true;
}

void OnlineCheckout::close()
{
    m_pageTimer.stop();
    if (!m_listener)
        return;
    // Outcomes are reported through a queued call, so no socket of this listener is inside a
    // slot here and it can go at once.
    m_listener->shutdown();
    delete m_listener;
    m_listener = nullptr;
}

bool OnlineCheckout::isListening() const
{
    return m_listener && m_listener->isListening();
}

QUrl OnlineCheckout::pageUrl() const
{
    return m_listener ? m_listener->pageUrl() : QUrl();
}

void OnlineCheckout::reportPage(PageEvent event)
{
    // From the event loop, as the outcomes; only while the launch it is about is still the current one.
    const QPointer<CheckoutListener> launch(m_listener);
    QMetaObject::invokeMethod(
        this,
        [this, launch, event]() {
            if (!launch || launch != m_listener)
                return;
            if (const auto onPage = m_onPage)
                onPage(event);
        },
        Qt::QueuedConnection);
}

void OnlineCheckout::report(CheckoutListener::Event event, const QJsonObject &payload)
{
    // Called inside the listener's socket handling: the handler runs later, from the event loop, so
    // that it may open a new launch or destroy this object.
    QMetaObject::invokeMethod(
        this,
        [this, event, payload]() {
            // Each handler runs from a copy: one that destroys this object destroys the member too.
            switch (event) {
            case CheckoutListener::Event::Success:
                if (const auto onSuccess = m_onSuccess)
                    onSuccess(successFrom(payload));
                break;
            case CheckoutListener::Event::Error:
                if (const auto onError = m_onError)
                    onError(errorFrom(payload));
                break;
            case CheckoutListener::Event::ExternalWallet:
                if (const auto onExternalWallet = m_onExternalWallet)
                    onExternalWallet({textField(payload, QStringLiteral("wallet")).value_or(QString())});
                break;
            }
        },
        Qt::QueuedConnection);
}

} // namespace brevanta
