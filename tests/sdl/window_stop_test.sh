#!/usr/bin/env bash
# A game in the window stopped from outside and continued: SIGSTOP for 3 s, then SIGCONT, and
# Ctrl+Z's SIGTSTP, which pauses the machine before the process stops. Neither makes the game
# catch up: one step a tick throughout, the BIOS count kept to the ticks, and the machine's
# clock advanced by the time it ran only.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"

SEED=946728006
STOPPED_S=3
TSTP_S=1
start_x
started=$(date +%s%N)
start_game ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$WORK/steps.log"
keys Return Return  # PLAY, EASY: a step a tick from now on
sleep 1

kill -STOP "$GAME_PID"
sleep $STOPPED_S
kill -CONT "$GAME_PID"
sleep 1

# state: the process's state letter (T while stopped).
stopped() { [ "$(awk '{ print $3 }' "/proc/$GAME_PID/stat")" = T ]; }
kill -TSTP "$GAME_PID"
await stopped || fail "SIGTSTP did not stop the game"
grep -q '^pause ' "$WORK/steps.log" || fail "the machine was not paused before the stop"
[ "$(xdotool getwindowname "$WIN")" = "ZANTOR (paused)" ] || fail "the title does not say paused"
sleep $TSTP_S
kill -CONT "$GAME_PID"
await grep -q '^resume ' "$WORK/steps.log" || fail "SIGCONT did not resume the machine"
[ "$(xdotool getwindowname "$WIN")" = "ZANTOR" ] || fail "the title still says paused"
sleep 1

kill -TERM "$GAME_PID"
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "SIGTERM ended the game with status $GAME_STATUS"
ended=$(date +%s%N)

"${TOOL[@]}" steady "$WORK/steps.log" | tee "$WORK/steady"
figure() { sed -n "s/^$1 //p" "$WORK/steady"; }
check() { awk -v v="$(figure "$1")" "BEGIN { exit !(v $2) }" || fail "$1 is $(figure "$1"), not $2"; }
check most_steps_in_a_tick "== 1"
check widest_tick_step "== 1"
check bios_count_kept "== 1"
check pauses "== 1"
check steps ">= 50"
# Time the clock did not count: the stop, the paused stop and the start of the program
# before its clock began (well under half a second).
left_out=$(awk -v w=$((ended - started)) -v n="$(figure last_step_ns)" 'BEGIN { printf "%.3f", (w - n) / 1e9 }')
echo "left out of the clock: $left_out s"
awk -v l="$left_out" -v s=$((STOPPED_S + TSTP_S)) 'BEGIN { exit !(l >= s - 0.1 && l < s + 0.6) }' ||
  fail "the clock left out $left_out s, not the $((STOPPED_S + TSTP_S)) s stopped"

# Ctrl+Z and `fg` in quick succession, at any spacing (the continue may come before the game
# has acted on the stop): the game never stays stopped, and goes on a step a tick.
start_game ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$WORK/quick.log"
keys Return Return
running() { [ "$(awk '{ print $3 }' "/proc/$GAME_PID/stat")" != T ]; }
for round in 1 2 3; do
  for spacing in 0 0.001 0.002 0.005 0.01 0.02 0.05 0.1; do
    kill -TSTP "$GAME_PID"
    sleep "$spacing"
    kill -CONT "$GAME_PID"
    sleep 0.3
    running || fail "stopped for good by SIGTSTP and SIGCONT $spacing s apart (round $round)"
    [ "$(xdotool getwindowname "$WIN")" = "ZANTOR" ] ||
      fail "the title still says paused after SIGTSTP and SIGCONT $spacing s apart"
  done
done
kill -TERM "$GAME_PID"
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "SIGTERM ended the game with status $GAME_STATUS"
"${TOOL[@]}" steady "$WORK/quick.log" | tee "$WORK/steady"
check most_steps_in_a_tick "== 1"
check widest_tick_step "== 1"
check bios_count_kept "== 1"
echo "PASS"
