# Sourced by test.sh and run.sh. npm_ci_if_needed DIR runs `npm ci` in DIR only when its node_modules
# does not already hold what package-lock.json pins, so a rerun needs no registry. It first asks the
# registry for an answer (BREVANTA_NPM_PROBE_TIMEOUT seconds, 10 unless set): without one it says so at
# once rather than after npm's minute of retries. npm gets at most BREVANTA_NPM_TIMEOUT seconds (300
# unless set), and a kill or Ctrl+C of the script stops it too.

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
            // A folder whose files were deleted is no package: its own package.json must be there.
            if (!same(entry, there) || !fs.existsSync(path.join(dir, key, "package.json"))) process.exit(1);
        }
        for (const key of Object.keys(installed)) if (!(key in pinned)) process.exit(1);
    ' "$dir" 2>/dev/null
}

# Whether npm's registry answers at all (any HTTP status will do), within BREVANTA_NPM_PROBE_TIMEOUT
# seconds; prints why not when it does not. Behind a proxy npm knows how to reach it and we do not, so
# then npm is left to find out. A certificate npm may trust through its own settings counts as an answer.
npm_registry_reachable() {
    local dir="$1" config registry="" proxied="" why
    [ -n "${https_proxy:-}${HTTPS_PROXY:-}${http_proxy:-}${HTTP_PROXY:-}" ] && return 0
    config="$(cd "$dir" && npm config get registry https-proxy proxy 2>/dev/null)" || return 0
    while IFS='=' read -r key value; do
        case "$key" in
        registry) registry="$value" ;;
        https-proxy | proxy) [ -n "$value" ] && [ "$value" != null ] && proxied=yes ;;
        esac
    done <<<"$config"
    [ -z "$proxied" ] && [ -n "$registry" ] || return 0
    why="$(node -e '
        const [address, seconds] = process.argv.slice(1);
        const url = new URL(address);
        const client = require(url.protocol === "http:" ? "http" : "https");
        const unreachable = {
            ENOTFOUND: "its name does not resolve", EAI_AGAIN: "its name does not resolve",
            ECONNREFUSED: "the connection was refused", ECONNRESET: "the connection was reset",
            ENETUNREACH: "no network", EHOSTUNREACH: "no route to it", ETIMEDOUT: "the connection timed out",
            EADDRNOTAVAIL: "no network",
        };
        const request = client.request(url, { method: "HEAD", timeout: seconds * 1000 }, (reply) => {
            reply.resume();
            process.exit(0);
        });
        request.on("timeout", () => {
            console.log(`no answer within ${seconds} s`);
            process.exit(1);
        });
        request.on("error", (error) => {
            if (!(error.code in unreachable)) process.exit(0);
            console.log(`${unreachable[error.code]}, ${error.code}`);
            process.exit(1);
        });
        request.end();
    ' "$registry" "${BREVANTA_NPM_PROBE_TIMEOUT:-10}" 2>/dev/null)" && return 0
    # A node that could not run the probe at all says nothing: npm is left to find out.
    [ -n "$why" ] || return 0
    echo "$registry: $why"
    return 1
}

npm_ci_if_needed() {
    local dir="$1"
    local limit="${BREVANTA_NPM_TIMEOUT:-300}"
    [ -f "$dir/package-lock.json" ] || return 0
    node_modules_match_lock "$dir" && return 0
    local why
    if ! why="$(npm_registry_reachable "$dir")"; then
        echo "The npm registry cannot be reached from here ($why)," >&2
        echo "and $dir needs its packages (its node_modules does not match package-lock.json)." >&2
        echo "Once this computer reaches the registry, run this script again, or install them by hand:" >&2
        echo "    (cd $dir && npm ci)" >&2
        return 1
    fi
    echo "npm ci in $dir (at most ${limit} s; BREVANTA_NPM_TIMEOUT sets the limit)" >&2
    # In the background, so that a signal reaches this shell's trap at once rather than after npm ends;
    # timeout then takes npm's whole process group down with it.
    # An npm that ignores the TERM is killed this many seconds later (a setting for the scripts' checks).
    local grace="${BREVANTA_NPM_KILL_GRACE:-10}"
    (cd "$dir" && exec timeout -k "$grace" "$limit" npm ci --no-audit --no-fund --loglevel=error) &
    local pid=$!
    # shellcheck disable=SC2064
    trap "kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null; exit 130" INT
    # shellcheck disable=SC2064
    trap "kill -TERM $pid 2>/dev/null; wait $pid 2>/dev/null; exit 143" TERM HUP
    local status=0
    # A time limit that had to kill: bash would report the killed job on wait's stderr ("Killed"), where
    # the message below says it better.
    wait "$pid" 2>/dev/null || status=$?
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
