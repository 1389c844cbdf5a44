"use strict";
// The overview, the branch profile and the branches, the gallery, notices and sent notifications.

const v = require("../validate");
const R = require("../records");
const dates = require("../dates");
const { CURRENT_BOOKING } = require("../db");
const { notFound } = require("../http_util");
const { adminRouter, inBranch } = require("./admin_common");

function register(router, ctx) {
    const { db } = ctx;
    const route = adminRouter(router, ctx);
    const ownBranches = (user) => db.where("branches", (b) =>
        user.role === "admin" ? b.admin_id === user.id : b.id === user.branch_id);

    // One row of the overview's fee lists.
    const feeRow = (s, b) => {
        const seat = db.find("seats", b.seat_id);
        const plan = db.find("plans", b.plan_id);
        return {
            id: s.id, student_id: s.id, student_name: s.name, name: s.name, mobile: s.mobile, student_code: s.student_code,
            seat_number: seat ? seat.seat_number : null, plan_name: plan ? plan.name : null, plan_price: b.amount,
            pending_amount: b.payment_status === "paid" ? 0 : b.amount, end_date: b.end_date,
            days_left: dates.daysFromToday(b.end_date), booking_id: b.id, status: b.status,
        };
    };

    route("GET", "/dashboard", ({ user, branch }) => {
        const students = db.liveStudents(branch.id);
        const seats = db.where("seats", (s) => s.branch_id === branch.id);
        const current = db.where("bookings", (b) => b.branch_id === branch.id && CURRENT_BOOKING.includes(b.status) &&
                                                    db.studentInBranch(b.student_id, branch.id));
        const active = current.filter((b) => b.status === "active");
        const occupied = new Set(current.map((b) => b.seat_id));
        const free = seats.filter((s) => s.status === "active" && !occupied.has(s.id)).length;
        const unpaid = current.filter((b) => b.payment_status !== "paid");
        const expiring = active.filter((b) => dates.daysFromToday(b.end_date) <= 5);
        const pendingRegistrations = db.where("registrations", (r) => r.branch_id === branch.id && r.status === "pending");
        return [200, {
            admin: R.userJson(user),
            stats: {
                total_students: students.length,
                total_seats: seats.length,
                available_seats: free,
                active_bookings: active.length,
                pending_fees_total: Math.round(unpaid.reduce((s, b) => s + b.amount, 0) * 100) / 100,
                occupancy_rate: seats.length ? Math.round((occupied.size / seats.length) * 1000) / 10 : 0,
                pending_registrations: pendingRegistrations.length,
                pending_recharges: db.where("transactions", (t) => t.branch_id === branch.id && t.status === "pending" &&
                                                                   t.gateway !== "razorpay").length,
                today_present: db.where("attendance", (a) => a.branch_id === branch.id && a.date === dates.day(0) &&
                                                             ["present", "punched_out", "half_day"].includes(a.status)).length,
            },
            branches: ownBranches(user).map((b) => R.branchJson(db, b)),
            announcements: db.where("notices", (n) => n.branch_id === branch.id && R.noticeIsShowing(n))
                .map((n) => ({ id: n.id, message: n.message })),
            students_with_pending_fees: unpaid.map((b) => feeRow(db.find("students", b.student_id), b)),
            expiring_students: expiring.map((b) => feeRow(db.find("students", b.student_id), b)),
            live_seats: seats.map((s) => R.adminSeatJson(db, s)),
            pending_registrations: pendingRegistrations.map(R.registrationJson),
            recent_bookings: current.sort((a, b) => b.id - a.id).slice(0, 5).map((b) => R.bookingJson(db, b)),
        }];
    });

    route("GET", "/branch", ({ user, branch }) => [200, {
        branch: R.branchJson(db, branch), branches: ownBranches(user).map((b) => R.branchJson(db, b)),
    }]);

    route("POST", "/branch", ({ branch, body }) => {
        const fields = {
            name: v.requiredText(body, "name", { max: 120 }),
            address: v.text(body, "address", { max: 255 }),
            contact: v.text(body, "contact", { max: 20 }),
            description: v.text(body, "description", { max: 2000 }),
            head_name: v.text(body, "head_name", { max: 100 }),
            head_designation: v.text(body, "head_designation", { max: 100 }),
            google_map_url: v.text(body, "google_map_url", { max: 500 }),
            wifi_ip: v.text(body, "wifi_ip", { max: 255 }),
            upi_id: v.text(body, "upi_id", { max: 100 }),
            payee_name: v.text(body, "payee_name", { max: 100 }),
            banner_image: v.text(body, "banner_image", { max: 1000 }),
        };
        if (fields.upi_id && !/^[\w.-]+@[\w.-]+$/.test(fields.upi_id))
            v.fail("upi_id", "The UPI id must look like name@bank.");
        for (const [field, limit] of [["lat", 90], ["lng", 180]]) {
            if (body[field] !== undefined && body[field] !== null) {
                if (typeof body[field] !== "number" || Math.abs(body[field]) > limit)
                    v.fail(field, `The ${field} must be a number between -${limit} and ${limit}.`);
                fields[field] = body[field];
            }
        }
        if (body.amenities !== undefined) {
            if (!Array.isArray(body.amenities) || body.amenities.some((a) => typeof a !== "string"))
                v.fail("amenities", "The amenities must be a list of texts.");
            fields.amenities = body.amenities.map((a) => a.trim()).filter(Boolean);
        }
        fields.is_public = v.boolean(body, "is_public", { fallback: branch.is_public });
        for (const key of Object.keys(fields))
            if (fields[key] === "")
                fields[key] = null;
        fields.name = fields.name || branch.name;
        Object.assign(branch, fields);
        return [200, { success: true, message: "Branch profile saved.", branch: R.branchJson(db, branch) }];
    }, { adminOnly: true });

    route("POST", "/branch/store", ({ user, body }) => {
        const name = v.requiredText(body, "name", { max: 120 });
        const contact = v.text(body, "contact", { max: 20 });
        const address = v.text(body, "address", { max: 255 });
        let code = v.text(body, "library_code", { max: 20 });
        code = code ? code.toUpperCase() : null;
        if (code && !/^[A-Z0-9]{3,12}$/.test(code))
            v.fail("library_code", "The library code must be 3 to 12 letters or digits.");
        if (code && db.tables.branches.some((b) => b.library_code === code))
            v.fail("library_code", "This library code is already in use.");
        const branch = db.insert("branches", {
            admin_id: user.id, name, slug: name.toLowerCase().replace(/[^a-z0-9]+/g, "-"), library_code: code,
            address, city: null, description: null, head_name: null, head_designation: null, head_photo: null,
            google_map_url: null, contact, wifi_ip: null, lat: null, lng: null, amenities: [], is_public: false,
            banner_image: null, status: "active", upi_id: null, payee_name: null, created_at: dates.now(),
        });
        if (!branch.library_code)
            branch.library_code = `BR${String(branch.id).padStart(4, "0")}`;
        return [201, { success: true, message: "Branch added.", branch: R.branchJson(db, branch) }];
    }, { adminOnly: true });

    route("POST", "/branch/switch/:id", ({ user, params }) => {
        const target = ownBranches(user).find((b) => b.id === params.id);
        if (!target)
            throw notFound("Branch not found.");
        user.branch_id = target.id;
        return [200, { success: true, message: `Now working in ${target.name}.`, branch: R.branchJson(db, target) }];
    }, { adminOnly: true });

    route("GET", "/branch/upi", ({ branch }) => [200, { upi: { upi_id: branch.upi_id, payee_name: branch.payee_name } }]);

    route("POST", "/branch/upload-banner", ({ branch, files }) => {
        const file = (files || []).find((f) => f.name === "banner_image") || (files || [])[0];
        if (!file)
            v.fail("banner_image", "Choose an image to upload.");
        const path = ctx.images.upload("banners", file.data);
        if (!path)
            v.fail("banner_image", "The banner must be a PNG, JPEG, GIF or WebP image.");
        branch.banner_image = path;
        return [200, { success: true, message: "Banner uploaded.", banner_image: path, banner_image_url: ctx.config.origin + path }];
    }, { adminOnly: true });

    route("GET", "/gallery", ({ branch, query }) => {
        const order = query.get("order") === "asc" ? 1 : -1;
        return [200, {
            gallery: db.where("gallery", (g) => g.branch_id === branch.id)
                .sort((a, b) => order * (a.sort_order - b.sort_order || a.id - b.id)).map(R.galleryJson),
        }];
    });

    route("POST", "/gallery", ({ branch, body, files }) => {
        const photos = (files || []).filter((f) => f.name === "images[]" || f.name === "images");
        if (!photos.length)
            v.fail("images", "Choose at least one photo.");
        const caption = v.text(body, "caption", { max: 200 }) || null;
        const paths = photos.map((f) => ctx.images.upload("gallery", f.data));
        if (paths.some((p) => !p)) {
            paths.filter(Boolean).forEach((p) => ctx.images.remove(p));
            v.fail("images", "Every photo must be a PNG, JPEG, GIF or WebP image.");
        }
        let order = db.where("gallery", (g) => g.branch_id === branch.id).reduce((m, g) => Math.max(m, g.sort_order), 0);
        const added = paths.map((image_url) => db.insert("gallery", {
            branch_id: branch.id, image_url, caption, sort_order: ++order, created_at: dates.now(),
        }));
        return [200, { success: true, message: `${added.length} photo(s) uploaded.`, photos: added.map(R.galleryJson) }];
    });

    route("PUT", "/gallery/:id", ({ branch, params, body }) => {
        const photo = inBranch(db, "gallery", params.id, branch, "Photo");
        photo.caption = v.text(body, "caption", { max: 200 }) || null;
        photo.sort_order = v.integer(body, "sort_order", { min: -100000, max: 100000, fallback: photo.sort_order });
        return [200, { success: true, message: "Photo updated.", photo: R.galleryJson(photo) }];
    });

    route("DELETE", "/gallery/:id", ({ branch, params }) => {
        const photo = inBranch(db, "gallery", params.id, branch, "Photo");
        db.remove("gallery", photo.id);
        return [200, { success: true, message: "Photo deleted." }];
    });

    const period = (body) => {
        const start = v.text(body, "start_at", { max: 40 }) || null;
        const end = v.text(body, "end_at", { max: 40 }) || null;
        if (start && dates.parseMoment(start) === null)
            v.fail("start_at", "The start time must be a date and time (YYYY-MM-DD HH:mm).");
        if (end && dates.parseMoment(end) === null)
            v.fail("end_at", "The end time must be a date and time (YYYY-MM-DD HH:mm).");
        if (start && end && dates.parseMoment(end) < dates.parseMoment(start))
            v.fail("end_at", "The end time must be after the start time.");
        return { start_at: start, end_at: end };
    };

    route("GET", "/notices", ({ branch }) => [200, {
        notices: db.where("notices", (n) => n.branch_id === branch.id).sort((a, b) => b.id - a.id).map(R.noticeJson),
    }]);

    route("PUT", "/notices/:id", ({ branch, params, body }) => {
        const notice = inBranch(db, "notices", params.id, branch, "Notice");
        const message = v.requiredText(body, "message", { max: 2000 });
        Object.assign(notice, { message }, period(body));
        return [200, { success: true, message: "Notice updated.", notice: R.noticeJson(notice) }];
    });

    route("DELETE", "/notices/:id", ({ branch, params }) => {
        db.remove("notices", inBranch(db, "notices", params.id, branch, "Notice").id);
        return [200, { success: true, message: "Notice deleted." }];
    });

    route("PATCH", "/notifications/:id/toggle-status", ({ branch, params }) => {
        const notice = inBranch(db, "notices", params.id, branch, "Notice");
        notice.is_active = !notice.is_active;
        return [200, { success: true, message: notice.is_active ? "Notice activated." : "Notice deactivated.",
                       notice: R.noticeJson(notice) }];
    });

    route("POST", "/notifications/send", ({ branch, body }) => {
        const studentId = v.optionalId(body, "student_id");
        const type = v.oneOf(body, "type", ["web", "email"]);
        const message = v.requiredText(body, "message", { max: 2000 });
        const when = period(body);
        const title = type === "email" ? "Message from the library (e-mail)" : "Message from the library";
        if (studentId !== null) {
            const s = db.studentInBranch(studentId, branch.id);
            if (!s)
                throw notFound("Student not found.");
            ctx.notifyStudent(s.id, type, title, message);
            return [200, { success: true, message: `Notification sent to ${s.name}.` }];
        }
        const students = db.liveStudents(branch.id).filter((s) => s.status === "active");
        if (type === "web")
            db.insert("notices", { branch_id: branch.id, title: "Notice", message, start_at: when.start_at, end_at: when.end_at,
                                   is_active: true, created_at: dates.now() });
        for (const s of students)
            ctx.notifyStudent(s.id, type, title, message);
        return [200, { success: true, message: `Notification sent to ${students.length} students.` }];
    });
}

module.exports = { register };
