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
# HARD with the player going left and right, a new game at every game over: the runner's key
# script that the DOS tests play.
keys=$(cd "$(dirname "$0")/.." && pwd)/tests/dos/hard_moves.keys
echo "ZANTOR.EXE, HARD with moves for 1200 ticks:"
"$build/cmake/bench/zantor-dos-steps" "$exe" "$build/run" "$keys" --ticks 1200
echo "ZANTOR.EXE, ten large enemies put on the field at tick 20:"
"$build/cmake/bench/zantor-dos-steps" "$exe" "$build/run" "$keys" --ticks 60 --ten-large 20
