#!/usr/bin/env bash
# What the window game costs and how well it keeps the tick, in one run: the CPU share of a
# game in the window (sleeping until the next tick or event) against the same loop spinning
# as on the PC, the steps per second against 1193182 / 65536, how late each step starts after
# its tick, and how many game steps a second the headless runner makes.
# Usage: bash bench/window_bench.sh [BUILD_DIR] [SECONDS]   (default build, 60 seconds)
# Runs under an X server of its own (Xvfb, as the window tests), sound to a file.
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/window_lib.sh" "${1:-$here/../build}" "$here/.."
seconds=${2:-60}
spin_seconds=10

# With the clock at this second the untouched game lasts 1166 ticks (64 seconds).
SEED=946728391

# play NAME SECONDS [VAR=VALUE...]: starts a game, lets it play, and gives its CPU share in
# per cent of one core; the step log is $WORK/NAME.log.
play() {
  local name=$1 span=$2
  shift 2
  start_game ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$WORK/$name.log" SDL_AUDIODRIVER=disk \
    SDL_DISKAUDIOFILE="$WORK/$name.raw" "$@"
  keys Return Return
  cpu_share "$span" >"$WORK/$name.cpu"
  kill -TERM "$GAME_PID"
  wait_game 5
}

start_x 1280x1024
echo "Playing for $seconds s, then $spin_seconds s spinning, in a 960 x 720 window on Xvfb..."
play sleeping "$seconds"
play spinning "$spin_seconds" ZANTOR_SPIN=1

"${TOOL[@]}" pacing "$WORK/sleeping.log" "$seconds" >"$WORK/sleeping.pacing"
"${TOOL[@]}" pacing "$WORK/spinning.log" "$spin_seconds" >"$WORK/spinning.pacing"
figure() { sed -n "s/^$2 //p" "$WORK/$1.pacing"; }

# The headless runner: games one after another (Enter, Enter, and Y at each prompt), as fast
# as it goes; nearly every tick is a step, since the keys come as soon as the game waits.
for _ in $(seq 2000); do printf 'wait Enter\nwait Enter\nwait y\n'; done >"$WORK/replay.keys"
ticks=200000
t0=$(date +%s%N)
"$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$WORK/replay.keys" --ticks $ticks >/dev/null
t1=$(date +%s%N)
headless_rate=$(awk -v n=$ticks -v w=$((t1 - t0)) 'BEGIN { printf "%.0f", n / (w / 1e9) }')

sleeping=$(cat "$WORK/sleeping.cpu")
spinning=$(cat "$WORK/spinning.cpu")
rate=$(figure sleeping steps_per_second)
echo
echo "CPU, user + system over wall time, sound included:"
echo "  window game            $sleeping % of one core"
echo "  spinning variant       $spinning % of one core"
awk -v a="$sleeping" -v b="$spinning" 'BEGIN { if (a > 0) printf "  ratio                  1 : %.0f\n", b / a }'
echo "Steps over $seconds s: $(figure sleeping steps)"
echo "  steps per second       $rate (1193182 / 65536 = 18.20648)"
echo "  ratio                  $(figure sleeping rate_ratio)"
echo "Step start after its tick (window game; spinning variant):"
for p in p50 p99 max; do
  printf '  %-22s %s ms; %s ms\n' "$p" "$(figure sleeping "late_${p}_ms")" \
    "$(figure spinning "late_${p}_ms")"
done
echo "Step copied to picture shown, longest: $(figure sleeping step_to_show_ms_max) ms;" \
  "$(figure spinning step_to_show_ms_max) ms spinning"
echo "Headless runner: $headless_rate game steps a second," \
  "$(awk -v r="$headless_rate" 'BEGIN { printf "%.0f", r / (1193182 / 65536) }') times real time"
