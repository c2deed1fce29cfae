#!/usr/bin/env bash
# Runs every fuzz target of a fuzz build folder for SECONDS each, side by side, on a copy of its
# corpus (runs never grow the tree), prints how many inputs each executed and fails when one
# crashed, leaked, ran out of memory or timed out, naming the input it kept.
#   tests/fuzz/run.sh BUILD_DIR SECONDS
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$1"
seconds="$2"
work="$build/fuzz-run"
max_procs="$(nproc 2>/dev/null || echo 2)"

rm -rf "$work"
mkdir -p "$work"
targets=()
for corpus in "$here"/corpus/*/; do
  targets+=("$(basename "$corpus")")
done

run_one() {
  local name="$1" dir="$work/$1" args=()
  mkdir -p "$dir/artifacts"
  cp -r "$here/corpus/$name" "$dir/corpus"
  [ -f "$here/$name.dict" ] && args+=("-dict=$here/$name.dict")
  # The outer limit only catches a fuzzer that never stops by itself.
  set +e
  timeout --kill-after=30 $((seconds + 300)) "$build/tests/fuzz/fuzz_$name" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -print_final_stats=1 \
    -artifact_prefix="$dir/artifacts/" "${args[@]}" "$dir/corpus" >"$dir/log" 2>&1
  echo $? >"$dir/rc"
}

for exe in "$build"/tests/fuzz/fuzz_*; do
  name="$(basename "$exe")"
  name="${name#fuzz_}"
  if [ -x "$exe" ] && [ ! -d "$here/corpus/$name" ]; then
    echo "fuzz: the target '$name' has no corpus folder in $here/corpus" >&2
    exit 1
  fi
done

echo "fuzz: ${#targets[@]} targets for $seconds s each, up to $max_procs at a time, in $work"
for name in "${targets[@]}"; do
  if [ ! -x "$build/tests/fuzz/fuzz_$name" ]; then
    echo "fuzz: no executable for the corpus '$name' in $build/tests/fuzz" >&2
    exit 1
  fi
  while [ "$(jobs -rp | wc -l)" -ge "$max_procs" ]; do wait -n || true; done
  run_one "$name" &
done
wait

failed=0
for name in "${targets[@]}"; do
  dir="$work/$name"
  rc="$(cat "$dir/rc" 2>/dev/null || echo "?")"
  executed="$(grep -o 'stat::number_of_executed_units: [0-9]*' "$dir/log" | tail -1 | grep -o '[0-9]*$' || true)"
  if [ "$rc" = "0" ]; then
    printf 'fuzz: %-17s %12s inputs executed\n' "$name" "${executed:-?}"
    continue
  fi
  failed=1
  kind="failed (exit $rc)"
  grep -q 'ERROR: LeakSanitizer' "$dir/log" && kind="leaked"
  grep -q 'ALARM: working on the last Unit' "$dir/log" && kind="timed out"
  grep -q 'out-of-memory' "$dir/log" && kind="ran out of memory"
  grep -qE 'ERROR: (AddressSanitizer|UndefinedBehaviorSanitizer|libFuzzer: deadly signal)|runtime error:' \
    "$dir/log" && kind="crashed"
  kept="$(sed -n 's/.*Test unit written to \(.*\)$/\1/p' "$dir/log" | tail -1)"
  echo "fuzz: $name $kind after ${executed:-?} inputs; input kept at ${kept:-(none written)}; log $dir/log" >&2
done
exit "$failed"
