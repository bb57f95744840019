#!/usr/bin/env bash
# The window's picture as a player sees it on a desktop: the frame memory at 4:3 in black
# bars, exact in colour and crisp at every window size, fullscreen and back with Alt+Enter;
# without a back buffer the drawing shows as it is done; the window manager's close button
# ends the game with status 0. A key held down repeats at the system's pace. Without its
# picture file the game names it on standard error and plays on as the runner does.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"

start_x 1920x1200
start_wm
start_game ZANTOR_STEP_LOG="$WORK/steps.log"
[ "$(window_size)" = 960x720 ] || fail "the window opened at $(window_size), not 960x720"
# The path told (ZANTOR_VIDEO, as the test's GPU run sets it) serves; untold, Xvfb's OpenGL, a
# rasteriser in software, is passed over for the CPU scaler.
path=$(sed -n 's/^video //p' "$WORK/steps.log")
[ "$path" = "${ZANTOR_VIDEO:-cpu}" ] || fail "the picture is scaled on '$path', not ${ZANTOR_VIDEO:-cpu}"
frame title ""

# Window sizes: three times across (the default), twice across, wider than 4:3, taller than
# 4:3, odd sizes with every pixel's edges falling between window pixels, and one below the
# smallest the window allows (320 x 240).
for size in 960x720 640x480 1000x650 700x900 853x611 331x257 200x100:320x240; do
  asked=${size%%:*}
  expected=${size##*:}
  xdotool windowsize --sync "$WIN" "${asked%x*}" "${asked#*x}" || true
  sleep 0.3
  [ "$(window_size)" = "$expected" ] || fail "asked for $asked, the window is $(window_size)"
  capture "title-$asked"
  cp "$WORK/title-frame.png" "$WORK/title-$asked-frame.png"
  shows "title-$asked"
done

# Fullscreen on this 1920 x 1200 screen: a picture of 1600 x 1200, five by six times each
# pixel, with bars left and right; Alt+Enter again gives back the window as it was.
keys alt+Return
sleep 0.5
[ "$(window_size)" = 1920x1200 ] || fail "Alt+Enter gave $(window_size), not the screen"
capture full
cp "$WORK/title-frame.png" "$WORK/full-frame.png"
shows full
keys Down
capture full-exit
frame full-exit "wait Down\n"
shows full-exit
keys alt+Return
sleep 0.5
[ "$(window_size)" = 320x240 ] || fail "Alt+Enter back gave $(window_size), not 320x240"

# Down held for a second and a half: the press, then after the system's delay its repeats,
# each of which moves the selection as a press would.
xdotool keydown Down
sleep 1.5
xdotool keyup Down
sleep 0.3
capture held
read -r downs delay < <(awk '$1 == "key" { n++; t[n] = $2 }
  END { print n, (t[3] - t[2]) / 1e6 }' "$WORK/steps.log")
echo "Down held: $((downs - 1)) keys, the first repeat $delay ms after the press"
[ "$downs" -ge 11 ] || fail "a held key gave $((downs - 1)) keys"
awk -v d="$delay" 'BEGIN { exit !(d >= 200) }' || fail "the first repeat came after $delay ms"
frame held "$(for _ in $(seq "$downs"); do printf 'wait Down\\n'; done)"
shows held

"${TOOL[@]}" wm-close "$WIN"
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "the close button ended the game with status $GAME_STATUS"

# Without a back buffer the game draws straight into the frame memory and presents nothing;
# the window shows it all the same, menu moves included.
start_game ZANTOR_NO_ALLOC=1
capture bare
frame bare "" --no-alloc
shows bare
keys Down
capture bare-exit
frame bare-exit "wait Down\n" --no-alloc
shows bare-exit
keys Return
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "EXIT ended the game with status $GAME_STATUS"

# Started from a folder without BIN/BG.PCX the game says which file it could not read, once,
# and plays on without its picture, as the runner does there.
mkdir "$WORK/elsewhere"
(cd "$WORK/elsewhere" && exec "$BUILD/zantor") 2>"$WORK/game.err" &
GAME_PID=$!
await_window
focus "$WIN"
keys Down
capture elsewhere
printf 'wait Down\n' >"$WORK/elsewhere.keys"
"$BUILD/zantor-headless" --dir "$WORK/elsewhere" --keys "$WORK/elsewhere.keys" \
  --screen "$WORK/elsewhere-frame.png" >/dev/null 2>&1
shows elsewhere
keys Return
wait_game 5
[ "$(cat "$WORK/game.err")" = "zantor: cannot read $WORK/elsewhere/BIN/BG.PCX: No such file or directory" ] ||
  fail "without its picture the game said: $(cat "$WORK/game.err")"
echo "PASS"
