"use strict";
// What a browser opens: images under /storage/, receipts, the verification page, the students
// export, the demo's front page and the stand-in checkout script.

const R = require("../records");
const dates = require("../dates");
const { escapeHtml: h, notFound } = require("../http_util");
const { checkoutScript } = require("../checkout_script");

const ORDER_LIFETIME_MS = 30 * 60 * 1000;

function page(title, body) {
    return `<!DOCTYPE html>
<html lang="en"><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<title>${h(title)}</title>
<style>
body{font-family:system-ui,sans-serif;max-width:820px;margin:32px auto;padding:0 16px;color:#0f172a}
h1{font-size:22px;margin-bottom:4px} .muted{color:#64748b} table{border-collapse:collapse;width:100%;margin:16px 0}
th,td{border:1px solid #cbd5e1;padding:6px 10px;text-align:left;font-size:14px} th{background:#f1f5f9}
.badge{display:inline-block;padding:2px 8px;border-radius:10px;background:#dcfce7;color:#166534;font-size:12px}
.badge.bad{background:#fee2e2;color:#991b1b} .total{font-size:18px;font-weight:bold}
@media print{.noprint{display:none}}
</style></head><body>
${body}
</body></html>`;
}

function register(router, ctx) {
    const { db, config } = ctx;
    const html = (text) => ({ html: text });

    router.add("GET", "/", () => html(page("Brevanta demo service", `
<h1>Brevanta demo service</h1>
<p class="muted">A local stand-in for the library service, with made-up data. The REST interface is under
<code>/api</code>; nothing here leaves this computer.</p>
<h2>Demo accounts</h2>
<table><tr><th>Role</th><th>Sign in with</th><th>Secret</th></tr>
${ctx.accounts.map((a) => `<tr><td>${h(a.role)}</td><td>${h(a.login)}</td><td>${h(a.secret)}</td></tr>`).join("\n")}
</table>
<p>The stand-in checkout script: <code>${h(config.origin)}/demo/checkout.js</code></p>`)));

    router.add("GET", "/demo/checkout.js", () => {
        const signatures = {};
        const now = Date.now();
        for (const order of db.tables.orders) {
            const tx = db.find("transactions", order.transaction_id);
            if (order.status === "created" && tx && tx.status === "pending" && now - Date.parse(tx.created_at) < ORDER_LIFETIME_MS) {
                const paymentId = ctx.paymentIdFor(order.order_id);
                signatures[order.order_id] = { payment_id: paymentId, signature: ctx.paymentSignature(order.order_id, paymentId) };
            }
        }
        return { script: checkoutScript(signatures) };
    });

    const receipt = (id, forPdf) => {
        const b = db.find("bookings", id);
        if (!b)
            throw notFound("Receipt not found.");
        const s = db.find("students", b.student_id);
        const branch = db.find("branches", b.branch_id);
        const json = R.bookingJson(db, b);
        const payments = db.where("transactions", (t) => t.reference_id === b.id && ["booking", "fee"].includes(t.reference_type) &&
                                                         t.status === "confirmed");
        const paid = b.payment_status === "paid";
        return html(page(`Receipt #${b.id}`, `
<h1>${h(branch ? branch.name : "Library")}</h1>
<p class="muted">${h(branch ? branch.address : "")} · ${h(branch ? branch.contact : "")}</p>
<h2>Fee receipt #${b.id} <span class="badge${paid ? "" : " bad"}">${paid ? "PAID" : "FEE DUE"}</span></h2>
<table>
<tr><th>Student</th><td>${h(s ? s.name : "")} (${h(s ? s.student_code : "")})</td></tr>
<tr><th>Mobile</th><td>${h(s ? s.mobile : "")}</td></tr>
<tr><th>Seat</th><td>${h(json.seat_number)} (${h(json.seat_type)})</td></tr>
<tr><th>Plan</th><td>${h(json.plan_name)} · ${h(json.shift_name)}</td></tr>
<tr><th>Period</th><td>${h(b.start_date)} to ${h(b.end_date)}</td></tr>
<tr><th>Status</th><td>${h(b.status)}</td></tr>
<tr><th>Payments</th><td>${payments.length ? payments.map((t) => `₹${h(t.amount)} on ${h(t.created_at.slice(0, 10))}` +
                          (t.utr_number ? ` (UTR ${h(t.utr_number)})` : "")).join("<br>") : "none yet"}</td></tr>
</table>
<p class="total">Amount: ₹${h(b.amount.toFixed(2))}</p>
<p class="muted">Issued ${h(dates.day(0))} by the Brevanta demo service. Not a tax invoice.</p>
<p class="noprint"><button onclick="window.print()">${forPdf ? "Save as PDF" : "Print"}</button></p>
${forPdf ? "<script>window.addEventListener('load', function () { window.print(); });</script>" : ""}`));
    };
    router.add("GET", "/student/receipt/:id/print", ({ params }) => receipt(params.id, false));
    router.add("GET", "/student/receipt/:id/download-pdf", ({ params }) => receipt(params.id, true));

    router.add("GET", "/verify-student/:id", ({ params }) => {
        const s = db.find("students", params.id);
        if (!s || s.deleted_at)
            return { status: 404, html: page("Not verified", "<h1>Student not found</h1><p>This ID card is not valid.</p>") };
        const branch = db.find("branches", s.branch_id);
        const booking = db.currentBooking(s.id);
        const valid = s.status === "active" && booking && booking.status === "active";
        return html(page(`Verify ${s.name}`, `
<h1>Student verification</h1>
<p><span class="badge${valid ? "" : " bad"}">${valid ? "VALID MEMBER" : "NO ACTIVE MEMBERSHIP"}</span></p>
<table>
<tr><th>Name</th><td>${h(s.name)}</td></tr>
<tr><th>Student code</th><td>${h(s.student_code)}</td></tr>
<tr><th>Library</th><td>${h(branch ? branch.name : "")}</td></tr>
<tr><th>Account</th><td>${h(s.status)}</td></tr>
<tr><th>Valid until</th><td>${h(booking ? booking.end_date : "—")}</td></tr>
</table>`));
    });

    router.add("GET", "/admin/students-export", () => {
        const rows = db.tables.students.filter((s) => !s.deleted_at).map((s) => {
            const b = db.currentBooking(s.id);
            const seat = b ? db.find("seats", b.seat_id) : null;
            return `<tr><td>${h(s.student_code)}</td><td>${h(s.name)}</td><td>${h(s.mobile)}</td><td>${h(s.email || "")}</td>` +
                   `<td>${h(s.status)}</td><td>${h(seat ? seat.seat_number : "")}</td><td>${h(b ? b.end_date : "")}</td>` +
                   `<td>₹${h(db.pendingFees(s.id))}</td></tr>`;
        });
        return html(page("Students export", `
<h1>Students</h1><p class="muted">${rows.length} students · exported ${h(dates.day(0))}</p>
<table><tr><th>Code</th><th>Name</th><th>Mobile</th><th>E-mail</th><th>Status</th><th>Seat</th><th>Valid until</th><th>Fee due</th></tr>
${rows.join("\n")}
</table><p class="noprint"><button onclick="window.print()">Print</button></p>`));
    });
}

module.exports = { register };
