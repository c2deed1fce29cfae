#!/usr/bin/env bash
# Installs what is missing, builds the game and starts it. Arguments go to the game
# (./run.sh --help lists them).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$root/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$root/build" --target kestrova -j "$(nproc 2>/dev/null || echo 2)"
exec "$root/build/kestrova" "$@"
