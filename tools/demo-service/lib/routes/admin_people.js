"use strict";
// Students, registration requests, staff, attendance, the recycle bin and ratings.

const v = require("../validate");
const R = require("../records");
const dates = require("../dates");
const { hashPassword, CURRENT_BOOKING } = require("../db");
const { unprocessable, notFound } = require("../http_util");
const { adminRouter, inBranch } = require("./admin_common");

const PERMISSIONS = ["view_students", "manage_students", "view_seats", "manage_bookings", "confirm_payments", "view_reports"];

function register(router, ctx) {
    const { db } = ctx;
    const route = adminRouter(router, ctx);
    const student = (id, branch) => {
        const s = db.studentInBranch(id, branch.id);
        if (!s)
            throw notFound("Student not found.");
        return s;
    };
    const mobileTaken = (mobile, exceptId) =>
        db.tables.students.some((s) => s.mobile === mobile && s.id !== exceptId && !s.deleted_at);

    // The fields of the add and edit forms; on edit, a missing key keeps the stored value.
    const studentFields = (body, creating) => {
        const fields = {};
        fields.name = v.requiredText(body, "name", { max: 100 });
        if (creating || v.present(body, "mobile"))
            fields.mobile = v.mobile(body, "mobile");
        if (body.email !== undefined)
            fields.email = v.email(body, "email");
        if (body.gender !== undefined)
            fields.gender = v.oneOf(body, "gender", ["male", "female", "other"]);
        if (body.address !== undefined)
            fields.address = v.text(body, "address") || null;
        if (body.status !== undefined)
            fields.status = v.oneOf(body, "status", ["active", "inactive"]);
        if (body.registration_date !== undefined) {
            const date = v.requiredText(body, "registration_date", { max: 10 });
            if (!dates.isDay(date))
                v.fail("registration_date", "The registration date must be a date (YYYY-MM-DD).");
            fields.created_at = new Date(dates.parseDay(date).getTime()).toISOString();
        }
        const password = v.text(body, "password", { max: 100 });
        if (password) {
            if (password.length < 4)
                v.fail("password", "The password must be at least 4 characters.");
            fields.password_hash = hashPassword(password);
        }
        return fields;
    };

    route("GET", "/students", ({ branch }) => [200, {
        students: db.liveStudents(branch.id).sort((a, b) => b.id - a.id).map((s) => R.studentJson(db, s)),
    }]);

    route("POST", "/students", ({ branch, body }) => {
        const fields = studentFields(body, true);
        if (mobileTaken(fields.mobile, null))
            throw unprocessable("This mobile number is already registered.", { mobile: ["The mobile has already been taken."] });
        const s = db.insert("students", Object.assign({
            branch_id: branch.id, email: null, gender: null, address: null, photo: null, status: "active",
            wallet_balance: 0, created_at: dates.now(), deleted_at: null,
            // Without a password the mobile number signs in, as the form tells the administrator.
            password_hash: fields.password_hash || hashPassword(fields.mobile),
        }, fields));
        s.student_code = `DL${1000 + s.id}`;
        return [201, { success: true, message: "Student added.", student: R.studentJson(db, s) }];
    });

    route("PUT", "/students/:id", ({ branch, params, body }) => {
        const s = student(params.id, branch);
        const fields = studentFields(body, false);
        if (fields.mobile && mobileTaken(fields.mobile, s.id))
            throw unprocessable("This mobile number is already registered.", { mobile: ["The mobile has already been taken."] });
        Object.assign(s, fields);
        return [200, { success: true, message: "Student updated.", student: R.studentJson(db, s) }];
    });

    route("PATCH", "/students/:id/status", ({ branch, params, body }) => {
        const s = student(params.id, branch);
        s.status = v.oneOf(body, "status", ["active", "inactive"]);
        return [200, { success: true, message: `Student ${s.status === "active" ? "activated" : "deactivated"}.`,
                       student: R.studentJson(db, s) }];
    });

    route("DELETE", "/students/:id", ({ branch, params }) => {
        const s = student(params.id, branch);
        s.deleted_at = dates.now();
        for (const b of db.where("bookings", (b) => b.student_id === s.id && CURRENT_BOOKING.includes(b.status)))
            b.status = "cancelled";
        return [200, { success: true, message: "Student moved to the recycle bin; their current booking was cancelled." }];
    });

    route("GET", "/students/:id/profile", ({ branch, params }) => {
        const s = student(params.id, branch);
        const json = R.studentJson(db, s);
        json.bookings = db.where("bookings", (b) => b.student_id === s.id).sort((a, b) => b.id - a.id)
            .map((b) => R.bookingJson(db, b));
        json.wallet = {
            balance: s.wallet_balance,
            transactions: db.where("transactions", (t) => t.student_id === s.id).sort((a, b) => b.id - a.id)
                .map((t) => R.transactionJson(db, t)),
        };
        return [200, { success: true, student: json }];
    });

    route("GET", "/registration-requests", ({ branch }) => [200, {
        // Undecided requests first, newest first within each group.
        registration_requests: db.where("registrations", (r) => r.branch_id === branch.id)
            .sort((a, b) => (a.status === "pending") !== (b.status === "pending") ? (a.status === "pending" ? -1 : 1) : b.id - a.id)
            .map(R.registrationJson),
    }]);

    const pendingRequest = (id, branch) => {
        const r = inBranch(db, "registrations", id, branch, "Registration request");
        if (r.status !== "pending")
            throw unprocessable(`This request was already ${r.status}.`);
        return r;
    };

    route("PATCH", "/registration-requests/:id/approve", ({ branch, params }) => {
        const r = pendingRequest(params.id, branch);
        if (mobileTaken(r.mobile, null))
            throw unprocessable("A student with this mobile number already exists.");
        r.status = "approved";
        const s = db.insert("students", {
            branch_id: branch.id, name: r.name, mobile: r.mobile, email: r.email, gender: null, address: r.address,
            photo: r.photo, password_hash: r.password_hash, status: "active", wallet_balance: 0, created_at: dates.now(),
            deleted_at: null,
        });
        s.student_code = `DL${1000 + s.id}`;
        db.notifyRow(s.id, "web", "Welcome", `Your registration was approved. Welcome to ${branch.name}!`);
        return [200, { success: true, message: `${r.name} approved and registered.`, student: R.studentJson(db, s) }];
    });

    route("PATCH", "/registration-requests/:id/reject", ({ branch, params }) => {
        pendingRequest(params.id, branch).status = "rejected";
        return [200, { success: true, message: "Registration request rejected." }];
    });

    route("GET", "/staff", ({ branch }) => [200, {
        staff: db.where("users", (u) => u.role === "staff" && u.branch_id === branch.id).map(R.userJson),
    }]);

    const staffMember = (id, branch) => {
        const u = db.find("users", id);
        if (!u || u.role !== "staff" || u.branch_id !== branch.id)
            throw notFound("Staff member not found.");
        return u;
    };
    const emailTaken = (email, exceptId) => db.tables.users.some((u) => u.email === email && u.id !== exceptId);

    route("POST", "/staff", ({ branch, body }) => {
        const name = v.requiredText(body, "name", { max: 100 });
        const email = v.email(body, "email", { required: true });
        const mobile = v.mobile(body, "mobile", { required: false });
        if (emailTaken(email, null))
            throw unprocessable("An account with this e-mail already exists.", { email: ["The email has already been taken."] });
        const u = db.insert("users", { name, email, mobile, role: "staff", branch_id: branch.id, status: "active", permissions: [] });
        return [201, { success: true, message: "Staff member created.", staff: R.userJson(u) }];
    }, { adminOnly: true });

    route("PUT", "/staff/:id", ({ branch, params, body }) => {
        const u = staffMember(params.id, branch);
        const name = v.requiredText(body, "name", { max: 100 });
        const email = v.email(body, "email", { required: true });
        const mobile = v.mobile(body, "mobile", { required: false });
        const status = v.oneOf(body, "status", ["active", "suspended"], { required: false, fallback: u.status });
        if (emailTaken(email, u.id))
            throw unprocessable("An account with this e-mail already exists.", { email: ["The email has already been taken."] });
        Object.assign(u, { name, email, mobile, status });
        return [200, { success: true, message: "Staff member updated.", staff: R.userJson(u) }];
    }, { adminOnly: true });

    route("DELETE", "/staff/:id", ({ branch, params }) => {
        db.remove("users", staffMember(params.id, branch).id);
        return [200, { success: true, message: "Staff member removed." }];
    }, { adminOnly: true });

    route("POST", "/staff/:id/permissions", ({ branch, params, body }) => {
        const u = staffMember(params.id, branch);
        if (!Array.isArray(body.permissions) || body.permissions.some((p) => typeof p !== "string"))
            v.fail("permissions", "The permissions must be a list of texts.");
        const unknown = body.permissions.filter((p) => !PERMISSIONS.includes(p));
        if (unknown.length)
            v.fail("permissions", `Unknown permission: ${unknown[0]}.`);
        u.permissions = PERMISSIONS.filter((p) => body.permissions.includes(p));
        return [200, { success: true, message: "Permissions updated.", staff: R.userJson(u) }];
    }, { adminOnly: true });

    route("GET", "/attendance", ({ branch, query }) => {
        const date = query.get("date") || dates.day(0);
        if (!dates.isDay(date))
            v.fail("date", "The date must be a date (YYYY-MM-DD).");
        const search = String(query.get("search") || "").trim().toLowerCase();
        const students = db.liveStudents(branch.id).filter((s) => !search || s.name.toLowerCase().includes(search) ||
                                                                  s.mobile.includes(search));
        const rows = [];
        for (const s of students) {
            const a = db.tables.attendance.find((x) => x.student_id === s.id && x.date === date);
            if (a)
                rows.push({ student_id: s.id, student_name: s.name, mobile: s.mobile, status: a.status, in_time: a.in_time,
                            out_time: a.out_time, marked_by: a.marked_by });
        }
        return [200, { date, attendance: rows }];
    });

    route("POST", "/attendance/update", ({ branch, body }) => {
        const s = student(v.requiredId(body, "student_id"), branch);
        const date = v.requiredText(body, "date", { max: 10 });
        if (!dates.isDay(date))
            v.fail("date", "The date must be a date (YYYY-MM-DD).");
        if (date > dates.day(0))
            v.fail("date", "Attendance cannot be set for a day that has not come yet.");
        const status = v.oneOf(body, "status", ["present", "absent", "half_day", "leave", "punched_out"]);
        const a = db.tables.attendance.find((x) => x.student_id === s.id && x.date === date);
        if (a)
            Object.assign(a, { status, marked_by: "admin" });
        else
            db.insert("attendance", { branch_id: branch.id, student_id: s.id, date, status, in_time: null, out_time: null,
                                      marked_by: "admin" });
        return [200, { success: true, message: "Attendance updated." }];
    });

    route("GET", "/recycle-bin", ({ branch }) => [200, {
        deleted_students: db.where("students", (s) => s.branch_id === branch.id && s.deleted_at)
            .map((s) => R.studentJson(db, s)),
    }]);

    const binned = (id, branch) => {
        const s = db.find("students", id);
        if (!s || s.branch_id !== branch.id || !s.deleted_at)
            throw notFound("Student not found in the recycle bin.");
        return s;
    };

    route("POST", "/recycle-bin/restore-student/:id", ({ branch, params }) => {
        const s = binned(params.id, branch);
        if (mobileTaken(s.mobile, s.id))
            throw unprocessable("Another student now uses this mobile number.");
        s.deleted_at = null;
        return [200, { success: true, message: `${s.name} restored.` }];
    });

    route("DELETE", "/recycle-bin/force-delete-student/:id", ({ branch, params }) => {
        const s = binned(params.id, branch);
        for (const table of ["bookings", "transactions", "notifications", "attendance", "ratings", "shiftRequests"])
            db.tables[table] = db.tables[table].filter((row) => row.student_id !== s.id);
        db.remove("students", s.id);
        return [200, { success: true, message: "Student deleted permanently." }];
    });

    route("GET", "/ratings", ({ branch }) => {
        const { ratings, total, avg } = R.ratingSummary(db, branch.id);
        return [200, {
            branch_name: branch.name, avg_rating: avg, total_ratings: total,
            ratings: ratings.sort((a, b) => b.id - a.id).map((r) => {
                const s = db.find("students", r.student_id);
                return { id: r.id, rating: r.rating, student_name: s ? s.name : "Former member", student_email: s ? s.email : null,
                         review: r.review, created_at: r.created_at, time_ago: dates.timeAgo(r.created_at) };
            }),
        }];
    });

    route("DELETE", "/ratings/:id", ({ branch, params }) => {
        db.remove("ratings", inBranch(db, "ratings", params.id, branch, "Rating").id);
        return [200, { success: true, message: "Rating deleted." }];
    });
}

module.exports = { register };
