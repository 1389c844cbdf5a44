"use strict";
// Sign-in, registration and the application configuration.

const crypto = require("crypto");
const v = require("../validate");
const R = require("../records");
const dates = require("../dates");
const { hashPassword, verifyPassword } = require("../db");
const { HttpError, notFound, unprocessable } = require("../http_util");

const OTP_LIFETIME_MS = 10 * 60 * 1000;
const OTP_ATTEMPTS = 5;

function sameText(a, b) {
    const x = Buffer.from(String(a));
    const y = Buffer.from(String(b));
    return x.length === y.length && crypto.timingSafeEqual(x, y);
}

function register(router, ctx) {
    const { db, auth, config } = ctx;

    router.add("GET", "/api/app-config", () => [200, {
        app_name: "Brevanta",
        tagline: "Demo library: try every screen with made-up data",
        login_banner_url: config.origin + "/storage/banners/sign-in.png",
    }]);

    router.add("POST", "/api/auth/admin/send-otp", ({ body }) => {
        const email = v.email(body, "email", { required: true });
        const user = db.tables.users.find((u) => u.email === email);
        if (!user)
            throw notFound("No administrator or staff account uses this e-mail address.");
        if (user.status !== "active")
            throw new HttpError(403, "Your account has been suspended. Please contact the library administrator.",
                                { account_status: user.status });
        db.otps.set(email, { expires: Date.now() + OTP_LIFETIME_MS, attempts: 0 });
        ctx.log({ type: "otp", email, hint: "the demo's one-time code is printed at start" });
        return [200, { success: true, message: `A one-time password was sent to ${email}.` }];
    });

    router.add("POST", "/api/auth/admin/login", ({ body }) => {
        const email = v.email(body, "email", { required: true });
        const code = v.requiredText(body, "otp_code", { max: 12 });
        const user = db.tables.users.find((u) => u.email === email);
        if (user && user.status !== "active")
            throw new HttpError(403, "Your account has been suspended. Please contact the library administrator.",
                                { account_status: user.status });
        const pending = db.otps.get(email);
        if (!user || !pending || pending.expires < Date.now())
            throw new HttpError(401, "The one-time password has expired. Please request a new one.");
        if (!sameText(code, config.otp)) {
            pending.attempts += 1;
            if (pending.attempts >= OTP_ATTEMPTS)
                db.otps.delete(email);
            throw new HttpError(401, "Invalid OTP. Please try again.");
        }
        db.otps.delete(email);
        return [200, { success: true, message: "Signed in.", token: auth.tokenFor("user", user.id), admin: R.userJson(user) }];
    });

    router.add("POST", "/api/auth/student/login", ({ body }) => {
        const mobile = v.requiredText(body, "mobile", { max: 20 });
        const password = typeof body.password === "string" ? body.password : "";
        const code = v.text(body, "library_code", { max: 20 });
        const refuse = (status, message, extra = {}) =>
            [status, Object.assign({ success: false, message, branch_id: null, mobile }, extra)];
        const student = db.tables.students.find((s) => s.mobile === mobile && !s.deleted_at);
        if (!student) {
            const request = db.tables.registrations.find((r) => r.mobile === mobile && r.status !== "approved");
            if (request && request.status === "pending")
                return refuse(403, "Your registration is awaiting approval by the library.",
                              { status: "pending", branch_id: request.branch_id });
            if (request && request.status === "rejected")
                return refuse(403, "Your registration request was not approved. Please contact the library.",
                              { status: "rejected", branch_id: request.branch_id });
            return refuse(401, "Invalid mobile number or password.");
        }
        if (!verifyPassword(password, student.password_hash))
            return refuse(401, "Invalid mobile number or password.");
        const branch = db.find("branches", student.branch_id);
        if (code && branch && code.toUpperCase() !== branch.library_code)
            return refuse(401, `This mobile number is not registered with library code ${code}.`);
        if (student.status !== "active")
            return refuse(403, "Your account has been deactivated. Please contact administration.",
                          { status: student.status, account_status: student.status, branch_id: student.branch_id });
        return [200, { success: true, token: auth.tokenFor("student", student.id), student: R.studentJson(db, student) }];
    });

    router.add("POST", "/api/auth/student/register", ({ body }) => {
        const branchId = v.requiredId(body, "branch_id");
        const name = v.requiredText(body, "name", { max: 100 });
        const mobile = v.mobile(body, "mobile");
        const email = v.email(body, "email");
        const password = v.text(body, "password", { max: 100 });
        const address = v.text(body, "address", { max: 255 });
        const branch = db.find("branches", branchId);
        if (!branch)
            throw unprocessable("The selected library branch does not exist.", { branch_id: ["The selected branch is invalid."] });
        if (db.tables.students.some((s) => s.mobile === mobile && !s.deleted_at) ||
            db.tables.registrations.some((r) => r.mobile === mobile && r.status === "pending"))
            throw unprocessable("This mobile number is already registered.", { mobile: ["The mobile has already been taken."] });
        if (password !== null && password.length > 0 && password.length < 4)
            throw unprocessable("The password must be at least 4 characters.", { password: ["Too short."] });
        db.insert("registrations", {
            branch_id: branchId, name, mobile, email, address, photo: null,
            // Without a password the library's usual rule applies: the mobile number signs in.
            password_hash: hashPassword(password || mobile), status: "pending", created_at: dates.now(),
        });
        return [201, { success: true, message: "Registration submitted! The library will approve your account shortly." }];
    });

    router.add("POST", "/api/auth/student/check-code", ({ body }) => {
        const code = v.requiredText(body, "library_code", { max: 20 }).toUpperCase();
        const branch = db.tables.branches.find((b) => b.library_code === code && b.status === "active");
        if (!branch)
            throw notFound("Invalid library code");
        return [200, { success: true, branch: R.branchJson(db, branch) }];
    });
}

module.exports = { register };
