# Sourced by the audio tests: an X server of their own, the window game on it with SDL's
# file-writing audio driver, and the headless runner's log of what the title menu sounds.
# Usage: source audio_lib.sh BUILD_DIR SOURCE_DIR
set -euo pipefail

BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
STOP_PIDS_OF="GAME_PID"
source "$SOURCE/tests/support/x_lib.sh"
CHECK=(/usr/bin/python3 "$SOURCE/tests/audio/audio_capture_check.py")
RATE=48000  # what the window backend asks of the device
GAME_PID=

for tool in Xvfb xdotool /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (bash scripts/deps.sh test)"; exit 1; }
done
/usr/bin/python3 -c 'import numpy' || { echo "needs python3-numpy (bash scripts/deps.sh test)"; exit 1; }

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
