#!/usr/bin/env bash
# Fullscreen fills the screen and centres the picture in it with a window manager and without
# one (where nobody answers the window's request and it once stayed at its size, the picture
# cropped), whether entered with Alt+Enter or kept from the last start; leaving it gives the
# window back its own size, and that size, never the screen's, is what the settings keep.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"
SCREEN=1280x1024

# screen_shows NAME: the whole screen, captured, is the title menu's picture in black bars.
screen_shows() {
  import -window root "$WORK/$1.png"
  cp "$WORK/title-frame.png" "$WORK/$1-frame.png"
  shows "$1"
}
exit_game() { # EXIT in the title menu
  keys Down Return
  wait_game 5
  [ "$GAME_STATUS" = 0 ] || fail "$1: EXIT ended the game with status $GAME_STATUS"
}
kept() { sed -n "s/^$1 = //p" "$XDG_CONFIG_HOME/zantor/zantor.conf"; }

frame title ""
for manager in none openbox; do
  export XDG_CONFIG_HOME=$WORK/config-$manager
  start_x "$SCREEN"
  [ "$manager" = openbox ] && start_wm

  # Alt+Enter from a window and back.
  start_game
  [ "$(window_size)" = 960x720 ] || fail "$manager: the window opened at $(window_size)"
  keys alt+Return
  await 5 test "$(window_size)" = "$SCREEN" ||
    fail "$manager: Alt+Enter gave a window of $(window_size), not the screen's $SCREEN"
  sleep 0.3
  screen_shows "$manager-full"
  keys alt+Return
  await 5 test "$(window_size)" = 960x720 ||
    fail "$manager: leaving fullscreen gave $(window_size), not 960x720"
  exit_game "$manager"
  [ "$(kept window)" = 960x720 ] && [ "$(kept fullscreen)" = no ] ||
    fail "$manager: the settings kept: $(cat "$XDG_CONFIG_HOME/zantor/zantor.conf")"

  # Fullscreen kept from the last start, at a window size of its own.
  printf 'fullscreen = yes\nwindow = 640x480\n' >"$XDG_CONFIG_HOME/zantor/zantor.conf"
  start_game
  await 5 test "$(window_size)" = "$SCREEN" ||
    fail "$manager: started fullscreen, the window is $(window_size)"
  sleep 0.3
  screen_shows "$manager-start"
  keys alt+Return
  await 5 test "$(window_size)" = 640x480 ||
    fail "$manager: leaving the kept fullscreen gave $(window_size), not 640x480"
  sleep 0.3
  capture "$manager-back"
  cp "$WORK/title-frame.png" "$WORK/$manager-back-frame.png"
  shows "$manager-back"
  exit_game "$manager"
  [ "$(kept window)" = 640x480 ] && [ "$(kept fullscreen)" = no ] ||
    fail "$manager: the settings kept: $(cat "$XDG_CONFIG_HOME/zantor/zantor.conf")"

  stop_x
done
echo "PASS"
