"use strict";
// The stand-in checkout script in a minimal page: the provider's constructor, events and payloads.

const test = require("node:test");
const assert = require("node:assert");
const vm = require("vm");
const { checkoutScript } = require("../lib/checkout_script");

// Just enough of a document for the panel: elements with children, attributes and click listeners.
function fakePage() {
    const make = (tag) => ({
        tag, children: [], style: {}, attributes: {}, listeners: {}, textContent: "", parentNode: null,
        appendChild(child) { child.parentNode = this; this.children.push(child); return child; },
        removeChild(child) { this.children = this.children.filter((c) => c !== child); child.parentNode = null; },
        setAttribute(name, value) { this.attributes[name] = value; },
        addEventListener(name, fn) { this.listeners[name] = fn; },
        focus() {},
    });
    const body = make("body");
    const document = { body, documentElement: body, createElement: make };
    const window = {};
    vm.runInNewContext(checkoutScript({ order_1: { payment_id: "pay_1", signature: "sig_1" } }), { window, document });
    const buttons = () => {
        const found = [];
        const walk = (node) => { if (node.tag === "button") found.push(node); node.children.forEach(walk); };
        walk(body);
        return found;
    };
    const press = (label) => buttons().find((b) => b.textContent.startsWith(label)).listeners.click();
    return { Razorpay: window.Razorpay, body, buttons, press };
}

test("paying hands the order's payment id and signature to the handler and closes the panel", () => {
    const page = fakePage();
    const outcomes = [];
    const rzp = new page.Razorpay({ key: "rzp_test_demo", amount: 120000, order_id: "order_1",
                                    handler: (response) => outcomes.push(response) });
    rzp.open();
    assert.strictEqual(page.body.children.length, 1);
    page.press("Pay successfully");
    // The page's objects come from another realm: compare their JSON.
    assert.deepStrictEqual(JSON.parse(JSON.stringify(outcomes)), [{ razorpay_payment_id: "pay_1", razorpay_order_id: "order_1", razorpay_signature: "sig_1" }]);
    assert.strictEqual(page.body.children.length, 0);
});

test("failures reach every payment.failed handler with the provider's error shape", () => {
    const cases = [
        { order: "order_1", button: "Fail the payment", reason: "payment_failed" },
        { order: "order_unknown", button: "Pay successfully", reason: "order_not_found" },
    ];
    for (const { order, button, reason } of cases) {
        const page = fakePage();
        const failures = [];
        let paid = false;
        const rzp = new page.Razorpay({ amount: 100, order_id: order, handler: () => { paid = true; } });
        rzp.on("payment.failed", (e) => failures.push(e));
        rzp.on("payment.failed", (e) => failures.push(e));
        rzp.open();
        page.press(button);
        assert.strictEqual(paid, false);
        assert.strictEqual(failures.length, 2);
        const error = failures[0].error;
        for (const key of ["code", "description", "source", "step", "reason", "metadata"])
            assert.ok(key in error, key);
        assert.strictEqual(error.reason, reason);
        assert.strictEqual(error.metadata.order_id, order);
    }
});

test("an external wallet is offered only when the options name one, and reports its name", () => {
    const plain = fakePage();
    new plain.Razorpay({ order_id: "order_1" }).open();
    assert.ok(!plain.buttons().some((b) => b.textContent.includes("external wallet")));

    const page = fakePage();
    const chosen = [];
    new page.Razorpay({ order_id: "order_1", external: { wallets: ["paytm"], handler: (w) => chosen.push(w) } }).open();
    page.press("Pay with paytm");
    assert.deepStrictEqual(JSON.parse(JSON.stringify(chosen)), [{ wallet: "paytm" }]);
});

test("closing the panel runs the dismiss callback and nothing else", () => {
    const page = fakePage();
    let dismissed = 0;
    let paid = 0;
    new page.Razorpay({ order_id: "order_1", handler: () => { paid++; }, modal: { ondismiss: () => { dismissed++; } } }).open();
    page.press("Close");
    assert.strictEqual(dismissed, 1);
    assert.strictEqual(paid, 0);
    assert.strictEqual(page.body.children.length, 0);
});
