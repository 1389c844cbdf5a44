// Socket.IO server for the notification socket tests.
//
// Options: --transports websocket,polling  --ping-interval MS  --ping-timeout MS  --max-payload BYTES
// Listens on a free loopback port and reports what it sees as JSON lines on stdout, each with the
// sockets connected to the default namespace ("count") and the open Engine.IO sessions ("engineCount"):
//   {"type":"listening","port":N}
//   {"type":"engineOpen","transport":"websocket"|"polling"}
//   {"type":"pong"}  each time a client answers a ping
//   {"type":"auth","token":...,"query":{...},"url":"...","transport":"websocket"|"polling"}
//   {"type":"connection"}
//   {"type":"disconnect","reason":"..."}
//   {"type":"engineClose","reason":"..."}
//   {"type":"done","cmd":"..."}  after each command
// Commands arrive as JSON lines on stdin:
//   {"cmd":"emit","event":"notification","args":[...]}  emit to every connected socket
//   {"cmd":"kick"}   disconnect every socket from the server side
//   {"cmd":"stall"}  stop sending pings, so clients must presume the connection dead
//   {"cmd":"emitLarge","size":N}  emit a "notification" whose payload holds a text of N characters
//   {"cmd":"emitRaw","packet":"..."}  send a Socket.IO packet's text as it stands, for JSON that
//                                     JSON.stringify would never write
// The token "rejected-token" is refused by the auth middleware.
"use strict";

const http = require("http");
const readline = require("readline");
const { Server } = require("socket.io");

function option(name, fallback) {
    const i = process.argv.indexOf(name);
    return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : fallback;
}

let io = null;

function report(object) {
    if (io) {
        object.count = io.of("/").sockets.size;
        object.engineCount = io.engine.clientsCount;
    }
    process.stdout.write(JSON.stringify(object) + "\n");
}

const httpServer = http.createServer((req, res) => {
    res.writeHead(404);
    res.end();
});

io = new Server(httpServer, {
    transports: option("--transports", "polling,websocket").split(","),
    pingInterval: Number(option("--ping-interval", "25000")),
    pingTimeout: Number(option("--ping-timeout", "20000")),
    // Sent to clients as the open packet's maxPayload.
    maxHttpBufferSize: Number(option("--max-payload", "1000000")),
    serveClient: false,
});

io.engine.on("connection", (raw) => {
    report({ type: "engineOpen", transport: raw.transport.name });
    raw.on("packet", (packet) => {
        if (packet.type === "pong")
            report({ type: "pong" });
    });
    raw.on("close", (reason) => {
        // The closing session is still counted while its close handlers run.
        setImmediate(() => report({ type: "engineClose", reason }));
    });
});

io.use((socket, next) => {
    const handshake = socket.handshake;
    report({
        type: "auth",
        token: handshake.auth ? handshake.auth.token : null,
        query: handshake.query,
        url: handshake.url,
        transport: socket.conn.transport.name,
    });
    if (handshake.auth && handshake.auth.token === "rejected-token") {
        next(new Error("unauthorized"));
        return;
    }
    next();
});

io.on("connection", (socket) => {
    report({ type: "connection" });
    socket.on("disconnect", (reason) => {
        // The leaving socket is still counted while its handlers run.
        setImmediate(() => report({ type: "disconnect", reason }));
    });
});

readline.createInterface({ input: process.stdin }).on("line", (line) => {
    if (!line.trim())
        return;
    const command = JSON.parse(line);
    switch (command.cmd) {
    case "emit":
        io.emit(command.event, ...command.args);
        break;
    case "emitLarge":
        io.emit("notification", { blob: "x".repeat(command.size) });
        break;
    case "emitRaw":
        for (const socket of io.of("/").sockets.values())
            socket.conn.write(command.packet);
        break;
    case "kick":
        io.disconnectSockets(true);
        break;
    case "stall":
        for (const socket of io.of("/").sockets.values()) {
            // A pong already on its way would re-arm a timer that is merely cleared.
            clearTimeout(socket.conn.pingIntervalTimer);
            clearTimeout(socket.conn.pingTimeoutTimer);
            socket.conn.pingIntervalTimer = null;
            socket.conn.pingTimeoutTimer = null;
            socket.conn.schedulePing = () => {};
        }
        break;
    default:
        report({ type: "error", message: "unknown command " + command.cmd });
        return;
    }
    report({ type: "done", cmd: command.cmd });
});

process.stdin.on("end", () => process.exit(0));

httpServer.listen(0, "127.0.0.1", () => {
    report({ type: "listening", port: httpServer.address().port });
});
