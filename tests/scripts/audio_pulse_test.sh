#!/usr/bin/env bash
# The window game's sound through a sound server, as a desktop plays it: build/zantor runs
# under Xvfb into the null sink of a PulseAudio of the test's own, which is recorded. The game
# must ask the server for a longer queue than its 5 ms buffers, and what the sink mixes must be
# the tune of the title menu as the headless runner logs it: pitch, the timing of every change,
# aliasing and level. Skips (status 77) where PulseAudio cannot run.
source "$(dirname "$0")/audio_lib.sh" "$1" "$2"
source "$SOURCE/tests/scripts/pulse_lib.sh"
RECORD_PID=
STOP_PIDS_OF="$STOP_PIDS_OF RECORD_PID"

start_pulse || { echo "SKIP: $PULSE_WHY"; exit 77; }
start_x
menu_log "$WORK/menu.log"
# The recording runs from before the game starts until about its tick 225.
record_sink 12.5 "$WORK/sink.raw" "$WORK/sink.stamps" &
RECORD_PID=$!
for _ in $(seq 200); do
  [ -s "$WORK/sink.raw" ] && break
  sleep 0.05
done
[ -s "$WORK/sink.raw" ] || fail "the sink could not be recorded"
wait_sink_settled
(cd "$BUILD/run" && exec env SDL_AUDIODRIVER=pulseaudio "$BUILD/zantor") \
  >"$WORK/game.out" 2>"$WORK/game.err" &
GAME_PID=$!

# The server's queue for the game's stream, once it has settled: three quarters of the 30 ms
# asked for are kept for the stream, the rest for the sink (SDL alone would ask for 5 ms).
queue=
for _ in $(seq 100); do
  queue=$(pactl list sink-inputs | sed -n 's/^\s*Buffer Latency: \([0-9]*\) usec/\1/p' | head -n1)
  [ -n "$queue" ] && [ "$queue" -ge 20000 ] && [ "$queue" -le 25000 ] && break
  sleep 0.05
done
[ -n "$queue" ] || fail "the game opened no stream on the server: $(cat "$WORK/game.err")"
[ "$queue" -ge 20000 ] && [ "$queue" -le 25000 ] ||
  fail "the server keeps $queue us for the game's stream, not about 22500"

wait "$RECORD_PID" || true  # parec ends on a broken pipe once the recording is done
RECORD_PID=
stop_game
"${CHECK[@]}" tune "$WORK/sink.raw" "$PULSE_RATE" "$WORK/menu.log"
