#!/usr/bin/env bash
# The window game's sound through a sound server, as a desktop plays it: build/zantor runs
# under Xvfb into the null sink of a PulseAudio of the test's own, which is recorded. The game
# writes the stream itself once a tick, a tick ahead, with the server mixing 20 ms ahead of the
# ear; what the sink mixes must be the tune of the title menu as the headless runner logs it
# (pitch, the timing of every change, aliasing and level), each change heard a steady delay of
# at most 40 ms after its moment, and the stream must never run dry. Skips (status 77) where
# PulseAudio cannot run.
source "$(dirname "$0")/../support/audio_lib.sh" "$1" "$2"
source "$SOURCE/tests/support/pulse_lib.sh"
RECORD_PID=
STOP_PIDS_OF="$STOP_PIDS_OF RECORD_PID"

PULSE_LOG_LEVEL=debug  # the server says when a stream runs dry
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
(cd "$BUILD/run" && exec env ZANTOR_STEP_LOG="$WORK/steps.log" "$BUILD/zantor") \
  >"$WORK/game.out" 2>"$WORK/game.err" &
GAME_PID=$!

# The game's own stream; its queue holds the delay less what the sink mixes ahead, and up to a
# tick more (the recording has the sink mix 5 ms ahead: 25 to 80 ms).
stream=
for _ in $(seq 100); do
  stream=$(pactl list sink-inputs)
  grep -q 'application.name = "ZANTOR"' <<<"$stream" && break
  sleep 0.05
done
grep -q 'application.name = "ZANTOR"' <<<"$stream" ||
  fail "the game opened no stream on the server: $(cat "$WORK/game.err")"
sleep 2  # the stream has started
queue=$(pactl list sink-inputs | sed -n 's/^\s*Buffer Latency: \([0-9]*\) usec/\1/p' | head -n1)
[ -n "$queue" ] && [ "$queue" -ge 20000 ] && [ "$queue" -le 85000 ] ||
  fail "the server holds ${queue:-no} us of the game's stream, not 25 to 80 ms"

wait "$RECORD_PID" || true  # parec ends on a broken pipe once the recording is done
RECORD_PID=
stop_game
"${CHECK[@]}" tune "$WORK/sink.raw" "$PULSE_RATE" "$WORK/menu.log"
/usr/bin/python3 "$SOURCE/bench/sound_tool.py" delay "$WORK/steps.log" "$WORK/sink.raw" \
  "$WORK/sink.stamps" "$PULSE_RATE" change >"$WORK/delay" || fail "$(cat "$WORK/delay")"
cat "$WORK/delay"
awk '$1 == "median_ms" && ($2 < 10 || $2 > 40) { bad = bad " median " $2 }
  $1 == "spread_ms" && $2 > 1 { bad = bad " spread " $2 }
  END { if (bad) { print "the delay from a change to its sound is not steady within 40 ms:" bad; exit 1 } }' \
  "$WORK/delay" || fail "$(tail -n1 "$WORK/delay")"
# Once: before the first write, when the stream opens.
dry=$(grep -c "underrun of 'ZANTOR'" "$WORK/pulse/log" || true)
[ "$dry" -le 1 ] || fail "the game's stream ran dry $dry times"
