"use strict";
// The signed-in student's endpoints.

const crypto = require("crypto");
const v = require("../validate");
const R = require("../records");
const dates = require("../dates");
const { CURRENT_BOOKING } = require("../db");
const { HttpError, notFound, unprocessable } = require("../http_util");

const PAGE_SIZE = 20;

function clientAddress(req) {
    return String(req.socket.remoteAddress || "").replace(/^::ffff:/, "");
}

function utrOf(body) {
    const utr = v.requiredText(body, "utr_number", { max: 40 });
    if (!/^[A-Za-z0-9]{6,30}$/.test(utr))
        v.fail("utr_number", "Enter the UTR / transaction reference of your payment (6 to 30 letters or digits).");
    return utr;
}

function register(router, ctx) {
    const { db, auth } = ctx;
    const route = (method, path, handler) => router.add(method, "/api/student" + path, (call) => {
        db.expireBookings();
        return handler(Object.assign(call, { student: auth.requireStudent(call.req) }));
    });
    const branchOf = (student) => db.find("branches", student.branch_id);
    const ownBooking = (student, id) => {
        const booking = db.find("bookings", id);
        if (!booking || booking.student_id !== student.id)
            throw notFound("Booking not found.");
        return booking;
    };
    const todayRecord = (student) =>
        db.tables.attendance.find((a) => a.student_id === student.id && a.date === dates.day(0)) || null;
    const checkUtrUnused = (utr, exceptId) => {
        if (db.tables.transactions.some((t) => t.utr_number === utr && t.id !== exceptId && t.status !== "rejected"))
            throw unprocessable("This UTR has already been submitted.", { utr_number: ["The UTR has already been used."] });
    };

    route("GET", "/dashboard", ({ student }) => {
        const current = db.currentBooking(student.id);
        const pending = db.pendingFees(student.id);
        const unread = db.where("notifications", (n) => n.student_id === student.id && n.status === "unread");
        const recent = db.where("notifications", (n) => n.student_id === student.id).sort((a, b) => b.id - a.id).slice(0, 5);
        const request = db.tables.shiftRequests.find((r) => r.student_id === student.id && r.status === "pending");
        return [200, Object.assign({
            student: R.studentJson(db, student),
            wallet_balance: student.wallet_balance,
            pending_fees_total: pending,
        }, ctx.paymentDetails(branchOf(student), pending || null), {
            unread_notifications_count: unread.length,
            recent_notifications: recent.map(R.notificationJson),
            active_booking: current ? R.bookingJson(db, current) : null,
            active_notices: db.where("notices", (n) => n.branch_id === student.branch_id && R.noticeIsShowing(n))
                .sort((a, b) => b.id - a.id).map(R.noticeJson),
            fee_expiry_warning: db.feeWarning(student.id),
            pending_shift_request: request ? R.shiftRequestJson(db, request) : null,
        })];
    });

    route("GET", "/wallet", ({ student }) => [200, {
        wallet_balance: student.wallet_balance,
        transactions: db.where("transactions", (t) => t.student_id === student.id).sort((a, b) => b.id - a.id)
            .map((t) => R.transactionJson(db, t)),
    }]);

    route("GET", "/plans", ({ student }) => [200, {
        plans: db.where("plans", (p) => p.branch_id === student.branch_id && p.status === "active").map((p) => R.planJson(db, p)),
    }]);

    route("GET", "/seats", ({ student }) => [200, {
        seats: db.where("seats", (s) => s.branch_id === student.branch_id).map((s) => R.studentSeatJson(db, s)),
    }]);

    route("GET", "/bookings", ({ student }) => [200, {
        bookings: db.where("bookings", (b) => b.student_id === student.id).sort((a, b) => b.id - a.id)
            .map((b) => R.bookingJson(db, b)),
    }]);

    route("GET", "/notifications", ({ student, query }) => {
        const all = db.where("notifications", (n) => n.student_id === student.id).sort((a, b) => b.id - a.id);
        const page = Math.max(1, Number.parseInt(query.get("page") || "1", 10) || 1);
        return [200, {
            notifications: all.slice((page - 1) * PAGE_SIZE, page * PAGE_SIZE).map(R.notificationJson),
            unread_count: all.filter((n) => n.status === "unread").length,
            total: all.length,
            current_page: page,
            last_page: Math.max(1, Math.ceil(all.length / PAGE_SIZE)),
        }];
    });

    route("PATCH", "/notifications/read-all", ({ student }) => {
        for (const n of db.where("notifications", (n) => n.student_id === student.id))
            n.status = "read";
        return [200, { success: true, message: "All notifications marked as read." }];
    });

    route("PATCH", "/notifications/:id/read", ({ student, params }) => {
        const n = db.find("notifications", params.id);
        if (!n || n.student_id !== student.id)
            throw notFound("Notification not found.");
        n.status = "read";
        return [200, { success: true, message: "Notification marked as read." }];
    });

    route("GET", "/ratings", ({ student }) => {
        const branch = branchOf(student);
        const { ratings, total, avg } = R.ratingSummary(db, branch.id);
        const mine = ratings.find((r) => r.student_id === student.id);
        return [200, {
            branch_name: branch.name, city: branch.city, library_code: branch.library_code, avg_rating: avg,
            total_ratings: total,
            student_rating: mine ? { rating: mine.rating, review: mine.review, updated_at: mine.updated_at } : null,
            reviews: ratings.filter((r) => r.student_id !== student.id).sort((a, b) => b.id - a.id).map((r) => {
                const author = db.find("students", r.student_id);
                return { student_name: author ? author.name : "Former member", rating: r.rating, review: r.review,
                         created_at: r.created_at };
            }),
        }];
    });

    route("POST", "/rate-branch", ({ student, body }) => {
        const rating = v.integer(body, "rating", { min: 1, max: 5 });
        const review = v.text(body, "review", { max: 1000 });
        const mine = db.tables.ratings.find((r) => r.student_id === student.id && r.branch_id === student.branch_id);
        if (mine)
            Object.assign(mine, { rating, review: review || null, updated_at: dates.now() });
        else
            db.insert("ratings", { branch_id: student.branch_id, student_id: student.id, rating, review: review || null,
                                   created_at: dates.now(), updated_at: dates.now() });
        return [200, { success: true, message: "Thank you for rating the library!" }];
    });

    route("GET", "/attendance", ({ student }) => {
        const rows = db.where("attendance", (a) => a.student_id === student.id).sort((a, b) => (a.date < b.date ? 1 : -1));
        const today = todayRecord(student);
        return [200, {
            today: today ? R.attendanceJson(today) : null,
            history: rows.map(R.attendanceJson),
            summary: { present_days: rows.filter((a) => ["present", "punched_out"].includes(a.status)).length,
                       total_days: rows.length },
        }];
    });

    route("POST", "/attendance/ping", ({ req, student, body }) => {
        v.text(body, "device_time", { max: 40 });
        const branch = branchOf(student);
        const ip = clientAddress(req);
        const allowed = String(branch.wifi_ip || "").split(/[\s,]+/).filter(Boolean);
        const seen = { ip, client_ip: ip, branch_ip: branch.wifi_ip || null, required_ip: branch.wifi_ip || null };
        let today = todayRecord(student);
        if (!allowed.includes(ip)) {
            return [400, Object.assign({ success: false, message: "You are not connected to the library's WiFi network.",
                                         is_wifi_connected: false, attendance: today ? R.attendanceJson(today) : null }, seen)];
        }
        const time = dates.timeOfDay();
        if (!today) {
            today = db.insert("attendance", { branch_id: branch.id, student_id: student.id, date: dates.day(0),
                                              status: "present", in_time: time, out_time: null, marked_by: "wifi" });
        } else {
            if (!today.in_time)
                today.in_time = time;
            else if (time > today.in_time)
                today.out_time = time;
            if (today.status !== "half_day")
                today.status = "present";
            today.marked_by = "wifi";
        }
        return [200, Object.assign({ success: true, message: "Attendance recorded.", is_wifi_connected: true,
                                     attendance: R.attendanceJson(today) }, seen)];
    });

    route("POST", "/bookings/book", ({ student, body }) => {
        const seatId = v.requiredId(body, "seat_id");
        const planId = v.requiredId(body, "plan_id");
        const gender = v.oneOf(body, "gender", ["male", "female", "other"], { required: false });
        if (db.currentBooking(student.id))
            throw unprocessable("You already have an active booking. Cancel it or change its seat instead.");
        const seat = db.find("seats", seatId);
        if (!seat || seat.branch_id !== student.branch_id)
            throw notFound("Seat not found.");
        const plan = db.find("plans", planId);
        if (!plan || plan.branch_id !== student.branch_id || plan.status !== "active")
            throw notFound("Plan not found.");
        if (seat.status !== "active")
            throw unprocessable(`Seat ${seat.seat_number} is ${seat.status === "maintenance" ? "under maintenance" : "not available"}.`);
        if (db.seatHolder(seat.id))
            throw unprocessable(`Seat ${seat.seat_number} was just taken. Please choose another seat.`);
        if (gender && !student.gender)
            student.gender = gender;
        if (seat.allowed_gender !== "all" && seat.allowed_gender !== student.gender)
            throw unprocessable(`Seat ${seat.seat_number} is reserved for ${seat.allowed_gender} students.`);
        if (plan.seat_type !== seat.type)
            throw unprocessable(`The plan "${plan.name}" is for ${plan.seat_type} seats; seat ${seat.seat_number} is ${seat.type}.`);
        const start = dates.day(0);
        const booking = db.insert("bookings", {
            branch_id: student.branch_id, student_id: student.id, seat_id: seat.id, plan_id: plan.id, start_date: start,
            end_date: dates.addDays(start, plan.duration), status: "pending_approval", payment_status: "unpaid",
            amount: plan.price, created_at: dates.now(),
        });
        return [200, Object.assign({ success: true, booking: R.bookingJson(db, booking) },
                                   ctx.paymentDetails(branchOf(student), plan.price),
                                   { message: "Seat reserved. Pay the fee to confirm it." })];
    });

    route("POST", "/bookings/shift", ({ student, body }) => {
        const newSeatId = v.requiredId(body, "new_seat_id");
        const booking = db.currentBooking(student.id);
        if (!booking)
            throw unprocessable("You have no active booking to move.");
        if (db.tables.shiftRequests.some((r) => r.student_id === student.id && r.status === "pending"))
            throw unprocessable("You already have a seat change request awaiting approval.");
        const seat = db.find("seats", newSeatId);
        if (!seat || seat.branch_id !== student.branch_id)
            throw notFound("Seat not found.");
        if (seat.id === booking.seat_id)
            throw unprocessable("That is already your seat.");
        if (seat.status !== "active" || db.seatHolder(seat.id))
            throw unprocessable(`Seat ${seat.seat_number} is not available.`);
        if (seat.allowed_gender !== "all" && seat.allowed_gender !== student.gender)
            throw unprocessable(`Seat ${seat.seat_number} is reserved for ${seat.allowed_gender} students.`);
        const plan = db.find("plans", booking.plan_id);
        const shift = plan && plan.shift_id ? db.find("shifts", plan.shift_id) : null;
        const request = db.insert("shiftRequests", {
            branch_id: student.branch_id, student_id: student.id, booking_id: booking.id, old_seat_id: booking.seat_id,
            new_seat_id: seat.id, requested_shift: shift ? shift.name : "Full Day", status: "pending", created_at: dates.now(),
        });
        return [200, { success: true, message: "Seat change requested. The library will review it.",
                       shift_request: R.shiftRequestJson(db, request) }];
    });

    route("POST", "/bookings/:id/cancel", ({ student, params }) => {
        const booking = ownBooking(student, params.id);
        if (!CURRENT_BOOKING.includes(booking.status))
            throw unprocessable(`Booking #${booking.id} is already ${booking.status}.`);
        booking.status = "cancelled";
        for (const t of db.where("transactions", (t) => t.reference_type === "booking" && t.reference_id === booking.id &&
                                                         t.status === "pending")) {
            t.status = "rejected";
            t.remarks = "Booking cancelled by the student";
        }
        for (const r of db.where("shiftRequests", (r) => r.booking_id === booking.id && r.status === "pending"))
            r.status = "rejected";
        return [200, { success: true, message: booking.payment_status === "paid"
            ? "Booking cancelled. Contact the library for a refund of the unused days."
            : "Booking cancelled." }];
    });

    route("POST", "/bookings/:id/change-plan", ({ student, params, body }) => {
        const booking = ownBooking(student, params.id);
        const planId = v.requiredId(body, "plan_id");
        if (!CURRENT_BOOKING.includes(booking.status))
            throw unprocessable("Only a current booking can change its plan.");
        const plan = db.find("plans", planId);
        if (!plan || plan.branch_id !== student.branch_id || plan.status !== "active")
            throw notFound("Plan not found.");
        if (plan.id === booking.plan_id)
            throw unprocessable("The booking already uses this plan.");
        const seat = db.find("seats", booking.seat_id);
        if (seat && plan.seat_type !== seat.type)
            throw unprocessable(`The plan "${plan.name}" is for ${plan.seat_type} seats; your seat is ${seat.type}.`);
        const difference = Math.round((plan.price - booking.amount) * 100) / 100;
        if (booking.payment_status === "paid" && difference !== 0) {
            if (difference > student.wallet_balance)
                throw unprocessable(`Insufficient wallet balance: the new plan costs ₹${difference} more and your wallet holds ₹${student.wallet_balance}. Please recharge your wallet.`);
            student.wallet_balance = Math.round((student.wallet_balance - difference) * 100) / 100;
            db.insert("transactions", {
                branch_id: student.branch_id, student_id: student.id, type: difference > 0 ? "debit" : "credit",
                amount: Math.abs(difference), status: "confirmed", utr_number: null, screenshot: null,
                reference_type: difference > 0 ? "plan_upgrade" : "plan_downgrade_refund", reference_id: booking.id,
                remarks: `Plan changed to ${plan.name}`, confirmed_by: "System", gateway: null, created_at: dates.now(),
            });
        }
        booking.plan_id = plan.id;
        booking.amount = plan.price;
        booking.end_date = dates.addDays(booking.start_date, plan.duration);
        return [200, { success: true, message: `Plan changed to ${plan.name}.`, booking: R.bookingJson(db, booking),
                       wallet_balance: student.wallet_balance }];
    });

    // One path, two requests: an amount alone asks for a UPI payment; with "utr_number" it reports one.
    route("POST", "/wallet/recharge", ({ student, body }) => {
        const amount = v.amount(body, "amount");
        const current = db.currentBooking(student.id);
        const forBooking = current && current.payment_status !== "paid" ? current : null;
        const row = {
            branch_id: student.branch_id, student_id: student.id, type: "credit", amount, status: "pending",
            utr_number: null, screenshot: null, reference_type: forBooking ? "booking" : "wallet_recharge",
            reference_id: forBooking ? forBooking.id : null,
            remarks: forBooking ? `Seat fee for booking #${forBooking.id}` : "Wallet recharge", confirmed_by: null,
            gateway: null, created_at: dates.now(),
        };
        if (body.utr_number !== undefined && body.utr_number !== null) {
            row.utr_number = utrOf(body);
            checkUtrUnused(row.utr_number, null);
            const tx = db.insert("transactions", row);
            return [201, { success: true, message: "Payment submitted. The library will verify it shortly.",
                           transaction: R.transactionJson(db, tx) }];
        }
        const tx = db.insert("transactions", row);
        return [200, Object.assign({ success: true, message: "Pay with any UPI app, then submit the UTR.",
                                     transaction: R.transactionJson(db, tx) }, ctx.paymentDetails(branchOf(student), amount))];
    });

    route("POST", "/wallet/recharge/:id/submit-proof", ({ student, params, body }) => {
        const tx = db.find("transactions", params.id);
        if (!tx || tx.student_id !== student.id)
            throw notFound("Transaction not found.");
        if (tx.status !== "pending")
            throw unprocessable("This payment has already been processed.");
        const utr = utrOf(body);
        checkUtrUnused(utr, tx.id);
        tx.utr_number = utr;
        return [200, { success: true, message: "Payment proof submitted. The library will verify it shortly.",
                       transaction: R.transactionJson(db, tx) }];
    });

    route("POST", "/razorpay/create-order", ({ student, body }) => {
        const amount = v.amount(body, "amount");
        const bookingId = v.optionalId(body, "booking_id");
        const booking = bookingId ? ownBooking(student, bookingId) : null;
        if (booking && (!CURRENT_BOOKING.includes(booking.status) || booking.payment_status === "paid"))
            throw unprocessable(`Booking #${booking.id} has nothing left to pay.`, undefined);
        const orderId = "order_demo" + crypto.randomBytes(7).toString("hex");
        const tx = db.insert("transactions", {
            branch_id: student.branch_id, student_id: student.id, type: "credit", amount, status: "pending",
            utr_number: null, screenshot: null, reference_type: booking ? "booking" : "wallet_recharge",
            reference_id: booking ? booking.id : null, remarks: booking ? `Seat fee for booking #${booking.id}` : "Wallet recharge",
            confirmed_by: null, gateway: "razorpay", gateway_order_id: orderId, created_at: dates.now(),
        });
        db.insert("orders", { order_id: orderId, transaction_id: tx.id, student_id: student.id, amount, status: "created" });
        const branch = branchOf(student);
        return [200, {
            success: true, transaction_id: tx.id, key_id: "rzp_test_demo", amount: Math.round(amount * 100), currency: "INR",
            name: branch.name, description: booking ? `Seat booking #${booking.id}` : "Wallet recharge", order_id: orderId,
            prefill: { name: student.name, email: student.email || "", contact: student.mobile },
        }];
    });

    route("POST", "/razorpay/verify", ({ student, body }) => {
        const transactionId = v.requiredId(body, "transaction_id");
        const orderId = v.requiredText(body, "razorpay_order_id", { max: 64 });
        const paymentId = v.requiredText(body, "razorpay_payment_id", { max: 64 });
        const signature = v.requiredText(body, "razorpay_signature", { max: 128 });
        const tx = db.find("transactions", transactionId);
        if (!tx || tx.student_id !== student.id || tx.gateway !== "razorpay")
            throw notFound("Transaction not found.");
        if (tx.gateway_order_id !== orderId)
            throw new HttpError(400, "The order does not belong to this payment.", { success: false });
        if (tx.status !== "pending")
            throw new HttpError(422, "This payment has already been processed.", { success: false });
        if (!ctx.checkPaymentSignature(orderId, paymentId, signature))
            throw new HttpError(400, "Payment verification failed: the signature does not match.", { success: false });
        tx.gateway_payment_id = paymentId;
        const order = db.tables.orders.find((o) => o.order_id === orderId);
        if (order)
            order.status = "paid";
        const text = db.applyConfirmedPayment(tx, "Razorpay");
        ctx.notifyStudent(student.id, "system", "Payment received", text);
        return [200, { success: true, message: "Payment verified successfully.", transaction: R.transactionJson(db, tx) }];
    });

    const updateProfile = ({ student, body, files }) => {
        const gender = v.oneOf(body, "gender", ["male", "female", "other"]);
        const email = v.email(body, "email");
        const address = v.text(body, "address", { max: 255 });
        const photo = (files || []).find((f) => f.name === "photo");
        let photoPath = null;
        if (photo) {
            photoPath = ctx.images.upload("students", photo.data);
            if (!photoPath)
                v.fail("photo", "The photo must be a PNG, JPEG, GIF or WebP image.");
        }
        student.gender = gender;
        if (body.email !== undefined)
            student.email = email;
        if (body.address !== undefined)
            student.address = address || null;
        if (photoPath)
            student.photo = photoPath;
        return [200, { success: true, message: "Profile updated.", student: R.studentJson(db, student) }];
    };
    route("POST", "/profile", updateProfile);
    route("PATCH", "/profile", updateProfile);
}

module.exports = { register };
