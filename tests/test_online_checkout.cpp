#include "models/ordered_json.h"
#include "platform/checkout_page.h"
#include "platform/online_checkout.h"
#include "support/checkout_helpers.h"

#include <QHostAddress>
#include <QJsonArray>
#include <QJsonDocument>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QtTest>

#include <memory>

using namespace brevanta;
using namespace brevanta::testing;
using namespace std::chrono_literals;

namespace {

// Holds in one string what can break JSON inside a script element: a closing tag that would end
// the element, quotes and a backslash that JSON must escape, and U+2028, which JavaScript before
// ES2019 did not accept raw in a string literal.
const QString hostileName = QStringLiteral("</script><script>alert(1)</script> \"Ann\"\\ \u2028line");

// The keys go in in the order that servesTheOptionsEscapedAndInOrder later looks for them, so a
// reordering here has to be made there as well. The description carries U+2029, the second
// separator that test searches for in the page.
OrderedJson sampleOptions(const QString &name = QStringLiteral("Library Fee"))
{
    OrderedJson options;
    options.insert("key", "rzp_test_key");
    options.insert("amount", 50000);
    options.insert("name", name);
    options.insert("description", QStringLiteral("Fee \u2029Payment"));
    options.insert("order_id", "order_9");
    options.insert("prefill", OrderedJson {{"contact", "9876543210"}, {"email", "a@b.in"}});
    options.insert("theme", OrderedJson {{"color", "#2563EB"}});
    return options;
}

// Every outcome a checkout reported, as one line each, so a table can state what it expects.
struct OutcomeLog
{
    // Kept in order of arrival. Tests compare the whole list, so a second or unexpected report
    // fails them as surely as a missing one.
    QStringList lines;

    // A dash marks an absent value, so it cannot be mistaken for an empty string, which would
    // leave nothing between the spaces. The row with an empty description expects "error 7 -",
    // which shows that an empty message is reported as absent.
    static QString text(const std::optional<QString> &value) { return value ? *value : QStringLiteral("-"); }

    // The handlers keep a pointer to this log, so it must stay where it is for as long as the
    // checkout may call them. Copying or moving a log after attaching it would leave the handlers
    // writing to the old one.
    void attach(OnlineCheckout &checkout)
    {
        checkout.setSuccessHandler([this](const CheckoutSuccess &s) {
            // The three values go into one arg() call, which fills the places in a single pass.
            // With chained calls a "%2" inside a payment id would itself be taken for a place to
            // fill.
            lines << QStringLiteral("success %1 %2 %3")
                         .arg(text(s.paymentId), text(s.orderId), text(s.signature));
        });
        checkout.setErrorHandler([this](const CheckoutError &e) {
            lines << QStringLiteral("error %1 %2")
                         .arg(e.code ? QString::number(*e.code) : QStringLiteral("-"), text(e.message));
        });
        checkout.setExternalWalletHandler(
            [this](const CheckoutExternalWallet &w) { lines << QStringLiteral("wallet ") + w.wallet; });
    }
};

// Gives queued handler calls their turn.
void settle()
{
    // processEvents() returns when nothing is pending, so this does not wait for anything still on
    // its way. The repeated rounds let an event posted while one round runs be handled in the
    // next.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

// A checkout opened on the sample options, its outcomes logged, its page fetched for the token.
struct OpenedCheckout
{
    // The order of these members matters twice. The checkout is initialised from the opener, which
    // must therefore exist first, and tests unpack the struct with a structured binding that names
    // the members by position.
    CapturingOpener opener;
    OnlineCheckout checkout {opener.opener()};
    OutcomeLog log;
    QUrl url;
    QString token;

    // The log is attached before the launch so that no outcome can come ahead of it. The result is
    // false when the checkout refuses to open and also when the fetched page yields no token, so a
    // test that goes on has both an address and a token to post with.
    bool open()
    {
        log.attach(checkout);
        if (!checkout.open(sampleOptions()))
            return false;
        url = checkout.pageUrl();
        token = fetchCheckoutPage(url).token();
        return !token.isEmpty();
    }
};

// Asks the port itself instead of the checkout's own view of its state. The system completes the
// handshake for a listening socket, so this works even while no event loop is running here; once
// the listener is closed the connection fails and the result is false.
bool acceptsConnections(quint16 port)
{
    QTcpSocket socket;
    socket.connectToHost(QHostAddress::LocalHost, port);
    return socket.waitForConnected(2000);
}

// The body of an outcome as a page posts it, for the test that writes its requests to sockets by
// hand and so needs the bytes and their count.
QByteArray outcomeBody(const QString &token, const QString &event, const QJsonObject &payload)
{
    return QJsonDocument(QJsonObject {{"token", token}, {"event", event}, {"payload", payload}})
        .toJson(QJsonDocument::Compact);
}

} // namespace

class OnlineCheckoutTest : public QObject
{
    Q_OBJECT

    std::unique_ptr<CheckoutStandIn> standIn;
    // The script address found before a test changed it, which cleanup() puts back.
    QUrl defaultScriptUrl;

private slots:
    void initTestCase()
    {
        defaultScriptUrl = checkoutScriptUrlSetting();
        QCOMPARE(defaultScriptUrl, QUrl("https://checkout.razorpay.com/v1/checkout.js"));
    }

    void init()
    {
        standIn = std::make_unique<CheckoutStandIn>();
        setCheckoutScriptUrlSetting(standIn->scriptUrl());
    }

    void cleanup()
    {
        setCheckoutScriptUrlSetting(defaultScriptUrl);
        standIn.reset();
    }

    // The address is handed to a launcher outside the checkout, so it may hold neither the token
    // nor the key: whoever posts an outcome must have fetched the page. The path is at least 32
    // hexadecimal digits, room for 128 bits, and is checked to be separate from the token.
    void opensAnUnguessableLoopbackAddress()
    {
        CapturingOpener opener;
        OnlineCheckout checkout(opener.opener());
        QVERIFY(checkout.open(sampleOptions()));
        QCOMPARE(opener.urls.size(), 1);
        const QUrl url = opener.urls.first();
        QCOMPARE(url, checkout.pageUrl());
        QCOMPARE(url.scheme(), QString("http"));
        QCOMPARE(url.host(), QString("127.0.0.1"));
        QVERIFY(url.port() > 0);
        QVERIFY(!url.hasQuery() && !url.hasFragment());
        QVERIFY(QRegularExpression("^/[0-9a-f]{32,}$").match(url.path()).hasMatch());
        QVERIFY(checkout.isListening());

        const FetchedCheckoutPage page = fetchCheckoutPage(url);
        QCOMPARE(page.status, 200);
        QVERIFY(page.token().size() >= 32);
        QVERIFY(!url.toString().contains(page.token()));
        QVERIFY(!url.path().contains(page.token()));
        QVERIFY(!url.toString().contains("rzp_test_key"));
    }

    void servesTheOptionsEscapedAndInOrder()
    {
        CapturingOpener opener;
        OnlineCheckout checkout(opener.opener());
        QVERIFY(checkout.open(sampleOptions(hostileName)));
        const FetchedCheckoutPage page = fetchCheckoutPage(checkout.pageUrl());
        QCOMPARE(page.status, 200);

        // Nothing of the service's text can end the data block or start a script.
        QVERIFY(!page.configText.contains('<') && !page.configText.contains('>'));
        // The hostile name holds two closing tags. The page has three of its own, so the name
        // written out raw would raise the next count to five. The byte sequences after it are
        // U+2028 and U+2029 in UTF-8, one from the name and one from the description.
        QVERIFY(!page.html.contains("<script>alert"));
        QCOMPARE(page.html.count("</script>"), 3);
        QVERIFY(!page.html.contains("\xE2\x80\xA8"));
        QVERIFY(!page.html.contains("\xE2\x80\xA9"));

        // Escaping must lose nothing: parsed again, the block has to give back the same text,
        // separators and tags included.
        const QJsonObject options = page.options();
        QCOMPARE(options.value("name").toString(), hostileName);
        QCOMPARE(options.value("description").toString(), QStringLiteral("Fee \u2029Payment"));
        QCOMPARE(options.value("amount").toInt(), 50000);
        QCOMPARE(options.value("theme").toObject().value("color").toString(), QString("#2563EB"));
        QCOMPARE(options.value("prefill").toObject().value("contact").toString(), QString("9876543210"));
        qsizetype previous = -1;
        for (const char *key : {"key", "amount", "name", "description", "order_id", "prefill", "theme"}) {
            // The order is checked in the raw text because QJsonObject sorts its keys and would
            // hide it. A missing key gives -1, which is never greater than the previous position,
            // not even for the first key, so absence fails here too. The pattern has no blank
            // after the colon and so relies on compact JSON.
            const qsizetype at = page.configText.indexOf(QByteArray("\"") + key + "\":");
            QVERIFY2(at > previous, key);
            previous = at;
        }

        // Scripts: the stand-in's origin and the page's own nonce, nothing else.
        const QRegularExpressionMatch nonce = QRegularExpression("script-src 'nonce-([0-9a-f]{32,})' (\\S+);")
                                                  .match(page.contentSecurityPolicy);
        // The pattern leaves room for exactly one source between the nonce and the semicolon, so a
        // further allowed origin would make the match fail.
        QVERIFY2(nonce.hasMatch(), page.contentSecurityPolicy.constData());
        QCOMPARE(nonce.captured(2), QStringLiteral("http://127.0.0.1:%1").arg(standIn->scriptUrl().port()));
        QVERIFY(page.contentSecurityPolicy.contains("object-src 'none'"));
        // The nonce is not known beforehand, so the expected tag is built from the one in the
        // header. Header and markup must carry the same value, or a browser would refuse to run
        // the scripts. Two elements bear it, this one included.
        QVERIFY(page.html.contains("<script src=\"" + standIn->scriptUrl().toEncoded() + "\" nonce=\""
                                   + nonce.captured(1).toLatin1() + "\">"));
        QCOMPARE(page.html.count("nonce=\"" + nonce.captured(1).toLatin1() + "\""), 2);
    }

    // In JSON the three markup characters can stand only inside strings, where an escape means the
    // same as the character. That is why they can vanish from the text while the parsed value
    // stays equal. The accented letter checks that other non-ASCII text survives as well.
    void scriptSafeJsonParsesToTheSameValue()
    {
        const QJsonObject value {{"a", "<!-- </script> & >"}, {"b", QStringLiteral("\u2028\u2029é")}};
        const QByteArray safe = scriptSafeJson(QJsonDocument(value).toJson(QJsonDocument::Compact));
        for (const QByteArray &forbidden : {QByteArray("<"), QByteArray(">"), QByteArray("&"),
                                            QByteArray("\xE2\x80\xA8"), QByteArray("\xE2\x80\xA9")})
            QVERIFY(!safe.contains(forbidden));
        QCOMPARE(QJsonDocument::fromJson(safe).object(), value);
    }

    void scriptOriginAllowsOnlySecureOrLocalAddresses_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("origin"); // empty: refused
        QTest::newRow("provider") << "https://checkout.razorpay.com/v1/checkout.js"
                                  << "https://checkout.razorpay.com";
        QTest::newRow("https port") << "https://pay.example.in:8443/c.js"
                                    << "https://pay.example.in:8443";
        QTest::newRow("loopback stand-in") << "http://127.0.0.1:5000/c.js"
                                           << "http://127.0.0.1:5000";
        QTest::newRow("localhost stand-in") << "http://localhost:5000/c.js"
                                            << "http://localhost:5000";
        QTest::newRow("plain http elsewhere") << "http://checkout.example.com/c.js"
                                              << "";
        QTest::newRow("user info") << "https://user:pw@checkout.example.com/c.js"
                                   << "";
        QTest::newRow("other scheme") << "javascript:alert(1)"
                                      << "";
        QTest::newRow("file") << "file:///tmp/c.js"
                              << "";
        QTest::newRow("relative") << "/v1/checkout.js"
                                  << "";
        QTest::newRow("empty") << ""
                               << "";
    }

    void scriptOriginAllowsOnlySecureOrLocalAddresses()
    {
        QFETCH(QString, url);
        QFETCH(QString, origin);
        const std::optional<QByteArray> found = checkoutScriptOrigin(QUrl(url));
        // A refusal becomes a null string, which QString compares as equal to the empty text in
        // the table. An origin that was accepted but empty would therefore look like a refusal
        // here.
        QCOMPARE(found ? QString::fromLatin1(*found) : QString(), origin);
    }

    // The address must be judged before anything else happens: a refused launch leaves an error
    // text, but no open port and no call to the opener.
    void refusesToOpenWithAnUnsafeScriptAddress()
    {
        setCheckoutScriptUrlSetting(QUrl("http://checkout.example.com/checkout.js"));
        CapturingOpener opener;
        OnlineCheckout checkout(opener.opener());
        QVERIFY(!checkout.open(sampleOptions()));
        QVERIFY(!checkout.errorString().isEmpty());
        QVERIFY(opener.urls.isEmpty());
        QVERIFY(!checkout.isListening());
    }

    // Whether the page reached a browser: a launcher that fails is reported at once (from the event loop),
    // one that starts nothing after the time a browser may take; either way the page stays served for
    // opening by hand, and its first fetch is reported too.
    void reportsWhetherThePageReachedABrowser_data()
    {
        QTest::addColumn<bool>("launcherWorks");
        QTest::addColumn<QString>("before"); // reported before the page is fetched
        QTest::newRow("the browser cannot be started") << false << "browser failed";
        QTest::newRow("the browser never fetches the page") << true << "not fetched";
    }
    void reportsWhetherThePageReachedABrowser()
    {
        QFETCH(bool, launcherWorks);
        QFETCH(QString, before);
        CapturingOpener opener;
        // Makes the opener report success or failure to the checkout. It captures the address in
        // both cases, which the comparison with pageUrl() below depends on.
        opener.accept = launcherWorks;
        // A failing launcher is told at once, long before this.
        const auto timeout = launcherWorks ? 50ms : std::chrono::milliseconds(1h);
        OnlineCheckout checkout(opener.opener(), nullptr, timeout);
        QStringList events;
        checkout.setPageHandler([&events](OnlineCheckout::PageEvent event) {
            events << (event == OnlineCheckout::PageEvent::BrowserFailed    ? "browser failed"
                           : event == OnlineCheckout::PageEvent::NotFetched ? "not fetched"
                                                                            : "fetched");
        });
        // Opening succeeds even when the launcher fails, with no error text, because the page is
        // being served all the same. The failure arrives only as a page event, and the empty list
        // two lines on shows that it is not delivered from inside open().
        QVERIFY(checkout.open(sampleOptions()));
        QVERIFY(checkout.errorString().isEmpty());
        QVERIFY(events.isEmpty());
        QTRY_COMPARE(events, QStringList {before});
        QVERIFY(checkout.isListening());
        QCOMPARE(checkout.pageUrl(), opener.urls.constFirst());

        QCOMPARE(fetchCheckoutPage(checkout.pageUrl()).status, 200);
        QTRY_COMPARE(events, (QStringList {before, "fetched"}));
        // A second fetch, a reload, is no news.
        QCOMPARE(fetchCheckoutPage(checkout.pageUrl()).status, 200);
        // The second fetch has been answered by now, so a repeated report would be queued at most;
        // the rounds here give it the chance to show up.
        settle();
        QCOMPARE(events.size(), 2);

        // A launch closed before its time reports nothing.
        events.clear();
        // Both settings matter for the row with the failing launcher: it would otherwise report
        // the failure itself and still have its timeout of an hour. With 50 ms in force, the wait
        // of 100 ms is long enough for a timer that close() had left running to fire.
        opener.accept = true;
        checkout.setPageTimeout(50ms);
        QVERIFY(checkout.open(sampleOptions()));
        checkout.close();
        QTest::qWait(100);
        QVERIFY(events.isEmpty());
    }

    // Fields that are missing or of the wrong type are reported as absent and the outcome still
    // counts. An error code gets through as a whole number or as digits in a text: "7" gives 7,
    // while 2.5 and "BAD_REQUEST_ERROR" give no code but keep their message. Only the wallet
    // choice leaves the launch listening.
    void reportsEachOutcome_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QString>("reported");
        QTest::addColumn<bool>("stillListening");

        QTest::newRow("success") << "payment.success"
                                 << QJsonObject {{"razorpay_payment_id", "pay_1"},
                                                 {"razorpay_order_id", "order_9"},
                                                 {"razorpay_signature", "sig_1"}}
                                 << "success pay_1 order_9 sig_1" << false;
        QTest::newRow("success without signature")
            << "payment.success"
            << QJsonObject {{"razorpay_payment_id", "pay_1"}, {"razorpay_order_id", "order_9"}}
            << "success pay_1 order_9 -" << false;
        QTest::newRow("success with fields of the wrong type")
            << "payment.success"
            << QJsonObject {{"razorpay_payment_id", 5}, {"razorpay_order_id", QJsonArray {}}}
            << "success - - -" << false;
        QTest::newRow("cancelled") << "payment.error" << QJsonObject {{"error", QJsonObject {{"code", 2}}}}
                                   << "error 2 -" << false;
        QTest::newRow("failed with a text code")
            << "payment.error"
            << QJsonObject {{"error",
                             QJsonObject {{"code", "BAD_REQUEST_ERROR"},
                                          {"description", "Card declined"},
                                          {"metadata", QJsonObject {{"order_id", "order_9"}}}}}}
            << "error - Card declined" << false;
        QTest::newRow("failed with a code in digits")
            << "payment.error" << QJsonObject {{"error", QJsonObject {{"code", "7"}, {"description", ""}}}}
            << "error 7 -" << false;
        QTest::newRow("failed with a fractional code")
            << "payment.error" << QJsonObject {{"error", QJsonObject {{"code", 2.5}, {"description", "x"}}}}
            << "error - x" << false;
        QTest::newRow("failed without details") << "payment.error" << QJsonObject {} << "error - -" << false;
        QTest::newRow("external wallet")
            << "payment.external_wallet" << QJsonObject {{"wallet", "paytm"}} << "wallet paytm" << true;
    }

    void reportsEachOutcome()
    {
        QFETCH(QString, event);
        QFETCH(QJsonObject, payload);
        QFETCH(QString, reported);
        QFETCH(bool, stillListening);

        OpenedCheckout opened;
        QVERIFY(opened.open());
        auto &[opener, checkout, log, url, token] = opened;

        // The 204 says that the post was taken, not that the handler has run, so the log is
        // awaited. The port below comes from the address copied when the launch was opened and can
        // still be tried after the checkout has closed.
        QCOMPARE(postCheckoutOutcome(url, token, event, payload), 204);
        QTRY_COMPARE(log.lines, QStringList {reported});
        QCOMPARE(checkout.isListening(), stillListening);
        QCOMPARE(acceptsConnections(quint16(url.port())), stillListening);
    }

    // A wallet choice is a step on the way and not a result, so it may be repeated and the page
    // may be loaded again in between. The success that follows ends the launch as usual; it names
    // only the payment, hence the two dashes.
    void externalWalletKeepsTheOrderOpen()
    {
        OpenedCheckout opened;
        QVERIFY(opened.open());
        auto &[opener, checkout, log, url, token] = opened;

        QCOMPARE(postCheckoutOutcome(url, token, "payment.external_wallet", {{"wallet", "paytm"}}), 204);
        QCOMPARE(postCheckoutOutcome(url, token, "payment.external_wallet", {{"wallet", "phonepe"}}), 204);
        QCOMPARE(fetchCheckoutPage(url).status, 200);
        QCOMPARE(postCheckoutOutcome(url, token, "payment.success", {{"razorpay_payment_id", "pay_2"}}), 204);
        QTRY_COMPARE(log.lines, (QStringList {"wallet paytm", "wallet phonepe", "success pay_2 - -"}));
        QVERIFY(!checkout.isListening());
    }

    void hearsOnlyTheFirstSuccessOrError()
    {
        OpenedCheckout opened;
        QVERIFY(opened.open());
        auto &[opener, checkout, log, url, token] = opened;

        QCOMPARE(postCheckoutOutcome(url, token, "payment.error", {{"error", QJsonObject {{"code", 2}}}}),
                 204);
        // A status of 0 means that no HTTP answer came: the first error has closed the listener,
        // so later posts do not even reach a check of their token.
        QCOMPARE(postCheckoutOutcome(url, token, "payment.success", {{"razorpay_payment_id", "pay_late"}}),
                 0);
        QCOMPARE(postCheckoutOutcome(url, token, "payment.error", {}), 0);
        settle();
        QCOMPARE(log.lines, QStringList {"error 2 -"});
    }

    // Closing the port is not enough here, since both connections are made before either request
    // is written. The checkout itself must take one outcome and drop the other. Which of them wins
    // is left open, so only the number of lines is compared.
    void hearsOnlyOneOfTwoOutcomesArrivingTogether()
    {
        OpenedCheckout opened;
        QVERIFY(opened.open());
        auto &[opener, checkout, log, url, token] = opened;

        // Clang 14 cannot capture structured bindings in a lambda.
        const QUrl &checkoutUrl = url;
        const QString &checkoutToken = token;
        // Host and Origin have to name the launch's own address and port, otherwise the request
        // would be refused with 403 and the test would show nothing about two valid outcomes.
        auto request = [&](const QString &event) {
            const QByteArray body = outcomeBody(checkoutToken, event, {});
            return "POST " + checkoutUrl.path().toLatin1()
                + " HTTP/1.1\r\nHost: 127.0.0.1:" + QByteArray::number(checkoutUrl.port())
                + "\r\nOrigin: http://127.0.0.1:" + QByteArray::number(checkoutUrl.port())
                + "\r\nContent-Type: application/json\r\nContent-Length: " + QByteArray::number(body.size())
                + "\r\n\r\n" + body;
        };
        QTcpSocket first;
        QTcpSocket second;
        for (QTcpSocket *socket : {&first, &second}) {
            socket->connectToHost(QHostAddress::LocalHost, quint16(url.port()));
            QVERIFY(socket->waitForConnected(2000));
        }
        first.write(request("payment.success"));
        second.write(request("payment.error"));
        QVERIFY(first.waitForBytesWritten(2000) && second.waitForBytesWritten(2000));
        QTRY_COMPARE(log.lines.size(), 1);
        // The losing connection must be ended too and not left waiting for an answer. Only when
        // both are closed does the final count say that no second report can follow from them.
        QTRY_VERIFY(first.state() == QAbstractSocket::UnconnectedState
                    && second.state() == QAbstractSocket::UnconnectedState);
        settle();
        QCOMPARE(log.lines.size(), 1);
    }

    void refusesRequestsThatAreNotThePagesOwn_data()
    {
        // {host}, {origin}, {path} and {token} stand for the launch's own values; {length} for the
        // body's length.
        QTest::addColumn<QByteArray>("request");
        QTest::addColumn<int>("status");

        // Together with the body below, this is a request the launch would accept. A row that
        // changes one part of it therefore ties the expected status to that part alone.
        const QByteArray head = "POST {path} HTTP/1.1\r\nHost: {host}\r\nOrigin: {origin}\r\n"
                                "Content-Type: application/json\r\nContent-Length: {length}\r\n\r\n";
        const QByteArray success = R"({"token":"{token}","event":"payment.success","payload":{}})";
        auto post = [&](const QByteArray &body) { return head + body; };
        // The text is taken by value, so the replacement works on a copy and the shared request
        // stays intact for the next row.
        auto replaced
            = [&](QByteArray text, const char *from, const char *to) { return text.replace(from, to); };

        QTest::newRow("wrong token") << post(replaced(success, "{token}", "0123456789abcdef0123456789abcdef"))
                                     << 403;
        QTest::newRow("token of another type")
            << post(R"({"token":1,"event":"payment.success","payload":{}})") << 403;
        QTest::newRow("no token") << post(R"({"event":"payment.success","payload":{}})") << 403;
        QTest::newRow("foreign origin") << replaced(post(success), "{origin}", "http://evil.example") << 403;
        QTest::newRow("another loopback origin")
            << replaced(post(success), "{origin}", "http://127.0.0.1:1") << 403;
        QTest::newRow("no origin") << replaced(post(success), "Origin: {origin}\r\n", "") << 403;
        QTest::newRow("two origins") << replaced(post(success), "Origin: {origin}\r\n",
                                                 "Origin: {origin}\r\nOrigin: {origin}\r\n")
                                     << 403;
        QTest::newRow("foreign host") << replaced(post(success), "Host: {host}", "Host: evil.example") << 403;
        QTest::newRow("localhost by name")
            << replaced(post(success), "Host: {host}", "Host: localhost:1") << 403;
        QTest::newRow("page with a foreign host")
            << QByteArray("GET {path} HTTP/1.1\r\nHost: evil.example\r\n\r\n") << 403;
        // HTTP/1.1 demands exactly one Host header, so none or two make the request malformed and
        // give 400, unlike a single wrong one, which is well formed and gives 403.
        QTest::newRow("no host") << replaced(post(success), "Host: {host}\r\n", "") << 400;
        QTest::newRow("two hosts") << replaced(post(success), "Host: {host}\r\n",
                                               "Host: {host}\r\nHost: {host}\r\n")
                                   << 400;
        // The path has the same form as a real one, so the 404 comes from comparing its value and
        // not its shape. The next row shows that the comparison covers the whole target, query
        // included.
        QTest::newRow("another path")
            << replaced(post(success), "{path}", "/0123456789abcdef0123456789abcdef") << 404;
        QTest::newRow("path with a query") << replaced(post(success), "{path}", "{path}?x=1") << 404;
        QTest::newRow("other method") << replaced(post(success), "POST", "PUT") << 405;
        QTest::newRow("form post") << replaced(post(success), "application/json", "text/plain") << 415;
        QTest::newRow("no content type")
            << replaced(post(success), "Content-Type: application/json\r\n", "") << 415;
        QTest::newRow("malformed json") << post("{\"token\":") << 400;
        QTest::newRow("json array") << post("[1,2]") << 400;
        QTest::newRow("unknown event") << post(replaced(success, "payment.success", "payment.refund")) << 400;
        QTest::newRow("payload of another type")
            << post(R"({"token":"{token}","event":"payment.success","payload":"x"})") << 400;
        // Only the declared length is large, while the body sent stays short. The 413 must
        // therefore come from the header alone; a listener waiting for the announced bytes would
        // not answer.
        QTest::newRow("oversize body")
            << replaced(post(success), "Content-Length: {length}", "Content-Length: 1000000") << 413;
        QTest::newRow("oversize headers")
            << "GET {path} HTTP/1.1\r\nHost: {host}\r\nX-Filler: " + QByteArray(20000, 'a') + "\r\n\r\n"
            << 431;
        QTest::newRow("chunked body")
            << replaced(post(success), "Content-Length: {length}", "Transfer-Encoding: chunked") << 501;
        QTest::newRow("old protocol") << QByteArray("GET {path} HTTP/1.0\r\nHost: {host}\r\n\r\n") << 505;
        QTest::newRow("bare line feeds") << QByteArray("GET {path} HTTP/1.1\nHost: {host}\n\n") << 400;
        // The opening of a TLS greeting; it holds NUL bytes, so its length comes from the array.
        static constexpr char tlsGreeting[] = "\x16\x03\x01\x02\x00\x01\x00\x01\xfc\x03\x03\r\n\r\n";
        // Subtracting one leaves out the terminating NUL that the compiler adds. A length found by
        // searching for a NUL would stop after four bytes and lose the blank line at the end,
        // which closes the header block.
        QTest::newRow("binary noise") << QByteArray(tlsGreeting, sizeof tlsGreeting - 1) << 400;
    }

    void refusesRequestsThatAreNotThePagesOwn()
    {
        QFETCH(QByteArray, request);
        QFETCH(int, status);

        OpenedCheckout opened;
        QVERIFY(opened.open());
        auto &[opener, checkout, log, url, token] = opened;
        const QByteArray host = "127.0.0.1:" + QByteArray::number(url.port());

        // The token has to be filled in before the length is worked out, because it lies in the
        // body and is longer or shorter than its placeholder.
        request.replace("{host}", host)
            .replace("{origin}", "http://" + host)
            .replace("{path}", url.path().toLatin1())
            .replace("{token}", token.toLatin1());
        const qsizetype headEnd = request.indexOf("\r\n\r\n");
        // The four bytes are the blank line that ends the headers: for the body "[1,2]" the result
        // is 5. The length placeholder stands before that point and counts equally in both
        // numbers, so it does not disturb the difference. Requests without such a line, like the
        // one with bare line feeds, are sent as they are.
        if (headEnd >= 0)
            request.replace("{length}", QByteArray::number(request.size() - headEnd - 4));

        const QByteArray response = rawHttpExchange(quint16(url.port()), request);
        QCOMPARE(rawHttpStatus(response), status);
        settle();
        // A refused request must leave no trace: no handler is called and the launch is not used
        // up, so the page and a proper outcome are still answered afterwards.
        QVERIFY(log.lines.isEmpty());
        QVERIFY(checkout.isListening());

        // The launch still answers its own page and outcome.
        QCOMPARE(fetchCheckoutPage(url).status, 200);
        QCOMPARE(postCheckoutOutcome(url, token, "payment.error", {}), 204);
        QTRY_COMPARE(log.lines, QStringList {"error - -"});
    }

    void dropsAClientThatFloods()
    {
        CapturingOpener opener;
        OnlineCheckout checkout(opener.opener());
        QVERIFY(checkout.open(sampleOptions()));
        const QUrl url = checkout.pageUrl();

        // More connections than the listener serves at once, each holding an unfinished request.
        std::vector<std::unique_ptr<QTcpSocket>> idle;
        for (int i = 0; i < CheckoutListener::maxConnections + 4; ++i) {
            auto socket = std::make_unique<QTcpSocket>();
            socket->connectToHost(QHostAddress::LocalHost, quint16(url.port()));
            QVERIFY(socket->waitForConnected(2000));
            // The header block is never finished, so the listener has to keep the connection and
            // wait, which uses up one of its places.
            socket->write("GET / HTTP/1.1\r\n");
            idle.push_back(std::move(socket));
        }
        // With four connections more than the limit, at least four must be turned away. Which ones
        // is not fixed, and more may be closed, so the test asks for a minimum.
        QTRY_VERIFY(
            std::count_if(idle.begin(), idle.end(),
                          [](const auto &s) { return s->state() == QAbstractSocket::UnconnectedState; })
            >= 4);
        // Once they are gone the page is served again.
        idle.clear();
        // The fetch is repeated until it succeeds, because the listener needs turns of the event
        // loop to notice that the idle clients have gone and to free their places.
        QTRY_COMPARE(fetchCheckoutPage(url).status, 200);
    }

    void aNewLaunchSilencesTheEarlierOne()
    {
        OpenedCheckout opened;
        QVERIFY(opened.open());
        // The last two names refer to the copies made when the first launch was opened, so they
        // keep its address and token after the checkout has moved on to the second.
        auto &[opener, checkout, log, first, firstToken] = opened;

        QVERIFY(checkout.open(sampleOptions("Second")));
        const QUrl second = checkout.pageUrl();
        QCOMPARE(opener.urls, (QList<QUrl> {first, second}));
        QVERIFY(second.path() != first.path());
        const FetchedCheckoutPage page = fetchCheckoutPage(second);
        QVERIFY(page.token() != firstToken);
        QCOMPARE(page.options().value("name").toString(), QString("Second"));

        // The status is 0 and not 404 because the port of the earlier launch is closed, not merely
        // its path forgotten.
        QCOMPARE(postCheckoutOutcome(first, firstToken, "payment.success", {{"razorpay_payment_id", "a"}}),
                 0);
        QCOMPARE(fetchCheckoutPage(first).status, 0);
        // The earlier token does not fit the new launch either.
        QCOMPARE(postCheckoutOutcome(second, firstToken, "payment.success", {{"razorpay_payment_id", "a"}}),
                 403);
        QCOMPARE(postCheckoutOutcome(second, page.token(), "payment.success", {{"razorpay_payment_id", "b"}}),
                 204);
        QTRY_COMPARE(log.lines, QStringList {"success b - -"});
    }

    // Covers two ways to end a launch without an outcome: destroying the checkout and clearing its
    // handlers. Both must free the port, and after clearing, a post with the right token gets no
    // answer and reaches no handler.
    void stopsListeningWhenClearedOrDestroyed()
    {
        CapturingOpener opener;
        auto checkout = std::make_unique<OnlineCheckout>(opener.opener());
        OutcomeLog log;
        log.attach(*checkout);
        QVERIFY(checkout->open(sampleOptions()));
        const quint16 port = quint16(checkout->pageUrl().port());
        QVERIFY(acceptsConnections(port));
        checkout.reset();
        QVERIFY(!acceptsConnections(port));

        checkout = std::make_unique<OnlineCheckout>(opener.opener());
        log.attach(*checkout);
        QVERIFY(checkout->open(sampleOptions()));
        const QUrl url = checkout->pageUrl();
        const QString token = fetchCheckoutPage(url).token();
        checkout->clearHandlers();
        QVERIFY(!checkout->isListening());
        QCOMPARE(postCheckoutOutcome(url, token, "payment.success", {}), 0);
        settle();
        QVERIFY(log.lines.isEmpty());
    }

    void aHandlerMayReopenOrDestroyTheCheckout()
    {
        CapturingOpener opener;
        auto checkout = std::make_unique<OnlineCheckout>(opener.opener());
        int reopened = 0;
        // Adding the result of open() counts only a launch that succeeded, so a refused reopening
        // leaves the count at 0 and fails the wait below. The launch that reported the error must
        // already be finished when its handler runs, or the new one would be closed along with it.
        checkout->setErrorHandler(
            [&](const CheckoutError &) { reopened += checkout->open(sampleOptions()); });
        QVERIFY(checkout->open(sampleOptions()));
        QUrl url = checkout->pageUrl();
        QCOMPARE(postCheckoutOutcome(url, fetchCheckoutPage(url).token(), "payment.error", {}), 204);
        QTRY_COMPARE(reopened, 1);
        QVERIFY(checkout->isListening());
        QVERIFY(checkout->pageUrl() != url);

        bool destroyed = false;
        // The handler destroys the checkout that is calling it and then still writes through its
        // own capture. This holds only if the checkout keeps the running handler alive until it
        // returns and touches none of its own members afterwards.
        checkout->setSuccessHandler([&](const CheckoutSuccess &) {
            checkout.reset();
            destroyed = true;
        });
        // The error handler has opened a new launch meanwhile, so the address must be read again;
        // the old one no longer answers.
        url = checkout->pageUrl();
        QCOMPARE(postCheckoutOutcome(url, fetchCheckoutPage(url).token(), "payment.success", {}), 204);
        QTRY_VERIFY(destroyed);
        QVERIFY(!acceptsConnections(quint16(url.port())));
    }

    void drivesTheRealPageInABrowser()
    {
        if (!HeadlessBrowser::available())
            QSKIP("Chromium (Debian chromium) is not installed at /usr/bin/chromium: the checkout page is "
                  "not tried in a real browser");

        // Every launch runs at once in a browser of its own; the stand-in acts on the order id.
        standIn->setBehaviour("switch (o.order_id) {\n"
                              "case 'order_paid': "
                              + CheckoutStandIn::succeeding()
                              + " break;\n"
                                "case 'order_declined': "
                              + CheckoutStandIn::failing()
                              + " break;\n"
                                "case 'order_closed': o.modal.ondismiss(); break;\n"
                                "case 'order_wallet': o.external.handler({wallet: 'paytm'}); "
                                "o.modal.ondismiss(); break;\n"
                                "}");
        // The launches sit in a plain array and are not moved after creation, because each log is
        // referred to by the handlers of the checkout beside it.
        struct Launch
        {
            QString orderId;
            QString reported;
            std::unique_ptr<OnlineCheckout> checkout;
            OutcomeLog log;
        };
        Launch launches[] = {
            {"order_paid", "success pay_standin order_paid sig_standin", {}, {}},
            {"order_declined", "error 7 Card declined", {}, {}},
            {"order_closed", "error 2 The checkout was closed before the payment was completed.", {}, {}},
            {"order_unreachable", "error - The payment service could not be reached.", {}, {}},
            // Choosing a wallet closes the checkout, which must not count as giving up.
            {"order_wallet", "wallet paytm", {}, {}},
        };
        std::vector<std::unique_ptr<HeadlessBrowser>> browsers;
        // The opener is called from within open(), once for each launch, so browser number i
        // belongs to launch number i. The loop that waits for results uses this to print the
        // output of the right browser.
        const OnlineCheckout::Opener opener = [&browsers](const QUrl &url) {
            browsers.push_back(std::make_unique<HeadlessBrowser>(url));
            return true;
        };
        for (Launch &launch : launches) {
            QUrl scriptUrl = standIn->scriptUrl();
            if (launch.orderId == "order_unreachable")
                scriptUrl.setPath("/missing.js");
            // The setting is shared by the launches and therefore set again in each turn.
            // Otherwise order_wallet, which comes after order_unreachable, would be given the
            // missing script too.
            setCheckoutScriptUrlSetting(scriptUrl);
            launch.checkout = std::make_unique<OnlineCheckout>(opener);
            launch.log.attach(*launch.checkout);
            OrderedJson options = sampleOptions(hostileName);
            options.insert("order_id", launch.orderId);
            if (launch.orderId == "order_wallet")
                options.insert("external", OrderedJson {{"wallets", QJsonArray {"paytm"}}});
            QVERIFY(launch.checkout->open(options));
        }

        for (size_t i = 0; i < std::size(launches); ++i) {
            Launch &launch = launches[i];
            // Browsers start slowly and all run at once, hence the long limit. It ends as soon as
            // the first line arrives, and the exact comparison after it rejects any further line
            // already logged.
            QTRY_VERIFY2_WITH_TIMEOUT(!launch.log.lines.isEmpty(), qPrintable(browsers.at(i)->output()),
                                      60000);
            QCOMPARE(launch.log.lines, QStringList {launch.reported});
            QCOMPARE(launch.checkout->isListening(), launch.orderId == "order_wallet");
        }

        // The stand-in was given the service's text unchanged, and the declined payment's checkout
        // was closed so that it offers no retry nobody would hear.
        QTRY_COMPARE(standIn->reports().size(), 5);
        QStringList closedOrders;
        for (const QJsonObject &report : standIn->reports()) {
            if (report.value("kind") == "close") {
                closedOrders << report.value("value").toObject().value("order_id").toString();
                continue;
            }
            const QJsonObject options = report.value("value").toObject();
            QCOMPARE(options.value("name").toString(), hostileName);
            QCOMPARE(options.value("key").toString(), QString("rzp_test_key"));
            QCOMPARE(options.value("theme").toObject().value("color").toString(), QString("#2563EB"));
        }
        QCOMPARE(closedOrders, QStringList {"order_declined"});
        // The wallet launch is looked at again after the others have finished, when a dismissal
        // wrongly taken for giving up would have had time to add a second line. The index follows
        // the order of the array above.
        QCOMPARE(launches[4].log.lines, QStringList {"wallet paytm"});
    }
};

// A QCoreApplication is enough, since the tests need an event loop for sockets and timers but no
// window. The include after it brings in the meta-object code for the class with Q_OBJECT, which
// is needed here because that class is defined in a source file.
QTEST_GUILESS_MAIN(OnlineCheckoutTest)
#include "test_online_checkout.moc"
