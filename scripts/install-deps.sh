#!/usr/bin/env bash
# Installs the Debian packages the game needs to build, run and test, and only those that are
# missing. Works as root or through sudo; never asks a question.
#   scripts/install-deps.sh          what the game and its tests need
#   scripts/install-deps.sh --fuzz   that, and clang with libFuzzer for the fuzz build
set -euo pipefail

packages=(
  # toolchain
  g++ cmake ninja-build pkg-config
  # tests and benchmarks
  libgtest-dev libgmock-dev libbenchmark-dev
  # the command-line decoder the MP3 benchmark compares against
  mpg123
  # engine libraries
  libsqlite3-dev libsdl2-dev libglm-dev libbullet-dev
  libmpg123-dev libsndfile1-dev libsamplerate0-dev libkissfft-dev
  nlohmann-json3-dev libcurl4-openssl-dev ca-certificates libstb-dev
  # text: shaping and glyphs, and fonts for CJK and Devanagari beside DejaVu
  libfreetype-dev libharfbuzz-dev fonts-droid-fallback fonts-lohit-deva
  libutf8proc-dev
  # GL through EGL (real windows and headless offscreen rendering), fonts
  libgl-dev libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libglx-mesa0
  fonts-dejavu-core xauth
)
if [ "${1:-}" = "--fuzz" ]; then
  # clang 14 and its runtime libraries (libFuzzer, ASan, UBSan)
  packages+=(clang clang-14 libclang-rt-14-dev)
fi

missing=()
for p in "${packages[@]}"; do
  if [ "$(dpkg-query -W -f='${db:Status-Abbrev}' "$p" 2>/dev/null)" != "ii " ]; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

if [ "$(id -u)" -eq 0 ]; then
  as_root=()
elif command -v sudo >/dev/null 2>&1; then
  as_root=(sudo)
else
  echo "install-deps: these packages are missing and there is no sudo to install them:" >&2
  echo "  ${missing[*]}" >&2
  echo "install-deps: run this script as root, or install them by hand." >&2
  exit 1
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${as_root[@]}" apt-get update -q
"${as_root[@]}" env DEBIAN_FRONTEND=noninteractive \
  apt-get install -y -q --no-install-recommends "${missing[@]}"
