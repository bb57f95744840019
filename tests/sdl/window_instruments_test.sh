#!/usr/bin/env bash
# Every instrument of the table is reachable from the window by its ZANTOR_NAME=FILE, as its
# --help names them, and from the runner by its --NAME FILE: a recorded game replayed in the
# window with all of them attached gives the runner's trace and sound log byte for byte, a
# step log with a line for each of its steps, and a recording the runner replays to the same
# game; a file it cannot write is named and the game plays on.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"

cat >"$WORK/game.keys" <<'EOF_KEYS'
time 946728000
wait Enter
wait Down Enter
+10 Right Right
30 stall 4
+20 Left
+25 Esc
EOF_KEYS

# The runner's instruments, from its --help, beside the ones it is known to have.
runner_help=$("$BUILD/zantor-headless" --help)
for name in trace sound; do
  grep -q "^  --$name FILE " <<<"$runner_help" || fail "the runner's --help lacks --$name FILE"
done
"$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$WORK/game.keys" --trace "$WORK/runner.trace" \
  --sound "$WORK/runner.sound" >"$WORK/runner.out"
grep -q '^ended: quit' "$WORK/runner.out" || fail "the runner's game did not quit: $(cat "$WORK/runner.out")"

# The window's, from its --help: each a file of its own.
mapfile -t variables < <("$BUILD/zantor" --help | sed -n 's/^  \(ZANTOR_[A-Z_]*\)=FILE .*/\1/p')
for known in ZANTOR_TRACE ZANTOR_SOUND ZANTOR_STEP_LOG ZANTOR_RECORD; do
  [[ " ${variables[*]} " == *" $known "* ]] || fail "the window's --help lacks $known=FILE: ${variables[*]}"
done
settings=()
for variable in "${variables[@]}"; do settings+=("$variable=$WORK/window.$variable"); done

start_x
(cd "$BUILD/run" && exec env "${settings[@]}" SDL_AUDIODRIVER=dummy "$BUILD/zantor" \
  --replay "$WORK/game.keys") 2>"$WORK/game.err" &
GAME_PID=$!
await_window
wait_game 20
[ "$GAME_STATUS" = 0 ] || fail "the replay ended with status $GAME_STATUS: $(cat "$WORK/game.err")"
[ ! -s "$WORK/game.err" ] || fail "the replay said: $(cat "$WORK/game.err")"
for variable in "${variables[@]}"; do
  [ -s "$WORK/window.$variable" ] || fail "$variable wrote nothing"
done

cmp "$WORK/runner.trace" "$WORK/window.ZANTOR_TRACE" ||
  fail "the window's trace differs from the runner's: $(diff "$WORK/runner.trace" "$WORK/window.ZANTOR_TRACE" | head -4)"
cmp "$WORK/runner.sound" "$WORK/window.ZANTOR_SOUND" ||
  fail "the window's sound log differs from the runner's: $(diff "$WORK/runner.sound" "$WORK/window.ZANTOR_SOUND" | head -4)"
steps=$(grep -c '^copy ' "$WORK/window.ZANTOR_STEP_LOG" || true)
[ "$steps" = "$(wc -l <"$WORK/runner.trace")" ] ||
  fail "the step log has $steps steps, the runner's trace $(wc -l <"$WORK/runner.trace")"
"$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$WORK/window.ZANTOR_RECORD" \
  --trace "$WORK/recorded.trace" >"$WORK/recorded.out"
cmp "$WORK/runner.trace" "$WORK/recorded.trace" ||
  fail "the recording replays to another game: $(diff "$WORK/runner.trace" "$WORK/recorded.trace" | head -4)"

# A file it cannot write is named, and the game plays on without it.
(cd "$BUILD/run" && exec env ZANTOR_TRACE="$WORK/none/trace" SDL_AUDIODRIVER=dummy "$BUILD/zantor" \
  --replay "$WORK/game.keys") 2>"$WORK/game.err" &
GAME_PID=$!
await_window
wait_game 20
[ "$GAME_STATUS" = 0 ] || fail "the replay without its trace ended with status $GAME_STATUS"
[ "$(cat "$WORK/game.err")" = "zantor: cannot write $WORK/none/trace: No such file or directory" ] ||
  fail "a trace it cannot write was said as: $(cat "$WORK/game.err")"
echo "PASS"
