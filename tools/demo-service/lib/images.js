"use strict";
// Pictures under /storage/: generated on first request (so start-up stays fast) and uploaded ones.

const crypto = require("crypto");
const { Canvas } = require("./png");

const PALETTE = [
    [99, 102, 241], [16, 185, 129], [245, 158, 11], [239, 68, 68], [14, 165, 233], [168, 85, 247],
    [236, 72, 153], [20, 184, 166],
];

function hashOf(text) {
    return crypto.createHash("sha256").update(String(text)).digest();
}

function initials(name) {
    const words = String(name || "").trim().split(/\s+/).filter(Boolean);
    return (words.slice(0, 2).map((w) => w[0]).join("") || "S").toUpperCase();
}

function avatar(name) {
    const colour = PALETTE[hashOf(name)[0] % PALETTE.length];
    const c = new Canvas(96, 96, [30, 41, 59]);
    c.fillCircle(47.5, 47.5, 46, colour);
    const text = initials(name);
    c.centredText(text, 34, 4, [255, 255, 255]);
    return c.toPng();
}

// A wide picture with a title, for banners and gallery photos.
function scene(title, subtitle, seed, width = 640, height = 360) {
    const h = hashOf(seed);
    const top = PALETTE[h[0] % PALETTE.length];
    const bottom = top.map((v) => Math.round(v * 0.35));
    const c = new Canvas(width, height);
    c.gradient(top, bottom);
    // Rows of desks, so each picture reads as a room.
    for (let row = 0; row < 3; row++) {
        const y = Math.round(height * (0.55 + row * 0.13));
        for (let x = 24 + (h[row + 1] % 30); x < width - 40; x += 70)
            c.fillRect(x, y, 46, 10, [241, 245, 249]);
    }
    c.fillCircle(width - 70, 60, 28, [253, 224, 71]);
    const scale = Math.max(2, Math.floor(width / 160));
    c.centredText(title, Math.round(height * 0.18), scale, [255, 255, 255]);
    if (subtitle)
        c.centredText(subtitle, Math.round(height * 0.18) + 10 * scale, Math.max(1, scale - 1), [226, 232, 240]);
    return c.toPng();
}

// A QR-like picture of a payment text. It is deliberately not a scannable code: the demo's UPI
// details are made up, and a phone must never offer to pay them.
function paymentPicture(text) {
    const modules = 29;
    const size = 6;
    const c = new Canvas(modules * size + 24, modules * size + 40, [255, 255, 255]);
    let bits = hashOf(text);
    for (let y = 0; y < modules; y++) {
        for (let x = 0; x < modules; x++) {
            const i = y * modules + x;
            if (i % 256 === 0 && i > 0)
                bits = hashOf(bits);
            if (bits[(i >> 3) % 32] & (1 << (i % 8)))
                c.fillRect(12 + x * size, 12 + y * size, size, size, [15, 23, 42]);
        }
    }
    for (const [fx, fy] of [[0, 0], [modules - 7, 0], [0, modules - 7]]) {
        c.fillRect(12 + fx * size - size, 12 + fy * size - size, 9 * size, 9 * size, [255, 255, 255]);
        c.fillRect(12 + fx * size, 12 + fy * size, 7 * size, 7 * size, [15, 23, 42]);
        c.fillRect(12 + (fx + 1) * size, 12 + (fy + 1) * size, 5 * size, 5 * size, [255, 255, 255]);
        c.fillRect(12 + (fx + 2) * size, 12 + (fy + 2) * size, 3 * size, 3 * size, [15, 23, 42]);
    }
    c.centredText("DEMO ONLY", modules * size + 20, 2, [239, 68, 68]);
    return c.toPng();
}

const IMAGE_TYPES = [
    { type: "image/png", ext: "png", test: (b) => b.slice(0, 8).equals(Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a])) },
    { type: "image/jpeg", ext: "jpg", test: (b) => b[0] === 0xff && b[1] === 0xd8 && b[2] === 0xff },
    { type: "image/gif", ext: "gif", test: (b) => b.slice(0, 4).toString("latin1") === "GIF8" },
    { type: "image/webp", ext: "webp", test: (b) => b.slice(0, 4).toString("latin1") === "RIFF" && b.slice(8, 12).toString("latin1") === "WEBP" },
];

function imageType(buffer) {
    return IMAGE_TYPES.find((t) => buffer.length > 12 && t.test(buffer)) || null;
}

class ImageStore {
    constructor() {
        this.generators = new Map(); // path -> () => Buffer
        this.files = new Map();      // path -> {type, data}
    }

    // Registers a generated picture at a path under /storage/ and returns the path.
    define(path, generate) {
        this.generators.set(path, generate);
        return path;
    }

    // Keeps an uploaded image (its bytes must be an image) and returns its new path.
    upload(folder, data) {
        const type = imageType(data);
        if (!type)
            return null;
        const path = `/storage/${folder}/${crypto.randomBytes(8).toString("hex")}.${type.ext}`;
        this.files.set(path, { type: type.type, data });
        return path;
    }

    get(path) {
        if (!this.files.has(path) && this.generators.has(path)) {
            this.files.set(path, { type: "image/png", data: this.generators.get(path)() });
            this.generators.delete(path);
        }
        return this.files.get(path) || null;
    }

    remove(path) {
        this.files.delete(path);
        this.generators.delete(path);
    }
}

module.exports = { ImageStore, avatar, scene, paymentPicture, imageType };
