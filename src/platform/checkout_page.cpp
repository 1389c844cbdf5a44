/*
 * Builds the HTML page that opens the payment checkout in a browser, and the security policy
 * served with it. What varies for the script travels as one JSON block, escaped so it cannot end
 * its own script element. The fixed page script parses that block, hooks its handlers into the
 * checkout options and opens the checkout; the handlers post outcomes with the token, and the
 * reply decides what the status line says. The script address yields an origin that both gates
 * loading and goes into the policy.
 */
#include "platform/checkout_page.h"

#include "models/ordered_json.h"

#include <QRegularExpression>

namespace brevanta {

namespace {

// The page's own script. It reads its configuration from the JSON block above it, so no value of
// the service is ever spliced into code. Success and failure end the launch: only the first of
// them is posted. Closing the checkout counts as a failure unless an external wallet was chosen.
// The external-wallet handler is attached only when the options offer wallets.
constexpr char pageScript[] = R"JS((function () {
  'use strict';
  var config = JSON.parse(document.getElementById('checkout-config').textContent);
  var statusLine = document.getElementById('status');
  var finished = false;
  var checkout = null;
  var walletChosen = false;
  var lost = 'Brevanta could not be told about this payment. Return to Brevanta and check your payments before paying again.';

  function show(text) { statusLine.textContent = text; }

  function post(event, payload) {
    return fetch(config.outcome, {
      method: 'POST',
      headers: {'Content-Type': 'application/json'},
      body: JSON.stringify({token: config.token, event: event, payload: payload}),
      credentials: 'omit',
      cache: 'no-store',
      redirect: 'error'
    }).then(function (reply) { return reply.ok; }, function () { return false; });
  }

  function finish(event, payload, doneText) {
    if (finished) return;
    finished = true;
    show('Telling Brevanta\u2026');
    post(event, payload).then(function (ok) { show(ok ? doneText : lost); });
  }

  function fail(error, doneText) {
    error = error || {};
    finish('payment.error', {error: {code: error.code, description: error.description}},
           doneText || 'The payment was not completed. You can close this tab and return to Brevanta.');
  }

  var options = config.options;
  options.handler = function (response) {
    response = response || {};
    finish('payment.success', {
      razorpay_payment_id: response.razorpay_payment_id,
      razorpay_order_id: response.razorpay_order_id,
      razorpay_signature: response.razorpay_signature
    }, 'Payment received. You can close this tab and return to Brevanta.');
  };
  options.modal = (options.modal && typeof options.modal === 'object') ? options.modal : {};
  options.modal.ondismiss = function () {
    // Choosing an external wallet closes the checkout too, but the order is still being paid.
    if (walletChosen) return;
    fail({code: config.cancelledCode, description: 'The checkout was closed before the payment was completed.'},
         'The payment was cancelled. You can close this tab and return to Brevanta.');
  };
  if (options.external && typeof options.external === 'object') {
    options.external.handler = function (data) {
      if (finished) return;
      walletChosen = true;
      var wallet = (data && typeof data.wallet === 'string') ? data.wallet : '';
      post('payment.external_wallet', {wallet: wallet}).then(function (ok) {
        if (!finished) show(ok ? 'External wallet chosen: ' + wallet + '. You can close this tab and return to Brevanta.' : lost);
      });
    };
  }

  if (typeof window.Razorpay !== 'function') {
    fail({description: 'The payment service could not be reached.'},
         'The payment service could not be reached. Close this tab and try again from Brevanta.');
    return;
  }
  try {
    show('Complete the payment in the checkout.');
    checkout = new window.Razorpay(options);
    checkout.on('payment.failed', function (response) {
      fail(response && response.error);
      // The checkout would offer a retry whose outcome nobody is listening for any more.
      if (typeof checkout.close === 'function') {
        try { checkout.close(); } catch (e) {}
      }
    });
    checkout.open();
  } catch (e) {
    fail({description: 'The checkout could not be opened.'},
         'The checkout could not be opened. Close this tab and try again from Brevanta.');
  }
})();)JS";

// Fit for double-quoted attributes only, since a single quote is left as it is. The browser undoes
// the entities, so an address with ?a=1&b=2 is written with &amp; and still loads unchanged.
QByteArray htmlAttribute(const QByteArray &text)
{
    return QString::fromUtf8(text).toHtmlEscaped().toUtf8();
}

} // namespace

QByteArray scriptSafeJson(const QByteArray &json)
{
    QByteArray out;
    out.reserve(json.size() + 16);
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (c == '<') {
            out += "\\u003c";
        } else if (c == '>') {
            out += "\\u003e";
        } else if (c == '&') {
            out += "\\u0026";
        } else if (c == '\xE2' && i + 2 < json.size() && json.at(i + 1) == '\x80'
                   && (json.at(i + 2) == '\xA8' || json.at(i + 2) == '\xA9')) {
            // The two separators are E2 80 A8 and E2 80 A9 in UTF-8, so one escape replaces three
            // bytes: two skipped here, one by the loop. Other sequences starting with E2, such as
            // the ellipsis E2 80 A6, are copied unchanged.
            out += json.at(i + 2) == '\xA8' ? "\\u2028" : "\\u2029";
            i += 2;
        } else {
            out += c;
        }
    }
    return out;
}

std::optional<QByteArray> checkoutScriptOrigin(const QUrl &scriptUrl)
{
    if (!scriptUrl.isValid() || scriptUrl.isRelative() || !scriptUrl.userInfo().isEmpty())
        return std::nullopt;
    const QString scheme = scriptUrl.scheme();
    // FullyEncoded gives an international name in its ASCII form, which the pattern accepts. An
    // empty host or an IPv6 one with colons does not match, nor do spaces, quotes or semicolons,
    // which would change the policy's meaning.
    const QString host = scriptUrl.host(QUrl::FullyEncoded);
    static const QRegularExpression plainHost(QStringLiteral("^[a-z0-9]([a-z0-9.-]*[a-z0-9])?$"));
    if (!plainHost.match(host).hasMatch())
        return std::nullopt;
    const bool loopback = host == QLatin1String("127.0.0.1") || host == QLatin1String("localhost");
    if (scheme != QLatin1String("https") && !(scheme == QLatin1String("http") && loopback))
        return std::nullopt;
    QByteArray origin = scheme.toLatin1() + "://" + host.toLatin1();
    // port() is -1 when the address names none, and the scheme's default then applies. Port 8443
    // adds ":8443".
    if (scriptUrl.port() != -1)
        origin += ':' + QByteArray::number(scriptUrl.port());
    return origin;
}

CheckoutPage buildCheckoutPage(const OrderedJson &options, const QUrl &scriptUrl, const QByteArray &token,
                               const QByteArray &outcomePath, const QByteArray &nonce)
{
    OrderedJson config;
    // The page script sets handler and modal.ondismiss itself, and external.handler when external
    // is an object, so values given for them here are overwritten. The keys below must match those
    // the script reads.
    config.insert(QStringLiteral("options"), options);
    config.insert(QStringLiteral("token"), QString::fromLatin1(token));
    config.insert(QStringLiteral("outcome"), QString::fromLatin1(outcomePath));
    // Reported when the checkout is dismissed. The script's own errors for a checkout that could
    // not load or open carry no code, and JSON.stringify leaves the undefined field out.
    config.insert(QStringLiteral("cancelledCode"), checkoutCancelledCode);

    const QByteArray quotedNonce = htmlAttribute(nonce);
    CheckoutPage page;
    // The order of elements matters: the page script runs as soon as it is parsed, so the status
    // line, the JSON block and the checkout script must come before it. The checkout script must
    // not become async or defer, or window.Razorpay could still be undefined. pageScript goes in
    // unescaped and so must never contain "</script".
    page.html = "<!DOCTYPE html>\n<html lang=\"en\">\n<head>\n<meta charset=\"utf-8\">\n"
                "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n"
                "<title>Brevanta payment</title>\n"
                "<style>body{margin:0;min-height:100vh;display:flex;align-items:center;"
                "justify-content:center;background:#0f172a;color:#e2e8f0;"
                "font:16px/1.5 system-ui,sans-serif}main{max-width:32rem;padding:2rem;text-align:center}"
                "h1{font-size:1.25rem;margin:0 0 .75rem}</style>\n"
                "</head>\n<body>\n<main>\n<h1>Brevanta payment</h1>\n"
                "<p id=\"status\" role=\"status\">Opening the secure checkout\xE2\x80\xA6</p>\n"
                "<noscript><p>This page needs JavaScript to open the checkout.</p></noscript>\n"
                "</main>\n"
                "<script type=\"application/json\" id=\"checkout-config\">"
        + scriptSafeJson(config.toJson())
        + "</script>\n"
          "<script src=\""
        + htmlAttribute(scriptUrl.toEncoded()) + "\" nonce=\"" + quotedNonce
        + "\"></script>\n"
          "<script nonce=\""
        + quotedNonce + "\">\n" + pageScript + "\n</script>\n</body>\n</html>\n";

    // The nonce admits the two executable scripts, and the origin admits further scripts from the
    // same place; the JSON block is never run and needs neither. The nonce stands here unescaped,
    // so it may hold only characters a policy nonce allows, such as hex. With no default-src, the
    // inline style and the outcome posts are not restricted; adding one would need matching
    // exceptions.
    page.contentSecurityPolicy = "script-src 'nonce-" + nonce + "' "
        + checkoutScriptOrigin(scriptUrl).value_or("")
        + "; object-src 'none'; base-uri 'none'; frame-ancestors 'none'";
    return page;
}

} // namespace brevanta
