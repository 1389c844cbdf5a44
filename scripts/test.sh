#!/usr/bin/env bash
# Builds everything and runs the whole test suite with CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh" --tests
if [ -f "$root/tests/socket_io/package-lock.json" ]; then
    (cd "$root/tests/socket_io" && npm ci --no-audit --no-fund --loglevel=error)
fi
cmake -S "$root" -B "$root/build-tests" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DBREVANTA_BUILD_TESTS=ON "$@"
cmake --build "$root/build-tests"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$root/build-tests" --output-on-failure -j"$(nproc)"
