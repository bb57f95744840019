#!/usr/bin/env bash
# ZANTOR.EXE itself, its 16-bit code run on an emulated PC (zantor-dos-steps, the instruction
# counter of bench/), ends on the runner's screen for the same keys: HARD with the player going
# left and right and a new game after every game over, with the back buffer and without it,
# where every row is drawn straight into the frame memory at A000h.
# Usage: bash tests/dos/emulated_test.sh BUILD_DIR SOURCE_DIR
set -euo pipefail
BUILD=$(cd "$1" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
exe=$BUILD/dos/ZANTOR.EXE
[ -f "$exe" ] || fail "$exe is missing: the build makes it where g++ can make 16-bit code"

# The same key script for both (hard_moves.keys says what it plays).
keys=$(cd "$2" && pwd)/tests/dos/hard_moves.keys
for buffer in "" --no-alloc; do
  "$BUILD/cmake/bench/zantor-dos-steps" "$exe" "$BUILD/run" "$keys" --ticks 1200 \
    $buffer --screen-raw "$WORK/dos.raw" >"$WORK/steps.txt"
  "$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$keys" --ticks 1200 $buffer \
    --screen-raw "$WORK/runner.raw" >/dev/null
  grep -q ' lost the last life' "$WORK/steps.txt" || fail "no game ended${buffer:+ ($buffer)}"
  cmp -s "$WORK/dos.raw" "$WORK/runner.raw" ||
    fail "${buffer:-with the back buffer}: $(cmp -l "$WORK/dos.raw" "$WORK/runner.raw" | wc -l) of 64000 pixels differ from the runner's"
done
echo "ok: ZANTOR.EXE on an emulated PC ends on the runner's screen, with and without the back buffer"
