#!/usr/bin/env bash
# Builds the program and starts it. Extra arguments go to CMake, e.g. -DBREVANTA_BASE_URL=https://host/api
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
bash "$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DBREVANTA_BUILD_TESTS=OFF "$@"
cmake --build "$root/build" --target brevanta
exec "$root/build/src/brevanta"
