#!/usr/bin/env bash
# Builds everything and runs the whole test suite with CTest.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-tests"
# --sanitize: the same under AddressSanitizer and UndefinedBehaviorSanitizer, leaks included (CTest sets
# the options), in a build folder of its own; with line tables, so that a report names its lines.
# --sanitize --data-layer: only the tests of the data layer (no screens), in a third of the time. CI runs
# the whole suite under the sanitizers (.ci/run).
targets=()
labels=()
if [ "${1:-}" = "--sanitize" ]; then
    shift
    build="$root/build-asan"
    if [ "${1:-}" = "--data-layer" ]; then
        shift
        targets=(--target data_layer_tests)
        labels=(-L data_layer)
    fi
    set -- -DBREVANTA_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1 "$@"
fi
bash "$root/scripts/install-deps.sh" --tests
for dir in "$root/tests/socket_io" "$root/tools/demo-service"; do
    if [ -f "$dir/package-lock.json" ]; then
        (cd "$dir" && npm ci --no-audit --no-fund --loglevel=error)
    fi
done
# The demo service's own tests (its flows and its answers to bad input).
node --test "$root"/tools/demo-service/test/*.test.js
# Assertions on, no debug information (half the build's time, and nothing here reads it): configure a
# build folder of your own for a debugger. The benchmarks have their own build (README).
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug -DCMAKE_CXX_FLAGS_DEBUG=-g0 \
    -DCMAKE_CXX_COMPILER="$(command -v clang++)" -DBREVANTA_BUILD_TESTS=ON -DBREVANTA_BUILD_BENCH=OFF "$@"
cmake --build "$build" "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "${labels[@]}"
