"use strict";
// Dates as the service sends them: days as YYYY-MM-DD in local time, instants as ISO-8601 in UTC.

const DAY_MS = 24 * 60 * 60 * 1000;

function pad(n, width = 2) {
    return String(n).padStart(width, "0");
}

function dayText(date) {
    return `${date.getFullYear()}-${pad(date.getMonth() + 1)}-${pad(date.getDate())}`;
}

// The local day `offset` days from today.
function day(offset = 0) {
    const d = new Date();
    d.setHours(12, 0, 0, 0); // noon keeps daylight-saving shifts from moving the day
    d.setDate(d.getDate() + offset);
    return dayText(d);
}

function addDays(text, days) {
    const d = parseDay(text);
    d.setDate(d.getDate() + days);
    return dayText(d);
}

// A YYYY-MM-DD text as a local date at noon, or null.
function parseDay(text) {
    const m = /^(\d{4})-(\d{2})-(\d{2})$/.exec(String(text || ""));
    if (!m)
        return null;
    const d = new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), 12);
    return d.getMonth() === Number(m[2]) - 1 && d.getDate() === Number(m[3]) ? d : null;
}

function isDay(text) {
    return parseDay(text) !== null;
}

// Whole days from today to the given day (negative when it has passed).
function daysFromToday(text) {
    const d = parseDay(text);
    return d ? Math.round((d - parseDay(day(0))) / DAY_MS) : null;
}

// An instant `offsetDays` from now at the given local time of day, as ISO-8601 UTC text.
function instant(offsetDays = 0, hours = null, minutes = 0) {
    const d = new Date();
    d.setDate(d.getDate() + offsetDays);
    if (hours !== null)
        d.setHours(hours, minutes, 0, 0);
    return d.toISOString();
}

function now() {
    return new Date().toISOString();
}

// "YYYY-MM-DD HH:mm" (the notice form's text) or ISO-8601, as milliseconds; null when unreadable.
function parseMoment(text) {
    if (text === null || text === undefined || text === "")
        return null;
    const m = /^(\d{4})-(\d{2})-(\d{2})[ T](\d{2}):(\d{2})(?::(\d{2}))?$/.exec(String(text));
    if (m)
        return new Date(Number(m[1]), Number(m[2]) - 1, Number(m[3]), Number(m[4]), Number(m[5]),
                        Number(m[6] || 0)).getTime();
    const ms = Date.parse(String(text));
    return Number.isNaN(ms) ? null : ms;
}

// A local "YYYY-MM-DD HH:mm" text `offsetDays` from today.
function momentText(offsetDays, hours, minutes = 0) {
    return `${day(offsetDays)} ${pad(hours)}:${pad(minutes)}`;
}

function timeOfDay(date = new Date()) {
    return `${pad(date.getHours())}:${pad(date.getMinutes())}:${pad(date.getSeconds())}`;
}

// "06:00" to "06:00 AM".
function twelveHour(text) {
    const m = /^(\d{1,2}):(\d{2})/.exec(String(text || ""));
    if (!m)
        return String(text || "");
    const h = Number(m[1]);
    return `${pad(h % 12 === 0 ? 12 : h % 12)}:${m[2]} ${h < 12 ? "AM" : "PM"}`;
}

function minutesOf(text) {
    const m = /^(\d{1,2}):(\d{2})(?::(\d{2}))?$/.exec(String(text || ""));
    return m ? Number(m[1]) * 60 + Number(m[2]) : null;
}

// "3 days ago" and the like, for the ratings list.
function timeAgo(iso) {
    const seconds = Math.max(0, Math.round((Date.now() - Date.parse(iso)) / 1000));
    const steps = [[60, "second"], [60, "minute"], [24, "hour"], [30, "day"], [12, "month"], [Infinity, "year"]];
    let value = seconds;
    for (const [size, unit] of steps) {
        if (value < size)
            return `${value} ${unit}${value === 1 ? "" : "s"} ago`;
        value = Math.floor(value / size);
    }
    return "";
}

module.exports = {
    DAY_MS, pad, day, dayText, addDays, parseDay, isDay, daysFromToday, instant, now, parseMoment, momentText,
    timeOfDay, twelveHour, minutesOf, timeAgo,
};
