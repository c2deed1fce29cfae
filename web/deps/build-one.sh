#!/usr/bin/env bash
# Builds one library into the prefix unless its stamp is current.
#   build-one.sh LIB DEPS_DIR      (run by web/deps.sh, which sets the environment)
set -euo pipefail

lib="$1" deps="$2"
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
recipe="$here/$lib.sh"
package="" src="" needs=() inputs=()
source "$here/common.sh"
source "$recipe"

if declare -F version >/dev/null; then ver="$(version)"; else ver="$(apt_version "$package")"; fi
# The key covers the recipe, the shared helpers, any files the recipe reads and the builds
# of the libraries it compiles against, so a change rebuilds exactly what it affects.
hash="$( { cat "$here/common.sh" "$recipe" "${inputs[@]}"
           for n in "${needs[@]}"; do cat "$deps/stamps/$n.stamp"; done; } | sha256sum | cut -c1-16)"
key="$ver $hash"
stamp="$deps/stamps/$lib.stamp"
# Several builds may run web/deps.sh at once: one builds a library while the others wait
# for it and then find its stamp current.
exec 9>"$deps/stamps/$lib.lock"
flock 9
if [ -f "$stamp" ] && [ "$(cat "$stamp")" = "$key" ]; then
  echo "web/deps: $lib $ver is up to date"
  exit 0
fi

log="$deps/logs/$lib.log"
start=$(date +%s)
echo "web/deps: building $lib $ver"
rm -f "$stamp"
set +e
(
  set -e
  if [ -n "$package" ]; then
    src="$DEPS_SRC/$package-$ver"
    [ -d "$src" ] || fetch_source "$package" "$ver" "$src"
  fi
  bld="$DEPS_BUILD/$lib"
  rm -rf "$bld" && mkdir -p "$bld"
  cd "$src"
  build
) >"$log" 2>&1
rc=$?
set -e
if [ $rc -ne 0 ]; then
  echo "web/deps: $lib failed; the end of $log:" >&2
  tail -n 40 "$log" | sed "s/^/  $lib: /" >&2
  exit 1
fi
echo "$key" >"$stamp"
echo "web/deps: $lib built in $(( $(date +%s) - start )) s"
