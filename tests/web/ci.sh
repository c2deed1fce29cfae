#!/usr/bin/env bash
# The browser build's tests, as CI runs them: builds the page (./web.sh) and the portable unit
# tests, then runs each browser test in headless Chromium and the unit tests under node.
#   tests/web/ci.sh [OUT]    (OUT defaults to build-web; screenshots in OUT/shots)
# Installs Chromium (Debian's package) and the tests' npm packages (from the lock file) when
# they are missing. Prints how long each step took; stops at the first failure.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
root="$(cd "$here/../.." && pwd)"
out="${1:-$root/build-web}"
shots="$out/shots"
export NODE_PATH="${NODE_PATH:-/usr/share/nodejs}"
export NODE_OPTIONS="${NODE_OPTIONS:---no-experimental-fetch}"

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"
  elif command -v sudo >/dev/null 2>&1; then sudo "$@"
  else echo "web tests: needs root or sudo for: $*" >&2; exit 1
  fi
}

if [ ! -x "${CHROMIUM:-/usr/bin/chromium}" ]; then
  as_root env DEBIAN_FRONTEND=noninteractive apt-get update -q
  as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends chromium
fi
if [ ! -d "$here/node_modules/puppeteer-core" ]; then
  (cd "$here" && npm ci --no-audit --no-fund)
fi

step() {
  local name="$1" started
  shift
  started=$(date +%s)
  echo "== web: $name"
  "$@"
  echo "== web: $name took $(( $(date +%s) - started )) s"
}

site="$out/site"
step "page build" env KESTROVA_WEB_SITE_DIR="$site" "$root/web.sh"
step "stand-in page" "$root/web/test/build-standin.sh" "$out/standin"
step "page isolation (stand-in)" node "$here/smoke.mjs" "$out/standin" "$shots/standin"
# Every browser test of the game itself.
for test in "$here"/*-smoke.mjs; do
  step "$(basename "$test" .mjs)" node "$test" "$site" "$shots/$(basename "$test" -smoke.mjs)"
done
step "unit tests under node" "$here/unit-tests.sh" "$out/tests"
