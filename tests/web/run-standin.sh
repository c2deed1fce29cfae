#!/usr/bin/env bash
# Builds the stand-in program into the page and runs the browser smoke test on it.
#   tests/web/run-standin.sh [OUT]   (OUT defaults to build-webtest/; screenshots in OUT/shots)
# Needs emscripten, chromium and npm (Debian packages); puppeteer-core comes from the lock file.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$root/build-webtest}"
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund)
fi
"$root/web/test/build-standin.sh" "$out" >/dev/null
node "$here/smoke.mjs" "$out"
