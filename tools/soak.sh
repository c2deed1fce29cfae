#!/usr/bin/env bash
# Plays the game for a while and checks that it neither dies nor keeps growing:
#   tools/soak.sh MINUTES [BUILD_FOLDER]     (default: build; MINUTES at least 2)
# A fresh data folder gets three generated tracks (two WAV, one MP3) through the game's own
# import, then one headless run lets the driver bot play levels of all three worlds over and
# over for MINUTES with the playlist playing, drawing every frame offscreen as a window would
# (a software rasteriser's buffers count in the game's memory, so drawing leaks show too).
# Every few seconds it reads the game's resident memory and open descriptors from /proc and
# prints a row now and then. It fails (exit 1) when the game dies or exits badly, when some
# track was never seen open (the player streams from the file), or when after the first minute
# the memory rises above the first minute's peak by more than 10% + 16 MB or the descriptors
# above the first minute's most by more than 8.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

minutes="${1:-}"
build="${2:-$root/build}"
if ! [[ "$minutes" =~ ^[0-9]+$ ]] || [ "$minutes" -lt 2 ]; then
  echo "usage: tools/soak.sh MINUTES [BUILD_FOLDER]  (MINUTES: a whole number, at least 2)" >&2
  exit 2
fi
program="$build/kestrova"
tone="$build/tools/kestrova_tone"
for f in "$program" "$tone"; do
  if [ ! -x "$f" ]; then
    echo "soak: $f is missing; build first (./test.sh, or cmake --build $build)" >&2
    exit 2
  fi
done

export SDL_VIDEODRIVER=offscreen SDL_AUDIODRIVER=dummy
# Levels of every world with several cars, so each restart loads other scenery and meshes.
levels="snow:2,jungle:4:1,desert:6:2,snow:8:3,jungle:9:4,desert:10:5"
sample_every=5
row_every=30
rss_percent=10
rss_extra_mb=16
fd_extra=8

work="$(mktemp -d)"
pid=""
cleanup() {
  if [ -n "$pid" ] && kill -0 "$pid" 2>/dev/null; then kill "$pid" 2>/dev/null || true; fi
  rm -rf "$work"
}
trap cleanup EXIT

data="$work/data"
mkdir -p "$work/tracks"
tracks=(first.wav second.mp3 third.wav)
"$tone" "$work/tracks/first.wav" 20 330
"$tone" "$work/tracks/second.mp3" 15 440
"$tone" "$work/tracks/third.wav" 12 550
cat >"$work/import.txt" <<EOF
frames 2
drop $work/tracks/first.wav
settle
drop $work/tracks/second.mp3
settle
drop $work/tracks/third.wav
settle
frames 2
expect text **/Item2/Name "third.wav"
expect music playing
EOF
if ! "$program" --data-dir "$data" --scenario "$work/import.txt" >"$work/import.log" 2>&1; then
  echo "soak: importing the tracks failed:" >&2
  tail -n 20 "$work/import.log" >&2
  exit 1
fi

seconds=$((minutes * 60))
"$program" --data-dir "$data" --autopilot "$levels" --autopilot-for "$seconds" --render --size 640x360 \
  >"$work/run.log" 2>&1 &
pid=$!
began=$(date +%s)

base_rss=0
base_fds=0
peak_rss=0
peak_fds=0
peak_rss_at=0
peak_fds_at=0
next_row=0
heard=""
printf 'soak: %d min of %s, drawn at 640x360 (default quality)\n' "$minutes" "$levels"
printf '%6s %8s %5s\n' "time" "RSS MB" "fds"
while kill -0 "$pid" 2>/dev/null; do
  now=$(($(date +%s) - began))
  rss_kb=$(awk '/^VmRSS:/ { print $2 }' "/proc/$pid/status" 2>/dev/null || true)
  # Each descriptor's target: their count, and which tracks the player streams from.
  find "/proc/$pid/fd" -mindepth 1 -maxdepth 1 -printf '%l\n' >"$work/fds" 2>/dev/null || true
  fds=$(wc -l <"$work/fds")
  for t in "${tracks[@]}"; do
    if grep -qxF "$data/$t" "$work/fds" && [[ " $heard " != *" $t "* ]]; then heard="$heard $t"; fi
  done
  if [ -n "$rss_kb" ] && [ "$fds" -gt 0 ]; then
    rss=$((rss_kb / 1024))
    if [ "$now" -le 60 ]; then
      [ "$rss" -gt "$base_rss" ] && base_rss=$rss
      [ "$fds" -gt "$base_fds" ] && base_fds=$fds
    else
      if [ "$rss" -gt "$peak_rss" ]; then peak_rss=$rss; peak_rss_at=$now; fi
      if [ "$fds" -gt "$peak_fds" ]; then peak_fds=$fds; peak_fds_at=$now; fi
    fi
    if [ "$now" -ge "$next_row" ]; then
      printf '%5ds %8d %5d\n' "$now" "$rss" "$fds"
      next_row=$((next_row + row_every))
    fi
  fi
  if [ "$now" -gt $((seconds + 120)) ]; then
    echo "soak: the game still runs two minutes after its time; stopping it" >&2
    kill "$pid" 2>/dev/null || true
  fi
  sleep "$sample_every"
done
status=0
wait "$pid" || status=$?
pid=""
ran=$(($(date +%s) - began))

levels_line=$(grep '^autopilot-for:' "$work/run.log" || echo 'autopilot-for: no summary')
rss_limit=$((base_rss + base_rss * rss_percent / 100 + rss_extra_mb))
fd_limit=$((base_fds + fd_extra))
echo "soak: ran ${ran} s; ${levels_line#autopilot-for: }; tracks seen streaming:${heard:- none}"
echo "soak: first minute: RSS ${base_rss} MB, ${base_fds} fds; after it: peak RSS ${peak_rss} MB at ${peak_rss_at} s" \
  "(limit ${rss_limit}), most fds ${peak_fds} at ${peak_fds_at} s (limit ${fd_limit})"

failed=0
if [ "$status" -ne 0 ]; then
  echo "soak: FAILED: the game exited with $status after ${ran} s; the end of its log:" >&2
  tail -n 30 "$work/run.log" >&2
  failed=1
elif [ "$ran" -lt $((seconds - sample_every)) ]; then
  echo "soak: FAILED: the game ended after ${ran} s of ${seconds}" >&2
  failed=1
fi
for t in "${tracks[@]}"; do
  if [[ " $heard " != *" $t "* ]]; then
    echo "soak: FAILED: the player never streamed $t" >&2
    failed=1
  fi
done
if [ "$peak_rss" -gt "$rss_limit" ]; then
  echo "soak: FAILED: memory grew from ${base_rss} MB to ${peak_rss} MB (limit ${rss_limit} MB)" >&2
  failed=1
fi
if [ "$peak_fds" -gt "$fd_limit" ]; then
  echo "soak: FAILED: open descriptors grew from ${base_fds} to ${peak_fds} (limit ${fd_limit})" >&2
  failed=1
fi
[ "$failed" -eq 0 ] && echo "soak: passed"
exit "$failed"
