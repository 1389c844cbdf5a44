/*
 * Exercises the checkout page from the client side and plays the payment script it loads. The
 * fetch and post helpers are blocking calls that run a local event loop, so a server living in the
 * same thread can answer meanwhile. CheckoutStandIn builds its script anew for each request from
 * the current behaviour, so a behaviour has to be set before the page loads the script. What the
 * script posts back is collected in the same server object. HeadlessBrowser runs a real page in a
 * process group of its own, which its destructor ends as a whole.
 */
#include "support/checkout_helpers.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QHostAddress>
#include <QHttpServerRequest>
#include <QHttpServerResponder>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTcpSocket>
#include <QThread>
#include <QTimer>

#include <csignal>
#include <sys/types.h>
#include <unistd.h>

namespace brevanta::testing {

namespace {

// Limits a single wait, not a whole call: rawHttpExchange can spend it once on connecting and
// again on the answer.
constexpr int waitMs = 5000;

void waitForFinished(QNetworkReply *reply)
{
    // A finished reply does not emit finished again, so the loop would sit out the full timeout.
    if (reply->isFinished())
        return;
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    // The timeout only leaves the loop and does not abort the request. The caller then reads an
    // unfinished reply, whose status is 0 if no headers came.
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    loop.exec();
}

QByteArray origin(const QUrl &url)
{
    return url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment).toEncoded();
}

} // namespace

FetchedCheckoutPage fetchCheckoutPage(const QUrl &pageUrl)
{
    QNetworkAccessManager manager;
    QNetworkReply *reply = manager.get(QNetworkRequest(pageUrl));
    waitForFinished(reply);

    FetchedCheckoutPage page;
    page.status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    page.html = reply->readAll();
    page.contentSecurityPolicy = reply->rawHeader("Content-Security-Policy");
    delete reply;

    const QByteArray opening = R"(<script type="application/json" id="checkout-config">)";
    const qsizetype begin = page.html.indexOf(opening);
    // The opening tag has to match byte for byte, attribute order included; otherwise configText
    // and config stay empty. Text that is not a JSON object also leaves config empty, while
    // configText still shows what was there.
    if (begin >= 0) {
        const qsizetype start = begin + opening.size();
        const qsizetype end = page.html.indexOf("</script>", start);
        page.configText = page.html.mid(start, end - start);
        page.config = QJsonDocument::fromJson(page.configText).object();
    }
    return page;
}

int postCheckoutOutcome(const QUrl &pageUrl, const QString &token, const QString &event,
                        const QJsonObject &payload)
{
    QNetworkAccessManager manager;
    QNetworkRequest request(pageUrl);
    request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("application/json"));
    request.setRawHeader("Origin", origin(pageUrl));
    const QJsonObject body {{"token", token}, {"event", event}, {"payload", payload}};
    QNetworkReply *reply = manager.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
    waitForFinished(reply);
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    delete reply;
    return status;
}

QByteArray rawHttpExchange(quint16 port, const QByteArray &request)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    // Blocking here works even with the server in this thread, since the system completes the
    // connection for a listening port. The answer, however, needs the event loop below.
    if (!socket.waitForConnected(waitMs))
        return {};
    socket.write(request);
    QByteArray response;
    QEventLoop loop;
    QObject::connect(&socket, &QTcpSocket::readyRead, [&]() { response += socket.readAll(); });
    // The end of the answer is recognised by the disconnect, not by its length. A server that
    // keeps the connection open makes the call last the full waitMs, and what arrived until then
    // is returned.
    QObject::connect(&socket, &QTcpSocket::disconnected, &loop, &QEventLoop::quit);
    QObject::connect(&socket, &QTcpSocket::errorOccurred, &loop, &QEventLoop::quit);
    QTimer::singleShot(waitMs, &loop, &QEventLoop::quit);
    // A socket that has already left the connected state may have no signal left to send, and the
    // loop would then end only by the timer.
    if (socket.state() == QAbstractSocket::ConnectedState)
        loop.exec();
    response += socket.readAll();
    return response;
}

int rawHttpStatus(const QByteArray &response)
{
    if (!response.startsWith("HTTP/1.1 "))
        return 0;
    // The prefix is 9 characters long, so "HTTP/1.1 404 Not Found" gives 404.
    return response.mid(9, 3).toInt();
}

CheckoutStandIn::CheckoutStandIn()
    : m_behaviour(succeeding())
{
    // Port 0 lets the system pick a free one, and listen returns the port it got.
    m_port = listen(QHostAddress::LocalHost, 0);
}

QUrl CheckoutStandIn::scriptUrl() const
{
    return QUrl(QStringLiteral("http://127.0.0.1:%1/v1/checkout.js").arg(m_port));
}

QByteArray CheckoutStandIn::succeeding()
{
    return "o.handler({razorpay_payment_id: 'pay_standin', razorpay_order_id: o.order_id, "
           "razorpay_signature: 'sig_standin'});";
}

// Calls each handler registered for "payment.failed"; with none registered, nothing happens.
QByteArray CheckoutStandIn::failing()
{
    return "failed.forEach(function (fn) { fn({error: {code: '7', description: 'Card declined', "
           "source: 'bank', step: 'payment_authorization', reason: 'payment_failed', "
           "metadata: {order_id: o.order_id, payment_id: 'pay_failed'}}}); });";
}

// Returns true on every path, unknown ones included, so the server never falls through to
// missingHandler.
bool CheckoutStandIn::handleRequest(const QHttpServerRequest &request, QTcpSocket *socket)
{
    QHttpServerResponder responder = makeResponder(request, socket);
    const QString path = request.url().path();
    if (path == QLatin1String("/report") && request.method() == QHttpServerRequest::Method::Post) {
        m_reports << QJsonDocument::fromJson(request.body()).object();
        responder.write(QHttpServerResponder::StatusCode::NoContent);
        return true;
    }
    if (path != QLatin1String("/v1/checkout.js")) {
        responder.write(QHttpServerResponder::StatusCode::NotFound);
        return true;
    }
    ++m_scriptRequests;
    // Absolute, because the script runs inside a page from another origin, where a plain "/report"
    // would go to that page's server.
    const QByteArray reportUrl = origin(scriptUrl()) + "/report";
    // The behaviour is pasted in as code, not as a string. The zero timeout lets open() return
    // before it runs, and handlers added right after open() are still seen, since `failed` is the
    // same array.
    const QByteArray script = "(function () {\n"
                              "  function report(kind, value) {\n"
                              "    fetch('"
        + reportUrl
        + "', {method: 'POST', mode: 'no-cors', body: JSON.stringify({kind: kind, value: value})});\n"
          "  }\n"
          "  function StandIn(options) { this.options = options; this.failed = []; }\n"
          "  StandIn.prototype.on = function (name, fn) { if (name === 'payment.failed') "
          "this.failed.push(fn); };\n"
          "  StandIn.prototype.close = function () { report('close', {order_id: this.options.order_id}); };\n"
          "  StandIn.prototype.open = function () {\n"
          "    var o = this.options, failed = this.failed;\n"
          "    report('options', o);\n"
          "    setTimeout(function () { "
        + m_behaviour
        + " }, 0);\n"
          "  };\n"
          "  window.Razorpay = StandIn;\n"
          "})();\n";
    responder.write(script, "application/javascript");
    return true;
}

void CheckoutStandIn::missingHandler(const QHttpServerRequest &, QTcpSocket *) { }

bool HeadlessBrowser::available()
{
    return QFileInfo(QStringLiteral("/usr/bin/chromium")).isExecutable();
}

HeadlessBrowser::HeadlessBrowser(const QUrl &url)
{
    // The destructor removes the directory itself, once the processes writing to it are gone.
    m_profile.setAutoRemove(false);
    QStringList arguments {QStringLiteral("--headless"),
                           QStringLiteral("--no-sandbox"),
                           QStringLiteral("--disable-gpu"),
                           QStringLiteral("--disable-background-networking"),
                           QStringLiteral("--disable-component-update"),
                           QStringLiteral("--disable-sync"),
                           QStringLiteral("--no-first-run"),
                           QStringLiteral("--user-data-dir=") + m_profile.path(),
                           url.toString()};
    m_process.setProcessChannelMode(QProcess::MergedChannels);
    // Runs in the child before the browser starts and makes it leader of a new group whose id is
    // its own process id. The destructor can then signal the helpers without hitting the test
    // process.
    m_process.setChildProcessModifier([]() { ::setpgid(0, 0); });
    m_process.start(QStringLiteral("/usr/bin/chromium"), arguments);
}

HeadlessBrowser::~HeadlessBrowser()
{
    // The browser's helpers outlive its main process by a moment and write into the profile, so
    // the whole process group it was started in is ended and awaited before the profile goes. The
    // profile is thrown away, so nothing needs an orderly shutdown, which takes seconds per browser
    // on a loaded machine.
    const qint64 group = m_process.processId();
    // The id is 0 when no process is running, and a kill with 0 would signal the test's own group.
    if (group > 0) {
        ::kill(-pid_t(group), SIGKILL);
        // Reaps the main process first, since an unreaped one still counts as a member of the
        // group in the check below.
        m_process.waitForFinished(waitMs);
        QElapsedTimer waited;
        waited.start();
        // Signal 0 delivers nothing and only tells whether the group still has a member.
        while (::kill(-pid_t(group), 0) == 0 && waited.elapsed() < waitMs)
            QThread::msleep(20);
    }
    QDir(m_profile.path()).removeRecursively();
}

QString HeadlessBrowser::output()
{
    // Takes the text out of the buffer, so a second call returns only what was printed since.
    return QString::fromLocal8Bit(m_process.readAll());
}

} // namespace brevanta::testing
