#!/usr/bin/env bash
# What zantor.exe costs in Wine and how well it keeps the tick, in one run: the CPU share of the
# game's process while a game plays (sleeping on the waitable timer until the next tick or
# event) against the same loop spinning, the steps per second against 1193182 / 65536, and how
# late each step starts after its tick. Wine's own server is not counted.
# Usage: bash bench/windows_bench.sh [BUILD_DIR] [SECONDS]   (default build, 60 seconds)
# Runs the zip of make windows under Xvfb with a Wine prefix of its own, sound to a file; says
# so and does nothing where Wine or the Windows build is missing.
here=$(cd "$(dirname "$0")" && pwd)
build=${1:-$here/../build}
seconds=${2:-60}
spin_seconds=10
# wine_lib exits 77 where it cannot run; here that is no failure.
(source "$here/../tests/windows/wine_lib.sh" "$build" "$here/.." >/dev/null; exit 0) ||
  { [ $? = 77 ] && { echo "windows_bench: skipped (no Wine or no make windows)"; exit 0; }; }
source "$here/../tests/windows/wine_lib.sh" "$build" "$here/.."

SEED=946728391  # the untouched game lasts 64 seconds

# play NAME SECONDS [VAR=VALUE...]: a game in Wine and its CPU share in per cent of one core;
# the step log is $WORK/NAME.log.
play() {
  local name=$1 span=$2
  shift 2
  wine_game "$ZIPPED" ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$(windows_path "$WORK/$name.log")" \
    SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$WORK/$name.raw")" "$@"
  keys Return Return
  [ "$(cat "/proc/$GAME_PID/comm")" = zantor.exe ] || fail "process $GAME_PID is not the game"
  cpu_share "$span" >"$WORK/$name.cpu"
  "${TOOL[@]}" close "$WIN"
  wait_game 10
}

start_x 1280x1024
wine_boot
echo "Playing zantor.exe in Wine for $seconds s, then $spin_seconds s spinning, on Xvfb..."
play sleeping "$seconds"
play spinning "$spin_seconds" ZANTOR_SPIN=1
"${TOOL[@]}" pacing "$WORK/sleeping.log" "$seconds" >"$WORK/sleeping.pacing"
figure() { sed -n "s/^$1 //p" "$WORK/sleeping.pacing"; }

sleeping=$(cat "$WORK/sleeping.cpu")
spinning=$(cat "$WORK/spinning.cpu")
echo
echo "CPU of the game's process, user + system over wall time, sound included:"
echo "  zantor.exe in Wine     $sleeping % of one core"
echo "  spinning variant       $spinning % of one core"
awk -v s="$sleeping" -v p="$spinning" 'BEGIN { if (s > 0) printf "  ratio                  1 : %.0f\n", p / s }'
echo "Steps: $(figure steps_per_second) a second against $(awk 'BEGIN { printf "%.5f", 1193182 / 65536 }')" \
  "(ratio $(figure rate_ratio)); a step starts $(figure late_p50_ms) ms after its tick (p50)," \
  "p99 $(figure late_p99_ms) ms"
