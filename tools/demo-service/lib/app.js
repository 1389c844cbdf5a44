"use strict";
// The demo service: one HTTP server for the REST interface, the pages and the pictures, with the
// Socket.IO channel on the same origin (and on a port of its own when the REST port is 8000).

const crypto = require("crypto");
const http = require("http");
const { Router } = require("./router");
const { Auth } = require("./auth");
const { Notifier } = require("./notify");
const { ImageStore, paymentPicture } = require("./images");
const { seed, ACCOUNTS, STUDENTS, DEMO_PASSWORD } = require("./seed");
const R = require("./records");
const H = require("./http_util");

const ROUTE_MODULES = ["auth", "student", "admin_people", "admin_bookings", "admin_money", "admin_branch", "pages"];

function demoAccounts(config) {
    const student = (i) => ({ role: "student", login: `${STUDENTS[i][0]}: mobile ${STUDENTS[i][1]}`, secret: `password ${DEMO_PASSWORD}` });
    return [
        Object.assign(student(0), { role: "student (seat booked and paid, a month of history)" }),
        Object.assign(student(1), { role: "student (no booking yet: try booking a seat)" }),
        Object.assign(student(2), { role: "student (booking awaiting payment approval)" }),
        Object.assign(student(3), { role: "student (plan ends in 3 days)" }),
        Object.assign(student(4), { role: "student (membership expired)" }),
        Object.assign(student(7), { role: "student (deactivated: sign-in is refused)" }),
        { role: "administrator", login: `e-mail ${ACCOUNTS.admin.email}`, secret: `one-time code ${config.otp}` },
        { role: "staff", login: `e-mail ${ACCOUNTS.staff.email}`, secret: `one-time code ${config.otp}` },
        { role: "staff (suspended: sign-in is refused)", login: `e-mail ${ACCOUNTS.suspendedStaff.email}`, secret: "-" },
    ];
}

function createApp(options = {}) {
    const config = {
        host: "127.0.0.1",
        port: options.port === undefined ? 8787 : options.port,
        socketPort: options.socketPort === undefined ? null : options.socketPort,
        otp: options.otp || "246810",
        paymentSecret: options.paymentSecret || "demo_payment_secret",
        tokenSecret: options.tokenSecret || "demo_token_secret",
        origin: null,
    };
    const log = options.log || (() => {});
    const images = new ImageStore();
    const db = seed(images);
    const auth = new Auth(db, config.tokenSecret);
    const notifier = new Notifier(auth, log);
    const router = new Router();

    const paymentSignature = (orderId, paymentId) =>
        crypto.createHmac("sha256", config.paymentSecret).update(`${orderId}|${paymentId}`).digest("hex");
    const ctx = {
        db, auth, images, config, log, accounts: demoAccounts(config),
        paymentSignature,
        paymentIdFor: (orderId) => "pay_demo" + crypto.createHmac("sha256", config.paymentSecret).update("payment:" + orderId)
            .digest("hex").slice(0, 14),
        checkPaymentSignature: (orderId, paymentId, signature) => {
            const expected = Buffer.from(paymentSignature(orderId, paymentId));
            const actual = Buffer.from(String(signature));
            return expected.length === actual.length && crypto.timingSafeEqual(expected, actual);
        },
        // Stores the notification and pushes it to the student's open sockets.
        notifyStudent: (studentId, type, title, message) => {
            const row = db.notifyRow(studentId, type, title, message);
            notifier.toStudent(studentId, R.notificationJson(row));
            return row;
        },
        // The UPI details of a payment to the branch; the QR picture is a demo picture, not a code.
        paymentDetails: (branch, amount) => {
            if (!branch || !branch.upi_id)
                return { qr_code: null, upi_link: null, upi_id: null, payee_name: null };
            const link = `upi://pay?pa=${encodeURIComponent(branch.upi_id)}&pn=${encodeURIComponent(branch.payee_name || "")}` +
                         (amount ? `&am=${amount}` : "") + "&cu=INR";
            const path = `/storage/qr/${crypto.createHash("sha256").update(link).digest("hex").slice(0, 16)}.png`;
            if (!images.get(path))
                images.define(path, () => paymentPicture(link));
            return { qr_code: config.origin + path, upi_link: link, upi_id: branch.upi_id, payee_name: branch.payee_name };
        },
    };
    for (const name of ROUTE_MODULES)
        require(`./routes/${name}`).register(router, ctx);
    ctx.routes = router.routes.map(({ method, pattern }) => ({ method, pattern }));

    async function handle(req, res) {
        const url = new URL(req.url, "http://localhost");
        const path = url.pathname.length > 1 ? url.pathname.replace(/\/+$/, "") : url.pathname;
        if (req.method === "GET" && path.startsWith("/storage/")) {
            const file = images.get(path);
            if (!file)
                return H.sendText(res, 404, "text/plain; charset=utf-8", "Not found");
            return H.sendText(res, 200, file.type, file.data, { "Cache-Control": "public, max-age=3600" });
        }
        const match = router.match(req.method, path);
        if (!match)
            throw H.notFound(path.startsWith("/api/") ? "The requested endpoint does not exist." : "Not found.");
        if (match.allowed)
            throw new H.HttpError(405, "The method is not allowed for this endpoint.");
        let body = {};
        let files = [];
        if (!["GET", "HEAD"].includes(req.method)) {
            const raw = await H.readBody(req);
            const type = H.mediaType(req);
            if (type === "multipart/form-data") {
                const form = H.parseMultipart(raw, req.headers["content-type"]);
                body = form.fields;
                files = form.files;
            } else if (raw.length && type && type !== "application/json") {
                throw new H.HttpError(415, "Send the request body as JSON.");
            } else {
                body = H.parseJsonBody(raw);
            }
        }
        const result = await match.handler({ req, params: match.params, query: url.searchParams, body, files });
        if (Array.isArray(result))
            return H.sendJson(res, result[0], result[1]);
        if (result && result.script !== undefined)
            return H.sendText(res, 200, "application/javascript; charset=utf-8", result.script, { "Cache-Control": "no-store" });
        if (result && result.html !== undefined)
            return H.sendText(res, result.status || 200, "text/html; charset=utf-8", result.html,
                              { "Cache-Control": "no-store", "Content-Security-Policy": "default-src 'none'; img-src 'self'; style-src 'unsafe-inline'; script-src 'unsafe-inline'" });
        throw new Error("a handler returned nothing");
    }

    const server = http.createServer((req, res) => {
        const started = Date.now();
        handle(req, res).catch((error) => {
            if (error instanceof H.HttpError) {
                H.sendJson(res, error.status, Object.assign({ message: error.message }, error.extra));
            } else {
                log({ type: "error", method: req.method, url: req.url.split("?")[0], error: String(error && error.stack || error) });
                if (!res.headersSent)
                    H.sendJson(res, 500, { message: "Server Error" });
                else
                    res.destroy();
            }
        }).finally(() => {
            log({ type: "request", method: req.method, path: req.url.split("?")[0], status: res.statusCode, ms: Date.now() - started });
        });
    });
    server.on("clientError", (error, socket) => {
        if (socket.writable)
            socket.end("HTTP/1.1 400 Bad Request\r\nConnection: close\r\n\r\n");
    });
    notifier.attach(server);

    let socketServer = null;
    const listen = () => new Promise((resolve, reject) => {
        server.once("error", reject);
        server.listen(config.port, config.host, () => {
            server.off("error", reject);
            config.port = server.address().port;
            config.origin = `http://${config.host}:${config.port}`;
            // The program reaches the socket on port 3000 when the REST interface is on port 8000.
            const socketPort = config.socketPort !== null ? config.socketPort : config.port === 8000 ? 3000 : null;
            if (socketPort === null || socketPort === config.port)
                return resolve(config);
            socketServer = http.createServer();
            notifier.attachSocketOnly(socketServer);
            socketServer.once("error", reject);
            socketServer.listen(socketPort, config.host, () => {
                config.socketPort = socketServer.address().port;
                resolve(config);
            });
        });
    });

    const close = async () => {
        await notifier.close();
        if (socketServer)
            await new Promise((resolve) => socketServer.close(() => resolve()));
        await new Promise((resolve) => server.close(() => resolve()));
    };

    return { server, listen, close, config, db, ctx };
}

module.exports = { createApp };
