#!/usr/bin/env bash
# Builds the portable unit tests for the browser build and runs them under node with ctest.
#   tests/web/unit-tests.sh [BUILD_DIR]    (default build-web/tests)
# Extra arguments after BUILD_DIR go to ctest (for example -R core_tests).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$root/build-web"
dir="${1:-$out/tests}"
shift || true
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export NODE_OPTIONS="${NODE_OPTIONS:---no-experimental-fetch}"

"$root/web/deps.sh" "$out"

emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$out/deps/prefix" -DKESTROVA_BUILD_TESTS=ON -DKESTROVA_BUILD_BENCH=OFF
# Only the test programs: the game itself is web.sh's.
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target web_unit_tests
cd "$dir"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
