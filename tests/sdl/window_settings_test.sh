#!/usr/bin/env bash
# The window game's command line and the settings it keeps, as a player meets them: --help
# and --version say what they should without a display; fullscreen chosen with Alt+Enter, the
# window's size and the volume are there at the next start, and an option on the command line
# wins for its run without being saved; a settings file that cannot be used is named in one
# line and the game plays on; F9 shows the volume in the title for a moment and is no key of
# the game's.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"
CONF=$XDG_CONFIG_HOME/zantor/zantor.conf

# ---- The command line, no display needed ----
out=$(env -u DISPLAY "$BUILD/zantor" --help) || fail "--help ended with status $?"
for text in "--fullscreen" "--window" "--volume N" "--replay FILE" "F8 " "F9, F10" "Pause" \
  "PrintScreen" "Alt+Enter" "  $CONF" "ZANTOR_RECORD=FILE" "ZANTOR_TIME=S" "ZANTOR_STEP_LOG=FILE"; do
  grep -qF -- "$text" <<<"$out" || fail "--help does not mention '$text':"$'\n'"$out"
done
version=$(sed -n 's/^project(zantor VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")
[ "$(env -u DISPLAY "$BUILD/zantor" --version)" = "zantor $version" ] ||
  fail "--version says $(env -u DISPLAY "$BUILD/zantor" --version), not zantor $version"
for bad in "--volume 101" "--volume" "--volume=x" "--fullscreen=yes" "--bogus" "extra"; do
  status=0
  # shellcheck disable=SC2086 # each case is words
  env -u DISPLAY "$BUILD/zantor" $bad >/dev/null 2>"$WORK/bad.err" || status=$?
  [ "$status" = 2 ] || fail "zantor $bad ended with status $status"
  [ "$(wc -l <"$WORK/bad.err")" = 2 ] && grep -q "^zantor: " "$WORK/bad.err" &&
    grep -q -- "--help" "$WORK/bad.err" || fail "zantor $bad said: $(cat "$WORK/bad.err")"
done
[ -e "$CONF" ] && fail "the command line alone wrote $CONF"

# ---- Settings across starts ----
start_x 1280x1024
start_wm
exit_game() { # EXIT in the title menu
  keys Down Return
  wait_game 5
  [ "$GAME_STATUS" = 0 ] || fail "EXIT ended the game with status $GAME_STATUS"
}
setting() { sed -n "s/^$1 = //p" "$CONF"; }
# start_with [ARG...]: the game from build/run with these arguments.
start_with() {
  (cd "$BUILD/run" && exec "$BUILD/zantor" "$@") 2>"$WORK/game.err" &
  GAME_PID=$!
  await_window
  focus "$WIN"
}

LOG=$WORK/steps.log
start_game ZANTOR_STEP_LOG="$LOG"
[ "$(window_size)" = 960x720 ] || fail "the first start opened $(window_size)"
xdotool windowsize --sync "$WIN" 640 480
sleep 0.3
# F9 turns the sound down: the title says so for a moment, the game never hears of it.
keys F9
[ "$(xdotool getwindowname "$WIN")" = "ZANTOR (volume 90 %)" ] ||
  fail "after F9 the title is $(xdotool getwindowname "$WIN")"
[ "$(setting volume)" = 90 ] || fail "F9 saved: $(cat "$CONF" 2>&1)"
await 3 bash -c "[ \"\$(xdotool getwindowname $WIN)\" = ZANTOR ]" ||
  fail "the title stays $(xdotool getwindowname "$WIN")"
[ "$(lines key)" = 0 ] || fail "the game got F9 as a key"
capture quieter
frame quieter ""
shows quieter
keys alt+Return
sleep 0.5
[ "$(setting fullscreen)" = yes ] || fail "Alt+Enter saved: $(cat "$CONF")"
exit_game
[ "$(setting window)" = 640x480 ] || fail "the window's size was not kept: $(cat "$CONF")"

# The second start: fullscreen again, at the volume chosen.
start_with
[ "$(window_size)" = 1280x1024 ] || fail "the second start is not fullscreen: $(window_size)"
keys F10
[ "$(xdotool getwindowname "$WIN")" = "ZANTOR (volume 100 %)" ] ||
  fail "F10 from the kept 90 % gives $(xdotool getwindowname "$WIN")"
keys alt+Return
sleep 0.5
[ "$(window_size)" = 640x480 ] || fail "out of fullscreen the window is $(window_size)"
keys alt+Return
exit_game

# --window and --volume win for their run, and are not saved.
before=$(cat "$CONF")
start_with --window --volume 20
[ "$(window_size)" = 640x480 ] || fail "--window opened $(window_size)"
exit_game
[ "$(cat "$CONF")" = "$before" ] || fail "the options were saved:"$'\n'"$(cat "$CONF")"

# A file that cannot be used: one line naming it, the defaults, the game plays; the file stays
# as it is until the player changes a setting.
printf 'fullscreen = yes\nvolume = loud\n' >"$CONF"
start_with
[ "$(window_size)" = 960x720 ] || fail "with a broken file the window opened $(window_size)"
[ "$(cat "$WORK/game.err")" = "zantor: ignoring the settings in $CONF: line 2 is not understood: volume = loud" ] ||
  fail "a broken settings file gave: $(cat "$WORK/game.err")"
keys Down
capture broken
frame broken "wait Down\n"
shows broken
keys Return
wait_game 5
[ "$(cat "$CONF")" = $'fullscreen = yes\nvolume = loud' ] || fail "the broken file was replaced"
echo "PASS"
