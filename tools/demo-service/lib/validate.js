"use strict";
// Field checks of request bodies. Each failure is a 422 naming the field, as a real service answers.

const { unprocessable } = require("./http_util");

function fail(field, message) {
    throw unprocessable(message, { [field]: [message] });
}

function label(field) {
    return field.replace(/_/g, " ");
}

function present(body, field) {
    return body[field] !== undefined && body[field] !== null && !(typeof body[field] === "string" && body[field].trim() === "");
}

function requiredText(body, field, { max = 255 } = {}) {
    if (!present(body, field))
        fail(field, `The ${label(field)} field is required.`);
    return text(body, field, { max });
}

// A text when given, else null.
function text(body, field, { max = 255 } = {}) {
    const value = body[field];
    if (value === undefined || value === null)
        return null;
    if (typeof value !== "string")
        fail(field, `The ${label(field)} must be a string.`);
    if (value.length > max)
        fail(field, `The ${label(field)} may not be greater than ${max} characters.`);
    return value.trim();
}

function requiredId(body, field) {
    const value = body[field];
    if (value === undefined || value === null || value === "")
        fail(field, `The ${label(field)} field is required.`);
    const n = typeof value === "string" && /^\d+$/.test(value) ? Number(value) : value;
    if (!Number.isInteger(n) || n <= 0)
        fail(field, `The ${label(field)} must be a valid id.`);
    return n;
}

function optionalId(body, field) {
    return body[field] === undefined || body[field] === null ? null : requiredId(body, field);
}

function amount(body, field, { min = 1, max = 100000 } = {}) {
    const value = body[field];
    if (value === undefined || value === null || value === "")
        fail(field, `The ${label(field)} field is required.`);
    const n = typeof value === "string" ? Number(value.trim()) : value;
    if (typeof n !== "number" || !Number.isFinite(n))
        fail(field, `The ${label(field)} must be a number.`);
    if (n < min)
        fail(field, `The ${label(field)} must be at least ${min}.`);
    if (n > max)
        fail(field, `The ${label(field)} may not be greater than ${max}.`);
    return Math.round(n * 100) / 100;
}

function integer(body, field, { min = 0, max = 100000, fallback } = {}) {
    const value = body[field];
    if (value === undefined || value === null || value === "") {
        if (fallback !== undefined)
            return fallback;
        fail(field, `The ${label(field)} field is required.`);
    }
    const n = typeof value === "string" && /^-?\d+$/.test(value.trim()) ? Number(value) : value;
    if (!Number.isInteger(n))
        fail(field, `The ${label(field)} must be an integer.`);
    if (n < min || n > max)
        fail(field, `The ${label(field)} must be between ${min} and ${max}.`);
    return n;
}

function oneOf(body, field, allowed, { required = true, fallback = null } = {}) {
    const value = body[field];
    if (value === undefined || value === null || value === "") {
        if (required)
            fail(field, `The ${label(field)} field is required.`);
        return fallback;
    }
    if (!allowed.includes(value))
        fail(field, `The selected ${label(field)} is invalid.`);
    return value;
}

function boolean(body, field, { fallback } = {}) {
    const value = body[field];
    if (value === undefined || value === null) {
        if (fallback !== undefined)
            return fallback;
        fail(field, `The ${label(field)} field is required.`);
    }
    if (typeof value !== "boolean")
        fail(field, `The ${label(field)} field must be true or false.`);
    return value;
}

function mobile(body, field, { required = true } = {}) {
    const value = required ? requiredText(body, field, { max: 20 }) : text(body, field, { max: 20 });
    if (value === null || value === "")
        return null;
    if (!/^[6-9]\d{9}$/.test(value))
        fail(field, "The mobile number must be 10 digits starting with 6 to 9.");
    return value;
}

function email(body, field, { required = false } = {}) {
    const value = required ? requiredText(body, field) : text(body, field);
    if (value === null || value === "")
        return null;
    if (!/^[^\s@]+@[^\s@]+\.[^\s@]+$/.test(value))
        fail(field, `The ${label(field)} must be a valid email address.`);
    return value.toLowerCase();
}

module.exports = { fail, present, requiredText, text, requiredId, optionalId, amount, integer, oneOf, boolean, mobile, email };
