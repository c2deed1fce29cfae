#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test.
#   ./test.sh              optimised build with debug info, in build/
#   ./test.sh --sanitize   AddressSanitizer and UndefinedBehaviorSanitizer, in build-asan/
#   ./test.sh --tsan       ThreadSanitizer, in build-tsan/
#   ./test.sh --fuzz SECONDS  the libFuzzer targets (clang, ASan and UBSan) in build-fuzz/, each
#                          run SECONDS side by side (tests/fuzz/run.sh); KESTROVA_FUZZ_BUILD_DIR
#                          picks another folder
# Extra arguments after the mode go to ctest (for example -R core). KESTROVA_BUILD_DIR picks
# another build folder (two runs side by side must not share one: they share its scratch files).
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"

mode=release
if [ $# -gt 0 ]; then
  case "$1" in
    --sanitize) mode=asan; shift ;;
    --tsan) mode=tsan; shift ;;
    --fuzz)
      mode=fuzz
      fuzz_seconds="${2:-}"
      if ! [[ "$fuzz_seconds" =~ ^[1-9][0-9]*$ ]]; then
        echo "test.sh: --fuzz needs the seconds each target runs, for example --fuzz 30" >&2
        exit 2
      fi
      shift 2 ;;
    --release) shift ;;
  esac
fi

if [ "$mode" = fuzz ]; then
  "$root/scripts/install-deps.sh" --fuzz
else
  "$root/scripts/install-deps.sh"
fi

case "$mode" in
  release) dir="$root/build";      flags=() ;;
  asan)    dir="$root/build-asan"; flags=(-DKESTROVA_SANITIZE=address,undefined -DKESTROVA_BUILD_BENCH=OFF) ;;
  tsan)    dir="$root/build-tsan"; flags=(-DKESTROVA_SANITIZE=thread -DKESTROVA_BUILD_BENCH=OFF) ;;
  fuzz)    dir="$root/build-fuzz"; flags=(-DKESTROVA_FUZZ=ON -DKESTROVA_BUILD_TESTS=OFF -DKESTROVA_BUILD_BENCH=OFF) ;;
esac
if [ "$mode" = fuzz ]; then
  # libFuzzer is clang's; the other builds stay with the default compiler.
  export CC=clang CXX=clang++
  dir="${KESTROVA_FUZZ_BUILD_DIR:-$dir}"
else
  dir="${KESTROVA_BUILD_DIR:-$dir}"
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$root" -B "$dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "${flags[@]}"
cmake --build "$dir" -j "$jobs"

export ASAN_OPTIONS="${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}"
export UBSAN_OPTIONS="${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}"
# Mesa's software rasteriser (the GL tests) races among its own threads; see the file.
export TSAN_OPTIONS="${TSAN_OPTIONS:-halt_on_error=1:suppressions=$root/tests/tsan-gl.supp}"
if [ "$mode" = fuzz ]; then
  exec "$root/tests/fuzz/run.sh" "$dir" "$fuzz_seconds"
fi
ctest --test-dir "$dir" --output-on-failure -j "$jobs" "$@"
