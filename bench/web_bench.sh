#!/usr/bin/env bash
# The page against the window game and against a minimal page, in one run: the size of the
# page, the time from loading (or starting) to the first picture, and the CPU share while a game
# plays (all of Chromium's processes for the page, headless; the window game on Xvfb with its
# sound to a file). The minimal page (web_minimal.html) only puts a 320 x 200 picture on a
# canvas 18.2 times a second with a tone sounding; it and the page are measured ROUNDS times
# each, alternating, each in a fresh Chromium, for SECONDS each. With "webgl" after them, each
# engine's rounds measure the minimal page showing its pictures through WebGL too.
# Usage: bash bench/web_bench.sh [BUILD_DIR] [SECONDS] [ROUNDS] [webgl]   (default build, 15, 4)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/window_lib.sh" "${1:-$here/../build}" "$here/.."
seconds=${2:-15}
rounds=${3:-4}
webgl=${4:-}
SEED=946728391 # the untouched game lasts 64 seconds
chromium=$(command -v chromium || true)
[ -n "$chromium" ] || fail "needs chromium (bash scripts/deps.sh test)"
source "$here/../tests/web/web_lib.sh"
web_ready "$here/.." "$BUILD"

echo "Loading the page 5 times, then playing for $seconds s in a 960 x 720 page beside the" \
  "minimal page, $rounds times each..."
node "$here/web_page.mjs" "$BUILD" "$chromium" "$seconds" "$SEED" 5 "$rounds" >"$WORK/page.txt"
page() { sed -n "s/^$1 //p" "$WORK/page.txt"; }

echo "Playing for $seconds s in a 960 x 720 window on Xvfb..."
start_x 1280x1024
start_game ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$WORK/window.log" SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$WORK/window.raw"
keys Return Return
sleep 0.5
cpu0=$(cpu_ticks)
t0=$(date +%s%N)
sleep "$seconds"
cpu1=$(cpu_ticks)
t1=$(date +%s%N)
kill -TERM "$GAME_PID"
wait_game 5
window_cpu=$(awk -v c=$((cpu1 - cpu0)) -v hz="$(getconf CLK_TCK)" -v w=$((t1 - t0)) \
  'BEGIN { printf "%.2f", 100 * c / hz / (w / 1e9) }')
window_first=$(awk '$1 == "show" { printf "%.0f", $2 / 1e6; exit }' "$WORK/window.log")
size=$(stat -c %s "$BUILD/web/zantor.html")

echo
printf '%-34s %12s %12s\n' "" "page" "window"
printf '%-34s %9s KB %12s\n' "size (goal under 250 KB)" "$((size / 1024))" "-"
printf '%-34s %9s ms %9s ms\n' "first frame (goal within 150 ms)" "$(page first_frame_ms)" \
  "$window_first"
printf '%-34s %10s %% %10s %%\n' "CPU playing, of one core (goal 5)" "$(page cpu_percent)" \
  "$window_cpu"
printf '%-34s %12s\n' "page steps per second (18.21)" "$(page steps_per_second)"
echo
printf '%-34s %10s %%\n' "minimal page's CPU, of one core" "$(page minimal_cpu_percent)"
printf '%-34s %12s\n' "page / minimal page (goal 0.8)" "$(page cpu_ratio)"

# The page against the minimal page in each browser engine, as the page's tests drive them:
# Chromium and Firefox headless, WebKitGTK's MiniBrowser on the X server above; each plays
# into a PulseAudio null sink of its own (tests/support/pulse_lib.sh). The minimal page is
# measured without its pictures too: what it costs beyond that is what the browser's showing
# 18.2 pictures a second costs, which the page pays as well.
source "$here/../tests/support/pulse_lib.sh"
start_pulse || fail "$PULSE_WHY"
echo
echo "The page and the minimal page in each engine, $rounds rounds of $seconds s, alternating:"
# value NAME: the figure NAME of the engine's run.
value() { sed -n "s/^$1 //p" "$WORK/$engine.txt"; }
for engine in chromium firefox webkit; do
  case $engine in
    chromium) executable=$chromium ;;
    firefox) executable=$(command -v firefox-esr || true) ;;
    webkit) executable=$(command -v WebKitWebDriver || true) ;;
  esac
  if [ -z "$executable" ]; then
    printf '%-10s not installed (bash scripts/deps.sh test)\n' "$engine"
    continue
  fi
  mkdir -p "$WORK/home-$engine"
  HOME=$WORK/home-$engine node "$here/web_engines.mjs" "$BUILD" "$engine" "$executable" "$seconds" \
    "$SEED" "$rounds" "$webgl" >"$WORK/$engine.txt"
  printf '%-10s page %6s %%, minimal page %6s %% (%s %% without its pictures),' "$engine" \
    "$(value cpu_percent)" "$(value minimal_cpu_percent)" "$(value bare_cpu_percent)"
  [ "$webgl" != webgl ] || printf ' through WebGL %s %%,' "$(value webgl_cpu_percent)"
  printf ' page / minimal page %s (goal 0.8), rounds %s\n' "$(value cpu_ratio)" \
    "$(value round_ratios)"
done
