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

# A library rebuilt with other link needs (its pkg-config file changed) is only seen by a fresh
# configure: CMake keeps what pkg-config said the first time. The built objects stay.
deps_stamp="$(cat "$out"/deps/stamps/*.stamp | sha256sum | cut -c1-16)"
if [ "$(cat "$dir/.deps-stamp" 2>/dev/null)" != "$deps_stamp" ]; then rm -f "$dir/CMakeCache.txt"; fi
emcmake cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$out/deps/prefix" -DKESTROVA_BUILD_TESTS=ON -DKESTROVA_BUILD_BENCH=OFF
echo "$deps_stamp" > "$dir/.deps-stamp"
# Only the test programs: the game itself is web.sh's.
cmake --build "$dir" -j "$(nproc 2>/dev/null || echo 2)" --target web_unit_tests
cd "$dir"
ctest --output-on-failure -j "$(nproc 2>/dev/null || echo 2)" "$@"
