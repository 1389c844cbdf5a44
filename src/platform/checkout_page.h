#pragma once

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <optional>

namespace brevanta {

class OrderedJson;

// The error code the page reports when the student closes the checkout without paying.
constexpr int checkoutCancelledCode = 2;

// JSON text made safe to stand inside an HTML <script> element: "<", ">" and "&" become \u escapes,
// so no "</script>" or "<!--" can appear, and so do U+2028 and U+2029, which older script engines
// take for line ends. Outside strings JSON has none of these characters, so the result parses to
// the same value.
QByteArray scriptSafeJson(const QByteArray &json);

// The origin ("scheme://host[:port]") of a checkout script address that may be loaded: an https
// address, or http on this computer's loopback interface (for stand-in scripts). Nothing for any
// other address, or one whose host would not stand safely in a security policy.
std::optional<QByteArray> checkoutScriptOrigin(const QUrl &scriptUrl);

// The one-time page of a launch.
struct CheckoutPage
{
    QByteArray html;
    QByteArray contentSecurityPolicy;
};

// The page loads the checkout script, opens the checkout with the options and posts each outcome as
// JSON {"token", "event", "payload"} to outcomePath on its own origin. Its script reads
// {"options", "token", "outcome", "cancelledCode"} from a JSON block with the id "checkout-config". scriptUrl
// must have passed checkoutScriptOrigin.
CheckoutPage buildCheckoutPage(const OrderedJson &options, const QUrl &scriptUrl, const QByteArray &token,
                               const QByteArray &outcomePath, const QByteArray &nonce);

} // namespace brevanta
