#pragma once

#include "platform/online_checkout.h"

#include <QAbstractHttpServer>
#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>
#include <QUrl>

#include <memory>
#include <utility>

namespace brevanta::testing {

// An opener that records the addresses it was given instead of starting a browser.
//   CapturingOpener opener;
//   OnlineCheckout checkout(opener.opener());
//   checkout.open(options); QCOMPARE(opener.urls.size(), 1);
struct CapturingOpener
{
    QList<QUrl> urls;
    bool accept = true;
    OnlineCheckout::Opener opener()
    {
        return [this](const QUrl &url) {
            urls << url;
            return accept;
        };
    }
};

// The checkout page as a client fetched it, with the configuration block the page script reads.
struct FetchedCheckoutPage
{
    int status = 0;
    QByteArray html;
    QByteArray contentSecurityPolicy;
    QByteArray configText; // the JSON block exactly as it stands in the page
    QJsonObject config; // {"options", "token", "outcome"}

    QJsonObject options() const { return config.value(QStringLiteral("options")).toObject(); }
    QString token() const { return config.value(QStringLiteral("token")).toString(); }
};

// GETs the page with QNetworkAccessManager (waits up to 5 seconds).
FetchedCheckoutPage fetchCheckoutPage(const QUrl &pageUrl);

// POSTs an outcome to the page's address as the page itself does: JSON {"token", "event", "payload"}
// with the page's own Origin. Returns the HTTP status, 0 when the connection failed.
int postCheckoutOutcome(const QUrl &pageUrl, const QString &token, const QString &event,
                        const QJsonObject &payload);

// Sends raw bytes to a loopback port and returns everything that came back before the server closed
// the connection (or 5 seconds passed). For requests no well-behaved client would send.
QByteArray rawHttpExchange(quint16 port, const QByteArray &request);
// The status code of a raw response, 0 when there is none.
int rawHttpStatus(const QByteArray &response);

// A stand-in for the payment provider's checkout script, served from its own loopback origin at
// scriptUrl(). Its checkout records the options it was created with (reported back to this server,
// see reports()) and, when opened, runs the behaviour's JavaScript with `o` bound to the options and
// `failed` to the list of "payment.failed" handlers.
class CheckoutStandIn : public QAbstractHttpServer
{
public:
    CheckoutStandIn();

    QUrl scriptUrl() const;
    void setBehaviour(const QByteArray &javaScript) { m_behaviour = javaScript; }
    // What the stand-in checkout posted back: {"kind": "options", "value": {...}} objects, in order.
    const QList<QJsonObject> &reports() const { return m_reports; }
    int scriptRequests() const { return m_scriptRequests; }

    static QByteArray succeeding(); // razorpay_payment_id "pay_standin", the options' order id, "sig_standin"
    static QByteArray failing(); // error code "7" and the description "Card declined"

protected:
    bool handleRequest(const QHttpServerRequest &request, QTcpSocket *socket) override;
    void missingHandler(const QHttpServerRequest &request, QTcpSocket *socket) override;

private:
    quint16 m_port = 0;
    QByteArray m_behaviour;
    QList<QJsonObject> m_reports;
    int m_scriptRequests = 0;
};

// Headless Chromium showing one address (it takes no more), with a fresh profile; stopped when this
// goes. available() is false where /usr/bin/chromium is missing.
class HeadlessBrowser
{
public:
    static bool available();
    explicit HeadlessBrowser(const QUrl &url);
    ~HeadlessBrowser();
    QString output(); // what the browser printed, for a failure message

private:
    QTemporaryDir m_profile;
    QProcess m_process;
};

} // namespace brevanta::testing
