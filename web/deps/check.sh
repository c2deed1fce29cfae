#!/usr/bin/env bash
# Proves the prefix: every library's archive is there, and web/deps/check.cpp, linked
# against all of them through their pkg-config files, runs under node and prints OK.
#   check.sh DEPS_DIR
set -euo pipefail

deps="$1"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
source "$here/common.sh"
prefix="$deps/prefix"
lib="$prefix/lib"

missing=()
for a in SDL2 BulletDynamics BulletCollision LinearMath sqlite3 mpg123 mp3lame sndfile kissfft-float \
         samplerate freetype harfbuzz utf8proc gtest gtest_main gmock gmock_main; do
  [ -f "$lib/lib$a.a" ] || missing+=("lib$a.a")
done
for h in glm/glm.hpp nlohmann/json.hpp stb/stb_image.h; do
  [ -f "$prefix/include/$h" ] || missing+=("$h")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "web/deps: missing from $prefix: ${missing[*]}" >&2
  exit 1
fi

out="$deps/check"
mkdir -p "$out"
stamp="$out/passed.stamp"
key="$(cat "$here/check.cpp" "$here/check.sh" "$deps"/stamps/*.stamp | sha256sum | cut -c1-16)"
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
  echo "web/deps: check is up to date"
  exit 0
fi
rm -f "$stamp"
modules="sdl2 bullet sqlite3 libmpg123 sndfile kissfft-float samplerate freetype2 harfbuzz libutf8proc"
pc=(env PKG_CONFIG_LIBDIR="$lib/pkgconfig" pkg-config --static)
# shellcheck disable=SC2046 # the flags are words
if ! em++ -std=c++20 -O2 -pthread -fexceptions "$here/check.cpp" -o "$out/check.js" \
       -I"$prefix/include/stb" $("${pc[@]}" --cflags $modules) $("${pc[@]}" --libs $modules) \
       -sPTHREAD_POOL_SIZE=2 -sEXIT_RUNTIME=1 -sINITIAL_MEMORY=64MB \
       >"$deps/logs/check.log" 2>&1; then
  echo "web/deps: the check program did not build; the end of $deps/logs/check.log:" >&2
  tail -n 40 "$deps/logs/check.log" >&2
  exit 1
fi
result="$(node "$out/check.js" 2>&1)" || true
if [ "$result" != "OK" ]; then
  echo "web/deps: the check program failed under node:" >&2
  echo "$result" >&2
  exit 1
fi
echo "$key" >"$stamp"
echo "web/deps: check OK: every library links and works under node"
