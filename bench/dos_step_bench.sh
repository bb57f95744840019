#!/usr/bin/env bash
# The instructions ZANTOR.EXE runs for each game step, counted by zantor-dos-steps on an
# emulated PC; a string instruction counts once for each repetition, as DOSBox counts its
# cycles. DOSBox's default 3000 cycles a millisecond give a tick about 164,800 of them.
#   HARD for 1200 ticks, the player going left and right, Y at every game over: the heaviest
#   step, the median one and where they go;
#   ten large enemies side by side put into the table at once: the most drawing a step has.
# Usage: bash bench/dos_step_bench.sh [BUILD_DIR]   (default build)
set -euo pipefail
build=$(cd "${1:-$(dirname "$0")/../build}" && pwd)
exe=$build/dos/ZANTOR.EXE
if [ ! -f "$exe" ]; then
  echo "SKIP: $exe is missing (the build makes it where g++ can make 16-bit code)"
  exit 0
fi
keys=$(mktemp)
trap 'rm -f "$keys"' EXIT
# Enter and HARD from the menus; then Left and Right in turn, and every 60 ticks Y, Enter and
# HARD again, which play passes over and a game-over prompt takes as a new game.
awk 'BEGIN {
  print "3 13"; print "6 0 80 0 80 13"
  for (t = 10; t < 100000; t += 2)
    if (t % 60 == 0) print t, "121 13 0 80 0 80 13"
    else if ((t / 2) % 8 < 4) print t, "0 75"
    else print t, "0 77"
}' >"$keys"
echo "ZANTOR.EXE, HARD with moves for 1200 ticks:"
"$build/cmake/bench/zantor-dos-steps" "$exe" "$build/run" "$keys" --ticks 1200
echo "ZANTOR.EXE, ten large enemies put on the field at tick 20:"
"$build/cmake/bench/zantor-dos-steps" "$exe" "$build/run" "$keys" --ticks 60 --ten-large 20
