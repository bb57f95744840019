#!/usr/bin/env bash
# The window game's sound through a sound server across a pause: build/zantor plays its title
# menu into the null sink of a PulseAudio of the test's own, which is recorded, and is paused
# with the Pause key for 2 s between ticks. The game writes its sound a tick ahead, so the
# pause's silence must take back what was written past its moment; the sink must fall silent
# for the pause and the tune carry on after it as if no time had passed, every change within
# 4 ms of its tick with the silence taken out. Skips (status 77) where PulseAudio cannot run.
source "$(dirname "$0")/../support/window_lib.sh" "$1" "$2"
source "$SOURCE/tests/support/pulse_lib.sh"
RECORD_PID=
STOP_PIDS_OF="$STOP_PIDS_OF RECORD_PID"

start_pulse || { echo "SKIP: $PULSE_WHY"; exit 77; }
SEED=946728006
start_x
start_wm
menu_log "$WORK/menu.log"
record_sink 10 "$WORK/sink.raw" "$WORK/sink.stamps" &
RECORD_PID=$!
await 10 test -s "$WORK/sink.raw" || fail "the sink could not be recorded"
wait_sink_settled
# The server is asked to mix only 2 ms ahead here. A stream that ran dry (as it does while the
# game is paused) has the server take back what it mixed ahead once the stream has frames
# again, which the device plays as meant but a recording of the mix cannot take back: with the
# game's 20 ms the recording after the pause would shift by up to that much.
start_game ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$WORK/steps.log" ZANTOR_AUDIO=direct,30,2
LOG=$WORK/steps.log
# The tune's fourth note has begun: the pause falls inside it.
await tune_at 24 || fail "the tune did not play"
sleep 0.02  # between two ticks
xdotool key Pause
await has pause 1 || fail "Pause did not pause"
sleep 2
xdotool key Pause
await has resume 1 || fail "Pause again did not resume"
# The tune plays on for some notes; the first key ends the stretch the check times.
sleep 2
xdotool key Down
await has key 1 || fail "Down did not reach the game"
wait "$RECORD_PID" || true  # parec ends on a broken pipe once the recording is done
RECORD_PID=
kill -TERM "$GAME_PID"
wait_game 5
[ "$GAME_STATUS" = 0 ] || fail "the game ended with status $GAME_STATUS: $(cat "$WORK/game.err")"
/usr/bin/python3 "$SOURCE/tests/audio/pause_sound_check.py" "$WORK/sink.raw" "$PULSE_RATE" \
  "$WORK/menu.log" "$LOG" || fail "the tune did not carry on across the pause"
echo "PASS"
