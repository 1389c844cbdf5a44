"use strict";
// The finance ledger, wallet recharges, fee collection, refunds and manual wallet changes.

const v = require("../validate");
const R = require("../records");
const dates = require("../dates");
const { notFound, unprocessable } = require("../http_util");
const { adminRouter, inBranch } = require("./admin_common");

function register(router, ctx) {
    const { db } = ctx;
    const route = adminRouter(router, ctx);

    const entryFields = (body) => {
        const date = v.requiredText(body, "date", { max: 10 });
        if (!dates.isDay(date))
            v.fail("date", "The date must be a date (YYYY-MM-DD).");
        return {
            type: v.oneOf(body, "type", ["income", "expense"]),
            title: v.requiredText(body, "title", { max: 120 }),
            category: v.text(body, "category", { max: 60 }) || null,
            amount: v.amount(body, "amount", { min: 0.01, max: 10000000 }),
            date,
            payment_mode: v.text(body, "payment_mode", { max: 40 }) || null,
            reference_no: v.text(body, "reference_no", { max: 60 }) || null,
            notes: v.text(body, "notes", { max: 1000 }) || null,
        };
    };

    route("GET", "/expenses", ({ branch }) => {
        const entries = db.where("expenses", (e) => e.branch_id === branch.id)
            .sort((a, b) => (a.date === b.date ? b.id - a.id : a.date < b.date ? 1 : -1));
        const sum = (type) => Math.round(entries.filter((e) => e.type === type).reduce((s, e) => s + e.amount, 0) * 100) / 100;
        const income = sum("income");
        const expense = sum("expense");
        return [200, { expenses: entries.map(R.expenseJson), total_income: income, total_expense: expense,
                       net_balance: Math.round((income - expense) * 100) / 100 }];
    });

    route("POST", "/expenses", ({ branch, body }) => {
        const entry = db.insert("expenses", Object.assign({ branch_id: branch.id, created_at: dates.now() }, entryFields(body)));
        return [201, { success: true, message: "Entry added.", expense: R.expenseJson(entry) }];
    });

    route("PUT", "/expenses/:id", ({ branch, params, body }) => {
        const entry = inBranch(db, "expenses", params.id, branch, "Ledger entry");
        Object.assign(entry, entryFields(body));
        return [200, { success: true, message: "Entry updated.", expense: R.expenseJson(entry) }];
    });

    route("DELETE", "/expenses/:id", ({ branch, params }) => {
        db.remove("expenses", inBranch(db, "expenses", params.id, branch, "Ledger entry").id);
        return [200, { success: true, message: "Entry deleted." }];
    });

    const branchTransactions = (branch, predicate) =>
        db.where("transactions", (t) => t.branch_id === branch.id && db.studentInBranch(t.student_id, branch.id) && predicate(t))
            .sort((a, b) => b.id - a.id).map((t) => R.transactionJson(db, t));

    // Online payments that were never completed are not the library's to approve.
    route("GET", "/pending-recharges", ({ branch }) => [200, {
        pending_recharges: branchTransactions(branch, (t) => t.status === "pending" && t.type === "credit" && t.gateway !== "razorpay"),
    }]);

    route("GET", "/wallet-transactions", ({ branch }) => [200, {
        transactions: branchTransactions(branch, (t) => t.gateway !== "razorpay" || t.status !== "pending"),
    }]);

    const pendingTransaction = (id, branch) => {
        const tx = inBranch(db, "transactions", id, branch, "Transaction");
        if (tx.status !== "pending")
            throw unprocessable("This transaction has already been processed.");
        return tx;
    };

    route("POST", "/recharge-requests/:id/confirm", ({ branch, params, body, user }) => {
        const tx = pendingTransaction(params.id, branch);
        const utr = v.text(body, "utr_number", { max: 40 });
        if (utr)
            tx.utr_number = utr;
        const text = db.applyConfirmedPayment(tx, user.name);
        ctx.notifyStudent(tx.student_id, "system", "Payment approved", text);
        return [200, { success: true, message: "Payment confirmed.", transaction: R.transactionJson(db, tx) }];
    });

    route("POST", "/recharge-requests/:id/reject", ({ branch, params, user }) => {
        const tx = pendingTransaction(params.id, branch);
        tx.status = "rejected";
        tx.confirmed_by = user.name;
        ctx.notifyStudent(tx.student_id, "system", "Payment not approved",
                          `Your payment of ₹${tx.amount} could not be verified. Please check the UTR and try again.`);
        return [200, { success: true, message: "Payment rejected.", transaction: R.transactionJson(db, tx) }];
    });

    const studentOf = (id, branch) => {
        const s = db.studentInBranch(id, branch.id);
        if (!s)
            throw notFound("Student not found.");
        return s;
    };

    route("POST", "/students/:id/collect-fee", ({ branch, params, body, user }) => {
        const s = studentOf(params.id, branch);
        const amount = v.amount(body, "amount");
        const method = v.oneOf(body, "payment_method", ["cash", "upi", "bank_transfer", "other"]);
        const months = v.integer(body, "months", { min: 1, max: 24 });
        const notes = v.text(body, "notes", { max: 500 });
        const booking = db.currentBooking(s.id) || db.latestBooking(s.id);
        if (!booking || booking.status === "cancelled")
            throw unprocessable(`${s.name} has no booking to collect a fee for.`);
        const plan = db.find("plans", booking.plan_id);
        const period = (plan ? plan.duration : 30) * months;
        if (booking.status === "expired" || booking.status === "completed") {
            booking.start_date = dates.day(0);
            booking.end_date = dates.addDays(booking.start_date, period);
        } else if (booking.payment_status === "paid") {
            booking.end_date = dates.addDays(booking.end_date, period);
        } else if (months > 1) {
            booking.end_date = dates.addDays(booking.end_date, period - (plan ? plan.duration : 30));
        }
        booking.status = "active";
        booking.payment_status = "paid";
        const tx = db.insert("transactions", {
            branch_id: branch.id, student_id: s.id, type: "credit", amount, status: "confirmed", utr_number: null,
            screenshot: null, reference_type: "fee", reference_id: booking.id,
            remarks: `Fee for ${months} month${months === 1 ? "" : "s"} (${method})${notes ? ": " + notes : ""}`,
            confirmed_by: user.name, gateway: null, created_at: dates.now(),
        });
        db.addLedgerIncome(branch.id, `Seat fee: ${s.name}`, amount, method, null, notes || `Booking #${booking.id}`);
        ctx.notifyStudent(s.id, "system", "Fee received",
                          `The library received your fee of ₹${amount}. Your seat is valid until ${booking.end_date}.`);
        return [200, { success: true, message: "Fee collected.", booking: R.bookingJson(db, booking),
                       transaction: R.transactionJson(db, tx) }];
    });

    route("POST", "/students/:id/refund", ({ branch, params, body, user }) => {
        const s = studentOf(params.id, branch);
        const amount = v.amount(body, "amount");
        const reason = v.text(body, "reason", { max: 500 });
        s.wallet_balance = Math.round((s.wallet_balance + amount) * 100) / 100;
        db.insert("transactions", {
            branch_id: branch.id, student_id: s.id, type: "credit", amount, status: "confirmed", utr_number: null,
            screenshot: null, reference_type: "refund", reference_id: null, remarks: reason || "Fee refund",
            confirmed_by: user.name, gateway: null, created_at: dates.now(),
        });
        ctx.notifyStudent(s.id, "system", "Refund", `₹${amount} was refunded to your wallet${reason ? ": " + reason : "."}`);
        return [200, { success: true, message: "Refund processed.", balance: s.wallet_balance }];
    });

    route("POST", "/students/:id/manual-recharge", ({ branch, params, body, user }) => {
        const s = studentOf(params.id, branch);
        const type = v.oneOf(body, "type", ["credit", "debit"]);
        const amount = v.amount(body, "amount");
        const remarks = v.text(body, "remarks", { max: 500 });
        if (type === "debit" && amount > s.wallet_balance)
            throw unprocessable(`Insufficient wallet balance: ${s.name} has ₹${s.wallet_balance}.`);
        s.wallet_balance = Math.round((s.wallet_balance + (type === "credit" ? amount : -amount)) * 100) / 100;
        db.insert("transactions", {
            branch_id: branch.id, student_id: s.id, type, amount, status: "confirmed", utr_number: null, screenshot: null,
            reference_type: "manual", reference_id: null, remarks: remarks || null, confirmed_by: user.name, gateway: null,
            created_at: dates.now(),
        });
        if (type === "credit")
            db.addLedgerIncome(branch.id, `Fee payment: ${s.name}`, amount, "cash", null, remarks || null);
        ctx.notifyStudent(s.id, "system", "Wallet updated",
                          `₹${amount} was ${type === "credit" ? "added to" : "taken from"} your wallet by the library.`);
        return [200, { success: true, message: "Wallet updated.", balance: s.wallet_balance }];
    });
}

module.exports = { register };
