"use strict";
// Bookings, seat change requests, seats, shifts and plans.

const v = require("../validate");
const R = require("../records");
const dates = require("../dates");
const { CURRENT_BOOKING } = require("../db");
const { notFound, unprocessable } = require("../http_util");
const { adminRouter, inBranch } = require("./admin_common");

const BOOKING_STATUSES = ["active", "pending_approval", "pending", "cancelled", "completed", "expired"];

function register(router, ctx) {
    const { db } = ctx;
    const route = adminRouter(router, ctx);
    const seatFree = (seat, exceptBookingId) => {
        const taken = db.tables.bookings.find((b) => b.seat_id === seat.id && b.id !== exceptBookingId &&
                                                     CURRENT_BOOKING.includes(b.status));
        return !taken;
    };
    const activePlan = (id, branch) => {
        const plan = inBranch(db, "plans", id, branch, "Plan");
        if (plan.status !== "active")
            throw unprocessable(`The plan "${plan.name}" is inactive.`);
        return plan;
    };

    route("GET", "/bookings", ({ branch }) => [200, {
        bookings: db.where("bookings", (b) => b.branch_id === branch.id && db.studentInBranch(b.student_id, branch.id))
            .sort((a, b) => b.id - a.id).map((b) => R.bookingJson(db, b)),
    }]);

    route("POST", "/bookings", ({ branch, body }) => {
        const s = db.studentInBranch(v.requiredId(body, "student_id"), branch.id);
        if (!s)
            throw notFound("Student not found.");
        const seat = inBranch(db, "seats", v.requiredId(body, "seat_id"), branch, "Seat");
        const plan = activePlan(v.requiredId(body, "plan_id"), branch);
        if (db.currentBooking(s.id))
            throw unprocessable(`${s.name} already has a current booking.`);
        if (seat.status !== "active" || !seatFree(seat, null))
            throw unprocessable(`Seat ${seat.seat_number} is not available.`);
        const start = dates.day(0);
        const booking = db.insert("bookings", {
            branch_id: branch.id, student_id: s.id, seat_id: seat.id, plan_id: plan.id, start_date: start,
            end_date: dates.addDays(start, plan.duration), status: "active", payment_status: "unpaid", amount: plan.price,
            created_at: dates.now(),
        });
        ctx.notifyStudent(s.id, "web", "Seat booked", `The library booked seat ${seat.seat_number} for you (${plan.name}).`);
        return [200, { success: true, message: "Booking created; its fee is due.", booking: R.bookingJson(db, booking) }];
    });

    route("PUT", "/bookings/:id", ({ branch, params, body }) => {
        const booking = inBranch(db, "bookings", params.id, branch, "Booking");
        const seat = inBranch(db, "seats", v.requiredId(body, "seat_id"), branch, "Seat");
        const plan = inBranch(db, "plans", v.requiredId(body, "library_plan_id"), branch, "Plan");
        const start = v.requiredText(body, "start_date", { max: 10 });
        const end = v.requiredText(body, "end_date", { max: 10 });
        if (!dates.isDay(start))
            v.fail("start_date", "The start date must be a date (YYYY-MM-DD).");
        if (!dates.isDay(end))
            v.fail("end_date", "The end date must be a date (YYYY-MM-DD).");
        if (end < start)
            v.fail("end_date", "The end date must be after the start date.");
        const status = v.oneOf(body, "status", BOOKING_STATUSES);
        if (CURRENT_BOOKING.includes(status) && seat.id !== booking.seat_id && !seatFree(seat, booking.id))
            throw unprocessable(`Seat ${seat.seat_number} is held by another booking.`);
        if (plan.id !== booking.plan_id)
            booking.amount = plan.price;
        Object.assign(booking, { seat_id: seat.id, plan_id: plan.id, start_date: start, end_date: end, status });
        ctx.notifyStudent(booking.student_id, "web", "Booking updated", `The library updated your booking #${booking.id}.`);
        return [200, { success: true, message: "Booking updated.", booking: R.bookingJson(db, booking) }];
    });

    route("POST", "/bookings/:id/cancel", ({ branch, params, body, user }) => {
        const booking = inBranch(db, "bookings", params.id, branch, "Booking");
        const refund = v.boolean(body, "refund", { fallback: false });
        if (!CURRENT_BOOKING.includes(booking.status))
            throw unprocessable(`Booking #${booking.id} is already ${booking.status}.`);
        booking.status = "cancelled";
        let text = `Your booking #${booking.id} was cancelled by the library.`;
        if (refund && booking.payment_status === "paid") {
            const s = db.find("students", booking.student_id);
            s.wallet_balance = Math.round((s.wallet_balance + booking.amount) * 100) / 100;
            db.insert("transactions", {
                branch_id: branch.id, student_id: s.id, type: "credit", amount: booking.amount, status: "confirmed",
                utr_number: null, screenshot: null, reference_type: "refund", reference_id: booking.id,
                remarks: `Refund for cancelled booking #${booking.id}`, confirmed_by: user.name, gateway: null,
                created_at: dates.now(),
            });
            text += ` ₹${booking.amount} was refunded to your wallet.`;
        }
        ctx.notifyStudent(booking.student_id, "web", "Booking cancelled", text);
        return [200, { success: true, message: "Booking cancelled." }];
    });

    route("DELETE", "/bookings/:id", ({ branch, params }) => {
        const booking = inBranch(db, "bookings", params.id, branch, "Booking");
        if (booking.status === "active")
            throw unprocessable("Cancel the booking before deleting it.");
        db.remove("bookings", booking.id);
        return [200, { success: true, message: "Booking deleted." }];
    });

    route("GET", "/shift-requests", ({ branch }) => [200, {
        shift_requests: db.where("shiftRequests", (r) => r.branch_id === branch.id && r.status === "pending")
            .map((r) => R.shiftRequestJson(db, r)),
    }]);

    const pendingShiftRequest = (id, branch) => {
        const r = inBranch(db, "shiftRequests", id, branch, "Seat change request");
        if (r.status !== "pending")
            throw unprocessable(`This request was already ${r.status}.`);
        return r;
    };

    route("POST", "/shift-requests/:id/approve", ({ branch, params }) => {
        const r = pendingShiftRequest(params.id, branch);
        const booking = db.find("bookings", r.booking_id);
        const seat = db.find("seats", r.new_seat_id);
        if (!booking || !CURRENT_BOOKING.includes(booking.status))
            throw unprocessable("The booking of this request is no longer current.");
        if (!seat || seat.status !== "active" || !seatFree(seat, booking.id))
            throw unprocessable(`Seat ${seat ? seat.seat_number : ""} is no longer free.`.replace("  ", " "));
        booking.seat_id = seat.id;
        r.status = "approved";
        ctx.notifyStudent(r.student_id, "web", "Seat change approved", `You moved to seat ${seat.seat_number}.`);
        return [200, { success: true, message: "Seat change approved." }];
    });

    route("POST", "/shift-requests/:id/reject", ({ branch, params }) => {
        const r = pendingShiftRequest(params.id, branch);
        r.status = "rejected";
        ctx.notifyStudent(r.student_id, "web", "Seat change declined", "Your seat change request was not approved.");
        return [200, { success: true, message: "Seat change rejected." }];
    });

    const seatFields = (body, seat) => {
        // "occupied" is how a booked seat is listed, not a status of its own: the edit dialog sends it back.
        if (body.status === "occupied")
            body.status = "active";
        const number = v.requiredText(body, "seat_number", { max: 20 });
        const type = v.oneOf(body, "type", ["general", "premium"], { required: false, fallback: seat ? seat.type : "general" });
        const allowed = v.oneOf(body, "allowed_gender", ["all", "male", "female"],
                                { required: false, fallback: seat ? seat.allowed_gender : "all" });
        const status = v.oneOf(body, "status", ["active", "maintenance", "inactive"],
                               { required: false, fallback: seat ? seat.status : "active" });
        return { seat_number: number, floor: v.text(body, "floor", { max: 40 }) || null,
                 section: v.text(body, "section", { max: 40 }) || null, type, allowed_gender: allowed, status };
    };
    const numberTaken = (branchId, number, exceptId) =>
        db.tables.seats.some((s) => s.branch_id === branchId && s.id !== exceptId &&
                                    s.seat_number.toLowerCase() === number.toLowerCase());

    route("GET", "/seats", ({ branch }) => [200, {
        seats: db.where("seats", (s) => s.branch_id === branch.id).map((s) => R.adminSeatJson(db, s)),
    }]);

    route("POST", "/seats", ({ branch, body, user }) => {
        const branchId = v.optionalId(body, "branch_id") || branch.id;
        const target = db.find("branches", branchId);
        const mayManage = target && (user.role === "admin" ? target.admin_id === user.id : target.id === branch.id);
        if (!mayManage)
            throw notFound("Branch not found.");
        const fields = seatFields(body, null);
        if (numberTaken(branchId, fields.seat_number, null))
            v.fail("seat_number", `Seat ${fields.seat_number} already exists in this branch.`);
        const seat = db.insert("seats", Object.assign({ branch_id: branchId }, fields));
        return [200, { success: true, message: "Seat added.", seat: R.adminSeatJson(db, seat) }];
    });

    route("PUT", "/seats/:id", ({ branch, params, body }) => {
        const seat = inBranch(db, "seats", params.id, branch, "Seat");
        const fields = seatFields(body, seat);
        if (numberTaken(branch.id, fields.seat_number, seat.id))
            v.fail("seat_number", `Seat ${fields.seat_number} already exists in this branch.`);
        Object.assign(seat, fields);
        return [200, { success: true, message: "Seat updated.", seat: R.adminSeatJson(db, seat) }];
    });

    route("PATCH", "/seats/:id/status", ({ branch, params, body }) => {
        const seat = inBranch(db, "seats", params.id, branch, "Seat");
        seat.status = v.oneOf(body, "status", ["active", "maintenance", "inactive"]);
        return [200, { success: true, message: "Seat status updated.", seat: R.adminSeatJson(db, seat) }];
    });

    route("DELETE", "/seats/:id", ({ branch, params }) => {
        const seat = inBranch(db, "seats", params.id, branch, "Seat");
        if (!seatFree(seat, null))
            throw unprocessable(`Seat ${seat.seat_number} has a current booking; cancel or move it first.`);
        db.remove("seats", seat.id);
        return [200, { success: true, message: "Seat deleted." }];
    });

    const time = (body, field) => {
        const value = v.requiredText(body, field, { max: 8 });
        if (dates.minutesOf(value) === null || dates.minutesOf(value) >= 24 * 60)
            v.fail(field, `The ${field.replace("_", " ")} must be a time of day (HH:mm).`);
        return value.slice(0, 5);
    };

    route("GET", "/shifts", ({ branch }) => [200, {
        shifts: db.where("shifts", (s) => s.branch_id === branch.id).map(R.shiftJson),
    }]);

    route("POST", "/shifts", ({ branch, body }) => {
        const shift = db.insert("shifts", { branch_id: branch.id, name: v.requiredText(body, "name", { max: 60 }),
                                            start_time: time(body, "start_time"), end_time: time(body, "end_time"),
                                            status: "active" });
        return [201, { success: true, message: "Shift created.", shift: R.shiftJson(shift) }];
    });

    route("PUT", "/shifts/:id", ({ branch, params, body }) => {
        const shift = inBranch(db, "shifts", params.id, branch, "Shift");
        Object.assign(shift, {
            name: v.requiredText(body, "name", { max: 60 }), start_time: time(body, "start_time"),
            end_time: time(body, "end_time"),
            status: v.oneOf(body, "status", ["active", "inactive"], { required: false, fallback: shift.status }),
        });
        return [200, { success: true, message: "Shift updated.", shift: R.shiftJson(shift) }];
    });

    route("DELETE", "/shifts/:id", ({ branch, params }) => {
        const shift = inBranch(db, "shifts", params.id, branch, "Shift");
        const users = db.where("plans", (p) => p.shift_id === shift.id);
        if (users.length)
            throw unprocessable(`The shift is used by the plan "${users[0].name}"; change that plan first.`);
        db.remove("shifts", shift.id);
        return [200, { success: true, message: "Shift deleted." }];
    });

    const planFields = (body, branch, plan) => {
        const shiftId = v.optionalId(body, "shift_id");
        if (shiftId !== null)
            inBranch(db, "shifts", shiftId, branch, "Shift");
        return {
            name: v.requiredText(body, "name", { max: 100 }), shift_id: shiftId,
            seat_type: v.oneOf(body, "seat_type", ["general", "premium"], { required: false, fallback: "general" }),
            price: v.amount(body, "price", { min: 0 }), duration: v.integer(body, "duration", { min: 1, max: 3660 }),
            grace_period: v.integer(body, "grace_period", { min: 0, max: 365, fallback: 0 }),
            status: v.oneOf(body, "status", ["active", "inactive"], { required: false, fallback: plan ? plan.status : "active" }),
        };
    };

    route("GET", "/library-plans", ({ branch }) => [200, {
        plans: db.where("plans", (p) => p.branch_id === branch.id).map((p) => R.planJson(db, p)),
    }]);

    route("POST", "/library-plans", ({ branch, body }) => {
        const plan = db.insert("plans", Object.assign({ branch_id: branch.id }, planFields(body, branch, null)));
        return [201, { success: true, message: "Plan created.", plan: R.planJson(db, plan) }];
    });

    route("PUT", "/library-plans/:id", ({ branch, params, body }) => {
        const plan = inBranch(db, "plans", params.id, branch, "Plan");
        Object.assign(plan, planFields(body, branch, plan));
        return [200, { success: true, message: "Plan updated.", plan: R.planJson(db, plan) }];
    });

    route("DELETE", "/library-plans/:id", ({ branch, params }) => {
        const plan = inBranch(db, "plans", params.id, branch, "Plan");
        if (db.tables.bookings.some((b) => b.plan_id === plan.id && CURRENT_BOOKING.includes(b.status)))
            throw unprocessable(`The plan "${plan.name}" has current bookings; switch it off instead.`);
        db.remove("plans", plan.id);
        return [200, { success: true, message: "Plan deleted." }];
    });
}

module.exports = { register };
