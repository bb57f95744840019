#!/usr/bin/env bash
# zantor.exe from the Windows zip, in Wine's window on an X server of its own, played as a
# player plays it: the title menu is the headless runner's frame, in the window and in full
# screen, and so is the screenshot PrintScreen saves in the Pictures folder; Enter, Enter plays
# and Right moves the player, the picture paused by the Pause key being the runner's frame for
# the same keys at the same tick, dimmed; minimising pauses too; Esc ends the game with status
# 0, and so does closing the window; Alt+Enter is saved in the settings, whole; a controller
# moves in the menu and takes EXIT; keys bound in the settings file play as the keys they stand
# for, and a save leaves a user's file of a temporary's name alone; started from the desktop, a
# start-up failure is said in a message box.
source "$(dirname "$0")/wine_lib.sh" "$1" "$2"

SEED=946728006
window_is() { [ "$(window_size)" = "$1" ]; }
start_x 1280x1024
wine_boot
frame title "" --time $SEED
LOG=$WORK/steps.log
# The sound goes to a file through SDL's disk driver, at the pace of a device.
wine_game "$ZIPPED" ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$(windows_path "$LOG")" \
  ZANTOR_RECORD="$(windows_path "$WORK/session.keys")" SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$(windows_path "$WORK/sound.raw")"

await 20 has copy 2 || fail "the game drew nothing"
sleep 0.5
capture title
shows title

# PrintScreen: the screen in the user's Pictures folder, which this prefix links to its home.
xdotool key Print
shots=$WINEPREFIX/drive_c/users/$(id -un)/Pictures
await 10 eval 'ls "$shots"/zantor-*-1600x1200.png >/dev/null 2>&1' ||
  fail "PrintScreen saved no screenshot in Pictures: $(cat "$WORK/game.err")"
/usr/bin/python3 - "$shots" "$WORK/title-frame.png" <<'PY' || fail "the screenshot is not the title menu"
import glob, sys
from PIL import Image
folder, frame = sys.argv[1], sys.argv[2]
large = glob.glob(folder + "/zantor-*-1600x1200.png")[0]
small = large.replace("-1600x1200.png", ".png")
want = Image.open(frame).convert("RGB")
got = Image.open(small)
assert got.mode == "P" and got.size == (320, 200), (got.mode, got.size)
assert got.convert("RGB").tobytes() == want.tobytes(), "the pixels differ"
# Its pixels' 5:6 shape, as resolutions of 6 to 5.
x, y = got.info["dpi"]
assert abs(x / y - 1.2) < 0.001, got.info
big = Image.open(large).convert("RGB")
assert big.size == (1600, 1200) and big.resize((320, 200), Image.NEAREST).tobytes() == want.tobytes()
PY

# Alt+Enter: the whole screen, the picture as crisp and at 4:3 in black bars; and back.
keys alt+Return
await window_is 1280x1024 || fail "Alt+Enter did not fill the screen: $(window_size)"
sleep 0.5
capture title
shows title
keys alt+Return
await window_is 960x720 || fail "Alt+Enter again did not give the window back: $(window_size)"
# Each change is saved as it is made, whole: the settings file alone in its folder.
conf=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/zantor/zantor.conf
await 10 eval 'grep -qx "fullscreen = no" "$conf" 2>/dev/null' ||
  fail "the window's settings were not saved: $(cat "$conf" 2>&1) $(cat "$WORK/game.err")"
[ "$(ls -A "$(dirname "$conf")")" = zantor.conf ] ||
  fail "beside the settings: $(ls -A "$(dirname "$conf")")"
focus "$WIN"

# EASY, then three steps right.
keys Return Return Right Right Right
await has key 5 || fail "the keys did not reach the game: $(lines key) of 5"
# A step takes one key: the last Right is read a few ticks later.
sleep 1

# paused_as_runner NAME: the window, paused, shows the runner's frame for the keys recorded so
# far, at the tick of the last picture before the pause, dimmed.
paused_as_runner() {
  local name=$1 tick
  await has pause "$2" || fail "$name did not pause the game"
  [ "$(xdotool getwindowname "$WIN")" = "ZANTOR (paused)" ] || fail "the title does not say paused"
  sleep 0.3
  tick=$(awk '$1 == "copy" { t = $3 } $1 == "pause" { n++; if (n == '"$2"') { print t; exit } }' "$LOG")
  [ -n "$tick" ] || fail "no picture before the pause"
  cp "$WORK/session.keys" "$WORK/$name-session.keys"
  "$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$WORK/$name-session.keys" \
    --ticks $((tick + 1)) --screen "$WORK/$name-frame.png" --trace "$WORK/$name.trace" \
    >"$WORK/$name.headless"
  capture "$name"
  "${TOOL[@]}" dimmed "$WORK/$name.png" "$WORK/$name-frame.png" ||
    fail "the paused window does not show the runner's frame of tick $tick"
}

xdotool key Pause
paused_as_runner pause-key 1
# Three moves right of where the player started, 5 pixels each.
player_x() { sed 's/.*"player_x":\([0-9]*\).*/\1/' "$WORK/pause-key.trace" | sed -n "$1"; }
[ "$(player_x '$p')" = $(($(player_x 1p) + 15)) ] ||
  fail "Right did not move the player: from $(player_x 1p) to $(player_x '$p')"
xdotool key Pause
await has resume 1 || fail "Pause again did not resume"
sleep 1

# Minimised for a second, which takes a window manager (started only now: it keeps PrintScreen
# for itself): paused too, and nothing of the machine runs meanwhile.
start_wm
xdotool windowminimize --sync "$WIN"
await has pause 2 || fail "minimising did not pause the game"
sleep 1
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowmap --sync "$WIN"
await has resume 2 || fail "restoring the window did not resume"
focus "$WIN"
sleep 0.5
awk '$1 == "pause" { p = 1; next } $1 == "resume" { p = 0; next }
  p && ($1 == "copy" || $1 == "key" || $1 == "sound") { print; bad = 1 } END { exit bad }' \
  "$LOG" || fail "the machine ran while paused"
keys Escape
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "Esc ended the game with status $GAME_STATUS"
# One step a tick throughout, across the pauses: none dropped or doubled.
"${TOOL[@]}" steady "$LOG" | tee "$WORK/steady"
figure() { sed -n "s/^$1 //p" "$WORK/steady"; }
[ "$(figure most_steps_in_a_tick)" = 1 ] && [ "$(figure widest_tick_step)" = 1 ] ||
  fail "the game did not step once a tick"

# The close button of the window manager, in the title menu.
wine_game "$ZIPPED"
sleep 1
"${TOOL[@]}" wm-close "$WIN"
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "closing the window ended the game with status $GAME_STATUS"

# A game controller: a virtual one inside the game, fed lines appended to a file (Windows has
# no FIFOs), through SDL's controller path. Down on the d-pad, then A on EXIT.
: >"$WORK/pad"
wine_game "$ZIPPED" ZANTOR_TIME=$SEED ZANTOR_TEST_PAD="$(windows_path "$WORK/pad")"
sleep 1
pad() { echo "$1 1" >>"$WORK/pad"; sleep 0.1; echo "$1 0" >>"$WORK/pad"; sleep 0.4; }
pad dpdown
capture exit
frame exit "wait Down\n" --time $SEED
shows exit
pad a
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "A on EXIT ended the game with status $GAME_STATUS"

# The settings file in %APPDATA%: keys of the player's own play as the keys they stand for, a
# name it does not know is named, and F9's save leaves a file of the user's named like a
# temporary alone, with nothing of its own left beside it.
conf_dir=$WINEPREFIX/drive_c/users/$(id -un)/AppData/Roaming/zantor
mkdir -p "$conf_dir"
printf 'key_down = s\r\nkey_enter = space\r\nvolme = 40\r\n' >"$conf_dir/zantor.conf"
echo "the user's own" >"$conf_dir/zantor.conf.new"
wine_game "$ZIPPED" ZANTOR_TIME=$SEED
grep -qF "zantor: in C:\\users\\$(id -un)\\AppData\\Roaming\\zantor\\zantor.conf, line 3: volme is not a setting" \
  "$WORK/game.err" || fail "the unknown name was not named: $(cat "$WORK/game.err")"
keys s
capture exit
shows exit
keys F9
await 10 grep -q '^volume = 90' "$conf_dir/zantor.conf" ||
  fail "F9 saved no volume: $(cat "$conf_dir/zantor.conf")"
[ "$(cat "$conf_dir/zantor.conf.new")" = "the user's own" ] ||
  fail "the save wrote into the user's zantor.conf.new"
[ "$(ls "$conf_dir")" = $'zantor.conf\nzantor.conf.new' ] || fail "the save left $(ls "$conf_dir")"
keys space
wait_game 10
[ "$GAME_STATUS" = 0 ] || fail "key_enter = space on EXIT ended the game with status $GAME_STATUS"

# Started as from the desktop, with no console, a start-up failure is said in a message box.
no_window() { ! xdotool search --name '^ZANTOR$' >/dev/null 2>&1; }
await 10 no_window || fail "the game's window stayed after it ended"
(cd "$ZIPPED" && SDL_VIDEODRIVER=none wine start /unix "$ZIPPED/zantor.exe") >/dev/null 2>&1
# The box is a window of the game's title, smaller than the game's, on the screen.
box_shown() {
  WIN=$(xdotool search --name '^ZANTOR$' 2>/dev/null | head -n1) || true
  [ -n "$WIN" ] || return 1
  xwininfo -id "$WIN" 2>/dev/null | grep -q 'Map State: IsViewable' || return 1
  case "$(window_size 2>/dev/null)" in x | 960x720) return 1 ;; esac
}
await 20 box_shown || fail "no message box said why the game could not start"
capture box
"${TOOL[@]}" close "$WIN"
await 10 no_window || fail "the message box stayed"
echo "PASS"
