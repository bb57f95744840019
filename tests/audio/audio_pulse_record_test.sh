#!/usr/bin/env bash
# The sound bench times the game's sound as the player gets it: the game asks the sound server
# to mix 20 ms ahead of playing, and recorded as the bench records it (PULSE_AS_PLAYED_MS) the
# sink still mixes 20 ms ahead; a recording that asks for 5 ms, as the tests' own do for close
# timing, takes the sink down to that, and a delay measured so is not the player's. Skips
# (status 77) where PulseAudio cannot run.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"
source "$SOURCE/tests/support/pulse_lib.sh"
RECORD_PID=
STOP_PIDS_OF="$STOP_PIDS_OF RECORD_PID"

start_pulse || { echo "SKIP: $PULSE_WHY"; exit 77; }
start_x
start_game SDL_AUDIODRIVER=pulseaudio
await 10 eval 'pactl list sink-inputs | grep -q "application.name = \"ZANTOR\""' ||
  fail "the game opened no stream on the server: $(cat "$WORK/game.err")"
wait_sink_settled
# sink_asked: how far ahead the sink is asked to mix now, in microseconds.
sink_asked() {
  pactl list sinks | sed -n 's/^\s*Latency: .*configured \([0-9]*\) usec/\1/p' | head -n1
}
[ "$(sink_asked)" = 20000 ] || fail "the game has the sink mix $(sink_asked) us ahead, not 20000"

# Recording latency asked, in ms; how far ahead the sink mixes meanwhile, in us.
for case in "$PULSE_AS_PLAYED_MS 20000" "5 5000"; do
  read -r latency want <<<"$case"
  rm -f "$WORK/sink.raw"
  record_sink 3 "$WORK/sink.raw" "$WORK/sink.stamps" "$latency" &
  RECORD_PID=$!
  await 10 test -s "$WORK/sink.raw" || fail "the sink could not be recorded"
  sleep 0.5
  got=$(sink_asked)
  wait "$RECORD_PID" || true # parec ends on a broken pipe once the recording is done
  RECORD_PID=
  [ "$got" = "$want" ] || fail "recorded asking for $latency ms, the sink mixed $got us ahead, not $want"
  echo "recorded asking for $latency ms: the sink mixes $got us ahead"
  await 5 test "$(sink_asked)" = 20000 || fail "after the recording the sink mixes $(sink_asked) us ahead"
done
kill -TERM "$GAME_PID"
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "the game ended with status $GAME_STATUS"
echo "PASS"
