#!/usr/bin/env bash
# Builds the program and starts it.
#
#   bash scripts/run.sh
#       starts the demo service (tools/demo-service) on 127.0.0.1 and a build of the program made for
#       it (build-demo/); quitting the program stops the demo. BREVANTA_DEMO_PORT picks its port.
#   bash scripts/run.sh -DBREVANTA_BASE_URL=https://library.example.com/api
#       builds the program for that service (build/) and starts it; no demo.
#
# Other arguments go to CMake (-DCMAKE_CXX_COMPILER=g++ builds with GCC; clang is quicker to build).
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"

if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    bash "$root/scripts/install-deps.sh" --xvfb
    echo "No display to open the window on. Run this on a desktop session, or under the virtual display" >&2
    echo "that is now installed (Debian package xvfb):" >&2
    echo "    xvfb-run -a bash scripts/run.sh $*" >&2
    exit 1
fi

for arg in "$@"; do
    case "$arg" in
    -DBREVANTA_BASE_URL=* | -DBREVANTA_BASE_URL:*)
        bash "$root/scripts/install-deps.sh"
        cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVANTA_BUILD_TESTS=OFF \
            -DCMAKE_CXX_COMPILER="$(command -v clang++)" "$@"
        cmake --build "$root/build" --target brevanta
        exec "$root/build/src/brevanta"
        ;;
    esac
done

# No service named: the demo service, and a build whose built-in address is the demo's.
port="${BREVANTA_DEMO_PORT:-8787}"
demo="$root/tools/demo-service"
bash "$root/scripts/install-deps.sh" --demo
# shellcheck source=npm-deps.sh
source "$root/scripts/npm-deps.sh"
npm_ci_if_needed "$demo"
# An http address on loopback draws a CMake warning (the real service is https): expected here.
cmake -S "$root" -B "$root/build-demo" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBREVANTA_BUILD_TESTS=OFF \
    -DCMAKE_CXX_COMPILER="$(command -v clang++)" \
    -DBREVANTA_BASE_URL="http://127.0.0.1:$port/api" -DBREVANTA_DEFAULT_LIBRARY_CODE=DEMO01 \
    -DBREVANTA_FALLBACK_BRANCH_ID=1 -DBREVANTA_CHECKOUT_SCRIPT_URL="http://127.0.0.1:$port/demo/checkout.js" "$@"
cmake --build "$root/build-demo" --target brevanta

node "$demo/server.js" --port "$port" &
demo_pid=$!
stop_demo() {
    kill "$demo_pid" 2>/dev/null || true
    wait "$demo_pid" 2>/dev/null || true
}
trap stop_demo EXIT
trap 'exit 130' INT TERM HUP
# Wait until the demo listens (it prints its accounts then), or give up if it stopped.
for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then
        break
    fi
    if ! kill -0 "$demo_pid" 2>/dev/null; then
        echo "The demo service did not start (see above)." >&2
        exit 1
    fi
    sleep 0.1
done
"$root/build-demo/src/brevanta"
