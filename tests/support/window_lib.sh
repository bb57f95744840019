# Sourced by the window tests: an X server of their own, the game in a window on it, the keys
# a player presses, captures of what the window shows, and the headless runner's frame for the
# same keys. Usage: source window_lib.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
STOP_PIDS_OF="GAME_PID DECOY_PID WM_PID"
source "$SOURCE/tests/support/x_lib.sh"
TOOL=(/usr/bin/python3 "$SOURCE/tests/sdl/window_tool.py")
GAME_PID=
DECOY_PID=
WM_PID=

for tool in Xvfb xdotool import; do
  command -v "$tool" >/dev/null || { echo "needs $tool (bash scripts/deps.sh test)"; exit 1; }
done

# start_game [VAR=VALUE...]: the game from build/run, as `make run` starts it; sets WIN to its
# window and gives it the keyboard focus.
start_game() {
  (cd "$BUILD/run" && exec env "$@" "$BUILD/zantor") 2>"$WORK/game.err" &
  GAME_PID=$!
  await_window
  focus "$WIN"
}

# await [SECONDS] CONDITION...: runs CONDITION every 50 ms until it holds (true) or SECONDS, 5
# unless told, have passed (false).
await() {
  local tries=100
  if [[ $1 =~ ^[0-9]+$ ]]; then
    tries=$(($1 * 20))
    shift
  fi
  while [ "$tries" -gt 0 ]; do
    "$@" && return 0
    sleep 0.05
    tries=$((tries - 1))
  done
  return 1
}

# lines WORD: how many lines of the step log $LOG begin with WORD.
lines() { grep -c "^$1 " "$LOG" || true; }
# has WORD N: the step log has at least N lines of WORD.
has() { [ "$(lines "$1")" -ge "$2" ]; }
# tune_at T: the title menu's tune has reached its tick T (counted from the program's first
# write to the speaker, its tick 0). The tune's fourth note runs from tick 24 to 32.
tune_at() {
  awk -v t="$1" '$1 == "sound" { if (!s) s = $3 + 1; if ($3 >= s - 1 + t) found = 1 }
    END { exit !found }' "$LOG"
}

# await_window: waits for the window of the game started as GAME_PID and sets WIN to it.
await_window() {
  WIN=
  for _ in $(seq 100); do
    WIN=$(xdotool search --name '^ZANTOR$' 2>/dev/null | head -n1) || true
    [ -n "$WIN" ] && return
    kill -0 "$GAME_PID" 2>/dev/null || fail "the game ended at start: $(cat "$WORK/game.err")"
    sleep 0.05
  done
  fail "no window appeared"
}

focus() {
  xdotool windowfocus --sync "$1"
  sleep 0.2
}

# keys KEY...: pressed one after another, as a player types them.
keys() {
  xdotool key --delay 60 "$@"
  sleep 0.3
}

# capture NAME: what the window shows now, into $WORK/NAME.png.
capture() {
  import -window "$WIN" "$WORK/$1.png"
}

# frame NAME SCRIPT [OPTION...]: the headless runner's frame memory for the key script
# (one event a line), as a PNG in $WORK/NAME-frame.png.
frame() {
  local name=$1 script=$2
  shift 2
  printf '%b' "$script" >"$WORK/$name.keys"
  "$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$WORK/$name.keys" \
    --screen "$WORK/$name-frame.png" "$@" >"$WORK/$name.headless"
}

# shows NAME: the capture NAME matches the frame NAME.
shows() {
  "${TOOL[@]}" picture "$WORK/$1.png" "$WORK/$1-frame.png" || fail "the window does not show $1"
}

# wait_game SECONDS: waits for the game to end and sets GAME_STATUS to its exit status.
wait_game() {
  local tries=$(($1 * 20))
  while kill -0 "$GAME_PID" 2>/dev/null && [ "$tries" -gt 0 ]; do
    sleep 0.05
    tries=$((tries - 1))
  done
  if kill -0 "$GAME_PID" 2>/dev/null; then
    # A game that hangs may take no signal but this one; the test ends rather than waits.
    kill -KILL "$GAME_PID" 2>/dev/null || true
    fail "the game did not end (killed it)"
  fi
  GAME_STATUS=0
  wait "$GAME_PID" || GAME_STATUS=$?
  GAME_PID=
}

# cpu_ticks: user + system time of the game so far, in clock ticks (all its threads).
cpu_ticks() {
  awk '{print $14 + $15}' "/proc/$GAME_PID/stat"
}

# cpu_share SECONDS: lets the game run that long and prints its CPU share meanwhile, user +
# system over wall time, in per cent of one core.
cpu_share() {
  local cpu0 t0 cpu1 t1
  cpu0=$(cpu_ticks)
  t0=$(date +%s%N)
  sleep "$1"
  cpu1=$(cpu_ticks)
  t1=$(date +%s%N)
  awk -v c=$((cpu1 - cpu0)) -v hz="$(getconf CLK_TCK)" -v w=$((t1 - t0)) \
    'BEGIN { printf "%.3f", 100 * c / hz / (w / 1e9) }'
}

# start_wm: a window manager on the X server, for what only a window manager does (fullscreen,
# its close button, size limits).
start_wm() {
  command -v openbox >/dev/null || { echo "needs openbox (bash scripts/deps.sh test)"; exit 1; }
  openbox --sm-disable >"$WORK/wm.log" 2>&1 &
  WM_PID=$!
  for _ in $(seq 100); do
    xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && return 0
    sleep 0.05
  done
  fail "the window manager did not start: $(cat "$WORK/wm.log")"
}

# window_size: the window's inner size, as WIDTHxHEIGHT.
window_size() {
  xwininfo -id "$WIN" | awk '/Width:/ { w = $2 } /Height:/ { h = $2 } END { print w "x" h }'
}
