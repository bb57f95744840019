#!/usr/bin/env bash
# zantor.exe's sound in Wine, through SDL's audio with its file-writing driver: a whole pass of
# the tune in the title menu, measured against the changes the headless runner logs for the
# same menu (pitch, the timing of every change, aliasing and level), as on Linux.
source "$(dirname "$0")/wine_lib.sh" "$1" "$2"

start_x
wine_boot
menu_log "$WORK/menu.log"
wine_game "$ZIPPED" SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$WORK/capture.raw")"
sleep 12.5  # the tune's first pass is 205 ticks, 11.26 s
"${TOOL[@]}" close "$WIN"
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "closing the window ended the game with status $GAME_STATUS"
/usr/bin/python3 "$SOURCE/tests/audio/audio_capture_check.py" tune "$WORK/capture.raw" 48000 \
  "$WORK/menu.log"
echo "PASS"
