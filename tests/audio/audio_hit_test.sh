#!/usr/bin/env bash
# The hit's 200 Hz in the window game's real sound. The game runs under Xvfb in a folder whose
# sprite sheet is solid, so falling enemies hit the standing player; it is started on HARD with
# the keys a player presses, and its sound captured with SDL's file-writing audio driver. Every
# hit heard must sound 1193182 / 5965 Hz and give way to the tune on a tick. The clock seeds
# the enemies, so a game may pass without a hit; it is played again, three times at most.
source "$(dirname "$0")/../support/audio_lib.sh" "$1" "$2"

# A sheet of colour 9 everywhere: every sprite solid.
mkdir -p "$WORK/game/BIN"
/usr/bin/python3 - "$WORK/game/BIN/BG.PCX" <<'PY'
import sys
row = bytes([0xFF, 9] * 5 + [0xC5, 9])  # 5 runs of 63 and one of 5: 320 pixels
open(sys.argv[1], "wb").write(bytes(128) + row * 200)
PY

start_x
menu_log "$WORK/menu.log"
for attempt in 1 2 3; do
  rm -f "$WORK/hit.raw"
  start_game "$WORK/game" "$WORK/hit.raw"
  win=
  for _ in $(seq 100); do
    win=$(xdotool search --name '^ZANTOR$' 2>/dev/null | head -n1) || true
    [ -n "$win" ] && break
    sleep 0.05
  done
  [ -n "$win" ] || fail "no window appeared"
  # The ticks are placed by the tune's change at tick 16 (0.88 s): the keys come after it.
  sleep 1.2
  xdotool windowfocus --sync "$win"
  xdotool key --delay 60 Return Up Return
  sleep 9
  stop_game
  status=0
  "${CHECK[@]}" hits "$WORK/hit.raw" "$RATE" "$WORK/menu.log" || status=$?
  [ "$status" -eq 3 ] || exit "$status"
  echo "attempt $attempt: no hit in this game"
done
fail "no hit in three games"
