#!/usr/bin/env bash
# zantor.exe on a screen scaled to 150 % (144 DPI, set in the prefix as Windows' display
# settings set it): DPI-aware, it opens in the screen's own pixels at the whole multiple of
# 320 x 240 next below the 4.5 times that would look as large as 960 x 720 does at 100 %
# (four times, 1280 x 960), and shows the runner's title menu there.
source "$(dirname "$0")/wine_lib.sh" "$1" "$2"

SEED=946728006
start_x 1280x1024
wine_boot
wine reg add 'HKCU\Control Panel\Desktop' /v LogPixels /t REG_DWORD /d 144 /f >/dev/null 2>&1 ||
  fail "cannot set the prefix's DPI"
wineserver -w
frame title "" --time $SEED
wine_game "$ZIPPED" ZANTOR_TIME=$SEED SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$(windows_path "$WORK/sound.raw")"
sleep 1
[ "$(window_size)" = 1280x960 ] || fail "at 144 DPI the window opened at $(window_size), not 1280x960"
capture title
shows title
"${TOOL[@]}" close "$WIN"
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "closing the window ended the game with status $GAME_STATUS"
echo "PASS"
