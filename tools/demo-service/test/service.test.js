"use strict";
// The demo service over HTTP: its main flows and its answers to bad input.

const test = require("node:test");
const assert = require("node:assert");
const { createApp } = require("../lib/app");

async function start(options = {}) {
    const app = createApp(Object.assign({ port: 0, otp: "111222", paymentSecret: "test-secret" }, options));
    const config = await app.listen();
    const base = config.origin;
    const call = async (method, path, { token, body, raw, headers } = {}) => {
        const init = { method, headers: Object.assign({ Accept: "application/json" }, headers || {}) };
        if (token)
            init.headers.Authorization = `Bearer ${token}`;
        if (body !== undefined) {
            init.headers["Content-Type"] = "application/json";
            init.body = JSON.stringify(body);
        } else if (raw !== undefined) {
            init.body = raw;
        }
        const res = await fetch(base + path, init);
        const text = await res.text();
        let json = null;
        try {
            json = JSON.parse(text);
        } catch (error) {
            json = null;
        }
        return { status: res.status, json, text, type: res.headers.get("content-type") || "" };
    };
    const student = async (mobile) => (await call("POST", "/api/auth/student/login",
                                                  { body: { mobile, password: "demo1234" } })).json.token;
    const admin = async (email = "admin@demo-library.example") => {
        await call("POST", "/api/auth/admin/send-otp", { body: { email } });
        return (await call("POST", "/api/auth/admin/login", { body: { email, otp_code: "111222" } })).json.token;
    };
    return { app, base, call, student, admin };
}

test("a booking paid by UTR becomes active once the administrator confirms it", async (t) => {
    const s = await start();
    t.after(() => s.app.close());
    const diya = await s.student("9876500002");
    const seats = (await s.call("GET", "/api/student/seats", { token: diya })).json.seats;
    const seat = seats.find((x) => x.status === "available" && x.type === "general" && x.allowed_gender === "all");
    const booked = await s.call("POST", "/api/student/bookings/book", { token: diya, body: { seat_id: seat.id, plan_id: 1 } });
    assert.strictEqual(booked.status, 200);
    assert.strictEqual(booked.json.booking.status, "pending_approval");
    assert.match(booked.json.qr_code, /^http:\/\/127\.0\.0\.1:\d+\/storage\/qr\//);
    assert.strictEqual((await s.call("GET", "/api/student/dashboard", { token: diya })).json.pending_fees_total, 1200);
    const again = await s.call("POST", "/api/student/bookings/book", { token: diya, body: { seat_id: seat.id, plan_id: 1 } });
    assert.strictEqual(again.status, 422);

    const paid = await s.call("POST", "/api/student/wallet/recharge", { token: diya, body: { amount: 1200, utr_number: "412345000777" } });
    assert.strictEqual(paid.status, 201);
    const duplicate = await s.call("POST", "/api/student/wallet/recharge", { token: diya, body: { amount: 1200, utr_number: "412345000777" } });
    assert.strictEqual(duplicate.status, 422);

    const admin = await s.admin();
    const pending = (await s.call("GET", "/api/admin/pending-recharges", { token: admin })).json.pending_recharges;
    const tx = pending.find((x) => x.utr_number === "412345000777");
    assert.ok(tx);
    assert.strictEqual((await s.call("POST", `/api/admin/recharge-requests/${tx.id}/confirm`, { token: admin, body: { utr_number: tx.utr_number } })).status, 200);
    assert.strictEqual((await s.call("POST", `/api/admin/recharge-requests/${tx.id}/confirm`, { token: admin, body: {} })).status, 422);

    const dashboard = (await s.call("GET", "/api/student/dashboard", { token: diya })).json;
    assert.strictEqual(dashboard.active_booking.status, "active");
    assert.strictEqual(dashboard.pending_fees_total, 0);
    assert.strictEqual(dashboard.recent_notifications[0].title, "Payment approved");
    const seatNow = (await s.call("GET", "/api/student/seats", { token: diya })).json.seats.find((x) => x.id === seat.id);
    assert.strictEqual(seatNow.status, "occupied");
    const ledger = (await s.call("GET", "/api/admin/expenses", { token: admin })).json;
    assert.ok(ledger.expenses.some((e) => e.title === "Seat fee: Diya Patel" && e.amount === 1200));
});

test("the stand-in checkout signs the open order, and the service accepts only that signature", async (t) => {
    const s = await start();
    t.after(() => s.app.close());
    const harsh = await s.student("9876500023");
    const before = (await s.call("GET", "/api/student/wallet", { token: harsh })).json.wallet_balance;
    const order = (await s.call("POST", "/api/student/razorpay/create-order", { token: harsh, body: { amount: 500 } })).json;
    assert.strictEqual(order.success, true);
    assert.strictEqual(order.amount, 50000);
    const script = await s.call("GET", "/demo/checkout.js");
    assert.match(script.type, /javascript/);
    assert.ok(!script.text.includes("test-secret"));
    const signed = JSON.parse(/var SIGNATURES = (.*);\n/.exec(script.text)[1])[order.order_id];
    assert.ok(signed);
    const verify = (signature) => s.call("POST", "/api/student/razorpay/verify", { token: harsh, body: {
        transaction_id: order.transaction_id, razorpay_order_id: order.order_id, razorpay_payment_id: signed.payment_id,
        razorpay_signature: signature } });
    const forged = await verify("0".repeat(64));
    assert.strictEqual(forged.status, 400);
    assert.strictEqual(forged.json.success, false);
    const good = await verify(signed.signature);
    assert.strictEqual(good.status, 200);
    assert.strictEqual(good.json.success, true);
    assert.strictEqual((await s.call("GET", "/api/student/wallet", { token: harsh })).json.wallet_balance, before + 500);
    assert.strictEqual((await verify(signed.signature)).status, 422);
});

test("sign-in is refused to deactivated, suspended, unapproved and mistyped accounts", async (t) => {
    const s = await start();
    t.after(() => s.app.close());
    const login = (mobile, password = "demo1234") => s.call("POST", "/api/auth/student/login", { body: { mobile, password } });
    const meera = await login("9876500008");
    assert.strictEqual(meera.status, 403);
    assert.strictEqual(meera.json.account_status, "inactive");
    assert.strictEqual((await login("9876500001", "wrong")).status, 401);
    assert.strictEqual((await login("9876500001", "demo1234")).status, 200);

    const admin = await s.admin();
    assert.strictEqual((await s.call("PATCH", "/api/admin/students/1/status", { token: admin, body: { status: "inactive" } })).status, 200);
    assert.strictEqual((await login("9876500001")).json.account_status, "inactive");

    const suspended = await s.call("POST", "/api/auth/admin/send-otp", { body: { email: "neha.staff@demo-library.example" } });
    assert.strictEqual(suspended.status, 403);
    const noOtpYet = await s.call("POST", "/api/auth/admin/login", { body: { email: "staff@demo-library.example", otp_code: "111222" } });
    assert.strictEqual(noOtpYet.status, 401);

    const registered = await s.call("POST", "/api/auth/student/register", { body: { branch_id: 1, name: "New Person", mobile: "9123456780", password: "pass1234" } });
    assert.strictEqual(registered.status, 201);
    const waiting = await login("9123456780", "pass1234");
    assert.strictEqual(waiting.status, 403);
    assert.strictEqual(waiting.json.status, "pending");
    const request = (await s.call("GET", "/api/admin/registration-requests", { token: admin })).json.registration_requests
        .find((r) => r.mobile === "9123456780");
    assert.strictEqual((await s.call("PATCH", `/api/admin/registration-requests/${request.id}/approve`, { token: admin })).status, 200);
    assert.strictEqual((await login("9123456780", "pass1234")).status, 200);
});

test("switching to the second branch shows its empty lists", async (t) => {
    const s = await start();
    t.after(() => s.app.close());
    const admin = await s.admin();
    const switched = await s.call("POST", "/api/admin/branch/switch/2", { token: admin });
    assert.strictEqual(switched.json.branch.library_code, "DEMO02");
    assert.deepStrictEqual((await s.call("GET", "/api/admin/students", { token: admin })).json.students, []);
    assert.deepStrictEqual((await s.call("GET", "/api/admin/seats", { token: admin })).json.seats, []);
    assert.strictEqual((await s.call("POST", "/api/admin/branch/switch/999", { token: admin })).status, 404);
});

test("every endpoint answers bad input with a 4xx and a message, never a server error", async (t) => {
    const s = await start();
    t.after(() => s.app.close());
    const tokens = { student: await s.student("9876500001"), admin: await s.admin() };
    const bodies = [undefined, "{not json", "[1,2]", JSON.stringify({ amount: "lots", seat_id: "x", plan_id: -1, rating: 9,
        status: "??", date: "2024-13-45", permissions: "all", message: 42, name: "", refund: "yes", lat: "north",
        amenities: [1], type: "both", utr_number: "<script>", email: "not-an-email", mobile: "12" })];
    const failures = [];
    for (const route of s.app.ctx.routes) {
        for (const id of ["1", "999999"]) {
            const path = route.pattern.replace(/:\w+/g, id);
            for (const token of [undefined, tokens.student, tokens.admin]) {
                for (const raw of route.method === "GET" ? [undefined] : bodies) {
                    const headers = raw === undefined ? {} : { "Content-Type": "application/json" };
                    const res = await s.call(route.method, path, { token, raw, headers });
                    const page = !path.startsWith("/api/");
                    if (res.status >= 500 || (!page && res.status >= 400 && typeof (res.json && res.json.message) !== "string"))
                        failures.push(`${route.method} ${path} ${raw === undefined ? "" : raw.slice(0, 12)} -> ${res.status} ${res.text.slice(0, 80)}`);
                }
            }
        }
    }
    assert.deepStrictEqual(failures, []);
    const multipart = await s.call("POST", "/api/student/profile", { token: tokens.student, raw: "garbage",
                                                                     headers: { "Content-Type": "multipart/form-data; boundary=xyz" } });
    assert.strictEqual(multipart.status, 400);
    const huge = await s.call("POST", "/api/auth/student/login", { raw: "x".repeat(13 * 1024 * 1024), headers: { "Content-Type": "application/json" } });
    assert.strictEqual(huge.status, 413);
    assert.strictEqual((await s.call("GET", "/api/admin/students/abc", { token: tokens.admin })).status, 404);
    assert.strictEqual((await s.call("DELETE", "/api/student/dashboard", { token: tokens.student })).status, 405);
});

test("pages escape what students typed", async (t) => {
    const s = await start();
    t.after(() => s.app.close());
    const admin = await s.admin();
    await s.call("PUT", "/api/admin/students/1", { token: admin, body: { name: "<img src=x onerror=alert(1)>" } });
    const page = await s.call("GET", "/verify-student/1");
    assert.ok(!page.text.includes("<img src=x"));
    assert.ok(page.text.includes("&lt;img src=x"));
});

test("the socket can have a listener of its own beside the REST port", async (t) => {
    const s = await start({ socketPort: 0 });
    t.after(() => s.app.close());
    const { socketPort, port } = s.app.config;
    assert.notStrictEqual(socketPort, port);
    const handshake = await fetch(`http://127.0.0.1:${socketPort}/socket.io/?EIO=4&transport=polling`);
    assert.strictEqual(handshake.status, 200);
    assert.match(await handshake.text(), /^0\{"sid"/);
    assert.strictEqual((await fetch(`http://127.0.0.1:${socketPort}/api/app-config`)).status, 404);
});

test("a booked seat is listed as occupied and saves back unchanged from the edit form", async (t) => {
    const s = await start();
    t.after(() => s.app.close());
    const admin = await s.admin();
    const seat = (await s.call("GET", "/api/admin/seats", { token: admin })).json.seats.find((x) => x.seat_number === "A3");
    assert.strictEqual(seat.status, "occupied");
    assert.strictEqual(seat.current_occupant, "Aarav Sharma");
    const saved = await s.call("PUT", `/api/admin/seats/${seat.id}`, { token: admin, body: {
        seat_number: "A3", floor: seat.floor, section: "Window row", type: seat.type, allowed_gender: seat.allowed_gender,
        status: seat.status } });
    assert.strictEqual(saved.status, 200);
    assert.strictEqual(saved.json.seat.status, "occupied");
    assert.strictEqual(saved.json.seat.section, "Window row");
    const taken = await s.call("PUT", `/api/admin/seats/${seat.id}`, { token: admin, body: { seat_number: "a4" } });
    assert.strictEqual(taken.status, 422);
});

test("ledger entries take the finance form's free-text fields and keep the totals", async (t) => {
    const s = await start();
    t.after(() => s.app.close());
    const admin = await s.admin();
    const before = (await s.call("GET", "/api/admin/expenses", { token: admin })).json;
    const entry = { type: "expense", title: "New chairs", category: null, amount: 2500.5, date: "2026-01-05",
                    payment_mode: "Cash", reference_no: null, notes: null };
    const added = await s.call("POST", "/api/admin/expenses", { token: admin, body: entry });
    assert.strictEqual(added.status, 201);
    const after = (await s.call("GET", "/api/admin/expenses", { token: admin })).json;
    assert.strictEqual(after.total_expense, Math.round((before.total_expense + 2500.5) * 100) / 100);
    assert.strictEqual(after.net_balance, Math.round((after.total_income - after.total_expense) * 100) / 100);
    const bad = await s.call("POST", "/api/admin/expenses", { token: admin, body: Object.assign({}, entry, { date: "05/01/2026" }) });
    assert.strictEqual(bad.status, 422);
    assert.match(bad.json.message, /YYYY-MM-DD/);
});
