#!/usr/bin/env bash
# A whole game in the window played with a game controller: a virtual one inside the game
# (ZANTOR_TEST_PAD), whose buttons and stick travel SDL's real controller path. The d-pad, the
# stick, A, B and Y do what the arrow keys, Enter, Esc and y do, so every menu, the game-over
# screen and the prompt's Y show what the headless runner draws for those keys; Guide pauses;
# the controller unplugged and plugged in again while playing is taken again.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"

# The game of the window play test: over at its tick 442 once the player stands at 230.
SEED=946728006
start_x
mkfifo "$WORK/pad"
start_game ZANTOR_TIME=$SEED ZANTOR_TEST_PAD="$WORK/pad" ZANTOR_STEP_LOG="$WORK/steps.log"
exec 5>"$WORK/pad"
LOG=$WORK/steps.log

# press BUTTON...: each pressed and let go, well within the typematic delay.
press() {
  for b; do
    echo "$b 1" >&5
    sleep 0.1
    echo "$b 0" >&5
    sleep 0.1
  done
  sleep 0.3
}
# push AXIS VALUE: the stick pushed and let go.
push() {
  echo "$1 $2" >&5
  sleep 0.1
  echo "$1 0" >&5
  sleep 0.2
}

MENU="wait Down\nwait Up Enter\n"
PLAY="wait Enter Right Right Right Left Left Right Right\n"
capture title
frame title "" --time $SEED
shows title
press dpdown
capture exit
frame exit "wait Down\n" --time $SEED
shows exit
press dpup a
capture difficulty
frame difficulty "$MENU" --time $SEED
shows difficulty

echo unplug >&5
sleep 0.2
echo plug >&5
sleep 0.3
# Start on EASY, three to the right on the d-pad, then with the stick two to the left and two
# to the right: the player ends at 230.
press a dpright dpright dpright
push leftx -32768
push leftx -32768
push leftx 32767
push leftx 32767

press guide
[ "$(lines pause)" = 1 ] && [ "$(xdotool getwindowname "$WIN")" = "ZANTOR (paused)" ] ||
  fail "Guide did not pause"
press guide
[ "$(lines resume)" = 1 ] || fail "Guide again did not resume"

# The game is over when the steps stop: the prompt waits for a key.
settled() {
  local before
  before=$(lines copy)
  sleep 1
  [ "$(lines copy)" = "$before" ]
}
await 40 settled || fail "the game did not end"
capture gameover
frame gameover "$MENU$PLAY" --time $SEED
shows gameover

# Y plays again: the title menu of a new game; B (Esc) is ignored there, Down and A take EXIT.
press y
capture again
frame again "$MENU${PLAY}wait y\n" --time $SEED
shows again
press b dpdown
capture leave
frame leave "$MENU${PLAY}wait y\nwait Esc\nwait Down\n" --time $SEED
shows leave
echo "a 1" >&5  # the game ends on the press: nothing reads the release
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "EXIT ended the game with status $GAME_STATUS"
echo "PASS"
