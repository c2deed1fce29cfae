#!/usr/bin/env bash
# The browser build's check of platform/compat: builds tests/compat with em++ on those headers and
# runs it under node, then compiles the game's sources that use <coroutine> and floating-point
# <charconv> the way the web build will.
#   tests/compat/web-check.sh [FOLDER]   scratch and GoogleTest build in FOLDER (build-web-compat)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="$(mkdir -p "${1:-$root/build-web-compat}" && cd "${1:-$root/build-web-compat}" && pwd)"
export NODE_PATH=/usr/share/nodejs NODE_OPTIONS=--no-experimental-fetch

gtest=/usr/src/googletest
if [ ! -f "$out/gtest/lib/libgtest_main.a" ]; then
  emcmake cmake -S "$gtest" -B "$out/gtest" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF \
    -DINSTALL_GTEST=OFF -DCMAKE_CXX_FLAGS="-fexceptions -pthread" > "$out/gtest.log"
  cmake --build "$out/gtest" >> "$out/gtest.log"
fi

# Header-only libraries come from the system; SDL's configuration header is the multiarch one,
# which is enough to compile against.
inc="$out/include"
mkdir -p "$inc/SDL2"
ln -sfn /usr/include/nlohmann "$inc/nlohmann"
ln -sfn /usr/include/glm "$inc/glm"
ln -sf /usr/include/SDL2/* "$inc/SDL2/"
ln -sf /usr/include/*-linux-gnu/SDL2/_real_SDL_config.h "$inc/SDL2/"

flags=(-std=c++20 -fexceptions -pthread -Werror -Wall -Wextra -I"$root/platform/compat" -I"$root" -isystem "$inc")

em++ "${flags[@]}" -O1 -isystem "$gtest/googletest/include" \
  "$root/tests/compat/CoroutineTests.cpp" "$root/tests/compat/CharconvTests.cpp" "$root/platform/core/Wait.cpp" \
  "$out/gtest/lib/libgtest.a" "$out/gtest/lib/libgtest_main.a" -o "$out/compat_tests.js"
node "$out/compat_tests.js"

users=(platform/core/Script.cpp platform/core/TaskRunner.cpp visual/ParticlesRandomColor.cpp
       music/MusicManager.cpp music/MusicPlayerCanvas.cpp music/PlayListItem.cpp
       music/PlayListJson.cpp app/ScenarioScript.cpp app/ScenarioRunner.cpp app/AutopilotRun.cpp
       app/CommandLine.cpp)
for source in "${users[@]}"; do
  em++ "${flags[@]}" -fsyntax-only "$root/$source"
  echo "compiles for the web: $source"
done
