"use strict";
// Bearer tokens and who they belong to. A token is derived from the account and a secret, so a
// session that the program kept stays valid when the demo is started again with its fresh state.

const crypto = require("crypto");
const { unauthorized, forbidden } = require("./http_util");

class Auth {
    constructor(db, secret) {
        this.db = db;
        this.secret = secret;
    }

    tokenFor(kind, id) {
        const mac = crypto.createHmac("sha256", this.secret).update(`${kind}:${id}`).digest("base64url");
        return `demo_${kind}_${id}_${mac}`;
    }

    // {kind: "student"|"user", account} for a valid token, else null.
    resolve(token) {
        const m = /^demo_(student|user)_(\d{1,9})_([A-Za-z0-9_-]{43})$/.exec(String(token || ""));
        if (!m)
            return null;
        const expected = Buffer.from(this.tokenFor(m[1], Number(m[2])));
        const actual = Buffer.from(String(token));
        if (expected.length !== actual.length || !crypto.timingSafeEqual(expected, actual))
            return null;
        const account = this.db.find(m[1] === "student" ? "students" : "users", Number(m[2]));
        return account ? { kind: m[1], account } : null;
    }

    fromRequest(req) {
        const header = String(req.headers.authorization || "");
        return header.startsWith("Bearer ") ? this.resolve(header.slice(7).trim()) : null;
    }

    requireStudent(req) {
        const who = this.fromRequest(req);
        if (!who)
            throw unauthorized();
        if (who.kind !== "student")
            throw forbidden("Only students can use this endpoint.");
        const s = who.account;
        if (s.deleted_at || s.status !== "active")
            throw forbidden("Your account has been deactivated. Please contact administration.");
        return s;
    }

    requireStaff(req) {
        const who = this.fromRequest(req);
        if (!who)
            throw unauthorized();
        if (who.kind !== "user")
            throw forbidden("Only library administrators and staff can use this endpoint.");
        if (who.account.status !== "active")
            throw forbidden("Your account has been suspended. Please contact the library administrator.");
        return who.account;
    }

    requireAdmin(req) {
        const user = this.requireStaff(req);
        if (user.role !== "admin")
            throw forbidden("Only the library administrator can do this.");
        return user;
    }
}

module.exports = { Auth };
