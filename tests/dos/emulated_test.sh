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

# The same keys at the same ticks, as codes for the emulated DOS and as names for the runner:
# Enter and HARD, then Left and Right in turn, and every 60 ticks y, Enter and HARD, which
# play passes over and a game-over prompt takes as a new game.
awk -v codes="$WORK/codes.txt" -v names="$WORK/names.txt" 'BEGIN {
  print "3 13" >codes; print "3 Enter" >names
  print "6 0 80 0 80 13" >codes; print "6 Down Down Enter" >names
  for (t = 10; t < 1200; t += 2)
    if (t % 60 == 0) { print t, "121 13 0 80 0 80 13" >codes; print t, "y Enter Down Down Enter" >names }
    else if ((t / 2) % 8 < 4) { print t, "0 75" >codes; print t, "Left" >names }
    else { print t, "0 77" >codes; print t, "Right" >names }
}'
for buffer in "" --no-alloc; do
  "$BUILD/cmake/bench/zantor-dos-steps" "$exe" "$BUILD/run" "$WORK/codes.txt" --ticks 1200 \
    $buffer --screen-raw "$WORK/dos.raw" >"$WORK/steps.txt"
  "$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$WORK/names.txt" --ticks 1200 $buffer \
    --screen-raw "$WORK/runner.raw" >/dev/null
  grep -q ' lost the last life' "$WORK/steps.txt" || fail "no game ended${buffer:+ ($buffer)}"
  cmp -s "$WORK/dos.raw" "$WORK/runner.raw" ||
    fail "${buffer:-with the back buffer}: $(cmp -l "$WORK/dos.raw" "$WORK/runner.raw" | wc -l) of 64000 pixels differ from the runner's"
done
echo "ok: ZANTOR.EXE on an emulated PC ends on the runner's screen, with and without the back buffer"
