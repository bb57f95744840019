#!/usr/bin/env bash
# How fast the runner writes a game as a video, in one run: the untouched game of 1166 ticks
# (64 seconds) at 960 x 720, as H.264 and AAC in MP4 and losslessly as FFV1 and FLAC in
# Matroska, each as times real time (the video's length over the time it took to write).
# Usage: bash bench/video_bench.sh [BUILD_DIR]   (default build)
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
BUILD=$(cd "${1:-$here/../build}" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
SEED=946728391
printf 'wait Enter\nwait Enter\n' >"$WORK/game.keys"

encode() { # NAME FILE [OPTION...]
  local name=$1 file=$2
  shift 2
  local t0 t1
  t0=$(date +%s%N)
  "$BUILD/zantor-headless" --dir "$BUILD/run" --time $SEED --keys "$WORK/game.keys" \
    --video "$WORK/$file" "$@" >"$WORK/out" 2>"$WORK/err" || { cat "$WORK/err"; exit 1; }
  t1=$(date +%s%N)
  local ticks
  ticks=$(sed -n 's/^ended: .* at tick //p' "$WORK/out")
  awk -v n="$name" -v t="$ticks" -v w=$((t1 - t0)) -v size="$(stat -c %s "$WORK/$file")" \
    'BEGIN { v = t * 65536 / 1193182; printf "%-18s %5d frames, %5.1f s of video in %5.2f s: %5.1f times real time, %.1f MB\n", n, t + 1, v, w / 1e9, v / (w / 1e9), size / 1e6 }'
}
encode "H.264 + AAC" game.mp4
encode "FFV1 + FLAC" game.mkv --video-codec ffv1 --video-audio-codec flac
