#!/usr/bin/env bash
# What the window game's sound costs the whole machine, and how far the sound trails the
# picture, for a few ways of feeding the sound server, side by side in one run. A PulseAudio
# of the bench's own, with a null sink, plays the game under Xvfb. For each setting: the game's
# CPU share and the server's while a game plays, their sum, and then, from a recording of what
# the sink mixed, the delay from a step's present to its sound played out, with its spread and
# drift: what the player gets. The recording asks for more latency than any setting does, so
# the sink mixes as far ahead as the game has it (20 ms), not as the recorder would.
# Usage: bash bench/sound_bench.sh [BUILD_DIR] [SECONDS] [RECORD_SECONDS]   (default build,
# 20 s of CPU and 25 s of recording for each)
here=$(cd "$(dirname "$0")" && pwd)
source "$here/../tests/support/window_lib.sh" "${1:-$here/../build}" "$here/.."
seconds=${2:-20}
record_seconds=${3:-25}
STOP_PIDS_OF="$STOP_PIDS_OF PAREC_PID"
PAREC_PID=

# Settings tried, as ZANTOR_AUDIO takes them: FRAMES,MS through SDL's audio thread (the
# callback's buffer, and the server's target length, 0: SDL's own, one buffer), or
# direct,DELAY,SINK written by the game once a tick (heard DELAY ms after a change, the server
# mixing SINK ms ahead). The first is SDL's default feed, the second the one the game used
# before; the chosen one is played as the game picks it itself, without ZANTOR_AUDIO.
# SOUND_BENCH_SETTINGS="FRAMES,MS ..." tries others.
read -ra CANDIDATES <<<"${SOUND_BENCH_SETTINGS:-480,0 240,30 direct,30,20}"
CHOSEN=direct,30,20

# With the clock at this second the untouched game lasts 1166 ticks (64 seconds).
SEED=946728391

source "$here/../tests/support/pulse_lib.sh"

skip() {
  echo "Sound bench skipped: $*"
  exit 0
}
command -v /usr/bin/python3 >/dev/null || skip "needs python3 (bash scripts/deps.sh test)"

ticks_of() { awk '{print $14 + $15}' "/proc/$1/stat"; }
# wakeups_of PID: the times its threads have been switched in so far. The CPU share of a
# process that mostly sleeps depends on the load beside it; the wakeups do not.
wakeups_of() {
  cat /proc/"$1"/task/*/status 2>/dev/null | awk '/ctxt_switches/ { n += $2 } END { print n }'
}

# measure SETTING: a game fed that way; its CPU share and the server's over $seconds, then
# the sink's mix recorded for $record_seconds and timed against the step log.
measure() {
  local name=${1//,/_}
  local setting=()
  [ "$1" != "$CHOSEN" ] && setting=(ZANTOR_AUDIO="$1")
  start_game ZANTOR_TIME=$SEED ZANTOR_STEP_LOG="$WORK/$name.log" SDL_AUDIODRIVER=pulseaudio \
    "${setting[@]}"
  keys Return Return
  wait_sink_settled  # past the stream's start
  local g0 p0 t0 g1 p1 t1 gw0 pw0 gw1 pw1
  g0=$(ticks_of "$GAME_PID")
  p0=$(ticks_of "$PULSE_PID")
  gw0=$(wakeups_of "$GAME_PID")
  pw0=$(wakeups_of "$PULSE_PID")
  t0=$(date +%s%N)
  sleep "$seconds"
  g1=$(ticks_of "$GAME_PID")
  p1=$(ticks_of "$PULSE_PID")
  gw1=$(wakeups_of "$GAME_PID")
  pw1=$(wakeups_of "$PULSE_PID")
  t1=$(date +%s%N)
  pactl list sink-inputs | sed -n 's/^\s*Buffer Latency: \([0-9]*\) usec/\1/p' >"$WORK/$name.buffer"
  pactl list sinks | sed -n 's/^\s*Latency: .*configured \([0-9]*\) usec/\1/p' >"$WORK/$name.sink"
  awk -v g=$((g1 - g0)) -v p=$((p1 - p0)) -v hz="$(getconf CLK_TCK)" -v w=$((t1 - t0)) \
    'BEGIN { s = w / 1e9 * hz / 100; printf "%.2f %.2f %.2f\n", g / s, p / s, (g + p) / s }' \
    >"$WORK/$name.cpu"
  awk -v g=$((gw1 - gw0)) -v p=$((pw1 - pw0)) -v w=$((t1 - t0)) \
    'BEGIN { printf "%.0f %.0f\n", g / (w / 1e9), p / (w / 1e9) }' >"$WORK/$name.wakeups"
  # The recording runs after the CPU span, as it costs the server too. The sink's latency
  # while it runs is how far ahead of playing out the sink mixed what it recorded.
  record_sink "$record_seconds" "$WORK/$name.raw" "$WORK/$name.stamps" "$PULSE_AS_PLAYED_MS" &
  PAREC_PID=$!
  sleep 2
  pactl list sinks | sed -n 's/^\s*Latency: .*configured \([0-9]*\) usec/\1/p' \
    >"$WORK/$name.sink_recorded"
  wait "$PAREC_PID" || true
  PAREC_PID=
  kill -TERM "$GAME_PID"
  wait_game 5
  local lead
  lead=$(awk '{ printf "%.3f", $1 / 1000; exit }' "$WORK/$name.sink_recorded")
  /usr/bin/python3 "$here/sound_tool.py" delay "$WORK/$name.log" "$WORK/$name.raw" \
    "$WORK/$name.stamps" $PULSE_RATE present "${lead:-0}" >"$WORK/$name.delay" 2>&1 || true
}

start_pulse || skip "$PULSE_WHY"
start_x 1280x1024
echo "Sound: each setting plays a game for $seconds s of CPU and $record_seconds s of recording," \
  "into a null sink of its own PulseAudio (${#CANDIDATES[@]} settings)..."
for c in "${CANDIDATES[@]}"; do measure "$c"; done

figure() { sed -n "s/^$2 //p" "$WORK/$1.delay"; }
echo
echo "FRAMES,MS: SDL's audio thread, the callback's buffer in frames at $PULSE_RATE Hz and the"
echo "server's target length in ms (0: SDL's, one buffer); direct,DELAY,SINK: written by the game"
echo "a tick ahead, heard DELAY ms after each change, the server mixing SINK ms ahead of the ear."
echo "CPU in % of one core while playing; delay from a step's present to its sound played out"
echo "(mixed at the sink, plus the sink's latency then: what the player hears), over the rests"
echo "begun and ended (median; p5 to p95, whole spread, drift); the server's buffer for the"
echo "stream and the sink's own, in ms, without the recorder and (after /) while it records."
echo "Wakeups: the game's threads' and the server's, a second."
printf '%-9s %6s %7s %6s %11s  %-52s %s\n' setting game server sum "wakeups/s" \
  "picture to playout, ms" "buffers, ms"
for c in "${CANDIDATES[@]}"; do
  name=${c//,/_}
  read -r game server sum <"$WORK/$name.cpu"
  read -r game_w server_w <"$WORK/$name.wakeups"
  if [ -n "$(figure "$name" median_ms)" ]; then
    delay=$(printf '%s (%s to %s, %s, drift %s/min, n %s)' "$(figure "$name" median_ms)" \
      "$(figure "$name" p5_ms)" "$(figure "$name" p95_ms)" "$(figure "$name" spread_ms)" \
      "$(figure "$name" drift_ms_per_min)" "$(figure "$name" count)")
  else
    delay="not measured: $(tail -n 1 "$WORK/$name.delay")"
  fi
  buffers=$(awk -v b="$(head -n1 "$WORK/$name.buffer")" -v s="$(head -n1 "$WORK/$name.sink")" \
    -v r="$(head -n1 "$WORK/$name.sink_recorded")" \
    'BEGIN { printf "%.1f + %.1f / %.1f", b / 1000, s / 1000, r / 1000 }')
  mark=" "
  [ "$c" = "$CHOSEN" ] && mark="*"
  printf '%-8s%s %6s %7s %6s %11s  %-52s %s\n' "$c" "$mark" "$game" "$server" "$sum" \
    "$game_w+$server_w" "$delay" "$buffers"
done
echo "* the game's own setting for PulseAudio (played without ZANTOR_AUDIO)"
