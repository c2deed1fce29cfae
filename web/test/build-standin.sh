#!/usr/bin/env bash
# Builds the stand-in program as kestrova.js next to the page, into OUT (default
# build-webtest), ready for web/serve.py.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)"
out="${1:-$root/build-webtest}"
mkdir -p "$out"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export NODE_OPTIONS="${NODE_OPTIONS:---no-experimental-fetch}"
emcc "$root/web/test/standin.c" -o "$out/kestrova.js" -O2 -Wall -Wextra -Werror \
  -pthread -sUSE_PTHREADS=1 -sPTHREAD_POOL_SIZE=2 -sINITIAL_MEMORY=64MB \
  -sMIN_WEBGL_VERSION=2 -sMAX_WEBGL_VERSION=2 -lidbfs.js \
  "-sEXPORTED_RUNTIME_METHODS=['FS']" -sEXIT_RUNTIME=0
cp "$root"/web/shell/kestrova.html "$root"/web/shell/manifest.webmanifest \
   "$root"/web/shell/coi-serviceworker.js "$root"/web/shell/icon-*.png "$out/"
echo "$out"
