#!/usr/bin/env bash
# The window game's real sound: build/zantor runs under Xvfb with SDL's file-writing audio
# driver, plays its tune in the title menu for a whole pass, and is ended with SIGTERM, as a
# desktop ends it. The captured audio is then measured against the changes the headless runner
# logs for the same menu: pitch, timing of every change, aliasing and level.
set -euo pipefail
build=$(cd "$1" && pwd)
source_dir=$(cd "$2" && pwd)
here="$source_dir/tests/scripts"

for tool in Xvfb /usr/bin/python3; do
  command -v "$tool" >/dev/null || { echo "needs $tool (make test-deps)"; exit 1; }
done
/usr/bin/python3 -c 'import numpy' || { echo "needs python3-numpy (make test-deps)"; exit 1; }

rate=48000
listen_s=12.5  # the tune's first pass is 205 ticks, 11.26 s

tmp=$(mktemp -d)
xvfb_pid=""
game_pid=""
cleanup() {
  [ -n "$game_pid" ] && kill "$game_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$tmp"
}
trap cleanup EXIT

# What the game writes to the speaker while it sits in the title menu, tick by tick.
echo "100000 Esc" >"$tmp/keys"
(cd "$build/run" && "$build/zantor-headless" --keys "$tmp/keys" --ticks 260 \
  --sound "$tmp/expected.log" >/dev/null)

# Xvfb picks a free display itself and names it on the descriptor given.
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp 3>"$tmp/display" 2>"$tmp/xvfb.err" &
xvfb_pid=$!
for _ in $(seq 100); do
  [ -s "$tmp/display" ] && break
  sleep 0.1
done
[ -s "$tmp/display" ] || { echo "Xvfb did not start"; cat "$tmp/xvfb.err"; exit 1; }
display=":$(head -n1 "$tmp/display")"

cd "$build/run"
DISPLAY=$display SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$tmp/capture.raw" \
  "$build/zantor" >"$tmp/game.out" 2>"$tmp/game.err" &
game_pid=$!
sleep "$listen_s"
kill -TERM "$game_pid"
status=0
wait "$game_pid" || status=$?
game_pid=""
if [ "$status" -ne 0 ]; then
  echo "the game ended with status $status"
  cat "$tmp/game.err"
  exit 1
fi

/usr/bin/python3 "$here/audio_capture_check.py" "$tmp/capture.raw" "$rate" "$tmp/expected.log"
