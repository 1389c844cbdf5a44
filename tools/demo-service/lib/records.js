"use strict";
// The JSON shapes of the service's records, as the client reads them.

const dates = require("./dates");

function branchJson(db, b) {
    return {
        id: b.id,
        admin_id: b.admin_id,
        name: b.name,
        slug: b.slug,
        library_code: b.library_code,
        address: b.address,
        city: b.city,
        description: b.description,
        head_name: b.head_name,
        head_designation: b.head_designation,
        head_photo_url: b.head_photo || null,
        google_map_url: b.google_map_url,
        contact: b.contact,
        wifi_ip: b.wifi_ip,
        lat: b.lat,
        lng: b.lng,
        amenities_json: b.amenities.slice(),
        is_public: b.is_public,
        banner_image: b.banner_image || null,
        banner_image_url: b.banner_image || null,
        status: b.status,
        upi_id: b.upi_id,
        payee_name: b.payee_name,
        total_seats: db.where("seats", (s) => s.branch_id === b.id).length,
        created_at: b.created_at,
    };
}

function userJson(u) {
    return {
        id: u.id, name: u.name, email: u.email, mobile: u.mobile, role: u.role, branch_id: u.branch_id,
        status: u.status, permissions: u.permissions.slice(),
    };
}

function shiftJson(s) {
    const start = dates.minutesOf(s.start_time);
    const end = dates.minutesOf(s.end_time);
    let duration = null;
    if (start !== null && end !== null) {
        const minutes = (end - start + 24 * 60) % (24 * 60);
        duration = `${Math.floor(minutes / 60)} hrs` + (minutes % 60 ? ` ${minutes % 60} min` : "");
    }
    return {
        id: s.id, name: s.name, start_time: s.start_time, end_time: s.end_time, status: s.status,
        formatted_timing: `${dates.twelveHour(s.start_time)} - ${dates.twelveHour(s.end_time)}`, duration,
    };
}

function planJson(db, p) {
    const shift = p.shift_id ? db.find("shifts", p.shift_id) : null;
    return {
        id: p.id, name: p.name, price: p.price, duration: p.duration, seat_type: p.seat_type,
        shift_id: shift ? shift.id : null, shift_name: shift ? shift.name : null,
        shift: shift ? { id: shift.id, name: shift.name, start_time: shift.start_time, end_time: shift.end_time } : null,
        grace_period: p.grace_period, status: p.status,
    };
}

// The seat as the administrators see it: booked seats read "occupied" and name their holder.
function adminSeatJson(db, s) {
    const holder = db.seatHolder(s.id);
    return {
        id: s.id, branch_id: s.branch_id, seat_number: s.seat_number, floor: s.floor, section: s.section, type: s.type,
        allowed_gender: s.allowed_gender, status: s.status === "active" && holder ? "occupied" : s.status,
        current_occupant: holder ? holder.name : null,
    };
}

// The seat as a student sees it: free, occupied or under maintenance, never who sits there.
function studentSeatJson(db, s) {
    const holder = db.seatHolder(s.id);
    const status = s.status !== "active" ? s.status : holder ? "occupied" : "available";
    return {
        id: s.id, seat_number: s.seat_number, floor: s.floor, section: s.section, type: s.type,
        allowed_gender: s.allowed_gender, status,
    };
}

function bookingJson(db, b) {
    const seat = db.find("seats", b.seat_id);
    const plan = db.find("plans", b.plan_id);
    const student = db.find("students", b.student_id);
    const planBody = plan ? planJson(db, plan) : null;
    return {
        id: b.id,
        student_id: b.student_id,
        student_name: student ? student.name : null,
        student_mobile: student ? student.mobile : null,
        seat_id: b.seat_id,
        seat_number: seat ? seat.seat_number : null,
        seat_type: seat ? seat.type : "general",
        seat: seat ? { id: seat.id, seat_number: seat.seat_number, floor: seat.floor, section: seat.section,
                       type: seat.type, allowed_gender: seat.allowed_gender, status: seat.status } : null,
        library_plan_id: b.plan_id,
        plan_name: plan ? plan.name : null,
        plan_seat_type: plan ? plan.seat_type : null,
        plan_price: b.amount,
        shift_name: planBody && planBody.shift_name ? planBody.shift_name : "Full Day",
        library_plan: planBody,
        start_date: b.start_date,
        end_date: b.end_date,
        status: b.status,
        payment_status: b.payment_status,
        created_at: b.created_at,
    };
}

// The "active_booking" summary inside a student row.
function bookingSummary(db, b) {
    if (!b)
        return null;
    const seat = db.find("seats", b.seat_id);
    const plan = db.find("plans", b.plan_id);
    return {
        id: b.id, seat_number: seat ? seat.seat_number : null, plan_name: plan ? plan.name : null,
        start_date: b.start_date, end_date: b.end_date, end_date_raw: b.end_date, status: b.status,
        payment_status: b.payment_status,
    };
}

function studentJson(db, s) {
    const branch = db.find("branches", s.branch_id);
    const json = {
        id: s.id,
        name: s.name,
        mobile: s.mobile,
        email: s.email,
        gender: s.gender,
        address: s.address,
        student_code: s.student_code,
        photo_url: s.photo || null,
        branch_id: s.branch_id,
        branch_name: branch ? branch.name : null,
        branch_address: branch ? branch.address : null,
        branch_code: branch ? branch.library_code : null,
        branch_contact: branch ? branch.contact : null,
        wallet_balance: s.wallet_balance,
        status: s.status,
        created_at: s.created_at,
        active_booking: bookingSummary(db, db.currentBooking(s.id)),
    };
    if (s.deleted_at)
        json.deleted_at = s.deleted_at;
    return json;
}

function transactionJson(db, t) {
    const student = db.find("students", t.student_id);
    return {
        id: t.id,
        student_id: t.student_id,
        amount: t.amount,
        type: t.type,
        status: t.status,
        utr_number: t.utr_number || null,
        screenshot_url: t.screenshot || null,
        created_at: t.created_at,
        student_name: student ? student.name : null,
        mobile: student ? student.mobile : null,
        reference_type: t.reference_type,
        reference_id: t.reference_id || null,
        remarks: t.remarks || null,
        confirmed_by: t.confirmed_by || null,
    };
}

function noticeJson(n) {
    return {
        id: n.id, title: n.title, message: n.message, content: n.message, start_at: n.start_at, end_at: n.end_at,
        is_active: n.is_active, created_at: n.created_at,
    };
}

function noticeIsShowing(n, nowMs = Date.now()) {
    if (!n.is_active)
        return false;
    const start = dates.parseMoment(n.start_at);
    const end = dates.parseMoment(n.end_at);
    return (start === null || start <= nowMs) && (end === null || end >= nowMs);
}

function notificationJson(n) {
    return {
        id: n.id, type: n.type, title: n.title, message: n.message, status: n.status, is_read: n.status === "read",
        created_at: n.created_at,
    };
}

function attendanceJson(a) {
    let minutes = 0;
    const start = dates.minutesOf(a.in_time);
    const end = dates.minutesOf(a.out_time);
    if (start !== null && end !== null && end >= start)
        minutes = end - start;
    return {
        date: a.date, status: a.status, in_time: a.in_time || null, out_time: a.out_time || null,
        marked_by: a.marked_by, duration_minutes: minutes,
    };
}

function expenseJson(e) {
    return {
        id: e.id, title: e.title, type: e.type, category: e.category, amount: e.amount, date: e.date,
        payment_mode: e.payment_mode, reference_no: e.reference_no, notes: e.notes, created_at: e.created_at,
    };
}

function shiftRequestJson(db, r) {
    const student = db.find("students", r.student_id);
    const oldSeat = db.find("seats", r.old_seat_id);
    const newSeat = db.find("seats", r.new_seat_id);
    return {
        id: r.id, student_id: r.student_id, student_name: student ? student.name : null, booking_id: r.booking_id,
        old_seat_id: r.old_seat_id, new_seat_id: r.new_seat_id,
        old_seat_number: oldSeat ? oldSeat.seat_number : null, new_seat_number: newSeat ? newSeat.seat_number : null,
        requested_shift: r.requested_shift, status: r.status, created_at: r.created_at,
    };
}

function registrationJson(r) {
    return {
        id: r.id, name: r.name, mobile: r.mobile, email: r.email, address: r.address, photo_url: r.photo || null,
        status: r.status, created_at: r.created_at,
    };
}

function galleryJson(g) {
    return { id: g.id, image_url: g.image_url, caption: g.caption, sort_order: g.sort_order, created_at: g.created_at };
}

function ratingSummary(db, branchId) {
    const ratings = db.where("ratings", (r) => r.branch_id === branchId);
    const total = ratings.length;
    const avg = total ? Math.round((ratings.reduce((s, r) => s + r.rating, 0) / total) * 10) / 10 : 5.0;
    return { ratings, total, avg };
}

module.exports = {
    branchJson, userJson, shiftJson, planJson, adminSeatJson, studentSeatJson, bookingJson, bookingSummary, studentJson,
    transactionJson, noticeJson, noticeIsShowing, notificationJson, attendanceJson, expenseJson, shiftRequestJson,
    registrationJson, galleryJson, ratingSummary,
};
