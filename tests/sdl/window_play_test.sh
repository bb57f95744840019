#!/usr/bin/env bash
# A game in the real window, played as a player plays it: the menus and the game-over screen
# are what the headless runner draws for the same keys; Shift and Caps Lock count; keys typed
# in another window do not; the steps keep the tick, one a tick and never early; the window
# manager's close request ends the game with status 0. What the steps cost and how late they
# start are figures of the machine, measured by bench/window_bench.sh.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"

# With the clock at this second the random generator makes a game that lasts 442 ticks
# (24 seconds) once the player is out of the way at 230.
SEED=946728006
PLAY_SECONDS=20
start_x 1280x1024
# The sound goes to a file at the pace of a device, so its cost counts as well.
start_game ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$WORK/steps.log" SDL_AUDIODRIVER=disk \
  SDL_DISKAUDIOFILE="$WORK/sound.raw"

capture title
frame title "" --time $SEED
shows title

keys Down
capture exit
frame exit "wait Down\n" --time $SEED
shows exit

keys Up Return
capture difficulty
frame difficulty "wait Down\nwait Up Enter\n" --time $SEED
shows difficulty

# EASY, and straight away the moves: three to the right, then k and m (nothing), K (left)
# and, with Caps Lock on, m as M (right). The player ends at 230, as in the headless game.
play_start=$(date +%s%N)
keys Return Right Right Right k shift+k shift+k Caps_Lock m Caps_Lock m

# Keys typed while another window has the focus are not the game's, nor is one sent to the
# game's window while it has none.
"${TOOL[@]}" decoy >"$WORK/decoy" &
DECOY_PID=$!
for _ in $(seq 100); do
  [ -s "$WORK/decoy" ] && break
  sleep 0.05
done
focus "$(cat "$WORK/decoy")"
xdotool key --delay 60 Right Right Left
xdotool key --window "$WIN" Right
sleep 0.2
focus "$WIN"

sleep_until() { # nanoseconds since play_start
  local left=$(($1 - ($(date +%s%N) - play_start)))
  [ "$left" -gt 0 ] && sleep "$(awk -v n="$left" 'BEGIN { print n / 1e9 }')"
  return 0
}
sleep_until $((PLAY_SECONDS * 1000000000))

frame gameover "wait Down\nwait Up Enter\nwait Enter Right Right Right k K K M m\n" --time $SEED
ticks=$(sed -n 's/^ended: waiting for a key at tick //p' "$WORK/gameover.headless")
[ -n "$ticks" ] || fail "the headless game did not reach the game-over prompt"
# The prompt comes a second or so after the last step.
sleep_until $(((ticks * 65536 * 1000 / 1193182 + 2000) * 1000000))
capture gameover
shows gameover

"${TOOL[@]}" close "$WIN"
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "closing the window ended the game with status $GAME_STATUS"

"${TOOL[@]}" pacing "$WORK/steps.log" $PLAY_SECONDS | tee "$WORK/pacing"
figure() { sed -n "s/^$1 //p" "$WORK/pacing"; }
check() { awk -v v="$(figure "$1")" "BEGIN { exit !(v $2) }" || fail "$1 is $(figure "$1"), not $2"; }
# One step a tick, none dropped or doubled, for the whole of the measured play (the run of
# steps one tick apart spans it), and none before its tick.
check steps ">= $((PLAY_SECONDS * 1193182 / 65536))"
check late_min_ms ">= 0"
# The keys in play reached the keyboard buffer, Enter and the eight typed in the game, and
# none of those typed elsewhere; each is read by the step of the next tick. How soon the window
# then shows that step's picture is a figure of the machine, printed by bench/window_bench.sh.
check keys "== 9"
check key_to_step_ticks_max "<= 1"
echo "PASS"
