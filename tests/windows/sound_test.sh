#!/usr/bin/env bash
# zantor.exe's sound in Wine, each way it goes out, measured against the changes the headless
# runner logs for the same title menu (pitch, the timing of every change, aliasing and level),
# as on Linux, over a whole pass of the tune:
#   wasapi  written by the game itself into WASAPI at each wait, Wine's driver playing it into a
#           PulseAudio of the test's own; measured on a copy of what the game handed the engine
#           (ZANTOR_AUDIO_COPY), since Wine's driver drops a few ms now and then on a busy
#           machine, whoever feeds it; the sink must hear it too
#   sdl     where the game falls back to SDL's audio (here its file-writing driver)
# The step log says which way each run took.
source "$(dirname "$0")/wine_lib.sh" "$1" "$2"
source "$SOURCE/tests/support/pulse_lib.sh"
RECORD_PID=
STOP_PIDS_OF="$STOP_PIDS_OF RECORD_PID"

start_x
wine_boot
menu_log "$WORK/menu.log"

# play_menu NAME [VAR=VALUE...]: the title menu for a pass of the tune (205 ticks, 11.26 s),
# its step log in $WORK/NAME.log; then the window is closed.
play_menu() {
  local name=$1
  shift
  wine_game "$ZIPPED" ZANTOR_STEP_LOG="$(windows_path "$WORK/$name.log")" "$@"
  sleep 12.5
  "${TOOL[@]}" close "$WIN"
  wait_game 10
  [ "$GAME_STATUS" = 0 ] || fail "$name: closing the window ended the game with status $GAME_STATUS"
}

# sound_went NAME OUTPUT: the step log of NAME says the sound went into OUTPUT.
sound_went() {
  local said
  said=$(sed -n 's/^audio //p' "$WORK/$1.log")
  [ "$said" = "$2" ] || fail "$1: the sound went into '${said:-nothing}', not $2"
}

if start_pulse; then
  record_sink 25 "$WORK/sink.raw" "$WORK/sink.stamps" "$PULSE_AS_PLAYED_MS" &
  RECORD_PID=$!
  await 10 test -s "$WORK/sink.raw" || fail "the sink could not be recorded"
  play_menu wasapi ZANTOR_AUDIO_COPY="$(windows_path "$WORK/wasapi.raw")"
  wait "$RECORD_PID" || true # parec ends on a broken pipe once the recording is done
  RECORD_PID=
  sound_went wasapi wasapi
  /usr/bin/python3 "$SOURCE/tests/audio/audio_capture_check.py" tune "$WORK/wasapi.raw" 48000 \
    "$WORK/menu.log"
  # As loud in the sink as the game made it (a square wave at -12 dBFS peaks near a quarter).
  peak=$(/usr/bin/python3 -c 'import sys, array
a = array.array("h", open(sys.argv[1], "rb").read())
print(max(map(abs, a), default=0))' "$WORK/sink.raw")
  [ "$peak" -ge 4000 ] || fail "wasapi: the sink heard at most $peak of the game's sound"
  echo "wasapi: the sink heard the tune, peak $peak"
else
  echo "wasapi: skipped ($PULSE_WHY)"
fi

play_menu sdl SDL_AUDIODRIVER=disk SDL_DISKAUDIOFILE="$(windows_path "$WORK/capture.raw")"
sound_went sdl sdl
/usr/bin/python3 "$SOURCE/tests/audio/audio_capture_check.py" tune "$WORK/capture.raw" 48000 \
  "$WORK/menu.log"
echo "PASS"
