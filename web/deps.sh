#!/usr/bin/env bash
# Builds every third-party library the browser build links, for wasm32-emscripten, from
# Debian's own source packages, into one static install prefix. A second run does nothing.
#
#   web/deps.sh [BUILD_DIR]        BUILD_DIR defaults to build-web beside this folder
#   JOBS=N web/deps.sh             compile jobs per library (default: all cores)
#
# Layout under BUILD_DIR/deps:
#   src/      Debian sources (apt-get source), one folder per package version
#   build/    out-of-tree builds
#   prefix/   include/, lib/*.a, lib/pkgconfig, lib/cmake and share/cmake config files
#   stamps/   <lib>.stamp: "<version> <recipe hash>"; a library whose stamp matches is skipped
#   logs/     <lib>.log, one per library; its tail is printed when that library fails
#
# Each library's recipe is web/deps/<lib>.sh (see web/deps/common.sh for what a recipe gets).
# Libraries build in parallel. Needs root or sudo only when packages are missing or deb-src
# entries must be added. The prefix is checked at the end by building web/deps/check.cpp
# against every library and running it under node.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build_dir="$(mkdir -p "${1:-$here/../build-web}" && cd "${1:-$here/../build-web}" && pwd)"
deps="$build_dir/deps"
export DEPS_SRC="$deps/src" DEPS_BUILD="$deps/build" DEPS_PREFIX="$deps/prefix"
export JOBS="${JOBS:-$(nproc)}"
mkdir -p "$DEPS_SRC" "$DEPS_BUILD" "$DEPS_PREFIX" "$deps/stamps" "$deps/logs"

# Each group builds in order in one background job; groups run side by side.
groups=(libsdl2 bullet sqlite3 "mpg123 lame libsndfile" kissfft libsamplerate "freetype harfbuzz"
        utf8proc googletest headers)

log() { echo "web/deps: $*"; }

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else log "needs root or sudo for: $*" >&2; exit 1
  fi
}

apt_updated=0
apt_update() {
  if [ "$apt_updated" -eq 0 ]; then
    as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
    apt_updated=1
  fi
}

install_missing() {
  local missing=() p
  for p in "$@"; do
    if [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null)" != "ii " ]; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  log "installing ${missing[*]}"
  apt_update
  as_root env DEBIAN_FRONTEND=noninteractive \
    apt-get install -y -q --no-install-recommends "${missing[@]}"
}

# deb-src twins of the system's own deb entries: same mirrors, nothing new.
sources_added=0
add_deb_src() {
  local dir=/etc/apt/sources.list.d
  if grep -Eqs '^Types:.*deb-src' "$dir"/*.sources ||
     grep -Eqs '^deb-src ' /etc/apt/sources.list "$dir"/*.list; then
    return 0
  fi
  if [ -f "$dir/debian.sources" ]; then
    log "adding deb-src entries in $dir/debian-src.sources"
    sed 's/^Types: .*/Types: deb-src/' "$dir/debian.sources" | as_root tee "$dir/debian-src.sources" >/dev/null
  elif grep -Eqs '^deb ' /etc/apt/sources.list; then
    log "adding deb-src entries in $dir/debian-src.list"
    sed -n 's/^deb /deb-src /p' /etc/apt/sources.list | as_root tee "$dir/debian-src.list" >/dev/null
  else
    log "found no deb entries to copy as deb-src" >&2
    exit 1
  fi
  sources_added=1
}

add_deb_src
install_missing emscripten fonts-droid-fallback fonts-lohit-deva cmake ninja-build make pkg-config dpkg-dev python3 nodejs patch \
  libgtest-dev libglm-dev nlohmann-json3-dev libstb-dev xz-utils bzip2
if [ "$sources_added" -eq 1 ]; then apt_update; fi

start=$(date +%s)
pids=() names=()
for group in "${groups[@]}"; do
  ( for lib in $group; do "$here/deps/build-one.sh" "$lib" "$deps" || exit 1; done ) &
  pids+=($!) names+=("$group")
done
failed=()
for i in "${!pids[@]}"; do
  wait "${pids[$i]}" || failed+=("${names[$i]}")
done
if [ ${#failed[@]} -gt 0 ]; then
  log "failed: ${failed[*]} (logs in $deps/logs)" >&2
  exit 1
fi
log "libraries ready in $(( $(date +%s) - start )) s ($JOBS jobs each)"

"$here/deps/check.sh" "$deps"
