#!/usr/bin/env bash
# The slowest PC the game keeps pace on: the DOS pace test's game (tests/dos/pace_test.sh: HARD,
# large enemies, the player going left and right for 452 ticks) played by the game's test build
# in DOSBox at a range of cycles settings (every 25 from 900 to 1500, then 2000, 2500 and 3000),
# ten sessions side by side. For each it prints the
# overruns (a step, or the game's start, still running when the next tick came) and whether the
# field at the end is the runner's, then the lowest setting from which on no step overruns.
# Usage: bash bench/dos_pace_bench.sh [BUILD_DIR]   (default build; about two minutes)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
if ! command -v dosbox >/dev/null || [ ! -f "$build/dos/probe/ZANTOR.EXE" ]; then
  echo "SKIP: needs dosbox and $build/dos/probe/ZANTOR.EXE (make dos)"
  exit 0
fi
source "$here/../tests/dos/dos_lib.sh" "$build" "$here/.."
source "$here/../tests/dos/pace_lib.sh"

settings=($(seq 900 25 1500) 2000 2500 3000)
for ((i = 0; i < ${#settings[@]}; i += 10)); do
  for c in "${settings[@]:i:10}"; do pace_start "c$c" "$c"; done
  dos_wait_all
done
"$BUILD/zantor-headless" --dir "$BUILD/run" --font "$WORK/c3000/FONT.BIN" --keys "$PACE_KEYS" \
  --ticks "$(pace_ticks)" --screen-raw "$WORK/runner.raw" >/dev/null

echo "cycles  overruns  steps  the field at the end"
lowest=
for c in "${settings[@]}"; do
  read -r steps _ _ _ overruns < <(pace_counts "c$c")
  field="the runner's"
  cmp -s "$WORK/c$c/STOP.RAW" "$WORK/runner.raw" ||
    field="$({ cmp -l "$WORK/c$c/STOP.RAW" "$WORK/runner.raw" || true; } | wc -l) pixels differ"
  printf '%6d  %8d  %5d  %s\n' "$c" "$overruns" "$steps" "$field"
  if [ "$overruns" -eq 0 ]; then
    [ -n "$lowest" ] || lowest=$c
  else
    lowest=
  fi
done
if [ -n "$lowest" ]; then
  awk -v c="$lowest" 'BEGIN { printf "no step overruns from cycles=fixed %d on (a tick holds %.0f cycles there); DOSBox'"'"'s default 3000 is %.2f times that\n", c, c * 65536000 / 1193182, 3000 / c }'
else
  echo "steps overrun even at 3000 cycles"
fi
