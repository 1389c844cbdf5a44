"use strict";
// A small RGB canvas that writes PNG files with zlib, for the demo's generated pictures.

const zlib = require("zlib");

const CRC_TABLE = (() => {
    const table = new Uint32Array(256);
    for (let n = 0; n < 256; n++) {
        let c = n;
        for (let k = 0; k < 8; k++)
            c = c & 1 ? 0xedb88320 ^ (c >>> 1) : c >>> 1;
        table[n] = c >>> 0;
    }
    return table;
})();

function crc32(buffer) {
    let c = 0xffffffff;
    for (const byte of buffer)
        c = CRC_TABLE[(c ^ byte) & 0xff] ^ (c >>> 8);
    return (c ^ 0xffffffff) >>> 0;
}

function chunk(type, data) {
    const length = Buffer.alloc(4);
    length.writeUInt32BE(data.length);
    const typed = Buffer.concat([Buffer.from(type, "ascii"), data]);
    const crc = Buffer.alloc(4);
    crc.writeUInt32BE(crc32(typed));
    return Buffer.concat([length, typed, crc]);
}

// 5x7 capitals, digits and a few signs; each row is five bits, the high bit leftmost.
const GLYPHS = {
    A: [14, 17, 17, 31, 17, 17, 17], B: [30, 17, 17, 30, 17, 17, 30], C: [14, 17, 16, 16, 16, 17, 14],
    D: [30, 17, 17, 17, 17, 17, 30], E: [31, 16, 16, 30, 16, 16, 31], F: [31, 16, 16, 30, 16, 16, 16],
    G: [14, 17, 16, 23, 17, 17, 15], H: [17, 17, 17, 31, 17, 17, 17], I: [14, 4, 4, 4, 4, 4, 14],
    J: [7, 2, 2, 2, 2, 18, 12], K: [17, 18, 20, 24, 20, 18, 17], L: [16, 16, 16, 16, 16, 16, 31],
    M: [17, 27, 21, 21, 17, 17, 17], N: [17, 17, 25, 21, 19, 17, 17], O: [14, 17, 17, 17, 17, 17, 14],
    P: [30, 17, 17, 30, 16, 16, 16], Q: [14, 17, 17, 17, 21, 18, 13], R: [30, 17, 17, 30, 20, 18, 17],
    S: [15, 16, 16, 14, 1, 1, 30], T: [31, 4, 4, 4, 4, 4, 4], U: [17, 17, 17, 17, 17, 17, 14],
    V: [17, 17, 17, 17, 17, 10, 4], W: [17, 17, 17, 21, 21, 21, 10], X: [17, 17, 10, 4, 10, 17, 17],
    Y: [17, 17, 10, 4, 4, 4, 4], Z: [31, 1, 2, 4, 8, 16, 31],
    0: [14, 17, 19, 21, 25, 17, 14], 1: [4, 12, 4, 4, 4, 4, 14], 2: [14, 17, 1, 2, 4, 8, 31],
    3: [31, 2, 4, 2, 1, 17, 14], 4: [2, 6, 10, 18, 31, 2, 2], 5: [31, 16, 30, 1, 1, 17, 14],
    6: [6, 8, 16, 30, 17, 17, 14], 7: [31, 1, 2, 4, 8, 8, 8], 8: [14, 17, 17, 14, 17, 17, 14],
    9: [14, 17, 17, 15, 1, 2, 12], " ": [0, 0, 0, 0, 0, 0, 0], "-": [0, 0, 0, 31, 0, 0, 0],
    ".": [0, 0, 0, 0, 0, 12, 12], "&": [12, 18, 20, 8, 21, 18, 13], "#": [10, 10, 31, 10, 31, 10, 10],
};

class Canvas {
    constructor(width, height, color = [0, 0, 0]) {
        this.width = width;
        this.height = height;
        this.pixels = Buffer.alloc(width * height * 3);
        this.fillRect(0, 0, width, height, color);
    }

    set(x, y, [r, g, b]) {
        if (x < 0 || y < 0 || x >= this.width || y >= this.height)
            return;
        const i = (y * this.width + x) * 3;
        this.pixels[i] = r;
        this.pixels[i + 1] = g;
        this.pixels[i + 2] = b;
    }

    fillRect(x0, y0, w, h, color) {
        for (let y = Math.max(0, y0); y < Math.min(this.height, y0 + h); y++)
            for (let x = Math.max(0, x0); x < Math.min(this.width, x0 + w); x++)
                this.set(x, y, color);
    }

    // A vertical blend from `top` to `bottom`.
    gradient(top, bottom) {
        for (let y = 0; y < this.height; y++) {
            const t = this.height > 1 ? y / (this.height - 1) : 0;
            const color = top.map((c, i) => Math.round(c + (bottom[i] - c) * t));
            this.fillRect(0, y, this.width, 1, color);
        }
    }

    fillCircle(cx, cy, radius, color) {
        for (let y = Math.floor(cy - radius); y <= cy + radius; y++)
            for (let x = Math.floor(cx - radius); x <= cx + radius; x++)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= radius * radius)
                    this.set(x, y, color);
    }

    textWidth(text, scale) {
        return text.length * 6 * scale - scale;
    }

    // Capitals only; unknown characters are left blank.
    text(text, x, y, scale, color) {
        let left = x;
        for (const ch of String(text).toUpperCase()) {
            const rows = GLYPHS[ch] || GLYPHS[" "];
            rows.forEach((bits, row) => {
                for (let col = 0; col < 5; col++)
                    if (bits & (16 >> col))
                        this.fillRect(left + col * scale, y + row * scale, scale, scale, color);
            });
            left += 6 * scale;
        }
    }

    centredText(text, y, scale, color) {
        this.text(text, Math.round((this.width - this.textWidth(text, scale)) / 2), y, scale, color);
    }

    toPng() {
        const header = Buffer.alloc(13);
        header.writeUInt32BE(this.width, 0);
        header.writeUInt32BE(this.height, 4);
        header[8] = 8; // bit depth
        header[9] = 2; // truecolour
        const rows = Buffer.alloc((this.width * 3 + 1) * this.height);
        for (let y = 0; y < this.height; y++)
            this.pixels.copy(rows, y * (this.width * 3 + 1) + 1, y * this.width * 3, (y + 1) * this.width * 3);
        return Buffer.concat([
            Buffer.from([0x89, 0x50, 0x4e, 0x47, 0x0d, 0x0a, 0x1a, 0x0a]),
            chunk("IHDR", header),
            chunk("IDAT", zlib.deflateSync(rows)),
            chunk("IEND", Buffer.alloc(0)),
        ]);
    }
}

module.exports = { Canvas, crc32 };
