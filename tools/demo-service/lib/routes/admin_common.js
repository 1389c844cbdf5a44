"use strict";
// What every administrator endpoint shares: the signed-in account and the branch it works in.

const { notFound } = require("../http_util");

function adminRouter(router, ctx) {
    const { db, auth } = ctx;
    return (method, path, handler, { adminOnly = false } = {}) => router.add(method, "/api/admin" + path, (call) => {
        db.expireBookings();
        const user = adminOnly ? auth.requireAdmin(call.req) : auth.requireStaff(call.req);
        const branch = db.find("branches", user.branch_id);
        if (!branch)
            throw notFound("Your account has no branch.");
        return handler(Object.assign(call, { user, branch }));
    });
}

// A row of `table` in the branch, or a 404 naming the thing.
function inBranch(db, table, id, branch, what) {
    const row = db.find(table, id);
    if (!row || row.branch_id !== branch.id)
        throw notFound(`${what} not found.`);
    return row;
}

module.exports = { adminRouter, inBranch };
