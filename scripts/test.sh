#!/usr/bin/env bash
# Builds everything and runs the whole test suite with CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" --tests
for dir in "$root/tests/socket_io" "$root/tools/demo-service"; do
    if [ -f "$dir/package-lock.json" ]; then
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
done
# The demo service's own tests (its flows and its answers to bad input).
node --test "$root"/tools/demo-service/test/*.test.js
cmake -S "$root" -B "$root/build-tests" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBREVANTA_BUILD_TESTS=ON "$@"
cmake --build "$root/build-tests"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$root/build-tests" --output-on-failure -j"$(nproc)"
