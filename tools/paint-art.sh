#!/usr/bin/env bash
# Paints the game's code-drawn pictures (menu art, icons) into assets/art, which the game loads
# instead of painting them at run time. Run after changing a painter; the scene tests fail while
# the shipped pictures differ from what the painters make.
#   tools/paint-art.sh [BUILD_FOLDER]     (default: build)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${1:-$root/build}"
cmake --build "$build" --target kestrova_paint_art
"$build/tools/kestrova_paint_art" "$root/assets/art"
