#!/usr/bin/env bash
# The window game's command line and the settings it keeps, as a player meets them: --help
# and --version say what they should without a display; fullscreen chosen with Alt+Enter, the
# window's size and the volume are there at the next start, and an option on the command line
# wins for its run without being saved; a settings file that cannot be used is named in one
# line and the game plays on; F9 shows the volume in the title for a moment and is no key of
# the game's. Nothing at the file's name holds the game up (a device, a FIFO, a large file); a
# save that fails says why once and leaves nothing behind; a link stays; a save keeps what
# another game wrote meanwhile. Keys of the player's own move the game as the keys they stand
# for, and a recording holds those; names and keys it does not know are each named in a line.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"
CONF=$XDG_CONFIG_HOME/zantor/zantor.conf

# ---- The command line, no display needed ----
out=$(env -u DISPLAY "$BUILD/zantor" --help) || fail "--help ended with status $?"
for text in "--fullscreen" "--window" "--volume N" "--replay FILE" "F8 " "F9, F10" "Pause" \
  "PrintScreen" "Alt+Enter" "  $CONF" "key_left, key_right, key_up, key_down, key_enter, key_esc" \
  "key_pause, key_mute, key_volume_down, key_volume_up," "key_fullscreen, key_screenshot" "ZANTOR_RECORD=FILE" "ZANTOR_TIME=S" "ZANTOR_STEP_LOG=FILE"; do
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
# ---- Nothing at the file's name holds the game up: each named in one line, the defaults ----
mkfifo "$WORK/settings.fifo"
head -c 70000 /dev/zero | tr '\0' '#' >"$WORK/large.conf"
for target in /dev/zero "$WORK/settings.fifo" "$WORK/large.conf"; do
  rm -f "$CONF"
  ln -s "$target" "$CONF"
  start_with
  [ "$(window_size)" = 960x720 ] || fail "with $CONF -> $target the window opened $(window_size)"
  reason="not a regular file"
  [ "$target" = "$WORK/large.conf" ] && reason="larger than 64 KB"
  [ "$(cat "$WORK/game.err")" = "zantor: ignoring the settings in $CONF: $reason" ] ||
    fail "with $CONF -> $target the game said: $(cat "$WORK/game.err")"
  exit_game
done

# ---- A save past the file-size limit: said once with its own reason, the game plays on, the
# old file stays and no temporary is left ----
rm -f "$CONF"
printf 'volume = 70\n' >"$CONF"
# Standard error through a pipe, which the limit does not cover as it covers a file.
(cd "$BUILD/run" && exec prlimit --fsize=0 "$BUILD/zantor") 2> >(cat >"$WORK/game.err") &
GAME_PID=$!
await_window
focus "$WIN"
keys F9 F9
[ "$(xdotool getwindowname "$WIN")" = "ZANTOR (volume 50 %)" ] ||
  fail "under a size limit F9 gives the title $(xdotool getwindowname "$WIN")"
exit_game
await grep -q . "$WORK/game.err" || true
[ "$(cat "$WORK/game.err")" = "zantor: cannot write $CONF: File too large" ] ||
  fail "a save past the size limit said: $(cat "$WORK/game.err")"
[ "$(cat "$CONF")" = "volume = 70" ] || fail "the failed save changed $CONF: $(cat "$CONF")"
leftovers=$(find "$(dirname "$CONF")" -name 'zantor.conf.*')
[ -z "$leftovers" ] || fail "a failed save left $leftovers"

# ---- A link stays, its file gets the settings; a save keeps what another game saved since ----
mkdir -p "$WORK/real"
printf '# mine\nvolume = 70\nwindow = 640x480\nlanguage = tlh\n' >"$WORK/real/zantor.conf"
rm -f "$CONF"
ln -s ../../real/zantor.conf "$CONF"
start_with --window
keys F9
[ -L "$CONF" ] || fail "F9 replaced the link $CONF"
[ "$(sed -n 's/^volume = //p' "$WORK/real/zantor.conf")" = 60 ] ||
  fail "F9 did not save into the link's file: $(cat "$WORK/real/zantor.conf")"
# Another game turns the volume up meanwhile; this one then changes only its window's size.
sed -i 's/^volume = .*/volume = 90/' "$WORK/real/zantor.conf"
xdotool windowsize --sync "$WIN" 800 600
sleep 0.3
exit_game
[ "$(cat "$WORK/real/zantor.conf")" = $'# mine\nvolume = 90\nwindow = 800x600\nlanguage = tlh' ] ||
  fail "the last save undid another's or lost a line:"$'\n'"$(cat "$WORK/real/zantor.conf")"
[ "$(stat -c %a "$WORK/real/zantor.conf")" = 600 ] ||
  fail "the settings file is mode $(stat -c %a "$WORK/real/zantor.conf")"
[ -L "$CONF" ] || fail "leaving the game replaced the link $CONF"
[ "$(cat "$WORK/game.err")" = "zantor: in $CONF, line 4: language is not a setting" ] ||
  fail "a name it does not know gave: $(cat "$WORK/game.err")"

# ---- Keys of the player's own: each gives the game the codes of the key it stands for, and
# the recording holds those; a name or a key it does not know is named, the rest counts ----
rm -f "$CONF"
printf '%s\n' 'key_down = s' 'key_enter = space' 'key_left = a' 'volme = 40' 'VOLUME = 40' \
  'key_up = Sideways' 'volume = 30' 'key_mute = m' 'key_esc = c' >"$CONF"
start_game ZANTOR_RECORD="$WORK/own-keys.rec" ZANTOR_TIME=946728006
[ "$(cat "$WORK/game.err")" = "zantor: in $CONF, line 4: volme is not a setting
zantor: in $CONF, line 5: VOLUME is not a setting
zantor: in $CONF, line 6: Sideways is not a key (key_up)" ] ||
  fail "the unknown names and keys gave: $(cat "$WORK/game.err")"
keys F10
[ "$(xdotool getwindowname "$WIN")" = "ZANTOR (volume 40 %)" ] ||
  fail "the volume after the unknown names was not read: $(xdotool getwindowname "$WIN")"
keys m
[ "$(xdotool getwindowname "$WIN")" = "ZANTOR (muted)" ] ||
  fail "key_mute = m gives the title $(xdotool getwindowname "$WIN")"
keys s
capture bound
frame bound "wait Down\n" --time 946728006
shows bound
keys Up space space
keys a a a
# Ctrl+C ends the game whatever C is bound to.
keys ctrl+c
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "Ctrl+C with C bound ended the game with status $GAME_STATUS"
# The keys, without the stalls a busy machine may have recorded between them.
recorded=$(sed 1d "$WORK/own-keys.rec" | grep -v ' stall ' | sed 's/^\(wait\|[0-9+]*\) //' |
  tr '\n' ' ')
[ "$recorded" = "Down Up Enter Enter Left Left Left " ] ||
  fail "the bound keys were recorded as: $recorded"
# The recording's Left moves the player: its last step is left of the same game without them.
last=$(grep ' Left$' "$WORK/own-keys.rec" | tail -n1 | cut -d' ' -f1)
frame moved "$(cat "$WORK/own-keys.rec")" --ticks $((last + 5)) --trace "$WORK/moved.trace"
frame still "$(grep -v ' Left$' "$WORK/own-keys.rec")" --ticks $((last + 5)) --trace "$WORK/still.trace"
x() { tail -n1 "$1" | sed 's/.*"player_x":\([0-9]*\).*/\1/'; }
[ "$(x "$WORK/moved.trace")" -lt "$(x "$WORK/still.trace")" ] ||
  fail "the bound Left did not move the player: x $(x "$WORK/moved.trace") against $(x "$WORK/still.trace")"
echo "PASS"
