"use strict";
// Request bodies, replies and the errors every endpoint answers with.

const MAX_BODY_BYTES = 12 * 1024 * 1024;

// An error that becomes a JSON reply: {"message": ..., "errors"?: ...} with its status.
class HttpError extends Error {
    constructor(status, message, extra) {
        super(message);
        this.status = status;
        this.extra = extra || {};
    }
}

const badRequest = (message) => new HttpError(400, message);
const unauthorized = (message) => new HttpError(401, message || "Unauthenticated.");
const forbidden = (message) => new HttpError(403, message || "This action is unauthorized.");
const notFound = (message) => new HttpError(404, message || "Not found.");
const unprocessable = (message, errors) => new HttpError(422, message, errors ? { errors } : {});

function readBody(req) {
    return new Promise((resolve, reject) => {
        const chunks = [];
        let size = 0;
        let failed = false;
        req.on("data", (chunk) => {
            if (failed)
                return;
            size += chunk.length;
            if (size > MAX_BODY_BYTES) {
                failed = true;
                reject(new HttpError(413, "The request is too large."));
                return;
            }
            chunks.push(chunk);
        });
        req.on("end", () => {
            if (!failed)
                resolve(Buffer.concat(chunks));
        });
        req.on("error", (error) => {
            if (!failed) {
                failed = true;
                reject(error);
            }
        });
    });
}

function mediaType(req) {
    return String(req.headers["content-type"] || "").split(";")[0].trim().toLowerCase();
}

// The JSON object of a request, {} for an empty body. Anything else is the client's mistake.
function parseJsonBody(raw) {
    const text = raw.toString("utf8").trim();
    if (!text)
        return {};
    let value;
    try {
        value = JSON.parse(text);
    } catch (error) {
        throw badRequest("The request body is not valid JSON.");
    }
    if (value === null || typeof value !== "object" || Array.isArray(value))
        throw badRequest("The request body must be a JSON object.");
    return value;
}

function headerParams(header) {
    const params = {};
    const re = /;\s*([A-Za-z0-9_*-]+)=("((?:[^"\\]|\\.)*)"|[^;]*)/g;
    let match;
    while ((match = re.exec(header)) !== null)
        params[match[1].toLowerCase()] = match[3] !== undefined ? match[3] : match[2].trim();
    return params;
}

// multipart/form-data: text fields and file parts ({name, fileName, contentType, data}).
function parseMultipart(raw, contentTypeHeader) {
    const boundary = headerParams(contentTypeHeader || "").boundary;
    if (!boundary)
        throw badRequest("The multipart form has no boundary.");
    const delimiter = Buffer.from("--" + boundary);
    const fields = {};
    const files = [];
    let position = raw.indexOf(delimiter);
    if (position < 0)
        throw badRequest("The multipart form is malformed.");
    for (;;) {
        position += delimiter.length;
        if (raw.slice(position, position + 2).toString() === "--")
            break;
        if (raw.slice(position, position + 2).toString() === "\r\n")
            position += 2;
        const next = raw.indexOf(delimiter, position);
        if (next < 0)
            throw badRequest("The multipart form is malformed.");
        const part = raw.slice(position, next - 2); // the CRLF before the next delimiter
        const headerEnd = part.indexOf("\r\n\r\n");
        if (headerEnd < 0)
            throw badRequest("The multipart form is malformed.");
        const headers = {};
        for (const line of part.slice(0, headerEnd).toString("utf8").split("\r\n")) {
            const colon = line.indexOf(":");
            if (colon > 0)
                headers[line.slice(0, colon).trim().toLowerCase()] = line.slice(colon + 1).trim();
        }
        const disposition = headers["content-disposition"] || "";
        const params = headerParams(disposition);
        const data = part.slice(headerEnd + 4);
        if (params.name !== undefined) {
            if (params.filename !== undefined)
                files.push({ name: params.name, fileName: params.filename, contentType: headers["content-type"] || "",
                             data });
            else
                fields[params.name] = data.toString("utf8");
        }
        position = next;
    }
    return { fields, files };
}

function sendJson(res, status, body) {
    const text = JSON.stringify(body);
    res.writeHead(status, {
        "Content-Type": "application/json; charset=utf-8",
        "Content-Length": Buffer.byteLength(text),
        "Cache-Control": "no-store",
    });
    res.end(text);
}

function sendText(res, status, contentType, text, extraHeaders) {
    const body = Buffer.isBuffer(text) ? text : Buffer.from(text, "utf8");
    res.writeHead(status, Object.assign({ "Content-Type": contentType, "Content-Length": body.length },
                                        extraHeaders || {}));
    res.end(body);
}

function escapeHtml(value) {
    return String(value === null || value === undefined ? "" : value)
        .replace(/&/g, "&amp;")
        .replace(/</g, "&lt;")
        .replace(/>/g, "&gt;")
        .replace(/"/g, "&quot;")
        .replace(/'/g, "&#39;");
}

module.exports = {
    HttpError, badRequest, unauthorized, forbidden, notFound, unprocessable,
    readBody, mediaType, parseJsonBody, parseMultipart, sendJson, sendText, escapeHtml,
};
