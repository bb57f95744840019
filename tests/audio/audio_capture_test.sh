#!/usr/bin/env bash
# The window game's real sound: build/zantor runs under Xvfb with SDL's file-writing audio
# driver, plays its tune in the title menu for a whole pass, and is ended with SIGTERM. The
# captured audio is measured against the changes the headless runner logs for the same menu:
# pitch, the timing of every change, aliasing and level.
source "$(dirname "$0")/../support/audio_lib.sh" "$1" "$2"

start_x
menu_log "$WORK/menu.log"
start_game "$BUILD/run" "$WORK/capture.raw"
sleep 12.5  # the tune's first pass is 205 ticks, 11.26 s
stop_game
"${CHECK[@]}" tune "$WORK/capture.raw" "$RATE" "$WORK/menu.log"
