#!/usr/bin/env bash
# Builds everything and runs the whole test suite with CTest, under AddressSanitizer and
# UndefinedBehaviorSanitizer with leak detection on (CTest sets the options), in build-asan/: a number
# converted out of range, an accessible interface that outlives its widget or a request left waiting
# shows only there. With line tables, so that a report names its lines. CI runs this.
#
#   --plain        the same suite without the sanitizers, in build-tests/: about half the time
#   --data-layer   only the tests of the data layer (no screens), in a third of the time
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
build="$root/build-asan"
flags=(-DBREVANTA_SANITIZE=ON -DCMAKE_CXX_FLAGS_DEBUG=-g1)
targets=()
labels=()
while [ $# -gt 0 ]; do
    case "$1" in
    --plain)
        build="$root/build-tests"
        # No debug information: half the build's time, and nothing here reads it.
        flags=(-DBREVANTA_SANITIZE=OFF -DCMAKE_CXX_FLAGS_DEBUG=-g0)
        ;;
    --data-layer)
        targets=(--target data_layer_tests)
        labels=(-L data_layer)
        ;;
    *) break ;;
    esac
    shift
done
bash "$root/scripts/install-deps.sh" --tests
# shellcheck source=npm-deps.sh
source "$root/scripts/npm-deps.sh"
for dir in "$root/tests/socket_io" "$root/tools/demo-service"; do
    npm_ci_if_needed "$dir"
done
# The demo service's own tests (its flows and its answers to bad input).
node --test "$root"/tools/demo-service/test/*.test.js
# Assertions on; configure a build folder of your own for a debugger. The benchmarks have their own
# build (README). Further arguments go to CMake.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Debug "${flags[@]}" \
    -DCMAKE_CXX_COMPILER="$(command -v clang++)" -DBREVANTA_BUILD_TESTS=ON -DBREVANTA_BUILD_BENCH=OFF "$@"
cmake --build "$build" "${targets[@]}"
export QT_QPA_PLATFORM=offscreen
ctest --test-dir "$build" --output-on-failure -j"$(nproc)" "${labels[@]}"
