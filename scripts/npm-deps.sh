# Sourced by test.sh and run.sh. npm_ci_if_needed DIR runs `npm ci` in DIR only when its node_modules
# does not already hold what package-lock.json pins, so a rerun needs no registry; npm gets at most
# BREVANTA_NPM_TIMEOUT seconds (300 unless set), and a kill or Ctrl+C of the script stops it too.

# Whether DIR/node_modules holds every package of the lock file at its pinned version and integrity, as
# npm's own record of the folder (node_modules/.package-lock.json) tells, and nothing else.
node_modules_match_lock() {
    local dir="$1"
    [ -f "$dir/node_modules/.package-lock.json" ] && command -v node >/dev/null 2>&1 || return 1
    node -e '
        const fs = require("fs"), path = require("path");
        const dir = process.argv[1];
        const read = (file) => JSON.parse(fs.readFileSync(path.join(dir, file), "utf8")).packages || {};
        const pinned = read("package-lock.json"), installed = read("node_modules/.package-lock.json");
        const same = (a, b) => a.version === b.version && (a.integrity || "") === (b.integrity || "");
        for (const [key, entry] of Object.entries(pinned)) {
            if (key === "" || entry.link) continue;
            const there = installed[key];
            if (!there) { if (entry.optional) continue; process.exit(1); }
            if (!same(entry, there) || !fs.existsSync(path.join(dir, key))) process.exit(1);
        }
        for (const key of Object.keys(installed)) if (!(key in pinned)) process.exit(1);
    ' "$dir" 2>/dev/null
}

npm_ci_if_needed() {
    local dir="$1"
    local limit="${BREVANTA_NPM_TIMEOUT:-300}"
    [ -f "$dir/package-lock.json" ] || return 0
    node_modules_match_lock "$dir" && return 0
    echo "npm ci in $dir (at most ${limit} s; BREVANTA_NPM_TIMEOUT sets the limit)" >&2
    # In the background, so that a signal reaches this shell's trap at once rather than after npm ends;
    # timeout then takes npm's whole process group down with it.
    (cd "$dir" && exec timeout -k 10 "$limit" npm ci --no-audit --no-fund --loglevel=error) &
    local pid=$!
    # shellcheck disable=SC2064
    trap "kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null; exit 130" INT
    # shellcheck disable=SC2064
    trap "kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null; exit 143" TERM HUP
    local status=0
    wait "$pid" || status=$?
    trap - INT TERM HUP
    if [ "$status" -eq 124 ] || [ "$status" -eq 137 ]; then
        echo "npm ci in $dir did not finish within ${limit} s: is the npm registry reachable from here?" >&2
        echo "Run it by hand to see why: (cd $dir && npm ci)" >&2
        return 1
    fi
    if [ "$status" -ne 0 ]; then
        echo "npm ci in $dir failed (exit $status)" >&2
        return "$status"
    fi
}
