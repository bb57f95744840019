# Sourced by the audio tests: an X server of their own, the window game on it with SDL's
# file-writing audio driver, and the headless runner's log of what the title menu sounds.
# Usage: source audio_lib.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
CHECK=(/usr/bin/python3 "$SOURCE/tests/scripts/audio_capture_check.py")
RATE=48000  # what the window backend asks of the device
WORK=$(mktemp -d)
XVFB_PID=
GAME_PID=

for tool in Xvfb xdotool /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (bash scripts/deps.sh test)"; exit 1; }
done
/usr/bin/python3 -c 'import numpy' || { echo "needs python3-numpy (bash scripts/deps.sh test)"; exit 1; }

cleanup() {
  for pid in $GAME_PID $XVFB_PID; do kill "$pid" 2>/dev/null || true; done
  wait 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT

fail() {
  echo "FAIL: $*" >&2
  exit 1
}

# A virtual screen; Xvfb picks a free display itself and names it on the descriptor given.
start_x() {
  exec 3>"$WORK/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp >"$WORK/xvfb.log" 2>&1 &
  XVFB_PID=$!
  exec 3>&-
  for _ in $(seq 100); do
    [ -s "$WORK/display" ] && break
    sleep 0.05
  done
  [ -s "$WORK/display" ] || fail "Xvfb did not start: $(cat "$WORK/xvfb.log")"
  export DISPLAY=":$(head -n1 "$WORK/display")"
}

# menu_log FILE: what the game writes to the speaker in its title menu, for 260 ticks. A key
# due long after that keeps it waiting there tick by tick.
menu_log() {
  echo "100000 Esc" >"$WORK/menu.keys"
  (cd "$BUILD/run" && "$BUILD/zantor-headless" --keys "$WORK/menu.keys" --ticks 260 \
    --sound "$1" >/dev/null)
}

# start_game DIR CAPTURE: the window game, started in DIR, its sound written to CAPTURE.
start_game() {
  (cd "$1" && exec env SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$2" "$BUILD/zantor") \
    >"$WORK/game.out" 2>"$WORK/game.err" &
  GAME_PID=$!
}

# stop_game: SIGTERM, as a desktop ends a program; the game must end through its orderly way.
stop_game() {
  kill -TERM "$GAME_PID"
  local status=0
  wait "$GAME_PID" || status=$?
  GAME_PID=
  [ "$status" -eq 0 ] || fail "the game ended with status $status: $(cat "$WORK/game.err")"
}
