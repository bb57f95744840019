#!/usr/bin/env bash
# The runner's run as a video: H.264 and AAC in MP4 at the tick rate, one frame a tick, the
# sound as long as the picture; a frame is the runner's screen at its tick, scaled as the window
# scales it (exactly, with a lossless codec); the first note is 1193182 / 2711 Hz from the
# sample of its tick, and so is the same note after a rest.
set -euo pipefail
BUILD=$(cd "$1" && pwd)
SOURCE=$(cd "$2" && pwd)
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
CHECK=(/usr/bin/python3 "$SOURCE/tests/instruments/capture_check.py")
fail() {
  echo "FAIL: $*" >&2
  exit 1
}
for tool in ffprobe ffmpeg; do
  command -v "$tool" >/dev/null || fail "needs $tool (bash scripts/deps.sh test)"
done
run() {
  "$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$WORK/game.keys" "$@"
}
printf 'wait Enter\nwait Enter\n' >"$WORK/game.keys"
if run --ticks 1 --video "$WORK/probe.mp4" 2>&1 >/dev/null | grep -q "built without"; then
  echo "SKIP: this runner was built without FFmpeg's libraries"
  exit 77
fi

TICKS=200
FRAME=150 # a tick of play: the screen changes from one tick to the next
probe() { ffprobe -v error -select_streams "$2" -show_entries "$3" -of default=nw=1:nk=1 "$1"; }

# ---- H.264 and AAC in MP4 ----------------------------------------------------------------
run --ticks $TICKS --video "$WORK/run.mp4" >/dev/null 2>"$WORK/mp4.err"
grep -q "video: $TICKS frames, 11.0 s" "$WORK/mp4.err" || fail "no progress line: $(cat "$WORK/mp4.err")"
[ "$(probe "$WORK/run.mp4" v 'stream=codec_name,width,height,r_frame_rate' | tr '\n' ' ')" = \
  "h264 960 720 596591/32768 " ] || fail "video stream: $(probe "$WORK/run.mp4" v stream)"
[ "$(probe "$WORK/run.mp4" a 'stream=codec_name,sample_rate,channels' | tr '\n' ' ')" = \
  "aac 48000 1 " ] || fail "audio stream: $(probe "$WORK/run.mp4" a stream)"
frames=$(ffprobe -v error -count_frames -select_streams v -show_entries stream=nb_read_frames \
  -of default=nw=1:nk=1 "$WORK/run.mp4")
[ "$frames" = $TICKS ] || fail "$frames frames, not $TICKS"
# Picture and sound both last the ticks' time: 200 * 65536 / 1193182 s.
for stream in v a; do
  d=$(probe "$WORK/run.mp4" $stream stream=duration)
  awk -v d="$d" -v t=$TICKS 'BEGIN { exit !(d - t * 65536 / 1193182 < 0.001 &&
    t * 65536 / 1193182 - d < 0.001) }' || fail "stream $stream lasts $d s"
done

frame_png() { # VIDEO N OUT: the Nth frame decoded
  ffmpeg -v error -y -i "$1" -vf "select=eq(n\,$2)" -frames:v 1 "$3"
}
screen_at() { # TICK OUT: the runner's screen as it stands at the end of TICK
  run --ticks $(($1 + 1)) --screen "$2" >/dev/null
}
screen_at $FRAME "$WORK/tick.png"
screen_at $((FRAME - 1)) "$WORK/before.png"
frame_png "$WORK/run.mp4" $FRAME "$WORK/mp4-frame.png"
"${CHECK[@]}" loss "$WORK/mp4-frame.png" "$WORK/tick.png" 30 || fail "the H.264 frame is not the tick's"
sound() { ffmpeg -v error -y -i "$1" -map 0:a -f s16le -ac 1 "$2"; }
sound "$WORK/run.mp4" "$WORK/mp4.raw"
"${CHECK[@]}" onset "$WORK/mp4.raw" 48000 68 2711 4 64 || fail "AAC: the note after the rest"

# ---- Lossless, for exactness: FFV1 and FLAC in Matroska -----------------------------------
run --ticks $TICKS --video "$WORK/run.mkv" --video-codec ffv1 --video-audio-codec flac \
  >/dev/null 2>&1
frame_png "$WORK/run.mkv" $FRAME "$WORK/mkv-frame.png"
"${CHECK[@]}" frame "$WORK/mkv-frame.png" "$WORK/tick.png" || fail "the frame is not the tick's"
"${CHECK[@]}" frame "$WORK/mkv-frame.png" "$WORK/before.png" 2>/dev/null &&
  fail "the frame of tick $FRAME is that of the tick before"
sound "$WORK/run.mkv" "$WORK/mkv.raw"
"${CHECK[@]}" onset "$WORK/mkv.raw" 48000 0 2711 1 || fail "the first note"
"${CHECK[@]}" onset "$WORK/mkv.raw" 48000 68 2711 1 64 || fail "the note after the rest"

# The clock jumping over the rest (the program late from tick 60 to 70): the handlers of the
# ticks passed over run late, and their sound still starts on its own ticks.
printf 'wait Enter\nwait Enter\n60 stall 10\n' >"$WORK/game.keys"
run --ticks 120 --video "$WORK/stall.mkv" --video-codec ffv1 --video-audio-codec flac \
  >/dev/null 2>&1
sound "$WORK/stall.mkv" "$WORK/stall.raw"
"${CHECK[@]}" onset "$WORK/stall.raw" 48000 68 2711 1 64 || fail "the note after the rest, late"
printf 'wait Enter\nwait Enter\n' >"$WORK/game.keys"

# ---- Another size: the 4:3 picture in black bars; mistakes are told -----------------------
run --ticks 20 --video "$WORK/wide.mp4" --video-size 1280x720 >/dev/null 2>&1
[ "$(probe "$WORK/wide.mp4" v 'stream=width,height' | tr '\n' ' ')" = "1280 720 " ] ||
  fail "--video-size 1280x720 gave $(probe "$WORK/wide.mp4" v 'stream=width,height')"
for bad in "--video $WORK/x.nosuchformat" "--video $WORK/y.mp4 --video-size 100x100" \
  "--video $WORK/z.mp4 --video-codec nosuchcodec"; do
  status=0
  # shellcheck disable=SC2086
  run --ticks 5 $bad >/dev/null 2>"$WORK/bad.err" || status=$?
  [ "$status" = 2 ] && grep -q zantor-headless "$WORK/bad.err" || fail "$bad gave status $status"
done

# ---- Never a partial video under its name ------------------------------------------------
# only FOLDER NAME...: the folder holds exactly these files.
only() {
  local folder=$1
  shift
  [ "$(cd "$folder" && ls -A | tr '\n' ' ')" = "$* " ] || fail "$folder holds: $(ls -A "$folder")"
}
mkdir "$WORK/out"
# A video that fails at its start leaves the file that was there as it was.
echo old >"$WORK/out/keep.mp4"
status=0
run --ticks 5 --video "$WORK/out/keep.mp4" --video-audio-codec pcm_s16le >/dev/null 2>&1 || status=$?
[ "$status" = 2 ] || fail "a video refused at its start gave status $status"
[ "$(cat "$WORK/out/keep.mp4")" = old ] || fail "a video refused at its start changed the file there"
only "$WORK/out" keep.mp4
# A full disk (a file may grow to 200 KB only: EFBIG, as ENOSPC): said, status 1, nothing left.
status=0
(trap '' XFSZ && ulimit -f 200 && run --ticks 2000 --video "$WORK/out/full.mp4") >/dev/null \
  2>"$WORK/full.err" || status=$?
[ "$status" = 1 ] || fail "a video onto a full disk gave status $status: $(cat "$WORK/full.err")"
grep -q "zantor-headless: video $WORK/out/full.mp4: cannot write: File too large" "$WORK/full.err" ||
  fail "a video onto a full disk said: $(cat "$WORK/full.err")"
only "$WORK/out" keep.mp4
# Killed while it is written: SIGTERM leaves nothing; SIGKILL at most the temporary beside it.
printf '100000 Esc\n' >"$WORK/long.keys" # the title menu for an hour and a half
for signal in TERM KILL; do
  "$BUILD/zantor-headless" --dir "$BUILD/run" --keys "$WORK/long.keys" \
    --video "$WORK/out/killed.mp4" >/dev/null 2>&1 &
  pid=$!
  for _ in $(seq 100); do
    [ -n "$(find "$WORK/out" -name 'killed.mp4.*.part' -size +10k)" ] && break
    sleep 0.05
  done
  kill -s $signal $pid
  wait $pid 2>/dev/null || true
  [ ! -e "$WORK/out/killed.mp4" ] || fail "SIG$signal mid-export left killed.mp4"
  [ $signal = TERM ] && only "$WORK/out" keep.mp4
  find "$WORK/out" -name 'killed.mp4.*.part' -delete
done
echo PASS
