#!/usr/bin/env bash
# The window's size on a small screen; every way a player or the desktop ends the game in its
# window goes through the game's orderly shutdown, with status 0; with no display to open a
# window on, the game says so in one line and fails.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"

# A screen too small for three times 320 x 240: the window opens at the largest 4:3 size that
# fits with room for a title bar, larger than the next whole multiple down (640 x 480).
start_x 800x600
start_game
read -r w h < <(window_size | tr x ' ')
[ $((w * 3)) = $((h * 4)) ] && [ "$h" -le 570 ] && [ "$w" -gt 640 ] ||
  fail "on an 800 x 600 screen the window opened at ${w}x$h"
kill -TERM "$GAME_PID"
wait_game 5

for signal in TERM HUP INT; do
  start_game
  kill -s "$signal" "$GAME_PID"
  wait_game 5
  [ "$GAME_STATUS" = 0 ] || fail "SIG$signal ended the game with status $GAME_STATUS"
done

# Ctrl+C in the title menu; Esc while playing; N at the game-over prompt is the flow's own.
for way in "ctrl+c" "Return Return Escape"; do
  start_game
  # shellcheck disable=SC2086
  keys $way
  wait_game 5
  [ "$GAME_STATUS" = 0 ] || fail "$way ended the game with status $GAME_STATUS"
done

# Another program destroys the window: as the close button, however busy the window is,
# with no window manager and under one (which has the window in a frame of its own), in a
# window and fullscreen (where SDL, seeing it hidden, leaves fullscreen on a window that is
# gone). It went wrong now and then, so each is tried a few times.
# closed_from_outside HOW [OPTION...]: the game started with the options, five times.
closed_from_outside() {
  local round how=$1
  shift
  for round in 1 2 3 4 5; do
    (cd "$BUILD/run" && exec "$BUILD/zantor" "$@") 2>"$WORK/game.err" &
    GAME_PID=$!
    await_window
    focus "$WIN"
    # Only a window manager makes a fullscreen window the screen's size; without one SDL marks
    # it fullscreen all the same.
    if [ "${1:-}" = --fullscreen ] && [ -n "$WM_PID" ]; then
      await 2 test "$(window_size)" = 800x600 || fail "--fullscreen opened a window of $(window_size)"
    fi
    xdotool windowclose "$WIN"
    wait_game 5
    [ "$GAME_STATUS" = 0 ] || fail "destroying the window $how ended the game with status \
$GAME_STATUS: $(cat "$WORK/game.err")"
    [ ! -s "$WORK/game.err" ] || fail "destroying the window $how wrote: $(cat "$WORK/game.err")"
  done
  echo "destroying the window $how: status 0, five times"
}
closed_from_outside "with no window manager"
closed_from_outside "fullscreen with no window manager" --fullscreen

# The connection to the display is broken: a failure, said in one line.
start_game
xdotool windowkill "$WIN"
wait_game 5
[ "$GAME_STATUS" != 0 ] || fail "the lost display ended the game with status 0"
[ "$(cat "$WORK/game.err")" = "zantor: lost the connection to the display" ] ||
  fail "the lost display wrote: $(cat "$WORK/game.err")"

start_wm
closed_from_outside "under a window manager"
closed_from_outside "fullscreen under a window manager" --fullscreen
kill "$WM_PID"
wait "$WM_PID" 2>/dev/null || true
WM_PID=

# No display: unset, and named but not there.
for display in "" ":$(($(head -n1 "$WORK/display") + 1000))"; do
  status=0
  (cd "$BUILD/run" && DISPLAY=$display exec env -u WAYLAND_DISPLAY "$BUILD/zantor") \
    >"$WORK/out" 2>"$WORK/err" || status=$?
  [ "$status" != 0 ] || fail "with DISPLAY='$display' the game ended with status 0"
  [ "$(wc -l <"$WORK/err")" = 1 ] || fail "with DISPLAY='$display' stderr has: $(cat "$WORK/err")"
  grep -q '^zantor: cannot open a window' "$WORK/err" ||
    fail "with DISPLAY='$display' stderr says: $(cat "$WORK/err")"
  echo "DISPLAY='$display': status $status, $(cat "$WORK/err")"
done
echo "PASS"
