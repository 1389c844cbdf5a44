"use strict";
// The demo's in-memory state: tables of plain objects and the queries and changes that several
// endpoint families share.

const crypto = require("crypto");
const dates = require("./dates");

const CURRENT_BOOKING = ["active", "pending_approval", "pending"];
const EXPIRY_WARNING_DAYS = 5;

// Passwords are kept as salted scrypt hashes, even in a demo, so that the code shows the safe form.
// The cost is lower than a production service's so that the demo starts in well under a second.
const SCRYPT = { N: 2048, r: 8, p: 1 };

function hashPassword(password) {
    const salt = crypto.randomBytes(16);
    const hash = crypto.scryptSync(String(password), salt, 32, SCRYPT);
    return `scrypt$${salt.toString("hex")}$${hash.toString("hex")}`;
}

function verifyPassword(password, stored) {
    const [kind, salt, hash] = String(stored || "").split("$");
    if (kind !== "scrypt" || !salt || !hash)
        return false;
    const expected = Buffer.from(hash, "hex");
    const actual = crypto.scryptSync(String(password), Buffer.from(salt, "hex"), expected.length, SCRYPT);
    return crypto.timingSafeEqual(actual, expected);
}

class Db {
    constructor() {
        this.tables = {};
        this.nextIds = {};
        for (const name of ["branches", "users", "students", "seats", "shifts", "plans", "bookings", "shiftRequests",
                            "transactions", "expenses", "notices", "notifications", "attendance", "ratings",
                            "registrations", "gallery", "orders"]) {
            this.tables[name] = [];
            this.nextIds[name] = 1;
        }
        this.otps = new Map();
    }

    insert(table, row) {
        const record = Object.assign({ id: this.nextIds[table]++ }, row);
        if (record.id >= this.nextIds[table])
            this.nextIds[table] = record.id + 1;
        this.tables[table].push(record);
        return record;
    }

    find(table, id) {
        return this.tables[table].find((row) => row.id === id) || null;
    }

    where(table, predicate) {
        return this.tables[table].filter(predicate);
    }

    remove(table, id) {
        const rows = this.tables[table];
        const i = rows.findIndex((row) => row.id === id);
        if (i >= 0)
            rows.splice(i, 1);
        return i >= 0;
    }

    // --- students and bookings ---

    liveStudents(branchId) {
        return this.where("students", (s) => s.branch_id === branchId && !s.deleted_at);
    }

    studentInBranch(id, branchId) {
        const s = this.find("students", id);
        return s && s.branch_id === branchId && !s.deleted_at ? s : null;
    }

    // Bookings past their end day stop being current, as the real service's nightly job does.
    expireBookings() {
        const today = dates.day(0);
        for (const b of this.tables.bookings)
            if (b.status === "active" && b.end_date < today)
                b.status = "expired";
    }

    currentBooking(studentId) {
        const current = this.where("bookings", (b) => b.student_id === studentId && CURRENT_BOOKING.includes(b.status));
        return current.sort((a, b) => b.id - a.id)[0] || null;
    }

    latestBooking(studentId) {
        return this.where("bookings", (b) => b.student_id === studentId).sort((a, b) => b.id - a.id)[0] || null;
    }

    seatHolder(seatId) {
        const booking = this.tables.bookings.find((b) => b.seat_id === seatId && CURRENT_BOOKING.includes(b.status));
        return booking ? this.find("students", booking.student_id) : null;
    }

    // What the student still owes: the fee of every current booking that is not paid.
    pendingFees(studentId) {
        return this.where("bookings", (b) => b.student_id === studentId && CURRENT_BOOKING.includes(b.status) &&
                                             b.payment_status !== "paid")
            .reduce((sum, b) => sum + b.amount, 0);
    }

    feeWarning(studentId) {
        const current = this.currentBooking(studentId);
        if (current) {
            const left = dates.daysFromToday(current.end_date);
            if (current.status === "active" && left !== null && left <= EXPIRY_WARNING_DAYS) {
                return {
                    is_expiring_soon: true,
                    is_expired: false,
                    days_left: left,
                    end_date: current.end_date,
                    flash_message: left <= 0
                        ? "Your plan ends today. Renew now to keep your seat."
                        : `Your plan ends in ${left} day${left === 1 ? "" : "s"} (on ${current.end_date}). Renew to keep your seat.`,
                };
            }
            return null;
        }
        const latest = this.latestBooking(studentId);
        if (latest && latest.status === "expired") {
            return {
                is_expiring_soon: false,
                is_expired: true,
                days_left: dates.daysFromToday(latest.end_date),
                end_date: latest.end_date,
                flash_message: `Your membership expired on ${latest.end_date}. Renew now to keep your seat.`,
            };
        }
        return null;
    }

    // --- money ---

    addLedgerIncome(branchId, title, amount, paymentMode, referenceNo, notes) {
        return this.insert("expenses", {
            branch_id: branchId, type: "income", title, category: "Fees", amount, date: dates.day(0),
            payment_mode: paymentMode, reference_no: referenceNo || null, notes: notes || null, created_at: dates.now(),
        });
    }

    // Settles a confirmed payment: when it covers the fee of the booking it names, that fee is paid
    // (and the booking active); anything else goes to the wallet. Returns what happened, in words
    // for the student's notification.
    applyConfirmedPayment(tx, confirmedBy) {
        tx.status = "confirmed";
        tx.confirmed_by = confirmedBy;
        tx.confirmed_at = dates.now();
        const student = this.find("students", tx.student_id);
        const who = student ? student.name : "student";
        const booking = tx.reference_type === "booking" ? this.find("bookings", tx.reference_id) : null;
        const mode = tx.gateway === "razorpay" ? "razorpay" : "upi";
        const reference = tx.utr_number || tx.gateway_payment_id || null;
        let rest = tx.amount;
        let text = `Your payment of ₹${tx.amount} was approved and added to your wallet.`;
        if (booking && CURRENT_BOOKING.includes(booking.status) && booking.payment_status !== "paid" &&
            tx.amount >= booking.amount) {
            booking.payment_status = "paid";
            booking.status = "active";
            rest = Math.round((tx.amount - booking.amount) * 100) / 100;
            this.addLedgerIncome(tx.branch_id, `Seat fee: ${who}`, booking.amount, mode, reference, `Booking #${booking.id}`);
            text = `Your payment of ₹${tx.amount} was approved and booking #${booking.id} is now active.`;
        }
        if (rest > 0) {
            if (student)
                student.wallet_balance = Math.round((student.wallet_balance + rest) * 100) / 100;
            this.addLedgerIncome(tx.branch_id, `Wallet recharge: ${who}`, rest, mode, reference, null);
        }
        return text;
    }

    notifyRow(studentId, type, title, message) {
        return this.insert("notifications", {
            student_id: studentId, type, title, message, status: "unread", created_at: dates.now(),
        });
    }
}

module.exports = { Db, hashPassword, verifyPassword, CURRENT_BOOKING };
