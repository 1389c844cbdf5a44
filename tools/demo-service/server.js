#!/usr/bin/env node
"use strict";
// Starts the demo service on loopback and prints its address and demo accounts.
//
//   node server.js [--port N] [--socket-port N] [--json] [--quiet]
//
// --port 0 picks a free port. --json prints one JSON object a line on stdout (the address first,
// then sockets connecting and notifications sent), for tests. Settings from the environment:
// BREVANTA_DEMO_OTP (the one-time code, default 246810), BREVANTA_DEMO_PAYMENT_SECRET (signs the
// stand-in checkout's payments), BREVANTA_DEMO_TOKEN_SECRET (signs bearer tokens).

const { createApp } = require("./lib/app");

function option(name) {
    const i = process.argv.indexOf(name);
    return i >= 0 && i + 1 < process.argv.length ? process.argv[i + 1] : null;
}

function port(text, fallback) {
    if (text === null)
        return fallback;
    const n = Number(text);
    if (!Number.isInteger(n) || n < 0 || n > 65535) {
        console.error(`Not a port: ${text}`);
        process.exit(2);
    }
    return n;
}

const json = process.argv.includes("--json");
const quiet = process.argv.includes("--quiet");
const env = process.env;
const app = createApp({
    port: port(option("--port") || env.BREVANTA_DEMO_PORT || null, 8787),
    socketPort: port(option("--socket-port"), null),
    otp: env.BREVANTA_DEMO_OTP,
    paymentSecret: env.BREVANTA_DEMO_PAYMENT_SECRET,
    tokenSecret: env.BREVANTA_DEMO_TOKEN_SECRET,
    log: (event) => {
        if (json && event.type !== "request")
            process.stdout.write(JSON.stringify(event) + "\n");
        else if (!quiet && event.type === "error")
            console.error(event.error);
    },
});

app.listen().then((config) => {
    if (json) {
        process.stdout.write(JSON.stringify({ type: "listening", port: config.port, socketPort: config.socketPort || config.port,
                                              otp: config.otp, startup_ms: Math.round(process.uptime() * 1000) }) + "\n");
    } else if (!quiet) {
        const lines = [
            `Brevanta demo service on ${config.origin} (REST: ${config.origin}/api` +
                (config.socketPort ? `, socket: http://${config.host}:${config.socketPort}` : "") + ")",
            `Stand-in checkout script: ${config.origin}/demo/checkout.js`,
            `Ready in ${Math.round(process.uptime() * 1000)} ms. Stop it with Ctrl+C.`,
            "Demo accounts:",
            ...app.ctx.accounts.map((a) => `  ${a.role.padEnd(52)} ${a.login}  (${a.secret})`),
        ];
        console.log(lines.join("\n"));
    }
}, (error) => {
    console.error(error.code === "EADDRINUSE"
        ? `The port is taken (${error.address}:${error.port}); is the demo already running? Choose another with --port.`
        : String(error));
    process.exit(1);
});

const stop = () => app.close().finally(() => process.exit(0));
process.on("SIGINT", stop);
process.on("SIGTERM", stop);
// A test that started the demo with its input as a pipe stops it by closing the pipe.
if (json)
    process.stdin.on("end", stop).resume();
