#!/usr/bin/env bash
# The browser build: builds the web libraries (web/deps.sh), the game with emcmake into
# build-web/game, and puts the page together in build-web/site.
#   ./web.sh                  build and assemble build-web/site
#   ./web.sh --serve [PORT]   then serve it on 127.0.0.1 with the isolation headers
# KESTROVA_WEB_GAME_DIR and KESTROVA_WEB_SITE_DIR put the game's build and the page elsewhere
# (several builds side by side share one build of the libraries).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
out="$root/build-web"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export NODE_OPTIONS="${NODE_OPTIONS:---no-experimental-fetch}"

serve=0
port=8080
if [ "${1:-}" = "--serve" ]; then
  serve=1
  port="${2:-$port}"
elif [ $# -gt 0 ]; then
  echo "usage: ./web.sh [--serve [PORT]]" >&2
  exit 2
fi

"$root/web/deps.sh" "$out"

game="${KESTROVA_WEB_GAME_DIR:-$out/game}"
# A library rebuilt with other link needs (its pkg-config file changed) is only seen by a fresh
# configure: CMake keeps what pkg-config said the first time. The built objects stay.
deps_stamp="$(cat "$out"/deps/stamps/*.stamp | sha256sum | cut -c1-16)"
if [ "$(cat "$game/.deps-stamp" 2>/dev/null)" != "$deps_stamp" ]; then rm -f "$game/CMakeCache.txt"; fi
emcmake cmake -S "$root" -B "$game" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_PREFIX_PATH="$out/deps/prefix" -DKESTROVA_BUILD_TESTS=OFF -DKESTROVA_BUILD_BENCH=OFF
echo "$deps_stamp" > "$game/.deps-stamp"
cmake --build "$game" -j "$(nproc 2>/dev/null || echo 2)" --target kestrova

# The page, the program and everything it loads, and nothing else: a stale file from an
# older build must not be served.
site="${KESTROVA_WEB_SITE_DIR:-$out/site}"
rm -rf "$site"
mkdir -p "$site"
cp "$root"/web/shell/kestrova.html "$root"/web/shell/manifest.webmanifest \
   "$root"/web/shell/coi-serviceworker.js "$root"/web/shell/icon-*.png "$site/"
# kestrova.worker.js starts the program's threads.
cp "$game"/kestrova.js "$game"/kestrova.worker.js "$game"/kestrova.wasm "$game"/kestrova.data "$site/"
echo "web.sh: the page is in $site"

if [ "$serve" -eq 1 ]; then
  exec python3 "$root/web/serve.py" "$site" "$port"
fi
