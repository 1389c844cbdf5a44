"use strict";
// The Socket.IO channel: a CONNECT must carry a valid student's or staff member's token; students
// get a "notification" event whenever something of theirs changes.

const { Server } = require("socket.io");

class Notifier {
    constructor(auth, log) {
        this.auth = auth;
        this.log = log;
        this.io = new Server({ serveClient: false, cors: { origin: false } });
        this.io.use((socket, next) => {
            const token = socket.handshake.auth && socket.handshake.auth.token;
            const who = this.auth.resolve(token);
            if (!who) {
                next(new Error("unauthorized"));
                return;
            }
            socket.data.who = { kind: who.kind, id: who.account.id };
            next();
        });
        this.io.on("connection", (socket) => {
            const { kind, id } = socket.data.who;
            socket.join(`${kind}:${id}`);
            this.log({ type: "socket", event: "connect", kind, id });
            socket.on("disconnect", (reason) => this.log({ type: "socket", event: "disconnect", kind, id, reason }));
        });
    }

    attach(server) {
        this.io.attach(server);
    }

    // A second listener (the socket port beside the REST port) served by the same engine.
    attachSocketOnly(server) {
        const engine = this.io.engine;
        server.on("request", (req, res) => {
            if (req.url.startsWith("/socket.io/")) {
                engine.handleRequest(req, res);
            } else {
                res.writeHead(404, { "Content-Type": "text/plain" });
                res.end("Not found");
            }
        });
        server.on("upgrade", (req, socket, head) => {
            if (req.url.startsWith("/socket.io/"))
                engine.handleUpgrade(req, socket, head);
            else
                socket.destroy();
        });
    }

    // The program reloads the student dashboard on every event; the payload is the notification row.
    toStudent(studentId, payload) {
        this.io.to(`student:${studentId}`).emit("notification", payload);
        this.log({ type: "notify", student_id: studentId, title: payload.title });
    }

    close() {
        return new Promise((resolve) => this.io.close(() => resolve()));
    }
}

module.exports = { Notifier };
