#!/usr/bin/env bash
# The window's machine paused and resumed, by the Pause key in the title menu and by
# minimising and the Pause key in a game: while paused the title says so, the picture is the
# frame memory dimmed, keys are not the game's, no step runs and the sound is silent; after it
# the tune carries on as if no time had passed and the game steps once a tick.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"
SOUND=(/usr/bin/python3 "$SOURCE/tests/audio/pause_sound_check.py")

SEED=946728006
start_x
start_wm
menu_log "$WORK/menu.log"
frame title "" --time $SEED
start_game ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$WORK/steps.log" SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$WORK/sound.raw"
LOG=$WORK/steps.log

title_is() { [ "$(xdotool getwindowname "$WIN")" = "$1" ]; }
# The tune's fourth note has begun: the pause falls inside it.
await tune_at 24 || fail "the tune did not play"

# The Pause key in the title menu, for 2 s; Down pressed meanwhile is not the game's.
xdotool key Pause
await has pause 1 || fail "Pause did not pause"
title_is "ZANTOR (paused)" || fail "the title does not say paused"
sleep 0.3
capture paused
"${TOOL[@]}" dimmed "$WORK/paused.png" "$WORK/title-frame.png" ||
  fail "the paused window does not show the title menu dimmed"
xdotool key Down
sleep 1.7
xdotool key Pause
await has resume 1 || fail "Pause again did not resume"
title_is ZANTOR || fail "the title still says paused"
sleep 0.3
capture title
shows title
sleep 1.2  # the tune plays on: ticks 32, 40 and 48 change its note

# A game (EASY): minimised for 2 s, then the Pause key for 1 s.
keys Return Return
sleep 1
xdotool windowminimize --sync "$WIN"
await has pause 2 || fail "minimising did not pause"
sleep 2
copies=$(lines copy)
xdotool windowactivate --sync "$WIN" 2>/dev/null || xdotool windowmap --sync "$WIN"
await has resume 2 || fail "restoring did not resume"
focus "$WIN"
sleep 1
xdotool key Pause
await has pause 3 || fail "Pause did not pause the game"
sleep 0.3
capture first
sleep 1
capture last
[ "$(lines copy)" -gt "$copies" ] || fail "the game did not step after the restore"
copies=$(lines copy)
cmp -s "$WORK/first.png" "$WORK/last.png" || fail "the picture changed while paused"
xdotool key Pause
await has resume 3 || fail "Pause again did not resume the game"
sleep 1
"${TOOL[@]}" close "$WIN"
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "closing the window ended the game with status $GAME_STATUS"

# No step, key or sound while paused; a step a tick in the game throughout.
awk '$1 == "pause" { p = 1; next } $1 == "resume" { p = 0; next }
  p && ($1 == "copy" || $1 == "key" || $1 == "sound") { print; bad = 1 } END { exit bad }' \
  "$LOG" || fail "the machine ran while paused"
"${TOOL[@]}" steady "$LOG" | tee "$WORK/steady"
figure() { sed -n "s/^$1 //p" "$WORK/steady"; }
[ "$(figure most_steps_in_a_tick)" = 1 ] && [ "$(figure widest_tick_step)" = 1 ] ||
  fail "the game did not step once a tick across the pauses"
"${SOUND[@]}" "$WORK/sound.raw" 48000 "$WORK/menu.log" "$LOG" || fail "the tune did not carry on"
echo "PASS"
