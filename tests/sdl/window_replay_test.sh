#!/usr/bin/env bash
# A recorded game played in the window with --replay, as a player watches one: the same game
# step for step as the headless runner plays from the same script (as many steps, the same
# speaker writes in the same order, the runner's game-over screen at the end), with a stall
# and keys pressed meanwhile that are not the game's; Pause stops it and PrintScreen saves it
# while it plays; at its end the player's keys take over; closing the window ends a replay
# with status 0; a script that cannot be read is named.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"

cat >"$WORK/game.keys" <<'EOF'
time 946728000
0 stall 3
wait Enter
wait Down Down Enter
+10 Right Right
+20 Left
60 stall 5
+3 Right
EOF
"$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$WORK/game.keys" --trace "$WORK/runner.trace" \
  --sound "$WORK/runner.sound" --screen "$WORK/over-frame.png" >"$WORK/runner.out"
grep -q '^ended: waiting for a key' "$WORK/runner.out" || fail "the runner's game did not end"
steps=$(wc -l <"$WORK/runner.trace")

start_x
LOG=$WORK/steps.log
mkdir "$WORK/home"
(cd "$BUILD/run" && exec env ZANTOR_STEP_LOG="$LOG" HOME="$WORK/home" "$BUILD/zantor" \
  --replay "$WORK/game.keys") 2>"$WORK/game.err" &
GAME_PID=$!
await_window
focus "$WIN"

# While it plays: Pause holds it, PrintScreen saves it, and the player's moves are not taken.
await 10 has copy 40 || fail "the replay does not play: $(cat "$WORK/game.err")"
keys Pause
[ "$(xdotool getwindowname "$WIN")" = "ZANTOR (paused)" ] || fail "Pause did not pause the replay"
held=$(lines copy)
sleep 1
[ "$(lines copy)" = "$held" ] || fail "the replay went on while paused"
keys Print
ls "$WORK"/home/zantor-*-1600x1200.png >/dev/null 2>&1 || fail "PrintScreen saved nothing"
keys Pause
keys Left Left Left

# The game-over prompt: no more steps once the runner's are done.
await 20 has copy "$steps" || fail "the replay made $(lines copy) steps, the runner $steps"
sleep 1
[ "$(lines copy)" = "$steps" ] || fail "the replay made $(lines copy) steps, the runner $steps"
capture over
shows over
# The tune plays on at the prompt, where the runner stopped.
window_sound=$(awk '$1 == "sound" { print $5, $6 }' "$LOG" | head -n "$(wc -l <"$WORK/runner.sound")")
runner_sound=$(sed 's/.*"on":\([a-z]*\),"divisor":\([0-9]*\).*/\1 \2/; s/^true/1/; s/^false/0/' \
  "$WORK/runner.sound")
[ "$window_sound" = "$runner_sound" ] || fail "the speaker's writes differ from the runner's:"$'\n'"$(
  diff <(echo "$runner_sound") <(echo "$window_sound") | head)"

# The script has no more keys: the player's own end the game.
keys n
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "n ended the replayed game with status $GAME_STATUS"

# Closing the window during a replay ends it the orderly way.
(cd "$BUILD/run" && exec "$BUILD/zantor" --replay "$WORK/game.keys") 2>"$WORK/game.err" &
GAME_PID=$!
await_window
sleep 1
"${TOOL[@]}" close "$WIN"
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "closing the window ended the replay with status $GAME_STATUS"

# A long stall is a long wait, and Ctrl+C, SIGTERM and SIGHUP end it the orderly way within a
# moment: 2000 ticks (110 s), and 40,000,000 ticks, past what a wait in milliseconds held in 32
# bits can say (2^31 ms are 39,087,347 ticks).
for case in "2000 TERM" "2000 INT" "2000 HUP" "40000000 TERM"; do
  read -r stall signal <<<"$case"
  printf 'wait Enter\nwait Enter\n10 stall %s\n+1 Right\n' "$stall" >"$WORK/stall.keys"
  LOG=$WORK/stall.log
  rm -f "$LOG"
  (cd "$BUILD/run" && exec env ZANTOR_STEP_LOG="$LOG" "$BUILD/zantor" --replay "$WORK/stall.keys") \
    2>"$WORK/game.err" &
  GAME_PID=$!
  await_window
  # The step of tick 10 is shown: the stall has begun.
  await 10 awk '$1 == "copy" && $3 >= 10 { found = 1 } END { exit !found }' "$LOG" ||
    fail "the replay did not reach its stall: $(cat "$WORK/game.err")"
  sleep 0.5
  kill -s "$signal" "$GAME_PID"
  wait_game 2
  [ "$GAME_STATUS" = 0 ] || fail "SIG$signal in a stall of $stall ticks gave status $GAME_STATUS"
  [ ! -s "$WORK/game.err" ] || fail "SIG$signal in a stall of $stall ticks wrote: $(cat "$WORK/game.err")"
done

# A script it cannot read, or one it does not understand, is named, before any window opens.
status=0
"$BUILD/zantor" --replay "$WORK/none.keys" 2>"$WORK/none.err" || status=$?
[ "$status" = 2 ] && [ "$(cat "$WORK/none.err")" = "zantor: cannot read $WORK/none.keys: No such file or directory" ] ||
  fail "a missing script gave status $status: $(cat "$WORK/none.err")"
printf 'wait Jump\n' >"$WORK/bad.keys"
status=0
"$BUILD/zantor" --replay "$WORK/bad.keys" 2>"$WORK/bad.err" || status=$?
[ "$status" = 2 ] && grep -q "^zantor: $WORK/bad.keys: line 1: unknown key 'Jump'" "$WORK/bad.err" ||
  fail "a script with an unknown key gave status $status: $(cat "$WORK/bad.err")"
echo "PASS"
