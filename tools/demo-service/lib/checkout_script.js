"use strict";
// The stand-in for the payment provider's browser script: the provider's `Razorpay` constructor,
// `on("payment.failed", fn)` and `open()`, shown as a small panel with three outcomes. The
// signatures of the orders that are open now are computed here, on the demo's side, so the page
// never learns the secret that signs them.

function checkoutScript(signatures) {
    return `(function () {
"use strict";
var SIGNATURES = ${JSON.stringify(signatures)};
function randomId(prefix) {
    var chars = "abcdefghijklmnopqrstuvwxyz0123456789", id = prefix;
    for (var i = 0; i < 14; i++) id += chars.charAt(Math.floor(Math.random() * chars.length));
    return id;
}
function Razorpay(options) {
    if (!(this instanceof Razorpay)) return new Razorpay(options);
    this.options = options || {};
    this.handlers = {};
}
Razorpay.prototype.on = function (event, fn) {
    (this.handlers[event] = this.handlers[event] || []).push(fn);
};
Razorpay.prototype._emit = function (event, payload) {
    (this.handlers[event] || []).forEach(function (fn) { fn(payload); });
};
Razorpay.prototype.close = function () {
    if (this.panel && this.panel.parentNode) this.panel.parentNode.removeChild(this.panel);
    this.panel = null;
};
Razorpay.prototype.open = function () {
    var self = this, o = this.options, order = o.order_id;
    this.close();
    var panel = document.createElement("div");
    panel.setAttribute("role", "dialog");
    panel.setAttribute("aria-label", "Demo checkout");
    panel.style.cssText = "position:fixed;inset:0;display:flex;align-items:center;justify-content:center;" +
        "background:rgba(15,23,42,0.6);font-family:sans-serif;z-index:2147483647";
    var card = document.createElement("div");
    card.style.cssText = "background:#fff;color:#0f172a;border-radius:12px;padding:24px;width:320px;" +
        "box-shadow:0 10px 30px rgba(0,0,0,0.3)";
    var title = document.createElement("h2");
    title.textContent = "Demo checkout";
    title.style.cssText = "margin:0 0 4px;font-size:18px";
    var who = document.createElement("p");
    who.textContent = (o.name || "") + (o.description ? " \\u2014 " + o.description : "");
    who.style.cssText = "margin:0 0 8px;color:#475569;font-size:13px";
    var amount = document.createElement("p");
    amount.textContent = "\\u20b9" + (Number(o.amount || 0) / 100).toFixed(2) + "  (no real money moves)";
    amount.style.cssText = "margin:0 0 16px;font-weight:bold";
    card.appendChild(title); card.appendChild(who); card.appendChild(amount);
    function button(label, colour, action) {
        var b = document.createElement("button");
        b.type = "button";
        b.textContent = label;
        b.style.cssText = "display:block;width:100%;margin:6px 0;padding:10px;border:0;border-radius:8px;" +
            "font-size:14px;cursor:pointer;color:#fff;background:" + colour;
        b.addEventListener("click", function () { self.close(); action(); });
        card.appendChild(b);
        return b;
    }
    var first = button("Pay successfully", "#10B981", function () {
        var signed = SIGNATURES[order];
        if (!signed) {
            self._emit("payment.failed", { error: { code: "BAD_REQUEST_ERROR",
                description: "This order is unknown to the demo checkout; reload the page.", source: "business",
                step: "payment_initiation", reason: "order_not_found", metadata: { order_id: order, payment_id: null } } });
            return;
        }
        if (typeof o.handler === "function")
            o.handler({ razorpay_payment_id: signed.payment_id, razorpay_order_id: order, razorpay_signature: signed.signature });
    });
    button("Fail the payment", "#EF4444", function () {
        self._emit("payment.failed", { error: { code: "BAD_REQUEST_ERROR",
            description: "Payment failed: the demo bank declined it.", source: "customer", step: "payment_authorization",
            reason: "payment_failed", metadata: { order_id: order, payment_id: randomId("pay_demo") } } });
    });
    var wallets = o.external && o.external.wallets;
    if (wallets && wallets.length && typeof o.external.handler === "function")
        button("Pay with " + wallets[0] + " (external wallet)", "#6366F1", function () {
            o.external.handler({ wallet: wallets[0] });
        });
    var cancel = document.createElement("button");
    cancel.type = "button";
    cancel.textContent = "Close";
    cancel.style.cssText = "display:block;width:100%;margin:10px 0 0;padding:8px;border:1px solid #cbd5e1;" +
        "border-radius:8px;background:#fff;color:#0f172a;cursor:pointer";
    cancel.addEventListener("click", function () {
        self.close();
        if (o.modal && typeof o.modal.ondismiss === "function") o.modal.ondismiss();
    });
    card.appendChild(cancel);
    panel.appendChild(card);
    (document.body || document.documentElement).appendChild(panel);
    this.panel = panel;
    first.focus();
};
window.Razorpay = Razorpay;
})();
`;
}

module.exports = { checkoutScript };
