"use strict";
// Routes by method and path; ":name" segments match decimal ids only, so "/students/abc" is a 404.

class Router {
    constructor() {
        this.routes = [];
    }

    add(method, pattern, handler) {
        const names = [];
        const source = pattern.split("/").map((segment) => {
            if (segment.startsWith(":")) {
                names.push(segment.slice(1));
                return "(\\d{1,9})";
            }
            return segment.replace(/[.*+?^${}()|[\]\\]/g, "\\$&");
        }).join("/");
        this.routes.push({ method, pattern, regex: new RegExp("^" + source + "$"), names, handler });
    }

    // {handler, params} for a match; {allowed: [...]} when only the method differs; null otherwise.
    match(method, path) {
        const allowed = [];
        for (const route of this.routes) {
            const m = route.regex.exec(path);
            if (!m)
                continue;
            if (route.method !== method) {
                allowed.push(route.method);
                continue;
            }
            const params = {};
            route.names.forEach((name, i) => { params[name] = Number(m[i + 1]); });
            return { handler: route.handler, params };
        }
        return allowed.length ? { allowed } : null;
    }
}

module.exports = { Router };
