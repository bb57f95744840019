# Sourced after x_lib.sh by what plays the window game into a sound server: a PulseAudio of
# its own in the scratch folder, with a null sink that keeps time by the system clock.
# start_pulse [NAME] starts one in $WORK/NAME (pulse unless told) and points PULSE_SERVER at it;
# it returns 1 where it cannot run (PULSE_WHY says why); PULSE_PID is the latest server's.
PULSE_PID=
PULSE_WHY=
PULSE_RATE=48000
STOP_PIDS_OF="$STOP_PIDS_OF PULSE_PID"

start_pulse() {
  local tool dir=$WORK/${1:-pulse}
  for tool in pulseaudio parec pactl; do
    if ! command -v "$tool" >/dev/null; then
      PULSE_WHY="needs $tool (bash scripts/deps.sh test)"
      return 1
    fi
  done
  mkdir -p "$dir/runtime" "$dir/state" "$dir/home"
  # No user session and no module that would suspend the sink when idle.
  cat >"$dir/default.pa" <<EOF
load-module module-native-protocol-unix auth-anonymous=1 socket=$dir/native
load-module module-null-sink sink_name=bench rate=$PULSE_RATE channels=2
set-default-sink bench
EOF
  (export HOME=$dir/home XDG_RUNTIME_DIR=$dir/runtime PULSE_RUNTIME_PATH=$dir/runtime \
    PULSE_STATE_PATH=$dir/state XDG_CONFIG_HOME=$dir/home
  exec pulseaudio -n -F "$dir/default.pa" --daemonize=no --exit-idle-time=-1 \
    --use-pid-file=no --log-target=stderr --log-level="${PULSE_LOG_LEVEL:-notice}") \
    >"$dir/log" 2>&1 &
  PULSE_PID=$!
  export PULSE_SERVER=unix:$dir/native
  for _ in $(seq 100); do
    pactl info >/dev/null 2>&1 && return 0
    kill -0 "$PULSE_PID" 2>/dev/null || break
    sleep 0.05
  done
  PULSE_WHY="PulseAudio did not start: $(tail -n 3 "$dir/log")"
  return 1
}

# record_sink SECONDS RAW STAMPS [LATENCY_MS]: what the sink mixes, as 16-bit mono, for
# SECONDS, with the monotonic moment each block arrived (bench/sound_tool.py record). The
# recording asks for LATENCY_MS (5 unless told): small blocks, so that the earliest arrivals
# time the mix closely, but the sink then mixes no further ahead than that for every stream.
# Asked for PULSE_AS_PLAYED_MS, more than any stream asks, it leaves the sink as the streams
# have it, and the blocks come as the sink mixes them.
PULSE_AS_PLAYED_MS=1000
record_sink() {
  parec -d bench.monitor --raw --format=s16le --rate=$PULSE_RATE --channels=1 \
    --latency-msec="${4:-5}" 2>/dev/null |
    /usr/bin/python3 "$SOURCE/bench/sound_tool.py" record "$1" "$2" "$3"
}

# wait_sink_settled: an idle null sink mixes up to two seconds ahead; once a stream asks for
# less, that lead drains for a second or two, and what is mixed meanwhile is not what the
# monitor hears. Waits (five seconds at most) until the sink runs no further ahead than asked.
wait_sink_settled() {
  local now asked
  for _ in $(seq 100); do
    read -r now asked < <(pactl list sinks |
      sed -n 's/^\s*Latency: \([0-9]*\) usec, configured \([0-9]*\) usec/\1 \2/p' | head -n1)
    [ -n "${asked:-}" ] && [ "$asked" -lt 1000000 ] && [ "$now" -le $((2 * asked)) ] && return 0
    sleep 0.05
  done
  fail "the sink did not settle: $(pactl list sinks | grep -i latency)"
}
