#!/usr/bin/env bash
# The set-up scripts as a user meets them: install-deps.sh on an account without root and without sudo,
# and the npm step of test.sh and run.sh (skipped when node_modules matches the lock file, bounded in
# time, stopped by a plain kill). Fakes on the PATH stand in for dpkg, id and npm; nothing is installed.
set -uo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
scratch="$(mktemp -d)"
trap 'rm -rf "$scratch"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# --- install-deps.sh, not root, no sudo ---
bin="$scratch/bin"
mkdir -p "$bin"
for tool in grep; do ln -s "$(command -v "$tool")" "$bin/$tool"; done
printf '#!/bin/sh\n[ "$1" = -u ] && echo 1000 || echo "uid=1000(user)"\n' >"$bin/id"
# Every package missing.
printf '#!/bin/sh\nexit 1\n' >"$bin/dpkg-query"
chmod +x "$bin/id" "$bin/dpkg-query"
status=0
said="$(PATH="$bin" "$BASH" "$root/scripts/install-deps.sh" 2>&1)" || status=$?
[ "$status" -ne 0 ] && [ "$status" -ne 127 ] || fail "install-deps.sh without sudo exited $status: $said"
for expected in "qt6-base-dev" "qcoro-qt6-dev" "apt-get install" "root"; do
    [[ "$said" == *"$expected"* ]] || fail "install-deps.sh without sudo does not say \"$expected\": $said"
done
[[ "$said" != *"command not found"* ]] || fail "install-deps.sh without sudo ran a missing command: $said"

# --- the npm step ---
# shellcheck source=../scripts/npm-deps.sh
source "$root/scripts/npm-deps.sh"
npm_bin="$scratch/npm-bin"
mkdir -p "$npm_bin"
# A stand-in npm: tells NPM_REGISTRY as its registry (none unless set, and then nothing is probed);
# otherwise records its arguments and its process id, then sleeps as long as NPM_SLEEP says, deaf to a
# TERM when NPM_DEAF is set.
cat >"$npm_bin/npm" <<'EOF'
#!/usr/bin/env bash
if [ "$1" = config ]; then
    printf 'registry=%s\nhttps-proxy=null\nproxy=null\n' "${NPM_REGISTRY:-}"
    exit 0
fi
echo "$$ $*" >>"$NPM_LOG"
[ -n "${NPM_DEAF:-}" ] && trap '' TERM
sleep "${NPM_SLEEP:-0}"
EOF
chmod +x "$npm_bin/npm"
export NPM_LOG="$scratch/npm.log"
project="$scratch/project"
mkdir -p "$project/node_modules/left-pad"
echo '{ "name": "left-pad", "version": "1.3.0" }' >"$project/node_modules/left-pad/package.json"
cat >"$project/package-lock.json" <<'EOF'
{ "name": "p", "lockfileVersion": 3, "requires": true, "packages": {
    "": { "name": "p", "dependencies": { "left-pad": "1.3.0" } },
    "node_modules/left-pad": { "version": "1.3.0", "integrity": "sha512-aaaa" } } }
EOF
cat >"$project/node_modules/.package-lock.json" <<'EOF'
{ "name": "p", "lockfileVersion": 3, "requires": true, "packages": {
    "node_modules/left-pad": { "version": "1.3.0", "integrity": "sha512-aaaa" } } }
EOF
npm_calls() { [ -f "$NPM_LOG" ] && wc -l <"$NPM_LOG" || echo 0; }

PATH="$npm_bin:$PATH" npm_ci_if_needed "$project" || fail "npm step failed where node_modules matches"
[ "$(npm_calls)" -eq 0 ] || fail "npm ci ran although node_modules matches the lock file"

# A package whose folder is there but whose files are gone.
mv "$project/node_modules/left-pad/package.json" "$scratch/left-pad.json"
PATH="$npm_bin:$PATH" npm_ci_if_needed "$project" || fail "npm step failed where a package's files are gone"
[ "$(npm_calls)" -eq 1 ] || fail "npm ci did not run although a package's files are gone"
mv "$scratch/left-pad.json" "$project/node_modules/left-pad/package.json"
: >"$NPM_LOG"

sed -i 's/1.3.0/1.3.1/g' "$project/package-lock.json"

# No registry to reach (a closed port on loopback): the script says so at once, in its own words, and
# npm is not started to spend a minute on retries.
started=$SECONDS
status=0
said="$(PATH="$npm_bin:$PATH" NPM_REGISTRY=http://127.0.0.1:9/ npm_ci_if_needed "$project" 2>&1)" || status=$?
[ "$status" -ne 0 ] || fail "npm step succeeded although the registry cannot be reached"
[ $((SECONDS - started)) -lt 10 ] || fail "npm step took $((SECONDS - started)) s to find no registry"
for expected in "cannot be reached" "http://127.0.0.1:9/" "npm ci"; do
    [[ "$said" == *"$expected"* ]] || fail "npm step without a registry does not say \"$expected\": $said"
done
[ "$(npm_calls)" -eq 0 ] || fail "npm ci ran although the registry cannot be reached"

PATH="$npm_bin:$PATH" npm_ci_if_needed "$project" || fail "npm step failed after the lock file changed"
[ "$(npm_calls)" -eq 1 ] && grep -q " ci" "$NPM_LOG" || fail "npm ci did not run after the lock file changed"

# A registry that never answers: the step ends after its limit, saying why.
started=$SECONDS
status=0
said="$(PATH="$npm_bin:$PATH" NPM_SLEEP=60 BREVANTA_NPM_TIMEOUT=1 npm_ci_if_needed "$project" 2>&1)" || status=$?
[ "$status" -ne 0 ] || fail "npm step succeeded although npm never finished"
[ $((SECONDS - started)) -lt 20 ] || fail "npm step waited $((SECONDS - started)) s past its 1 s limit"
[[ "$said" == *"did not finish within 1 s"* ]] || fail "npm step's time limit says: $said"

# An npm deaf to the TERM is killed, and only the script's message says so (no "Killed" job line).
status=0
# In a script of its own, as run.sh and test.sh call it: bash reports a killed job there.
said="$(PATH="$npm_bin:$PATH" NPM_SLEEP=60 NPM_DEAF=1 BREVANTA_NPM_TIMEOUT=1 BREVANTA_NPM_KILL_GRACE=1 \
    "$BASH" -c 'source "$1"; npm_ci_if_needed "$2"' _ "$root/scripts/npm-deps.sh" "$project" 2>&1)" || status=$?
[ "$status" -ne 0 ] || fail "npm step succeeded although npm had to be killed"
[[ "$said" == *"did not finish within 1 s"* ]] || fail "npm step's kill says: $said"
[[ "$said" != *Killed* ]] || fail "npm step's kill shows bash's job line: $said"

# A plain kill of the script stops npm too.
: >"$NPM_LOG"
PATH="$npm_bin:$PATH" NPM_SLEEP=60 "$BASH" -c 'source "$1"; npm_ci_if_needed "$2"' _ \
    "$root/scripts/npm-deps.sh" "$project" 2>/dev/null &
script_pid=$!
for _ in $(seq 1 100); do [ -s "$NPM_LOG" ] && break; sleep 0.1; done
npm_pid="$(cut -d' ' -f1 "$NPM_LOG")"
[ -n "$npm_pid" ] || fail "the stand-in npm did not start"
kill "$script_pid"
for _ in $(seq 1 50); do kill -0 "$script_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$script_pid" 2>/dev/null && fail "the script outlived a plain kill by 5 s"
for _ in $(seq 1 50); do kill -0 "$npm_pid" 2>/dev/null || break; sleep 0.1; done
if [ -n "$npm_pid" ] && kill -0 "$npm_pid" 2>/dev/null; then
    fail "npm went on after the script was killed"
    kill "$npm_pid" 2>/dev/null
fi
kill "$script_pid" 2>/dev/null
wait "$script_pid" 2>/dev/null

[ "$failures" -eq 0 ] && echo "all script checks passed"
exit $((failures > 0))
